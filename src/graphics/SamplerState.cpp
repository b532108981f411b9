/*
 * Lets one address mode and one filter mode each fill three fields, which stay public and can be
 * set apart afterwards.
 */
#include "graphics/SamplerState.h"

namespace kel
{

SamplerStateDesc_c::SamplerStateDesc_c( const IntrusivePtr_c<Texture_c>& samplerTexture, int addressMode,
                                        int filterMode )
    : texture( samplerTexture ), addressU( addressMode ), addressV( addressMode ), addressW( addressMode ),
      magFilter( filterMode ), minFilter( filterMode ), mipFilter( filterMode )
{
}

} // namespace kel

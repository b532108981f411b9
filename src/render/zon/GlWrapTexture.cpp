/*
 * Keeps the stored default texture and the binding of unit 0 in step.
 */
#include "render/zon/GlWrap.h"

namespace zon
{

void GlWrap::setDefaultTexture( const common::StrongHandle<TextureObject>& texture )
{
    m_defaultTexture = texture;
    if ( texture )
        texture->bind_to_unit( 0 );
    else
        TextureObject::unbind_unit( 0 );
}

} // namespace zon

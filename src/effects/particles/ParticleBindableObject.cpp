/*
 * Puts the current GlWrap, which must exist by then, into the blend and depth state for particle
 * sprites, ignoring the flag passed to bind.
 */
#include "effects/particles/ParticleBindableObject.h"

#include "graphics/BlendState.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"

namespace windmere::particles
{

void ParticleBindableObject::bind( bool )
{
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    wrap.enable( zon::BLEND );
    wrap.m_blendDesc.SetBlendModes( kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha, kel::kBlendZero,
                                    kel::kBlendZero, kel::kBlendAdd, kel::kBlendAdd );
    wrap.dropBlendState();
    wrap.depthMask( false );
    wrap.enable( zon::DEPTH_TEST );
    // A depth value equal to the stored one fails this test.
    wrap.depthFunc( zon::GREATER );
}

} // namespace windmere::particles

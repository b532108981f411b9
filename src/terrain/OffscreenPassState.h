#pragma once
// The state an offscreen pass of the liquid's drawers brackets itself with: the enable set saved,
// the projection pushed and replaced, identity pushed on the model-view. Main thread only.

#include "core/maths/Matrix.h"
#include "render/zon/GlWrap.h"

namespace fluidtest
{

inline void PushOffscreenPassState( zon::GlWrap& wrap, const math::matrix& projection )
{
    wrap.pushAttrib();
    wrap.matrixMode( zon::PROJECTION );
    wrap.pushMatrix();
    wrap.loadMatrix( projection );
    wrap.matrixMode( zon::MODELVIEW );
    wrap.pushMatrix();
    wrap.loadIdentity();
}

// Undoes PushOffscreenPassState; the model-view stays selected.
inline void PopOffscreenPassState( zon::GlWrap& wrap )
{
    wrap.matrixMode( zon::MODELVIEW );
    wrap.popMatrix();
    wrap.matrixMode( zon::PROJECTION );
    wrap.popMatrix();
    wrap.matrixMode( zon::MODELVIEW );
    wrap.popAttrib();
}

} // namespace fluidtest

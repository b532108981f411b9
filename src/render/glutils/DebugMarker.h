#pragma once
// A debug marker on the calling thread's graphics context, open while the object lives.

#include "graphics/GfxContext.h"
#include "render/zon/GlWrap.h"

namespace glutils
{

class DebugMarker
{
public:
    DebugMarker( zon::GlWrap& wrap, const char* name ) { wrap.pushMarker( name ); }
    ~DebugMarker()
    {
        kel::GfxContext_c* context = kel::GfxContext_c::Get();
        context->GetDeviceContext().PopMarker();
        context->GetMarkerNames().PopBack();
    }
    DebugMarker( const DebugMarker& ) = delete;
    DebugMarker& operator=( const DebugMarker& ) = delete;
};

} // namespace glutils

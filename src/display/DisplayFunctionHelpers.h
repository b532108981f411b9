#pragma once
// Shared pieces of the display functions of the script table Z.

#include "render/zon/GlWrap.h"
#include "script/gmThread.h"
#include "script/support/ScriptCallError.h"

namespace lumo2d
{

// A function of Z that acts on the render-state wrapper, run with it; once the wrapper is gone
// (after shutdown) the call does nothing.
template <int ( *function )( gmThread*, zon::GlWrap& )> int WithWrap( gmThread* thread )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    return wrap != nullptr ? function( thread, *wrap ) : GM_OK;
}

} // namespace lumo2d

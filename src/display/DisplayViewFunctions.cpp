#include "display/DisplayViewFunctions.h"

#include "display/DisplayFunctionHelpers.h"
#include "script/gmMachine.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"
#include "script/support/ScriptNumbers.h"

#include <cmath>
#include <iterator>

namespace lumo2d
{

namespace
{

// [SECTION] Clear values and clears

// Z.ClearColor( colour ) with one vector4, or Z.ClearColor( x, y, z, w ) with four numbers.
int gmfClearColor( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    math::v4 colour{};
    if ( thread->GetNumParams() == 1 )
    {
        if ( !args.vector4( 0, "colour", colour ) )
            return GM_EXCEPTION;
    }
    else if ( !args.number( 0, "x", colour.x ) || !args.number( 1, "y", colour.y ) ||
              !args.number( 2, "z", colour.z ) || !args.number( 3, "w", colour.w ) )
        return GM_EXCEPTION;
    wrap.clearColor( colour.x, colour.y, colour.z, colour.w );
    return GM_OK;
}

// Z.ClearDepthStencil( depth, stencil ).
int gmfClearDepthStencil( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    float depth = 0.0f;
    int stencil = 0;
    if ( !args.number( 0, "depth", depth ) || !args.integer( 1, "stencil", stencil ) )
        return GM_EXCEPTION;
    wrap.clearDepthStencil( depth, stencil );
    return GM_OK;
}

// Z.Clear( mask ) and Z.ClearNoScissor( mask ): a sum of COLOR_BUFFER_BIT 1, DEPTH_BUFFER_BIT 2
// and STENCIL_BUFFER_BIT 4.
template <void ( zon::GlWrap::*clear )( int )> int gmfClear( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    int mask = 0;
    if ( !args.integer( 0, "mask", mask ) )
        return GM_EXCEPTION;
    ( wrap.*clear )( mask );
    return GM_OK;
}

// [SECTION] Viewport and scissor

// The rectangle x, y, w, h of four number arguments, in pixels; false after a failed check.
bool Rectangle( const ScriptArgs& args, int ( &rectangle )[4] )
{
    static constexpr const char* kNames[] = { "x", "y", "w", "h" };
    for ( int i = 0; i < 4; ++i )
    {
        float value = 0.0f;
        if ( !args.number( i, kNames[i], value ) )
            return false;
        rectangle[i] = ToPixels( value );
    }
    return true;
}

// Z.GetViewport(): vector4( x, y, width, height ).
int gmfGetViewport( gmThread* thread, zon::GlWrap& wrap )
{
    const zon::Viewport& viewport = wrap.m_viewport;
    thread->PushUser( gmVector4Alloc( thread, float( viewport.x ), float( viewport.y ),
                                      float( viewport.width ), float( viewport.height ) ) );
    return GM_OK;
}

// Z.Viewport( x, y, w, h ): the viewport and the scissor; Z.Scissor( x, y, w, h ): the scissor
// only.
template <bool setViewport> int gmfViewport( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    int r[4];
    if ( !Rectangle( args, r ) )
        return GM_EXCEPTION;
    if ( setViewport )
        wrap.viewport( r[0], r[1], r[2], r[3] );
    wrap.scissor( r[0], r[1], r[2], r[3] );
    return GM_OK;
}

} // namespace

void RegisterDisplayViewFunctions( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "ClearColor", WithWrap<gmfClearColor>, nullptr },
        { "ClearDepthStencil", WithWrap<gmfClearDepthStencil>, nullptr },
        { "Clear", WithWrap<gmfClear<&zon::GlWrap::clear>>, nullptr },
        { "ClearNoScissor", WithWrap<gmfClear<&zon::GlWrap::clearNoScissor>>, nullptr },
        { "GetViewport", WithWrap<gmfGetViewport>, nullptr },
        { "Viewport", WithWrap<gmfViewport<true>>, nullptr },
        { "Scissor", WithWrap<gmfViewport<false>>, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

} // namespace lumo2d

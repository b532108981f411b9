#include "display/DisplayDebugFunctions.h"

#include "display/DisplayFunctionHelpers.h"
#include "graphics/DrawBundles.h"
#include "render/DebugShapes.h"
#include "render/TextureBinding.h"
#include "render/glutils/TextureObjectHelper.h"
#include "render/zon/VertexLayout.h"
#include "script/gmMachine.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

namespace lumo2d
{

namespace
{

constexpr unsigned long kRoundSegments = 32;

// The x and y of a vector3 argument.
bool Point( const ScriptArgs& args, int index, const char* name, math::v2& point )
{
    math::v3 v{};
    if ( !args.vector3( index, name, v ) )
        return false;
    point = { v.x, v.y };
    return true;
}

// Arguments first .. first + 3 as the corners of a quad.
bool Corners( const ScriptArgs& args, math::v2 ( &corners )[4] )
{
    static constexpr const char* kNames[] = { "p0", "p1", "p2", "p3" };
    for ( int i = 0; i < 4; ++i )
        if ( !Point( args, i, kNames[i], corners[i] ) )
            return false;
    return true;
}

// The optional number at index, fallback when the call does not pass it.
bool OptionalNumber( const ScriptArgs& args, int index, const char* name, float fallback, float& value )
{
    value = fallback;
    return !args.given( index ) || args.number( index, name, value );
}

// Z.DrawQuadBase( p0, p1, p2, p3 ): one quad with texture coordinates 0 to 1 across it, drawn
// with whatever program and textures are bound.
int gmfDrawQuadBase( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    math::v2 p[4];
    if ( !Corners( args, p ) )
        return GM_EXCEPTION;
    const float vertices[4][8] = {
        { p[0].x, p[0].y, 0, 1, 0, 0, 0, 0 },
        { p[1].x, p[1].y, 0, 1, 1, 0, 0, 0 },
        { p[2].x, p[2].y, 0, 1, 1, 1, 0, 0 },
        { p[3].x, p[3].y, 0, 1, 0, 1, 0, 0 },
    };
    if ( const common::StrongHandle<zon::VertexArraySpec> layout =
             zon::VertexArraySpec::Get( zon::VertexArraySpec::POSITION_4F_TEXCOORD0_4F ) )
        layout->drawArrayInline( wrap, kel::kQuads, 4, vertices );
    return GM_OK;
}

// Z.DrawQuad( p0, p1, p2, p3 [, w] ): filled for w 0, else the segments p0-p1 and p2-p3.
int gmfDrawQuad( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v2 p[4];
    float w = 0.0f;
    if ( !ExpectParamCount( thread, 4, 5 ) || !Corners( args, p ) ||
         !OptionalNumber( args, 4, "w", 0.0f, w ) )
        return GM_EXCEPTION;
    debug_gui::DrawQuad( p[0], p[1], p[2], p[3], w );
    return GM_OK;
}

// An arrow's origin, direction and sizes from arguments 0 to 4.
struct Arrow_s
{
    math::v2 origin;
    math::v2 direction;
    float shaft;
    float headWidth;
    float headLength;

    bool read( const ScriptArgs& args, const char* directionName )
    {
        return Point( args, 0, "origin", origin ) && Point( args, 1, directionName, direction ) &&
               args.number( 2, "_radius", shaft ) && args.number( 3, "_base", headWidth ) &&
               args.number( 4, "_head_len", headLength );
    }
    void draw( const math::v2& to ) const
    {
        debug_gui::DrawArrow( origin, to, 1.0f, shaft, headWidth, headLength );
    }
};

// Z.DrawVector( origin, direction, shaft, headWidth, headLength ).
int gmfDrawVector( gmThread* thread )
{
    SCRIPT_ARGS;
    Arrow_s arrow;
    if ( !arrow.read( args, "direction" ) )
        return GM_EXCEPTION;
    arrow.draw( arrow.origin + arrow.direction );
    return GM_OK;
}

// A centre, a radius and an optional width from arguments 0 to 2, of a call passing 2 or 3.
struct Round_s
{
    math::v2 centre{};
    float radius = 0.0f;
    float w = 0.0f;

    bool read( gmThread* thread, const ScriptArgs& args, float defaultWidth )
    {
        return ExpectParamCount( thread, 2, 3 ) && Point( args, 0, "centre", centre ) &&
               args.number( 1, "_Radius", radius ) && OptionalNumber( args, 2, "w", defaultWidth, w );
    }
};

// Z.DrawDisk( centre, radius [, w] ): filled for w absent or 0, else the outline.
int gmfDrawDisk( gmThread* thread )
{
    SCRIPT_ARGS;
    Round_s disk;
    if ( !disk.read( thread, args, 0.0f ) )
        return GM_EXCEPTION;
    if ( disk.w == 0.0f )
        debug_gui::DrawDisk( disk.centre, disk.radius, kRoundSegments );
    else
        debug_gui::DrawCircle( disk.centre, disk.radius, kRoundSegments, disk.w );
    return GM_OK;
}

// Z.DrawCross( centre, radius [, w] ): a horizontal, then a vertical line through the centre.
int gmfDrawCross( gmThread* thread )
{
    SCRIPT_ARGS;
    Round_s cross;
    if ( !cross.read( thread, args, 1.0f ) )
        return GM_EXCEPTION;
    const math::v2 c = cross.centre;
    const float r = cross.radius;
    debug_gui::DrawLineSegment( { c.x - r, c.y }, { c.x + r, c.y }, cross.w );
    debug_gui::DrawLineSegment( { c.x, c.y - r }, { c.x, c.y + r }, cross.w );
    return GM_OK;
}

// Z.DrawCoordsys( origin, axis, shaft, headWidth, headLength ): the axis as a red arrow, the
// axis turned a quarter turn as a green one. The colour stays green.
int gmfDrawCoordsys( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    Arrow_s arrow;
    if ( !arrow.read( args, "axis" ) )
        return GM_EXCEPTION;
    wrap.color( { 1, 0, 0, 1 } );
    arrow.draw( arrow.origin + arrow.direction );
    wrap.color( { 0, 1, 0, 1 } );
    arrow.draw( arrow.origin + math::v2{ -arrow.direction.y, arrow.direction.x } );
    return GM_OK;
}

// Z.DrawLineSegment( start, end [, w] ).
int gmfDrawLineSegment( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v2 start{};
    math::v2 end{};
    float w = 0.0f;
    if ( !ExpectParamCount( thread, 2, 3 ) || !Point( args, 0, "start", start ) ||
         !Point( args, 1, "end", end ) || !OptionalNumber( args, 2, "w", 0.0f, w ) )
        return GM_EXCEPTION;
    debug_gui::DrawLineSegment( start, end, w );
    return GM_OK;
}

// Z.ShowTexture( texture, position, scale ): the texture's preview, scale times its size in
// pixels, centred at position.
int gmfShowTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    zon::Texture2DObject* texture = args.object<zon::Texture2DObject>( 0, "texture", "zon::Texture2DObject" );
    math::v3 position{};
    math::v3 scale{};
    if ( texture == nullptr || !args.vector3( 1, "position", position ) ||
         !args.vector3( 2, "scale", scale ) )
        return GM_EXCEPTION;
    glutils::ShowTexture( common::StrongHandle<zon::TextureObject>( texture ), scale, position, false, false,
                          false );
    return GM_OK;
}

} // namespace

void RegisterDisplayDebugFunctions( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "DrawQuadBase", WithWrap<gmfDrawQuadBase>, nullptr },
        { "DrawQuad", gmfDrawQuad, nullptr },
        { "DrawVector", gmfDrawVector, nullptr },
        { "DrawDisk", gmfDrawDisk, nullptr },
        { "DrawCross", gmfDrawCross, nullptr },
        { "DrawCoordsys", WithWrap<gmfDrawCoordsys>, nullptr },
        { "DrawLineSegment", gmfDrawLineSegment, nullptr },
        { "ShowTexture", gmfShowTexture, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

} // namespace lumo2d

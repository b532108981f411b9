// The script type "BufferedVertex" and the registration of the prebuilt meshes' script types.

#include "display/BufferedVertexBinding.h"

#include "display/DrawableBinding.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/support/ScriptCallError.h"

#include <algorithm>
#include <iterator>

using lumo2d::BufferedVertex;
using lumo2d::BufferedVertexInfo;

namespace
{

using namespace lumo2d::drawable_methods;

// Taken from the mesh class, so that the count check, the local colour buffers and the index bound
// of SetPaletteColor all change together with the palette.
constexpr int kColours = BufferedVertex::kPaletteColours;
using Colours = float[kColours][4];

// [SECTION] Palette arguments

// Argument index as a script array.
const gmUserArray* ArrayArgument( gmThread* thread, int index, const char* name )
{
    // A parameter of another script type comes back as null. The error is logged here, so a caller
    // only has to return GM_EXCEPTION.
    const auto* array = static_cast<const gmUserArray*>( thread->Param( index ).GetUserSafe( GM_ARRAY ) );
    if ( array == nullptr )
        LogCallError( thread, "expecting param %d (%s) as array", index, name );
    return array;
}

// No more colours than the palette has.
bool ColourCount( gmThread* thread, int count )
{
    // Has to run before ReadColours, which fills a buffer of fixed size and does not check count
    // against it. Nine items are refused; an empty array passes and changes no colour.
    if ( count <= kColours )
        return true;
    LogCallError( thread, "expecting max %d colors, received %d", kColours, count );
    return false;
}

// Items 0 .. count - 1 of the array argument index, each a vector4.
bool ReadColours( gmThread* thread, int index, const char* name, const gmUserArray& array, int count,
                  Colours& colours )
{
    for ( int i = 0; i < count; ++i )
    {
        // The first item that is not a vector4 ends the reading. Colours copied before it stay in
        // the caller's local buffer and do not reach the mesh.
        const auto* colour = static_cast<const gmVector4*>( array.Get( i ).GetUserSafe( GM_VECTOR4 ) );
        if ( colour == nullptr )
        {
            LogCallError( thread, "expecting param %d (%s) item %d as vector4", index, name, i );
            return false;
        }
        // x, y, z, w become r, g, b, a, the component order setPaletteColour expects.
        colours[i][0] = colour->x;
        colours[i][1] = colour->y;
        colours[i][2] = colour->z;
        colours[i][3] = colour->w;
    }
    return true;
}

// [SECTION] Palette methods

// mesh.SetPalette( colors ): colours 0 .. n - 1 from the n vector4s of the array; the others
// stay.
int gmBufferedVertexSetPalette( gmThread* thread )
{
    // Brings args into scope, through which the mesh and the parameters are read.
    SCRIPT_ARGS;
    BufferedVertex* self = lumo2d::ScriptSelf<BufferedVertex>( args, "ptr" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const gmUserArray* array = ArrayArgument( thread, 0, "colors" );
    // The colours are gathered here first, so that a wrong item at the end of the array leaves the
    // whole palette as it was. The order of the tests below matters: array is dereferenced only
    // once it is known not to be null, and the buffer is filled only once the count is known to
    // fit.
    Colours colours;
    if ( array == nullptr || !ColourCount( thread, array->m_count ) ||
         !ReadColours( thread, 0, "colors", *array, array->m_count, colours ) )
        return GM_EXCEPTION;
    // Nothing can fail from here on, so the palette is never left half set. Three items replace
    // colours 0 to 2 and keep 3 to 7.
    for ( int i = 0; i < array->m_count; ++i )
        self->setPaletteColour( i, colours[i] );
    return GM_OK;
}

// mesh.SetPaletteLerp( from, to, t ): colour i = from[i] + ( to[i] - from[i] ) * t for the items
// both arrays have.
int gmBufferedVertexSetPaletteLerp( gmThread* thread )
{
    SCRIPT_ARGS;
    BufferedVertex* self = lumo2d::ScriptSelf<BufferedVertex>( args, "ptr" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const gmUserArray* from = ArrayArgument( thread, 0, "from" );
    // The second array is looked at only when the first is valid. One call therefore logs at most
    // one array error, and the single null test on to below covers both arrays.
    const gmUserArray* to = from != nullptr ? ArrayArgument( thread, 1, "to" ) : nullptr;
    float t = 0.0f;
    if ( to == nullptr || !args.number( 2, "t", t ) )
        return GM_EXCEPTION;
    // The shorter array decides, and the limit of 8 is checked against this count rather than
    // against each length: arrays of 12 and 5 items are accepted and blend five colours. Items
    // past the count are not read, so their type does not matter.
    const int count = std::min( from->m_count, to->m_count );
    // Both ends are read completely before the first colour is set, so a wrong item in either
    // array leaves the palette unchanged.
    Colours start;
    Colours end;
    if ( !ColourCount( thread, count ) || !ReadColours( thread, 0, "from", *from, count, start ) ||
         !ReadColours( thread, 1, "to", *to, count, end ) )
        return GM_EXCEPTION;
    for ( int i = 0; i < count; ++i )
    {
        float colour[4];
        // Alpha is blended like the other components. The formula does not limit t, so values
        // outside 0..1 extrapolate: from 0.2 to 0.6 with t 1.5 gives 0.8.
        for ( int c = 0; c < 4; ++c )
            colour[c] = start[i][c] + ( end[i][c] - start[i][c] ) * t;
        self->setPaletteColour( i, colour );
    }
    return GM_OK;
}

// mesh.SetPaletteColor( index, color )
int gmBufferedVertexSetPaletteColor( gmThread* thread )
{
    SCRIPT_ARGS;
    BufferedVertex* self = lumo2d::ScriptSelf<BufferedVertex>( args, "pointer" );
    int index = 0;
    math::v4 colour{};
    // The bound is checked here so that a wrong index raises a script exception; setPaletteColour
    // on its own would ignore it silently.
    if ( self == nullptr || !args.index( 0, "index", kColours, index ) ||
         !args.vector4( 1, "color", colour ) )
        return GM_EXCEPTION;
    // setPaletteColour takes a plain array of four floats, so the vector is unpacked in r, g, b, a
    // order.
    const float components[4] = { colour.x, colour.y, colour.z, colour.w };
    self->setPaletteColour( index, components );
    return GM_OK;
}

// [SECTION] Placement, colour and frame

BOUND_METHOD( gmBufferedVertexRelease, Release<BufferedVertex>( thread, args ) )
BOUND_METHOD( gmBufferedVertexSetPos, Set<BufferedVertex, Pos>( thread, args, "pos", "ptr" ) )
BOUND_METHOD( gmBufferedVertexSetDepth,
              Set<BufferedVertex, Depth>( thread, args, "val", "pointer",
                                          lumo2d::kValueCheckOrder<BufferedVertex> ) )
BOUND_METHOD( gmBufferedVertexSetManager, SetManager<BufferedVertex>( thread, args ) )
BOUND_METHOD( gmBufferedVertexSetPriority, Set<BufferedVertex, Priority>( thread, args, "priority", "ptr" ) )
BOUND_METHOD( gmBufferedVertexSetScale, Set<BufferedVertex, Scale>( thread, args, "scale", "ptr" ) )
BOUND_METHOD( gmBufferedVertexSetAngle, Set<BufferedVertex, Angle>( thread, args, "angle", "ptr" ) )
BOUND_METHOD( gmBufferedVertexSetVisible, Set<BufferedVertex, Visible>( thread, args, "visible", "ptr" ) )
BOUND_METHOD( gmBufferedVertexSetParams, SetParams<BufferedVertex>( thread, args ) )
BOUND_METHOD( gmBufferedVertexSetFrame, Set<BufferedVertex, Frame>( thread, args, "f", "ptr" ) )
BOUND_METHOD( gmBufferedVertexSetColor, Set<BufferedVertex, Colour>( thread, args, "color", "ptr" ) )
BOUND_METHOD( gmBufferedVertexSetRGB, Set<BufferedVertex, Rgb>( thread, args, "color", "ptr" ) )
BOUND_METHOD( gmBufferedVertexSetAlpha, Set<BufferedVertex, Alpha>( thread, args, "alpha", "ptr" ) )
BOUND_METHOD( gmBufferedVertexSetPivot, Set<BufferedVertex, Pivot>( thread, args, "pivot", "ptr" ) )
BOUND_METHOD( gmBufferedVertexManager, Get<BufferedVertex, Manager>( thread, args, "pointer" ) )
BOUND_METHOD( gmBufferedVertexPos, Get<BufferedVertex, Pos>( thread, args, "ptr" ) )
BOUND_METHOD( gmBufferedVertexPriority, Get<BufferedVertex, Priority>( thread, args, "ptr" ) )
BOUND_METHOD( gmBufferedVertexScale, Get<BufferedVertex, Scale>( thread, args, "ptr" ) )
BOUND_METHOD( gmBufferedVertexAngle, Get<BufferedVertex, Angle>( thread, args, "ptr" ) )
BOUND_METHOD( gmBufferedVertexVisible, Get<BufferedVertex, Visible>( thread, args, "ptr" ) )
BOUND_METHOD( gmBufferedVertexSpriteInfo, Get<BufferedVertex, Info>( thread, args, "ptr" ) )
BOUND_METHOD( gmBufferedVertexFrame, Get<BufferedVertex, Frame>( thread, args, "ptr" ) )
BOUND_METHOD( gmBufferedVertexColor, Get<BufferedVertex, Colour>( thread, args, "ptr" ) )
BOUND_METHOD( gmBufferedVertexRGB, Get<BufferedVertex, Rgb>( thread, args, "ptr" ) )
BOUND_METHOD( gmBufferedVertexAlpha, Get<BufferedVertex, Alpha>( thread, args, "ptr" ) )
BOUND_METHOD( gmBufferedVertexPivot, Get<BufferedVertex, Pivot>( thread, args, "ptr" ) )

} // namespace

// Z.NewBufferedVertex( info, mng )
template <> int StrongWrapper<BufferedVertex>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    // The generic drawable constructor does the work; the second template argument names the type
    // of info this mesh is built on.
    return lumo2d::drawable_methods::New<BufferedVertex, BufferedVertexInfo>( thread, args );
}

// An explicit specialisation of a static member with an initialiser is an ordinary definition, so
// it belongs in one source file and not in the header.
template <> const char* StrongWrapper<BufferedVertex>::s_name = "BufferedVertex";
// Pairs each script name with its handler. A handler written above stays out of reach of scripts
// until it has an entry here; the wrapper's common functions come in through the macro.
template <>
gmFunctionEntry StrongWrapper<BufferedVertex>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( BufferedVertex ),
    { "Release", gmBufferedVertexRelease, nullptr },
    { "SetPos", gmBufferedVertexSetPos, nullptr },
    { "SetDepth", gmBufferedVertexSetDepth, nullptr },
    { "SetManager", gmBufferedVertexSetManager, nullptr },
    { "SetPriority", gmBufferedVertexSetPriority, nullptr },
    { "SetScale", gmBufferedVertexSetScale, nullptr },
    { "SetAngle", gmBufferedVertexSetAngle, nullptr },
    { "SetVisible", gmBufferedVertexSetVisible, nullptr },
    { "SetParams", gmBufferedVertexSetParams, nullptr },
    { "SetFrame", gmBufferedVertexSetFrame, nullptr },
    { "SetColor", gmBufferedVertexSetColor, nullptr },
    { "SetRGB", gmBufferedVertexSetRGB, nullptr },
    { "SetAlpha", gmBufferedVertexSetAlpha, nullptr },
    { "SetPivot", gmBufferedVertexSetPivot, nullptr },
    { "SetPalette", gmBufferedVertexSetPalette, nullptr },
    { "SetPaletteLerp", gmBufferedVertexSetPaletteLerp, nullptr },
    { "SetPaletteColor", gmBufferedVertexSetPaletteColor, nullptr },
    { "Manager", gmBufferedVertexManager, nullptr },
    { "Pos", gmBufferedVertexPos, nullptr },
    { "Priority", gmBufferedVertexPriority, nullptr },
    { "Scale", gmBufferedVertexScale, nullptr },
    { "Angle", gmBufferedVertexAngle, nullptr },
    { "Visible", gmBufferedVertexVisible, nullptr },
    { "SpriteInfo", gmBufferedVertexSpriteInfo, nullptr },
    { "Frame", gmBufferedVertexFrame, nullptr },
    { "Color", gmBufferedVertexColor, nullptr },
    { "RGB", gmBufferedVertexRGB, nullptr },
    { "Alpha", gmBufferedVertexAlpha, nullptr },
    { "Pivot", gmBufferedVertexPivot, nullptr },
};
// Counted from the table, so a new entry needs no second edit. It has to follow the table, because
// std::size needs the array's full extent.
template <> int StrongWrapper<BufferedVertex>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{

void RegisterBufferedVertex( gmMachine& machine )
{
    // What a mesh is built from comes first: vertex arrays, then infos, then the mesh type itself.
    // The command list types are kept in a binding source of their own and follow last.
    RegisterNBufferedVertexArray( machine );
    RegisterBufferedVertexInfo( machine );
    StrongWrapper<BufferedVertex>::Init( &machine );
    RegisterBufferedVertexCommandLists( machine );
}

} // namespace lumo2d

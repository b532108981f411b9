/*
 * Lets scripts drive the triangulator through functions that fetch the native object, check the
 * arguments, call the matching C++ method and push its result. A bad object or argument raises a
 * script exception, while a failure of the work itself, such as an outline that cannot be cut,
 * comes back as a return value. A script takes the polygon from GetPolygon, changes its points,
 * calls Generate and then writes the triangles.
 */
#include "terrain/PolygonTriangulatorBinding.h"

#include "render/NBufferedVertexArray.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using lumo2d::NBufferedVertexArray;
using nimbus_misc::PolygonTriangulator;

namespace
{

const char kClassName[] = "nimbus_misc::PolygonTriangulator";

// Declares args and self in the calling function, so it has to stand at the top of the body. The
// final return has no semicolon; the one after the macro's use completes it.
#define TRIANGULATOR_SELF                                                                                    \
    SCRIPT_ARGS;                                                                                             \
    PolygonTriangulator* self = args.self<PolygonTriangulator>( kClassName );                                \
    if ( self == nullptr )                                                                                   \
    return GM_EXCEPTION

// The array argument, which must be of preset POSITION_4F_COLOR_4H, and the vector4 colour; null
// after logging otherwise.
NBufferedVertexArray* ColouredArray( gmThread* thread, const ScriptArgs& args, math::v4& colour )
{
    NBufferedVertexArray* array =
        args.object<NBufferedVertexArray>( 0, "array", "lumo2d::NBufferedVertexArray" );
    if ( array == nullptr )
        return nullptr;
    // The writer checks the preset too, but would only return -1; checking here logs the mistake
    // and lets the caller raise the exception.
    if ( array->getPreset() != zon::VertexArraySpec::POSITION_4F_COLOR_4H )
    {
        LogCallError( thread, "expecting param %d (%s) as %s", 0, "array",
                      "NBufferedVertexArray of format POSITION_4F_COLOR_4H" );
        return nullptr;
    }
    const auto* vector = static_cast<const gmVector4*>( thread->Param( 1 ).GetUserSafe( GM_VECTOR4 ) );
    if ( vector == nullptr )
    {
        LogCallError( thread, "expecting param %d (%s) as vector4", 1, "colour" );
        return nullptr;
    }
    colour = { vector->x, vector->y, vector->z, vector->w };
    return array;
}

int gmTriangulatorClear( gmThread* thread )
{
    TRIANGULATOR_SELF;
    self->clear();
    return GM_OK;
}

int gmTriangulatorGenerate( gmThread* thread )
{
    TRIANGULATOR_SELF;
    int skip = 0;
    // Leaving the argument out keeps the intersection check on; one that is given but cannot be
    // read as an integer raises the exception.
    if ( args.given( 0 ) && !args.integer( 0, "skipIntersectionCheck", skip ) )
        return GM_EXCEPTION;
    thread->PushInt( self->generate( skip != 0 ) ? 1 : 0 );
    return GM_OK;
}

// WriteTriangles and WriteEdgesLines: the writer into a checked coloured array.
template <int ( PolygonTriangulator::*Write )( NBufferedVertexArray&, const math::v4& ) const>
int gmTriangulatorWrite( gmThread* thread )
{
    TRIANGULATOR_SELF;
    math::v4 colour;
    NBufferedVertexArray* array = ColouredArray( thread, args, colour );
    if ( array == nullptr )
        return GM_EXCEPTION;
    // The preset is already checked, but -1 can still come from a lack of room or from triangle
    // indices outside an edited polygon. The script receives it as an ordinary result.
    thread->PushInt( ( self->*Write )( *array, colour ) );
    return GM_OK;
}

int gmTriangulatorGetTrianglesCount( gmThread* thread )
{
    TRIANGULATOR_SELF;
    thread->PushInt( int( self->getTriangles().size() ) );
    return GM_OK;
}

int gmTriangulatorGetPolygon( gmThread* thread )
{
    TRIANGULATOR_SELF;
    // Wraps the triangulator's own polygon handle, so the changes a script makes to the polygon
    // are what the next Generate works on.
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->getPolygon() ) );
    return GM_OK;
}

int gmTriangulatorGetDepth( gmThread* thread )
{
    TRIANGULATOR_SELF;
    thread->PushFloat( self->getDepth() );
    return GM_OK;
}

int gmTriangulatorSetDepth( gmThread* thread )
{
    TRIANGULATOR_SELF;
    float depth = 0.0f;
    if ( !args.number( 0, "val", depth ) )
        return GM_EXCEPTION;
    // Affects later writes only; vertices already in an array keep their depth.
    self->setDepth( depth );
    return GM_OK;
}

#undef TRIANGULATOR_SELF

} // namespace

template <> const char* StrongWrapper<PolygonTriangulator>::s_name = "PolygonTriangulator";

template <>
gmFunctionEntry StrongWrapper<PolygonTriangulator>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( PolygonTriangulator ),
    { "Clear", gmTriangulatorClear, nullptr },
    { "Generate", gmTriangulatorGenerate, nullptr },
    { "WriteTriangles", gmTriangulatorWrite<&PolygonTriangulator::writeTrianglesColoured>, nullptr },
    { "WriteEdgesLines", gmTriangulatorWrite<&PolygonTriangulator::writeEdgesLinesColoured>, nullptr },
    { "GetTrianglesCount", gmTriangulatorGetTrianglesCount, nullptr },
    { "GetPolygon", gmTriangulatorGetPolygon, nullptr },
    { "GetDepth", gmTriangulatorGetDepth, nullptr },
    { "SetDepth", gmTriangulatorSetDepth, nullptr },
};
// Counted from the table, so a new entry needs no change here. It has to follow the table, whose
// size comes from its initialiser.
template <> int StrongWrapper<PolygonTriangulator>::s_num_functions = int( std::size( s_type_functions ) );

void gm_polygon_triangulator_init( gmMachine& machine )
{
    StrongWrapper<PolygonTriangulator>::Init( &machine );
}

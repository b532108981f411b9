/*
 * Binds Polygon2d to GameMonkey scripts through thin functions that check `this` and the
 * arguments, call the native method and push its result. A failed check returns GM_EXCEPTION
 * before the polygon is changed; otherwise the call ends with GM_OK. Plain methods are generated
 * by macros, while those whose arguments need ranges, reordering or limits are written out. The
 * function table pairs the functions with their script names, and gm_polygon_init registers it
 * along with the dummy constructor. Booleans travel as ints and points go back as vectors with z =
 * 0.
 */
#include "terrain/PolygonBinding.h"

#include "script/support/ScriptArgs.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using math::v2;
using nimbus_misc::Polygon2d;

namespace
{

// The C++ name given to the checks of `this` and of polygon arguments. Scripts see the type under
// s_name, defined further down.
const char kClassName[] = "nimbus_misc::Polygon2d";
// Smoothing adds a point per pass; more passes than this from a script are refused.
constexpr int kMaxSmoothPasses = 1024;

void Push( gmThread* thread, v2 v )
{
    // The unused z is a fixed 0, so (3, 4) reaches the script as (3, 4, 0).
    thread->PushVector( v.x, v.y, 0.0f );
}

// False, after logging, when the polygon has no points.
bool NotEmpty( gmThread* thread, const Polygon2d& polygon )
{
    // The message is logged here, so a caller only has to return GM_EXCEPTION and must not log
    // again.
    if ( !polygon.empty() )
        return true;
    LogCallError( thread, "the polygon has no points" );
    return false;
}

// Leaves args and self declared for the rest of the function, so it comes first and once per
// scope. It expands to several statements and must not be the body of an unbraced if. The final
// return has no semicolon because the place of use supplies it.
#define POLYGON_SELF                                                                                         \
    SCRIPT_ARGS;                                                                                             \
    Polygon2d* self = args.self<Polygon2d>( kClassName );                                                    \
    if ( self == nullptr )                                                                                   \
    return GM_EXCEPTION

// Uses self and thread, so it has to follow POLYGON_SELF. It guards the methods whose native
// fallback, such as (0, 0), could pass for a real point.
#define POLYGON_NOT_EMPTY                                                                                    \
    if ( !NotEmpty( thread, *self ) )                                                                        \
    return GM_EXCEPTION

// A method that needs only `this`.
#define POLYGON_METHOD( name, body )                                                                         \
    int name( gmThread* thread )                                                                             \
    {                                                                                                        \
        POLYGON_SELF;                                                                                        \
        body;                                                                                                \
        return GM_OK;                                                                                        \
    }

// A method of one point argument p.
#define POLYGON_POINT_METHOD( name, body )                                                                   \
    int name( gmThread* thread )                                                                             \
    {                                                                                                        \
        POLYGON_SELF;                                                                                        \
        v2 p;                                                                                                \
        if ( !args.point( 0, "p", p ) )                                                                      \
            return GM_EXCEPTION;                                                                             \
        body;                                                                                                \
        return GM_OK;                                                                                        \
    }

// The body is one macro argument: commas inside parentheses, as in Push( thread, ... ), are fine,
// but a bare comma would split it. Methods here run on an empty polygon too and give the native
// fallback, for example (0, 0) from ComputeAverageCenter, -1 from FindClosestPointIndex or 1e9
// from FindClosestEdgeDistance, without raising an exception.
POLYGON_METHOD( gmPolygonClear, self->clear() )
POLYGON_METHOD( gmPolygonSize, thread->PushInt( self->size() ) )
POLYGON_METHOD( gmPolygonGetBoundingBoxMin, Push( thread, self->boundsMin() ) )
POLYGON_METHOD( gmPolygonGetBoundingBoxMax, Push( thread, self->boundsMax() ) )
POLYGON_METHOD( gmPolygonGetClosed, thread->PushInt( self->isClosed() ? 1 : 0 ) )
POLYGON_METHOD( gmPolygonIsClockwise, thread->PushInt( self->isClockwise() ? 1 : 0 ) )
POLYGON_METHOD( gmPolygonFixClockwiseNess, thread->PushInt( self->fixClockwiseNess() ? 1 : 0 ) )
POLYGON_METHOD( gmPolygonFixDuplicatePoints, thread->PushInt( self->fixDuplicatePoints( 0.0001f ) ) )
POLYGON_METHOD( gmPolygonComputeAverageCenter, Push( thread, self->computeAverageCenter() ) )
POLYGON_METHOD( gmPolygonComputeSurface, thread->PushFloat( self->computeSurface() ) )
POLYGON_METHOD( gmPolygonDebugPrint, self->debugPrint() )

POLYGON_POINT_METHOD( gmPolygonAddVertex, self->addPoint( p ) )
POLYGON_POINT_METHOD( gmPolygonIsInside, thread->PushInt( self->isInside( p ) ? 1 : 0 ) )
POLYGON_POINT_METHOD( gmPolygonTranslate, self->translate( p ) )
POLYGON_POINT_METHOD( gmPolygonFindClosestPointIndex, thread->PushInt( self->findClosestPointIndex( p ) ) )
POLYGON_POINT_METHOD( gmPolygonFindClosestEdgeDistance,
                      thread->PushFloat( self->findClosestEdgeDistance( p ) ) )

int gmPolygonGetVertex( gmThread* thread )
{
    POLYGON_SELF;
    int index = 0;
    // The size is the exclusive limit: with 4 points 0 to 3 pass, and with an empty polygon no
    // index does. That makes the subscript below valid without a separate empty check.
    if ( !args.index( 0, "index", self->size(), index ) )
        return GM_EXCEPTION;
    Push( thread, self->points()[size_t( index )] );
    return GM_OK;
}

int gmPolygonGetLastVertex( gmThread* thread )
{
    POLYGON_SELF;
    // back() on an empty vector is undefined behaviour, so the check must come before it.
    POLYGON_NOT_EMPTY;
    Push( thread, self->points().back() );
    return GM_OK;
}

int gmPolygonPopVertex( gmThread* thread )
{
    POLYGON_SELF;
    // popPoint accepts an empty polygon silently; the check turns that case into a script error
    // instead.
    POLYGON_NOT_EMPTY;
    self->popPoint();
    return GM_OK;
}

int gmPolygonFindClosestPoint( gmThread* thread )
{
    POLYGON_SELF;
    // The native search gives (0, 0) when empty, which a script could not tell from a point at the
    // origin. FindClosestPointIndex needs no such check, since its -1 is unambiguous.
    POLYGON_NOT_EMPTY;
    v2 p;
    if ( !args.point( 0, "p", p ) )
        return GM_EXCEPTION;
    Push( thread, self->findClosestPoint( p ) );
    return GM_OK;
}

int gmPolygonSetClosed( gmThread* thread )
{
    POLYGON_SELF;
    int flag = 0;
    if ( !args.integer( 0, "flag", flag ) )
        return GM_EXCEPTION;
    // Any non-zero flag closes the outline. Points and box stay as they are; only the queries that
    // look at the closed flag change their answer.
    self->setClosed( flag != 0 );
    return GM_OK;
}

int gmPolygonIsOverlapBounds( gmThread* thread )
{
    POLYGON_SELF;
    v2 a;
    v2 b;
    if ( !args.point( 0, "a", a ) || !args.point( 1, "b", b ) )
        return GM_EXCEPTION;
    // The script may give any two opposite corners. Sorting each axis on its own restores minimum
    // and maximum: a = (5, 1), b = (2, 4) becomes (2, 1) to (5, 4).
    const glutils::Bounds r = { { std::min( a.x, b.x ), std::min( a.y, b.y ) },
                                { std::max( a.x, b.x ), std::max( a.y, b.y ) } };
    thread->PushInt( self->isOverlapBounds( r ) ? 1 : 0 );
    return GM_OK;
}

int gmPolygonIsIntersectPolygon( gmThread* thread )
{
    POLYGON_SELF;
    Polygon2d* other = args.object<Polygon2d>( 0, "other", kClassName );
    // The argument goes through the same class check as `this`, so the dereference below is
    // reached only with a polygon.
    if ( other == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( self->isIntersectPolygon( *other ) ? 1 : 0 );
    return GM_OK;
}

int gmPolygonScale( gmThread* thread )
{
    POLYGON_SELF;
    v2 s;
    v2 c;
    if ( !args.point( 0, "s", s ) || !args.point( 1, "c", c ) )
        return GM_EXCEPTION;
    // s is a factor per axis and c the point that stays fixed: with s = (2, 1) and c = (1, 1), the
    // point (3, 4) moves to (5, 4).
    self->scale( s, c );
    return GM_OK;
}

int gmPolygonFindClosestPointAngularInfo( gmThread* thread )
{
    POLYGON_SELF;
    v2 pos;
    v2 dir;
    float walk = 0.0f;
    float angleWeight = 0.0f;
    float tangentWeight = 0.0f;
    if ( !args.point( 0, "pos", pos ) || !args.point( 1, "dir", dir ) || !args.number( 2, "walk", walk ) ||
         !args.number( 3, "angleWeight", angleWeight ) || !args.number( 4, "tangentWeight", tangentWeight ) )
        return GM_EXCEPTION;
    const v2 info = self->findClosestPointAngularInfo( pos, dir, walk, angleWeight, tangentWeight );
    // The pair is packed into one vector: x is the point index as a float, y the score. An empty
    // polygon gives x = -1, so scripts have to test x before using it as an index.
    Push( thread, info );
    return GM_OK;
}

int gmPolygonComputeCircumference( gmThread* thread )
{
    POLYGON_SELF;
    int from = 0;
    int to = 0;
    // Both indices must name existing points, so the native 0 for a bad index cannot be mistaken
    // for a length. Order matters: on a unit square with points 0 to 3, from 3 to 1 wraps over two
    // edges and gives 2, while equal indices give the whole perimeter, 4.
    if ( !args.index( 0, "from", self->size(), from ) || !args.index( 1, "to", self->size(), to ) )
        return GM_EXCEPTION;
    thread->PushFloat( self->computeCircumference( from, to ) );
    return GM_OK;
}

int gmPolygonClipIntersectingParts( gmThread* thread )
{
    POLYGON_SELF;
    int keepLonger = 0;
    if ( !args.integer( 0, "keepLonger", keepLonger ) )
        return GM_EXCEPTION;
    // Non-zero keeps the longer loop at each crossing, 0 the shorter. The number of cuts goes
    // back, so 0 means the outline was left uncut.
    thread->PushInt( self->clipIntersectingParts( keepLonger != 0 ) );
    return GM_OK;
}

int gmPolygonSmooth( gmThread* thread )
{
    POLYGON_SELF;
    int passes = 0;
    if ( !args.integer( 0, "passes", passes ) )
        return GM_EXCEPTION;
    // Each pass adds a point, so the work grows with the square of the passes: 1024 passes over 4
    // points end at 1028 points after handling over half a million. The limit itself is accepted;
    // 1025 is refused before the polygon changes.
    if ( passes > kMaxSmoothPasses )
    {
        LogCallError( thread, "expecting param %d (%s) as int up to %d", 0, "passes", kMaxSmoothPasses );
        return GM_EXCEPTION;
    }
    self->smooth( passes );
    return GM_OK;
}

// DebugDraw( int, int, int [, offset: int, float or vector [, float]] ): checked, draws nothing.
int gmPolygonDebugDraw( gmThread* thread )
{
    POLYGON_SELF;
    int flags[3] = {};
    for ( int k = 0; k < 3; ++k )
        if ( !args.integer( k, "flag", flags[k] ) )
            return GM_EXCEPTION;
    v2 offset = { 0.0f, 0.0f };
    float scale = 0.0f;
    if ( args.given( 3 ) )
    {
        // The type is looked at before any conversion, because a failed number() on a valid vector
        // would log an error. A single number serves both axes, so 2 becomes (2, 2).
        const int type = thread->ParamType( 3 );
        float single = 0.0f;
        if ( ( type == GM_INT || type == GM_FLOAT ) && args.number( 3, "offset", single ) )
            offset = { single, single };
        else if ( !args.point( 3, "offset", offset ) )
            return GM_EXCEPTION;
    }
    if ( args.given( 4 ) && !args.number( 4, "scale", scale ) )
        return GM_EXCEPTION;
    self->debugDraw( flags[0] != 0, flags[1] != 0, flags[2] != 0, offset, scale );
    return GM_OK;
}

// Z.NewPolygon2dDummy( centre, size, closed ): a 12-point diagonal cross.
int gmNewPolygon2dDummy( gmThread* thread )
{
    // This is a library function without a polygon as `this`, so it declares only the arguments
    // and not POLYGON_SELF.
    SCRIPT_ARGS;
    v2 centre;
    float size = 0.0f;
    int closed = 0;
    if ( !args.point( 0, "centre", centre ) || !args.number( 1, "size", size ) ||
         !args.integer( 2, "closed", closed ) )
        return GM_EXCEPTION;
    // The handle owns the new polygon while it is being filled; the script wrapper is then made
    // from the same handle.
    common::StrongHandle<Polygon2d> polygon( new Polygon2d() );
    // a is size * sqrt( 0.5 ), the arm's length along its own axis; the half width is an eighth of
    // that.
    const float a = size * 0.70710677f;
    // Each arm gives its inner notch and two outer corners. The notch on its other side is the
    // first point of the next arm, so nothing is duplicated.
    const v2 arm[3] = { { 0.125f * a, -0.125f * a }, { a, -0.125f * a }, { a, 0.125f * a } };
    for ( int k = 0; k < 4; ++k )
    {
        // The arms point to 45, 135, 225 and 315 degrees. With size 8 at the origin the first
        // gives (1, 0), (4.5, 3.5), (3.5, 4.5), and the second starts at (0, 1).
        const float angle = 0.7853982f + float( k ) * 1.5707964f;
        const float c = std::cos( angle );
        const float s = std::sin( angle );
        for ( const v2& local : arm )
            polygon->addPoint(
                { local.x * c - local.y * s + centre.x, local.x * s + local.y * c + centre.y } );
    }
    polygon->setClosed( closed != 0 );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), polygon ) );
    return GM_OK;
}

#undef POLYGON_POINT_METHOD
#undef POLYGON_METHOD
#undef POLYGON_NOT_EMPTY
#undef POLYGON_SELF

} // namespace

// The type name on the script side.
template <> const char* StrongWrapper<Polygon2d>::s_name = "Polygon2d";

// A new method needs its function above and a row here; the count below follows by itself.
template <>
gmFunctionEntry StrongWrapper<Polygon2d>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Polygon2d ),
    { "GetVertex", gmPolygonGetVertex, nullptr },
    { "GetLastVertex", gmPolygonGetLastVertex, nullptr },
    { "AddVertex", gmPolygonAddVertex, nullptr },
    { "PopVertex", gmPolygonPopVertex, nullptr },
    { "Clear", gmPolygonClear, nullptr },
    { "Size", gmPolygonSize, nullptr },
    { "GetBoundingBoxMin", gmPolygonGetBoundingBoxMin, nullptr },
    { "GetBoundingBoxMax", gmPolygonGetBoundingBoxMax, nullptr },
    { "GetClosed", gmPolygonGetClosed, nullptr },
    { "SetClosed", gmPolygonSetClosed, nullptr },
    { "IsInside", gmPolygonIsInside, nullptr },
    { "IsOverlapBounds", gmPolygonIsOverlapBounds, nullptr },
    { "IsIntersectPolygon", gmPolygonIsIntersectPolygon, nullptr },
    { "IsClockwise", gmPolygonIsClockwise, nullptr },
    { "FixClockwiseNess", gmPolygonFixClockwiseNess, nullptr },
    { "FixDuplicatePoints", gmPolygonFixDuplicatePoints, nullptr },
    { "Translate", gmPolygonTranslate, nullptr },
    { "Scale", gmPolygonScale, nullptr },
    { "FindClosestPoint", gmPolygonFindClosestPoint, nullptr },
    { "FindClosestPointIndex", gmPolygonFindClosestPointIndex, nullptr },
    { "FindClosestPointAngularInfo", gmPolygonFindClosestPointAngularInfo, nullptr },
    { "FindClosestEdgeDistance", gmPolygonFindClosestEdgeDistance, nullptr },
    { "ComputeAverageCenter", gmPolygonComputeAverageCenter, nullptr },
    { "ComputeCircumference", gmPolygonComputeCircumference, nullptr },
    { "ComputeSurface", gmPolygonComputeSurface, nullptr },
    { "ClipIntersectingParts", gmPolygonClipIntersectingParts, nullptr },
    { "Smooth", gmPolygonSmooth, nullptr },
    { "DebugDraw", gmPolygonDebugDraw, nullptr },
    { "DebugPrint", gmPolygonDebugPrint, nullptr },
};
// Has to stay below the table, because the array's length is known only from its initialiser.
template <> int StrongWrapper<Polygon2d>::s_num_functions = int( std::size( s_type_functions ) );

void gm_polygon_init( gmMachine& machine )
{
    // Init comes first and sets up the type. The false below then adds the dummy constructor to
    // the table Z instead of replacing that table with a new one.
    StrongWrapper<Polygon2d>::Init( &machine );
    static const gmFunctionEntry dummy = { "NewPolygon2dDummy", gmNewPolygon2dDummy, nullptr };
    machine.RegisterLibrary( &dummy, 1, "Z", false );
}

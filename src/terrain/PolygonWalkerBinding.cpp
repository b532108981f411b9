/*
 * Makes a native walker over a chain of polygons usable from scripts. A script call finds its
 * function in the table near the end; that function fetches the native walker behind `this`,
 * converts the arguments, calls the walker and pushes any result on the calling thread. Macros and
 * templates stamp out the functions that differ only in the walker method they call, and the rest
 * are written out. The constructor builds a walker, empty or holding one polygon, and pushes it in
 * a script wrapper. The functions keep no state between calls; what a script changes lives in the
 * walker.
 */
#include "terrain/PolygonWalkerBinding.h"

#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using common::StrongHandle;
using math::v2;
using nimbus_misc::Polygon2d;
using nimbus_misc::Polygon2dWalker;

namespace
{

// Native class names for the argument checks; the script type itself goes by the shorter s_name
// below.
const char kClassName[] = "nimbus_misc::Polygon2dWalker";
const char kPolygonClassName[] = "nimbus_misc::Polygon2d";

// Scripts receive 2D results as vector3, so z is filled with 0 and carries no meaning.
void Push( gmThread* thread, v2 v )
{
    thread->PushVector( v.x, v.y, 0.0f );
}

// The x and y of a vector3 or vector4 argument into value; false for any other value.
bool Point( gmThread* thread, int index, v2& value )
{
    // A vector3 sits in the variable itself, while a vector4 is a user object and needs a fetch
    // that checks its type and gives null for another one. On false, value is left as the caller
    // set it, which PointOrZero relies on.
    const gmVariable& argument = thread->Param( index );
    if ( argument.m_type == GM_VEC3 )
        value = { argument.m_value.m_vec3[0], argument.m_value.m_vec3[1] };
    else if ( const auto* vector = static_cast<const gmVector4*>( argument.GetUserSafe( GM_VECTOR4 ) ) )
        value = { vector->x, vector->y };
    else
        return false;
    return true;
}

// The point of a vector argument; (0, 0) for any other value.
v2 PointOrZero( gmThread* thread, int index )
{
    // The zeros are the fallback: Point writes nothing for an unsuitable argument, so its result
    // can be ignored here.
    v2 value = { 0.0f, 0.0f };
    Point( thread, index, value );
    return value;
}

// The bound methods. Each starts from `this` and its checked arguments and returns
// GM_EXCEPTION when one of them is wrong.
#define WALKER_SELF                                                                                          \
    SCRIPT_ARGS;                                                                                             \
    Polygon2dWalker* self = args.self<Polygon2dWalker>( kClassName );                                        \
    if ( self == nullptr )                                                                                   \
    return GM_EXCEPTION

// A method whose body only uses `this` (self).
#define WALKER_METHOD( name, body )                                                                          \
    int name( gmThread* thread )                                                                             \
    {                                                                                                        \
        WALKER_SELF;                                                                                         \
        body;                                                                                                \
        return GM_OK;                                                                                        \
    }

// A method whose body uses `this` (self) and the number argument 0 (value).
#define WALKER_NUMBER_METHOD( name, body )                                                                   \
    int name( gmThread* thread )                                                                             \
    {                                                                                                        \
        WALKER_SELF;                                                                                         \
        float value = 0.0f;                                                                                  \
        if ( !args.number( 0, "val", value ) )                                                               \
            return GM_EXCEPTION;                                                                             \
        body;                                                                                                \
        return GM_OK;                                                                                        \
    }

// A method whose body uses `this` (self) and the int argument 0 (value).
#define WALKER_INT_METHOD( name, body )                                                                      \
    int name( gmThread* thread )                                                                             \
    {                                                                                                        \
        WALKER_SELF;                                                                                         \
        int value = 0;                                                                                       \
        if ( !args.integer( 0, "val", value ) )                                                              \
            return GM_EXCEPTION;                                                                             \
        body;                                                                                                \
        return GM_OK;                                                                                        \
    }

// Each line expands to a complete function. The bodies use self and value, which the macros
// declare, so a rename there has to be made here too. Getters push one result; setters push none,
// and the script gets nothing back from them.
WALKER_NUMBER_METHOD( gmWalkerWalkDistance, thread->PushFloat( self->walkDistance( value ) ) )
WALKER_NUMBER_METHOD( gmWalkerWalkTime, thread->PushFloat( self->walkTime( value ) ) )
WALKER_NUMBER_METHOD( gmWalkerSeekTime, thread->PushFloat( self->seekTime( value ) ) )
WALKER_METHOD( gmWalkerGetTotalWalkLength, thread->PushFloat( self->getTotalWalkLength() ) )
WALKER_METHOD( gmWalkerGetTime, thread->PushFloat( self->getTime() ) )
WALKER_METHOD( gmWalkerGetTimeMax, thread->PushFloat( self->getTimeMax() ) )
WALKER_NUMBER_METHOD( gmWalkerGetTimeWrapped, thread->PushFloat( self->getTimeWrapped( value ) ) )
WALKER_NUMBER_METHOD( gmWalkerGetTimeForStart, thread->PushFloat( self->getTimeForStart( value ) ) )
WALKER_METHOD( gmWalkerGetPos, Push( thread, self->getPos() ) )
WALKER_METHOD( gmWalkerGetNormal, Push( thread, self->getNormal() ) )
WALKER_METHOD( gmWalkerGetNormalSmooth, Push( thread, self->getNormalSmooth() ) )
WALKER_NUMBER_METHOD( gmWalkerSetNormalSmoothSpeed, self->setNormalSmoothSpeed( value ) )
WALKER_METHOD( gmWalkerSetOffsetPos, self->setOffsetPos( PointOrZero( thread, 0 ) ) )
// walker.SetStartPos( p ): the chain's first point lands on p; any other value sets offset (0, 0).
int gmWalkerSetStartPos( gmThread* thread )
{
    // Declares args and self and may return, so it has to come before anything that uses them.
    WALKER_SELF;
    v2 start = {};
    // The offset is the difference between the wanted point and where the chain starts without
    // one: with a start of (3, 1) and p = (10, 5) it is (7, 4). Using the unoffsetted start makes
    // a repeated call with the same p give the same offset instead of adding to the last one.
    self->setOffsetPos( Point( thread, 0, start ) ? start - self->getUnoffsettedStartPos()
                                                  : v2{ 0.0f, 0.0f } );
    return GM_OK;
}
// Below, flags cross to scripts as ints: GetLoop pushes 1 or 0, and SetLoop turns any int other
// than 0 into true, so SetLoop( 5 ) and SetLoop( 1 ) do the same.
WALKER_NUMBER_METHOD( gmWalkerSetOffsetAngle, self->setOffsetAngle( value ) )
WALKER_METHOD( gmWalkerGetUnoffsettedStartPos, Push( thread, self->getUnoffsettedStartPos() ) )
WALKER_METHOD( gmWalkerClearPolygons, self->clearPolygons() )
WALKER_METHOD( gmWalkerGetPolygonsCount, thread->PushInt( self->getPolygonsCount() ) )
WALKER_METHOD( gmWalkerGetLoop, thread->PushInt( self->getLoop() ? 1 : 0 ) )
WALKER_INT_METHOD( gmWalkerSetLoop, self->setLoop( value != 0 ) )
WALKER_METHOD( gmWalkerGetLoopedCount, thread->PushInt( self->getLoopedCount() ) )
WALKER_INT_METHOD( gmWalkerSetLoopedCount, self->setLoopedCount( value ) )

// walker.<method>( vector ): the converted vector.
template <v2 ( Polygon2dWalker::*convert )( v2 ) const> int gmWalkerConvert( gmThread* thread )
{
    // The walker method is a template argument, so every instantiation is a plain function with
    // the signature the table needs, and no per-entry data has to be passed along.
    WALKER_SELF;
    // The argument check fills four components; z and w are dropped when the point is converted.
    // Unlike PointOrZero, a wrong argument here raises an exception instead of counting as (0, 0).
    math::v4 value = {};
    if ( !args.vector( 0, "vec", value ) )
        return GM_EXCEPTION;
    Push( thread, ( self->*convert )( { value.x, value.y } ) );
    return GM_OK;
}

// walker.<method>( Polygon2d ) passes the polygon to change.
template <void ( Polygon2dWalker::*change )( const StrongHandle<Polygon2d>& )>
int gmWalkerChangeChain( gmThread* thread )
{
    WALKER_SELF;
    // A null result ends the call before the handle is made, so the chain stays as it was.
    Polygon2d* polygon = args.object<Polygon2d>( 0, "polygon", kPolygonClassName );
    if ( polygon == nullptr )
        return GM_EXCEPTION;
    ( self->*change )( StrongHandle<Polygon2d>( polygon ) );
    return GM_OK;
}

// walker.GetPolygon( index ): a new script reference to the polygon; the index is checked.
int gmWalkerGetPolygon( gmThread* thread )
{
    WALKER_SELF;
    int index = 0;
    // The count is read anew on every call, so the bound follows polygons pushed or cleared since
    // the last one. getPolygon runs only once the index has passed.
    if ( !args.index( 0, "index", self->getPolygonsCount(), index ) )
        return GM_EXCEPTION;
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->getPolygon( index ) ) );
    return GM_OK;
}

// SetLoopTimeStart and SetLoopTimeEnd: accepted and ignored, whatever `this` is.
int gmWalkerIgnore( gmThread* )
{
    // There is no WALKER_SELF here, so neither the object nor the arguments are looked at. Scripts
    // that call either name carry on without an exception and without a result.
    return GM_OK;
}

} // namespace

// This and the specialisations that follow must stay above the use of Init at the end: the
// language wants an explicit specialisation declared before the first use that would instantiate
// the general one.
template <> const char* StrongWrapper<Polygon2dWalker>::s_name = "Polygon2dWalker";

// Z.NewPolygon2dWalker( [polygon or null [, loop]] )
template <> int StrongWrapper<Polygon2dWalker>::gmfNew( gmThread* thread )
{
    // Only the arguments are set up, not self, because no walker exists yet.
    SCRIPT_ARGS;
    // Stays an empty handle when the first argument is absent or null, which gives a walker
    // without polygons.
    StrongHandle<Polygon2d> polygon;
    if ( thread->GetNumParams() > 0 && thread->ParamType( 0 ) != GM_NULL )
    {
        // Anything else that is not a polygon is an error, not an empty walker, so a script
        // mistake shows up at the constructor.
        Polygon2d* given = args.object<Polygon2d>( 0, "polygon", kPolygonClassName );
        if ( given == nullptr )
            return GM_EXCEPTION;
        polygon = StrongHandle<Polygon2d>( given );
    }
    // Looping is the default and only an int 0 turns it off: 0 gives false, 1 gives true, and a
    // float 0.0 gives true as well because its type is not int.
    const bool loop = thread->ParamType( 1 ) != GM_INT || thread->Param( 1 ).GetInt() != 0;
    // The new walker goes straight into a handle, and the wrapper built from that handle is what
    // the script holds.
    thread->Push( gmVar_strongwrapper(
        thread->GetMachine(), StrongHandle<Polygon2dWalker>( new Polygon2dWalker( polygon, loop ) ) ) );
    return GM_OK;
}

// Maps the names scripts call to the functions above, so changing a string here breaks scripts
// that use it. The instantiations of gmWalkerConvert and gmWalkerChangeChain differ only in the
// member pointer, so name and pointer must be kept matching by hand. The third field of each entry
// written out here is unused.
template <>
gmFunctionEntry StrongWrapper<Polygon2dWalker>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Polygon2dWalker ),
    { "WalkDistance", gmWalkerWalkDistance, nullptr },
    { "WalkTime", gmWalkerWalkTime, nullptr },
    { "SeekTime", gmWalkerSeekTime, nullptr },
    { "GetTotalWalkLength", gmWalkerGetTotalWalkLength, nullptr },
    { "GetTime", gmWalkerGetTime, nullptr },
    { "GetTimeMax", gmWalkerGetTimeMax, nullptr },
    { "GetTimeWrapped", gmWalkerGetTimeWrapped, nullptr },
    { "GetTimeForStart", gmWalkerGetTimeForStart, nullptr },
    { "GetPos", gmWalkerGetPos, nullptr },
    { "GetNormal", gmWalkerGetNormal, nullptr },
    { "GetNormalSmooth", gmWalkerGetNormalSmooth, nullptr },
    { "SetNormalSmoothSpeed", gmWalkerSetNormalSmoothSpeed, nullptr },
    { "SetOffsetPos", gmWalkerSetOffsetPos, nullptr },
    { "SetStartPos", gmWalkerSetStartPos, nullptr },
    { "SetOffsetAngle", gmWalkerSetOffsetAngle, nullptr },
    { "GetUnoffsettedStartPos", gmWalkerGetUnoffsettedStartPos, nullptr },
    { "ConvertPosLocalToWorld", gmWalkerConvert<&Polygon2dWalker::convertPosLocalToWorld>, nullptr },
    { "ConvertPosWorldToLocal", gmWalkerConvert<&Polygon2dWalker::convertPosWorldToLocal>, nullptr },
    { "ConvertNormalLocalToWorld", gmWalkerConvert<&Polygon2dWalker::convertNormalLocalToWorld>, nullptr },
    { "ConvertNormalWorldToLocal", gmWalkerConvert<&Polygon2dWalker::convertNormalWorldToLocal>, nullptr },
    { "ClearPolygons", gmWalkerClearPolygons, nullptr },
    { "PushPolygonBack", gmWalkerChangeChain<&Polygon2dWalker::pushPolygonBack>, nullptr },
    { "PushPolygonFront", gmWalkerChangeChain<&Polygon2dWalker::pushPolygonFront>, nullptr },
    { "SetPolygon", gmWalkerChangeChain<&Polygon2dWalker::setPolygon>, nullptr },
    { "GetPolygon", gmWalkerGetPolygon, nullptr },
    { "GetPolygonsCount", gmWalkerGetPolygonsCount, nullptr },
    { "GetLoop", gmWalkerGetLoop, nullptr },
    { "SetLoop", gmWalkerSetLoop, nullptr },
    { "SetLoopTimeStart", gmWalkerIgnore, nullptr },
    { "SetLoopTimeEnd", gmWalkerIgnore, nullptr },
    { "GetLoopedCount", gmWalkerGetLoopedCount, nullptr },
    { "SetLoopedCount", gmWalkerSetLoopedCount, nullptr },
};
// Has to follow the table, whose length is known only from its initialiser. Taking the size from
// the array keeps the count right when entries are added or removed.
template <> int StrongWrapper<Polygon2dWalker>::s_num_functions = int( std::size( s_type_functions ) );

void gm_polygon_walker_init( gmMachine& machine )
{
    // Must run on a machine before its scripts construct a walker.
    StrongWrapper<Polygon2dWalker>::Init( &machine );
}

/*
 * Exposes the two spline types to scripts through one set of function templates. A bound call
 * resolves `this` to its spline, reads and checks its arguments, then calls the spline and pushes
 * the result; a failure on the way returns GM_EXCEPTION before the spline is touched. The method
 * list is written once and instantiated for both types. Scripts that edit nodes must call Init
 * before they rely on lengths, times or directions.
 */
#include "host/curves/gm_spline_binding.h"

#include "host/curves/CurveArgs.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <algorithm>
#include <iterator>

using math::v3;

namespace nimbus_misc
{
namespace
{

// Left undefined on purpose of the lookup: Self compiles only for spline types that have a
// specialisation below.
template <class T> struct SplineNames;
template <> struct SplineNames<LinearSplineV3>
{
    static constexpr const char* kClassName = "nimbus_misc::LinearSplineV3";
};
template <> struct SplineNames<CatmullSplineV3>
{
    static constexpr const char* kClassName = "nimbus_misc::CatmullSplineV3";
};

// `this` as a spline of type T; otherwise logs the wrapper's message with the argument name.
template <class T> T* Self( gmThread* thread, const char* argument = "pointer" )
{
    return StrongWrapper<T>::GetThis( thread, SplineNames<T>::kClassName, argument );
}

// Declares self and leaves the calling function when there is none, so it must come first and
// needs T and thread in scope. The closing semicolon is the caller's. __VA_OPT__ adds the comma
// only when an argument name is given; an empty SPLINE_SELF() therefore uses Self's default,
// "pointer".
#define SPLINE_SELF( ... )                                                                                   \
    T* self = Self<T>( thread __VA_OPT__(, ) __VA_ARGS__ );                                                  \
    if ( self == nullptr )                                                                                   \
    return GM_EXCEPTION

void PushVector( gmThread* thread, const v3& v )
{
    thread->PushVector( v.x, v.y, v.z );
}

// Argument 0 as the index of one of the spline's nodes.
template <class T> bool ReadNodeIndex( gmThread* thread, const T& spline, int& index )
{
    if ( !ReadCurveInteger( thread, 0, "index", index ) )
        return false;
    // With 3 nodes, 0 to 2 pass. badIndex is reached only for an index outside the range, and its
    // result becomes this function's. A spline without nodes has no valid index.
    return ( index >= 0 && index < spline.nodeCount() ) ||
           ScriptArgs( thread ).badIndex( 0, "index", spline.nodeCount() );
}

template <class T> int gmInit( gmThread* thread )
{
    SPLINE_SELF();
    self->init();
    return GM_OK;
}

template <class T> int gmRemoveAllNodes( gmThread* thread )
{
    SPLINE_SELF();
    // Also zeroes the total length, so GetLength answers 0 without another Init. The closed flag
    // is kept.
    self->removeAllNodes();
    return GM_OK;
}

template <class T> int gmSetClosed( gmThread* thread )
{
    SPLINE_SELF();
    bool closed = false;
    // Called without an argument, SetClosed opens the path.
    if ( !ReadCurveFlag( thread, 0, "flag", false, closed ) )
        return GM_EXCEPTION;
    // Neighbour lookups wrap at once, but the stored lengths and spans still describe the old
    // shape until Init runs.
    self->setClosed( closed );
    return GM_OK;
}

template <class T> int gmIsClosed( gmThread* thread )
{
    SPLINE_SELF();
    thread->PushInt( self->isClosed() ? 1 : 0 );
    return GM_OK;
}

template <class T> int gmInsertNode( gmThread* thread )
{
    SPLINE_SELF( "ptr" );
    v3 position;
    int index = 0;
    if ( !ReadCurveVector( thread, 0, "position", position ) ||
         !ReadCurveInteger( thread, 1, "index", index ) )
        return GM_EXCEPTION;
    // An index outside the list is not an error, as insertNode clamps it: with 3 nodes, -5 inserts
    // at the front and 10 appends.
    self->insertNode( position, index );
    return GM_OK;
}

template <class T> int gmAddNode( gmThread* thread )
{
    SPLINE_SELF();
    v3 position;
    if ( !ReadCurveVector( thread, 0, "position", position ) )
        return GM_EXCEPTION;
    // The new node has zero length and span until Init.
    self->addNode( position );
    return GM_OK;
}

template <class T> int gmRemoveNode( gmThread* thread )
{
    SPLINE_SELF();
    int index = 0;
    if ( !ReadCurveInteger( thread, 0, "index", index ) )
        return GM_EXCEPTION;
    // Clamped as well, unlike the GetNode calls, which reject a bad index: with 3 nodes, 7 removes
    // the last one.
    self->removeNode( index );
    return GM_OK;
}

template <class T> int gmGetNumNodes( gmThread* thread )
{
    SPLINE_SELF();
    thread->PushInt( self->nodeCount() );
    return GM_OK;
}

template <class T> int gmGetLength( gmThread* thread )
{
    SPLINE_SELF();
    // The total from the latest Init, or 0 if there has been none.
    thread->PushFloat( self->totalLength() );
    return GM_OK;
}

// Pushes the position at a time or length read from argument 0.
template <class T, v3 ( T::*where )( float ) const> int gmGetPos( gmThread* thread )
{
    SPLINE_SELF();
    float at = 0.0f;
    if ( !ReadCurveNumber( thread, 0, "t", at ) )
        return GM_EXCEPTION;
    // where is a template argument, so this one body yields two separate functions with the plain
    // signature the method table takes. On a path of length 10, a length of 5 and a time of 0.5
    // give the same position. On a path of zero length they differ: by length the result is the
    // zero vector, by time the first node.
    PushVector( thread, ( self->*where )( at ) );
    return GM_OK;
}

template <class T> int gmGetNearTime( gmThread* thread )
{
    SPLINE_SELF();
    v3 point;
    if ( !ReadCurveVector( thread, 0, "point", point ) )
        return GM_EXCEPTION;
    // The search may end slightly outside 0 to 1; GetPosByTime clamps, so the result can be passed
    // straight back to it.
    thread->PushFloat( self->getNearTime( point ) );
    return GM_OK;
}

template <class T> int gmGetDistanceFromRay( gmThread* thread )
{
    SPLINE_SELF();
    v3 origin;
    v3 direction;
    if ( !ReadCurveVector( thread, 0, "origin", origin ) ||
         !ReadCurveVector( thread, 1, "direction", direction ) )
        return GM_EXCEPTION;
    float distance = 0.0f;
    float time = 0.0f;
    // The line extends both ways from origin, so places behind it count too. The direction needs
    // no unit length, but a zero one makes every distance 0.
    self->getDistanceFromRay( origin, direction, &distance, &time );
    // Two results travel in one vector: x is the distance, y the time, and z is unused.
    thread->PushVector( distance, time, 0.0f );
    return GM_OK;
}

template <class T> int gmGetDistanceFromPoint( gmThread* thread )
{
    SPLINE_SELF();
    v3 point;
    if ( !ReadCurveVector( thread, 0, "point", point ) )
        return GM_EXCEPTION;
    float distance = 0.0f;
    float time = 0.0f;
    // Before the first Init the total length is 0, so the distance is to the first node; without
    // nodes it is to the zero vector.
    self->getDistanceFromPoint( point, &distance, &time );
    thread->PushVector( distance, time, 0.0f );
    return GM_OK;
}

template <class T> int gmVisdebugDraw( gmThread* thread )
{
    SPLINE_SELF();
    float step = 0.0f;
    if ( !ReadCurveNumber( thread, 0, "step", step ) )
        return GM_EXCEPTION;
    // A vector3 is refused here, because the fourth component is needed as alpha.
    const auto* colour = static_cast<const gmVector4*>( thread->ParamUser( 1, GM_VECTOR4 ) );
    if ( colour == nullptr )
    {
        LogCallError( thread, "expecting param %d (%s) as vector4", 1, "color" );
        return GM_EXCEPTION;
    }
    self->visdebugDraw( step, { colour->x, colour->y, colour->z, colour->w } );
    return GM_OK;
}

// Pushes what push takes from the node that argument 0 names.
template <class T, class Push> int PushNodeValue( gmThread* thread, Push push )
{
    const T* self = Self<T>( thread );
    int index = 0;
    // node() does not check its index, so push may run only after both tests have passed.
    if ( self == nullptr || !ReadNodeIndex( thread, *self, index ) )
        return GM_EXCEPTION;
    push( self->node( index ) );
    return GM_OK;
}

template <class T> int gmGetNodePos( gmThread* thread )
{
    return PushNodeValue<T>( thread, [thread]( const auto& node ) { PushVector( thread, node.position ); } );
}

template <class T> int gmGetNodeDir( gmThread* thread )
{
    // Zero until Init has run, which then sets it from the neighbouring nodes.
    return PushNodeValue<T>( thread, [thread]( const auto& node ) { PushVector( thread, node.direction ); } );
}

template <class T> int gmGetNodeLength( gmThread* thread )
{
    // The last node of an open spline has no segment after it, so its length is 0.
    return PushNodeValue<T>( thread, [thread]( const auto& node ) { thread->PushFloat( node.length ); } );
}

#undef SPLINE_SELF

// A new spline: from an array of points (then init), with room for an int count of nodes, or empty.
template <class T> int gmNewSpline( gmThread* thread )
{
    // The strong handle holds the spline while it is filled, and the same handle then goes into
    // the script's wrapper.
    common::StrongHandle<T> spline( new T() );
    if ( const auto* points = static_cast<const gmUserArray*>( thread->ParamUser( 0, GM_ARRAY ) ) )
    {
        spline->reserve( points->m_count );
        // Elements that are not numbers or vector3 become zero points instead of failing, so node
        // numbers match array positions.
        for ( int i = 0; i < points->m_count; ++i )
            spline->addNode( CurvePoint( points->Get( i ) ) );
        // A spline built from points has its timing at once, but as an open path; closing it
        // afterwards calls for another Init.
        spline->init();
    }
    else if ( thread->ParamType( 0 ) == GM_INT )
        spline->reserve( std::clamp( thread->Param( 0 ).GetInt(), 0, kSplineMaxReserve ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), spline ) );
    return GM_OK;
}

} // namespace
} // namespace nimbus_misc

// The four common methods, then the spline's own.
// clang-format off
#define SPLINE_METHODS( T )                                                                     \
    STRONG_WRAPPER_COMMON_FUNCTIONS( T ),                                                       \
    { "Init", nimbus_misc::gmInit<T>, nullptr },                                                \
    { "RemoveAllNodes", nimbus_misc::gmRemoveAllNodes<T>, nullptr },                            \
    { "SetClosed", nimbus_misc::gmSetClosed<T>, nullptr },                                      \
    { "IsClosed", nimbus_misc::gmIsClosed<T>, nullptr },                                        \
    { "InsertNode", nimbus_misc::gmInsertNode<T>, nullptr },                                    \
    { "AddNode", nimbus_misc::gmAddNode<T>, nullptr },                                          \
    { "RemoveNode", nimbus_misc::gmRemoveNode<T>, nullptr },                                    \
    { "GetNumNodes", nimbus_misc::gmGetNumNodes<T>, nullptr },                                  \
    { "GetLength", nimbus_misc::gmGetLength<T>, nullptr },                                      \
    { "GetPosByTime", nimbus_misc::gmGetPos<T, &T::getPosByTime>, nullptr },                    \
    { "GetPosByLength", nimbus_misc::gmGetPos<T, &T::getPosByLength>, nullptr },                \
    { "GetNearTime", nimbus_misc::gmGetNearTime<T>, nullptr },                                  \
    { "GetDistanceFromRay", nimbus_misc::gmGetDistanceFromRay<T>, nullptr },                    \
    { "GetDistanceFromPoint", nimbus_misc::gmGetDistanceFromPoint<T>, nullptr },                \
    { "VisdebugDraw", nimbus_misc::gmVisdebugDraw<T>, nullptr },                                \
    { "GetNodePos", nimbus_misc::gmGetNodePos<T>, nullptr },                                    \
    { "GetNodeDir", nimbus_misc::gmGetNodeDir<T>, nullptr },                                    \
    { "GetNodeLength", nimbus_misc::gmGetNodeLength<T>, nullptr }
// clang-format on

using nimbus_misc::CatmullSplineV3;
using nimbus_misc::LinearSplineV3;

// These specialisations supply what the wrapper template needs for this type, and must stand
// before RegisterSpline, whose Init calls use them.
template <> const char* StrongWrapper<LinearSplineV3>::s_name = "LinearSplineV3";
template <>
gmFunctionEntry StrongWrapper<LinearSplineV3>::s_type_functions[] = { SPLINE_METHODS( LinearSplineV3 ) };
// Needs the finished array above it to take the size from; a method added to SPLINE_METHODS is
// counted for both types.
template <> int StrongWrapper<LinearSplineV3>::s_num_functions = int( std::size( s_type_functions ) );
template <> int StrongWrapper<LinearSplineV3>::gmfNew( gmThread* thread )
{
    return nimbus_misc::gmNewSpline<LinearSplineV3>( thread );
}

template <> const char* StrongWrapper<CatmullSplineV3>::s_name = "CatmullSplineV3";
// Built from the same list, so both types offer the same methods and a script can swap one for the
// other.
template <>
gmFunctionEntry StrongWrapper<CatmullSplineV3>::s_type_functions[] = { SPLINE_METHODS( CatmullSplineV3 ) };
template <> int StrongWrapper<CatmullSplineV3>::s_num_functions = int( std::size( s_type_functions ) );
template <> int StrongWrapper<CatmullSplineV3>::gmfNew( gmThread* thread )
{
    return nimbus_misc::gmNewSpline<CatmullSplineV3>( thread );
}

#undef SPLINE_METHODS

void nimbus_misc::RegisterSpline( gmMachine& machine )
{
    // A further spline type needs its own SplineNames and StrongWrapper specialisations as well as
    // an Init call here.
    StrongWrapper<LinearSplineV3>::Init( &machine );
    StrongWrapper<CatmullSplineV3>::Init( &machine );
}

/*
 * Gives scripts their hold on AnimSkeleton. Each function checks `this` and its arguments, calls
 * the skeleton and pushes a result, and the table at the end ties script names to these functions.
 * A wrong argument ends the call with GM_EXCEPTION before the skeleton is touched. Functions that
 * work on one joint pass through JointAt, so the index rule lives in one place. Scripts must set a
 * vertex buffer before Create or Scale, as both raise an error without one.
 */
#include "softbody/AnimSkeletonBinding.h"

#include "script/support/ScriptCallError.h"
#include "softbody/AnimatedMeshBindingCalls.h"

#include <iterator>

using tidewell::AnimSkeleton;
using tidewell_anim::gmCall;
using tidewell_anim::gmPushArray;
using tidewell_anim::gmPushCount;

namespace
{

constexpr const char* kClassName = "tidewell::AnimSkeleton";
// The size of the joint array, not the joints in use: with 3 joints added, index 40 still passes
// and 64 is refused.
constexpr int kJoints = int( AnimSkeleton::kMaxJoints );

// skeleton.SetVertexBuffer( buffer, position, angle, scale [, vram] )
int gmSetVertexBuffer( gmThread* thread )
{
    SCRIPT_ARGS;
    AnimSkeleton* self = args.self<AnimSkeleton>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    auto* buffer = args.object<lumo2d::NBufferedVertexArray>( 0, "buffer", "lumo2d::NBufferedVertexArray" );
    math::v2 position;
    float angle = 0.0f;
    math::v2 scale;
    if ( buffer == nullptr || !args.point( 1, "position", position ) || !args.number( 2, "angle", angle ) ||
         !args.point( 3, "scale", scale ) )
        return GM_EXCEPTION;
    zon::VramManager* vram = nullptr;
    // The count is tested first, so that ParamType( 4 ) is asked only about an argument that was
    // passed. A missing or null vram leaves the pointer null, and an empty handle goes to the
    // skeleton.
    if ( thread->GetNumParams() == 5 && thread->ParamType( 4 ) != GM_NULL )
    {
        vram = args.object<zon::VramManager>( 4, "vram", "zon::VramManager" );
        if ( vram == nullptr )
            return GM_EXCEPTION;
    }
    self->setVertexBuffer( common::StrongHandle<lumo2d::NBufferedVertexArray>( buffer ), position, angle,
                           scale, common::StrongHandle<zon::VramManager>( vram ) );
    return GM_OK;
}

// The joint record that argument 0 indexes, in 0 .. 63; null after the error.
const AnimSkeleton::Joint* JointAt( const ScriptArgs& args, const AnimSkeleton* self, int& index )
{
    // self is tested here so that callers can hand in the result of args.self unchecked. When this
    // returns null, index must not be used.
    if ( self == nullptr || !args.index( 0, "index", kJoints, index ) )
        return nullptr;
    return &self->getJoint( index );
}

int gmGetJointPos( gmThread* thread )
{
    SCRIPT_ARGS;
    int index = 0;
    const AnimSkeleton::Joint* joint = JointAt( args, args.self<AnimSkeleton>( kClassName ), index );
    if ( joint == nullptr )
        return GM_EXCEPTION;
    thread->PushVector( joint->position.x, joint->position.y, 0.0f );
    return GM_OK;
}

// skeleton.GetJointAngle( index ) and skeleton.GetJointRadius( index )
template <float AnimSkeleton::Joint::*field> int gmGetJointNumber( gmThread* thread )
{
    SCRIPT_ARGS;
    int index = 0;
    const AnimSkeleton::Joint* joint = JointAt( args, args.self<AnimSkeleton>( kClassName ), index );
    if ( joint == nullptr )
        return GM_EXCEPTION;
    // The field is a template argument, so one body serves both getters and each instantiation is
    // a plain function that fits the method table.
    thread->PushFloat( joint->*field );
    return GM_OK;
}

// skeleton.AddJoint( position, angle, radius ): the new joint's index, -1 when full.
int gmAddJoint( gmThread* thread )
{
    SCRIPT_ARGS;
    AnimSkeleton* self = args.self<AnimSkeleton>( kClassName );
    math::v2 position;
    float angle = 0.0f;
    float radius = 0.0f;
    if ( self == nullptr || !args.point( 0, "position", position ) || !args.number( 1, "angle", angle ) ||
         !args.number( 2, "radius", radius ) )
        return GM_EXCEPTION;
    // Read before the call, since the new joint takes the slot at the old count: with 3 joints in
    // use it gets index 3. A full skeleton is no script error; the script has to test for -1.
    const int index = int( self->getJointCount() );
    thread->PushInt( self->addJoint( position, angle, radius ) ? index : -1 );
    return GM_OK;
}

int gmMoveJoint( gmThread* thread )
{
    SCRIPT_ARGS;
    AnimSkeleton* self = args.self<AnimSkeleton>( kClassName );
    int index = 0;
    math::v2 position;
    // A null self also ends here, through JointAt, so self can be used below without a test of its
    // own.
    if ( JointAt( args, self, index ) == nullptr || !args.point( 1, "position", position ) )
        return GM_EXCEPTION;
    self->moveJoint( index, position );
    return GM_OK;
}

// skeleton.RotateJoint( index, angle ) and skeleton.JointRadius( index, radius )
template <void ( AnimSkeleton::*set )( int, float )> int gmSetJointNumber( gmThread* thread )
{
    SCRIPT_ARGS;
    AnimSkeleton* self = args.self<AnimSkeleton>( kClassName );
    int index = 0;
    float value = 0.0f;
    // The record JointAt finds serves only as the check; the setter looks the joint up again by
    // its index.
    if ( JointAt( args, self, index ) == nullptr || !args.number( 1, "_Value1", value ) )
        return GM_EXCEPTION;
    ( self->*set )( index, value );
    return GM_OK;
}

int gmCreate( gmThread* thread )
{
    SCRIPT_ARGS;
    AnimSkeleton* self = args.self<AnimSkeleton>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Tested apart from create(), so that a false result below can be reported as too many
    // vertices and not as a missing buffer.
    if ( !self->hasVertices() )
    {
        LogCallError( thread, "the skeleton has no vertex buffer" );
        return GM_EXCEPTION;
    }
    if ( !self->create() )
    {
        LogCallError( thread, "%d vertices are more than a skeleton binds (%d)", self->getVertexCount(),
                      AnimSkeleton::kMaxBoundVertices );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

// skeleton.Scale( centre, factor )
int gmScale( gmThread* thread )
{
    SCRIPT_ARGS;
    AnimSkeleton* self = args.self<AnimSkeleton>( kClassName );
    math::v2 centre;
    math::v2 factor;
    if ( self == nullptr || !args.point( 0, "centre", centre ) || !args.point( 1, "factor", factor ) )
        return GM_EXCEPTION;
    // scale() reports the missing buffer through its result, so no hasVertices test comes before
    // it as in gmCreate.
    if ( !self->scale( centre, factor ) )
    {
        LogCallError( thread, "the skeleton has no vertex buffer" );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

// skeleton.GetVertexWeight( vertex, joint ): 0 for a joint that does not influence the vertex.
int gmGetVertexWeight( gmThread* thread )
{
    SCRIPT_ARGS;
    const AnimSkeleton* self = args.self<AnimSkeleton>( kClassName );
    int vertex = 0;
    int joint = 0;
    // self must be tested first, because the vertex count that bounds the index is read from it.
    // The joint may be any integer, as one without influence has the answer 0.
    if ( self == nullptr || !args.index( 0, "vertex", self->getVertexCount(), vertex ) ||
         !args.integer( 1, "joint", joint ) )
        return GM_EXCEPTION;
    thread->PushFloat( self->getVertexWeight( vertex, joint ) );
    return GM_OK;
}

} // namespace

// The shared call templates ask for the name here, so their errors name the class just as the
// functions above do. The specialisation has to stand before the method table, whose rows
// instantiate those templates.
template <> const char* tidewell_anim::ClassName<AnimSkeleton>()
{
    return kClassName;
}

template <> const char* StrongWrapper<AnimSkeleton>::s_name = "AnimSkeleton";

// Rows without arguments use the shared templates, the others the functions above. rotateJoint and
// jointRadius have the same signature, as have the fields angle and radius the same type, so a
// swapped template argument compiles without a word.
template <>
gmFunctionEntry StrongWrapper<AnimSkeleton>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( AnimSkeleton ),
    { "SetVertexBuffer", gmSetVertexBuffer, nullptr },
    { "GetVertexBuffer", gmPushArray<AnimSkeleton, &AnimSkeleton::getVertexBuffer>, nullptr },
    { "GetRestVertexBuffer", gmPushArray<AnimSkeleton, &AnimSkeleton::getRestVertexBuffer>, nullptr },
    { "GetJointCount", gmPushCount<AnimSkeleton, &AnimSkeleton::getJointCount>, nullptr },
    { "GetJointPos", gmGetJointPos, nullptr },
    { "GetJointAngle", gmGetJointNumber<&AnimSkeleton::Joint::angle>, nullptr },
    { "GetJointRadius", gmGetJointNumber<&AnimSkeleton::Joint::radius>, nullptr },
    { "ClearAll", gmCall<AnimSkeleton, &AnimSkeleton::clearAll>, nullptr },
    { "AddJoint", gmAddJoint, nullptr },
    { "MoveJoint", gmMoveJoint, nullptr },
    { "RotateJoint", gmSetJointNumber<&AnimSkeleton::rotateJoint>, nullptr },
    { "JointRadius", gmSetJointNumber<&AnimSkeleton::jointRadius>, nullptr },
    { "Create", gmCreate, nullptr },
    { "Scale", gmScale, nullptr },
    { "GetVertexCount", gmPushCount<AnimSkeleton, &AnimSkeleton::getVertexCount>, nullptr },
    { "GetVertexWeight", gmGetVertexWeight, nullptr },
};
// Taken from the array, so a new row needs no second edit. It must follow the table, because the
// header declares the array without a size.
template <> int StrongWrapper<AnimSkeleton>::s_num_functions = int( std::size( s_type_functions ) );

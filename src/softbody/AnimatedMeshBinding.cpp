/*
 * Lets scripts build and drive an AnimatedMesh, and registers both skeletal mesh types on a
 * machine. A script sets a skeleton that already has vertices, adds hierarchies in the order of
 * the skeleton's joints, then calls Update and reads the vertex buffer. Bad arguments raise script
 * errors, while a full joint list and a vertex index out of range do not.
 */
#include "softbody/AnimatedMeshBinding.h"

#include "script/support/ScriptCallError.h"
#include "softbody/AnimSkeletonBinding.h"
#include "softbody/AnimatedMeshBindingCalls.h"

#include <iterator>

using tidewell::AnimatedMesh;
using tidewell::AnimSkeleton;
using tidewell_anim::gmCall;
using tidewell_anim::gmPushArray;
using tidewell_anim::gmPushCount;

namespace
{

constexpr const char* kClassName = "tidewell::AnimatedMesh";

// mesh.SetSkeleton( a_skeleton )
int gmSetSkeleton( gmThread* thread )
{
    SCRIPT_ARGS;
    AnimatedMesh* self = args.self<AnimatedMesh>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    AnimSkeleton* skeleton = args.object<AnimSkeleton>( 0, "a_skeleton", "tidewell::AnimSkeleton" );
    // Null never gets further, so scripts cannot use the null case of setSkeleton to drop the
    // output. A false result below therefore means missing vertices.
    if ( skeleton == nullptr )
        return GM_EXCEPTION;
    if ( !self->setSkeleton( common::StrongHandle<AnimSkeleton>( skeleton ) ) )
    {
        LogCallError( thread, "the skeleton has no vertex buffer" );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

// mesh.AddJoint( a_joint ): beyond 64 joints nothing is added.
int gmAddJoint( gmThread* thread )
{
    SCRIPT_ARGS;
    AnimatedMesh* self = args.self<AnimatedMesh>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    auto* joint = args.object<lumo2d::SpriteHierarchy>( 0, "a_joint", "lumo2d::SpriteHierarchy" );
    if ( joint == nullptr )
        return GM_EXCEPTION;
    // The result is dropped on purpose of the rule above: a script notices a full mesh only
    // because GetNumJoint stays the same.
    self->addJoint( common::StrongHandle<lumo2d::SpriteHierarchy>( joint ) );
    return GM_OK;
}

// mesh.GetJoint( index ): the handle at index in 0 .. 63, also past the joint count; null when none.
int gmGetJoint( gmThread* thread )
{
    SCRIPT_ARGS;
    const AnimatedMesh* self = args.self<AnimatedMesh>( kClassName );
    int index = 0;
    // getJoint does not check its index, so this bound protects the array. After ClearAll the old
    // handles can still be read here until AddJoint overwrites them.
    if ( self == nullptr || !args.index( 0, "index", int( AnimSkeleton::kMaxJoints ), index ) )
        return GM_EXCEPTION;
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->getJoint( index ) ) );
    return GM_OK;
}

// mesh.GetVertexPos( index ): (0, 0, 0) outside the vertices.
int gmGetVertexPos( gmThread* thread )
{
    SCRIPT_ARGS;
    const AnimatedMesh* self = args.self<AnimatedMesh>( kClassName );
    int index = 0;
    // Any integer will do, negative ones too, since getVertexPos does the range check itself.
    if ( self == nullptr || !args.integer( 0, "index", index ) )
        return GM_EXCEPTION;
    const math::v2 position = self->getVertexPos( index );
    thread->PushVector( position.x, position.y, 0.0f );
    return GM_OK;
}

} // namespace

// Must stand before the table below, whose gmCall, gmPushCount and gmPushArray rows use it.
template <> const char* tidewell_anim::ClassName<AnimatedMesh>()
{
    return kClassName;
}

template <> const char* StrongWrapper<AnimatedMesh>::s_name = "AnimatedMesh";

template <>
gmFunctionEntry StrongWrapper<AnimatedMesh>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( AnimatedMesh ),
    { "SetSkeleton", gmSetSkeleton, nullptr },
    { "AddJoint", gmAddJoint, nullptr },
    { "GetNumJoint", gmPushCount<AnimatedMesh, &AnimatedMesh::getJointCount>, nullptr },
    { "GetJoint", gmGetJoint, nullptr },
    { "ClearAll", gmCall<AnimatedMesh, &AnimatedMesh::clearAll>, nullptr },
    { "Update", gmCall<AnimatedMesh, &AnimatedMesh::update>, nullptr },
    { "GetVertexBuffer", gmPushArray<AnimatedMesh, &AnimatedMesh::getVertexBuffer>, nullptr },
    { "GetVertexCount", gmPushCount<AnimatedMesh, &AnimatedMesh::getVertexCount>, nullptr },
    { "GetVertexPos", gmGetVertexPos, nullptr },
};
// Follows the table because its size comes from the initialiser.
template <> int StrongWrapper<AnimatedMesh>::s_num_functions = int( std::size( s_type_functions ) );

namespace tidewell
{

void InitAnimatedMesh( gmMachine& machine )
{
    // The skeleton's name and table are defined in another source; its header declares these
    // specialisations, which has to happen before Init uses them.
    StrongWrapper<AnimSkeleton>::Init( &machine );
    StrongWrapper<AnimatedMesh>::Init( &machine );
}

} // namespace tidewell

/*
 * Makes VerletBody usable from scripts and adds the function that steps the manager. Scripts
 * create a body, give it a skeleton, a constraint group and followers, and then either step it
 * alone with Update or step through the manager with Z.VerletBodyUpdate. The adders of VerletBody
 * skip null handles silently, so the checks here are what turns a missing object into a script
 * error. The manager holds a body from its construction, and Release is the script's way to end
 * that.
 */
#include "softbody/VerletBodyBinding.h"

#include "script/support/ScriptArgs.h"
#include "softbody/VerletBodyMng.h"

#include <iterator>

using tidewell::VerletBody;
using tidewell::VerletBodyMng;

namespace
{

const char kClassName[] = "tidewell::VerletBody";
const char kNodeClass[] = "verlet::Node";

// A null argument as a null handle; anything else must be an object of T.
template <class T>
bool OptionalObject( const ScriptArgs& args, gmThread* thread, int index, const char* name,
                     const char* className, common::StrongHandle<T>& handle )
{
    // Null is sorted out before args.object is asked, because the callers could not tell its null
    // result for a wrong type from a null the script meant.
    if ( thread->Param( index ).IsNull() )
    {
        handle = nullptr;
        return true;
    }
    T* object = args.object<T>( index, name, className );
    // On a wrong type the handle ends up empty and the result is false, so callers must go by the
    // result and not by the handle.
    handle = common::StrongHandle<T>( object );
    return object != nullptr;
}

// SetFixedTime and SetPause: the setter with the flag argument (nonzero is true).
template <void ( VerletBody::*Set )( bool )> int gmVerletBodySetFlag( gmThread* thread )
{
    // The setter is a template argument, so SetFixedTime and SetPause share this body and each
    // still gets a plain function for the table.
    SCRIPT_ARGS;
    VerletBody* self = args.self<VerletBody>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ( self->*Set )( args.flag( 0 ) );
    return GM_OK;
}

int gmVerletBodySetIterations( gmThread* thread )
{
    SCRIPT_ARGS;
    VerletBody* self = args.self<VerletBody>( kClassName );
    int iterations = 0;
    // Only the type is checked. The range is left to setIterations, which stores 1 for 0 or less,
    // so a script passing -3 gets one iteration and no error.
    if ( self == nullptr || !args.integer( 0, "a_iterations", iterations ) )
        return GM_EXCEPTION;
    self->setIterations( iterations );
    return GM_OK;
}

int gmVerletBodySetSkeleton( gmThread* thread )
{
    SCRIPT_ARGS;
    VerletBody* self = args.self<VerletBody>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    verlet::Skeleton* skeleton = args.object<verlet::Skeleton>( 0, "a_skeleton", "verlet::Skeleton" );
    // A skeleton cannot be taken away by passing null, unlike the group below; Release is what
    // drops it.
    if ( skeleton == nullptr )
        return GM_EXCEPTION;
    self->setSkeleton( common::StrongHandle<verlet::Skeleton>( skeleton ) );
    return GM_OK;
}

int gmVerletBodySetConstrainGroup( gmThread* thread )
{
    SCRIPT_ARGS;
    VerletBody* self = args.self<VerletBody>( kClassName );
    common::StrongHandle<verlet::ConstraintGroup> group;
    // Null is allowed and takes the group away, after which update only solves the skeleton.
    if ( self == nullptr || !OptionalObject( args, thread, 0, "a_group", "verlet::ConstraintGroup", group ) )
        return GM_EXCEPTION;
    self->setConstrainGroup( group );
    return GM_OK;
}

int gmVerletBodyAddMesh( gmThread* thread )
{
    SCRIPT_ARGS;
    VerletBody* self = args.self<VerletBody>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    tidewell::AnimatedMesh* mesh =
        args.object<tidewell::AnimatedMesh>( 0, "a_mesh", "tidewell::AnimatedMesh" );
    if ( mesh == nullptr )
        return GM_EXCEPTION;
    self->addMesh( common::StrongHandle<tidewell::AnimatedMesh>( mesh ) );
    return GM_OK;
}

int gmVerletBodyAddCollision( gmThread* thread )
{
    SCRIPT_ARGS;
    VerletBody* self = args.self<VerletBody>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    verlet::Node* nodeA = args.object<verlet::Node>( 0, "a_node1", kNodeClass );
    if ( nodeA == nullptr )
        return GM_EXCEPTION;
    common::StrongHandle<verlet::Node> nodeB;
    // A null second node is valid: the liquid body then follows the first node and is never turned
    // by this entry.
    if ( !OptionalObject( args, thread, 1, "a_node2", kNodeClass, nodeB ) )
        return GM_EXCEPTION;
    fluidtest::TrivialObject* body =
        args.object<fluidtest::TrivialObject>( 2, "a_collision", "fluidtest::TrivialObject" );
    // addCollision would ignore a null body without a word, so the script is told here.
    if ( body == nullptr )
        return GM_EXCEPTION;
    self->addCollision( common::StrongHandle<verlet::Node>( nodeA ), nodeB,
                        common::StrongHandle<fluidtest::TrivialObject>( body ) );
    return GM_OK;
}

int gmVerletBodyAddSpriteHierarchy( gmThread* thread )
{
    SCRIPT_ARGS;
    VerletBody* self = args.self<VerletBody>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The nodes are fetched in the order of their roles: place first, then the two whose
    // difference, first minus second, gives the angle. Each is checked before the next is read, so
    // the error concerns the first bad argument.
    verlet::Node* positionNode = args.object<verlet::Node>( 0, "a_node", kNodeClass );
    if ( positionNode == nullptr )
        return GM_EXCEPTION;
    verlet::Node* directionNode1 = args.object<verlet::Node>( 1, "a_node1", kNodeClass );
    if ( directionNode1 == nullptr )
        return GM_EXCEPTION;
    verlet::Node* directionNode2 = args.object<verlet::Node>( 2, "a_node2", kNodeClass );
    if ( directionNode2 == nullptr )
        return GM_EXCEPTION;
    lumo2d::SpriteHierarchy* hierarchy =
        args.object<lumo2d::SpriteHierarchy>( 3, "a_sprite_h", "lumo2d::SpriteHierarchy" );
    if ( hierarchy == nullptr )
        return GM_EXCEPTION;
    self->addSpriteHierarchy( common::StrongHandle<verlet::Node>( positionNode ),
                              common::StrongHandle<verlet::Node>( directionNode1 ),
                              common::StrongHandle<verlet::Node>( directionNode2 ),
                              common::StrongHandle<lumo2d::SpriteHierarchy>( hierarchy ) );
    return GM_OK;
}

int gmVerletBodyRelease( gmThread* thread )
{
    SCRIPT_ARGS;
    VerletBody* self = args.self<VerletBody>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Keeps the body alive through this function. The manager's handle may be the last one besides
    // it, and self->release() below would then run on a destroyed object.
    const common::StrongHandle<VerletBody> body( self );
    if ( VerletBodyMng::s_me != nullptr )
        VerletBodyMng::s_me->removeBody( body );
    self->release();
    return GM_OK;
}

int gmVerletBodyUpdate( gmThread* thread )
{
    SCRIPT_ARGS;
    VerletBody* self = args.self<VerletBody>( kClassName );
    float dt = 0.0f;
    // Any number passes, also 0 or less: the body is then not stepped, but its followers are still
    // placed unless it is paused.
    if ( self == nullptr || !args.number( 0, "a_dt", dt ) )
        return GM_EXCEPTION;
    self->update( dt );
    return GM_OK;
}

int gmVerletBodyUpdateMeshHierarchies( gmThread* thread )
{
    SCRIPT_ARGS;
    VerletBody* self = args.self<VerletBody>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Works on a paused body too, so a script can bring the hierarchies into line with the nodes
    // without a step.
    self->updateMeshHierarchies();
    return GM_OK;
}

int gmVerletBodyIsPaused( gmThread* thread )
{
    SCRIPT_ARGS;
    const VerletBody* self = args.self<VerletBody>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Pushed as the integer 1 or 0, which fits the flags that SetPause takes.
    thread->PushInt( self->isPaused() ? 1 : 0 );
    return GM_OK;
}

// Z.VerletBodyUpdate( dt ): the manager's step; nothing without a manager.
int gmVerletBodyMngUpdate( gmThread* thread )
{
    SCRIPT_ARGS;
    float dt = 0.0f;
    // Checked before the manager is looked for, so a wrong argument raises its error even when
    // there is nothing to step.
    if ( !args.number( 0, "a_dt", dt ) )
        return GM_EXCEPTION;
    if ( VerletBodyMng::s_me != nullptr )
        VerletBodyMng::s_me->update( dt );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<VerletBody>::s_name = "VerletBody";

// Makes the body for a script. The constructor registers it with the manager, so adding it here as
// well would be a second registration. The script's handle is then not the only one, and letting
// go of it does not end the body; the script has to call Release.
template <> int StrongWrapper<VerletBody>::gmfNew( gmThread* thread )
{
    // Without a manager the constructor would skip the registration silently, and
    // Z.VerletBodyUpdate would never reach the body, so the script gets an error instead.
    if ( VerletBodyMng::s_me == nullptr )
    {
        LogCallError( thread, "no verlet body manager" );
        return GM_EXCEPTION;
    }
    thread->Push(
        gmVar_strongwrapper( thread->GetMachine(), common::StrongHandle<VerletBody>( new VerletBody() ) ) );
    return GM_OK;
}

// setFixedTime and setPaused have the same signature, so the compiler does not notice if their
// rows are mixed up. The common functions come from the macro and count as rows too.
template <>
gmFunctionEntry StrongWrapper<VerletBody>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( VerletBody ),
    { "SetFixedTime", &gmVerletBodySetFlag<&VerletBody::setFixedTime>, nullptr },
    { "SetIterations", &gmVerletBodySetIterations, nullptr },
    { "SetSkeleton", &gmVerletBodySetSkeleton, nullptr },
    { "SetConstrainGroup", &gmVerletBodySetConstrainGroup, nullptr },
    { "AddMesh", &gmVerletBodyAddMesh, nullptr },
    { "AddCollision", &gmVerletBodyAddCollision, nullptr },
    { "AddSpriteHierarchy", &gmVerletBodyAddSpriteHierarchy, nullptr },
    { "Release", &gmVerletBodyRelease, nullptr },
    { "Update", &gmVerletBodyUpdate, nullptr },
    { "UpdateMeshHierarchies", &gmVerletBodyUpdateMeshHierarchies, nullptr },
    { "SetPause", &gmVerletBodySetFlag<&VerletBody::setPaused>, nullptr },
    { "IsPaused", &gmVerletBodyIsPaused, nullptr },
};

// Worked out from the table, so rows can be added or removed above without touching this line.
template <> int StrongWrapper<VerletBody>::s_num_functions = int( std::size( s_type_functions ) );

namespace tidewell
{

// Stands below the specialisations of StrongWrapper<VerletBody>, since these have to be declared
// before Init uses them.
void InitVerletBody( gmMachine& machine )
{
    StrongWrapper<VerletBody>::Init( &machine );
    // A free function and not a method of the type: it acts on the manager, which is why
    // gmVerletBodyMngUpdate never asks for `this`.
    const gmFunctionEntry update = { "VerletBodyUpdate", &gmVerletBodyMngUpdate, nullptr };
    // The 1 is the number of entries, here the single one above; adding another means passing an
    // array and its size.
    machine.RegisterLibrary( &update, 1, "Z", false );
}

} // namespace tidewell

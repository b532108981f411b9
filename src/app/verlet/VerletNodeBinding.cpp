// The script type "VerletNode", constructed by Z.NewVerletNode( pos, vel, mass ).

#include "app/verlet/VerletBindingArgs.h"
#include "app/verlet/VerletBindings.h"

#include <iterator>

using verlet::Node;

namespace
{

using namespace verlet;

// `this` as a node; the position writers name the parameter "node" in their message.
Node* SelfNamedNode( gmThread* thread, int line, const char* signature )
{
    // Gives null when `this` is not a node. The function only logs that; the caller must still
    // return GM_EXCEPTION to raise it in the script.
    auto* self = static_cast<Node*>( thread->GetThis()->GetUserSafe( StrongWrapper<Node>::s_type_id ) );
    // The line and signature come from the caller, so the message points at the method that was
    // called and not at this helper.
    if ( self == nullptr )
        thread->LogException( "*** error %s:%d\n*** error %s: Expecting param (%s) as %s", __FILE__, line,
                              signature, "node", kNodeClass );
    return self;
}

// A method on `this` node; the body may read arguments through args and return GM_EXCEPTION.
#define NODE_METHOD( name, ... )                                                                             \
    int name( gmThread* thread )                                                                             \
    {                                                                                                        \
        SCRIPT_ARGS;                                                                                         \
        Node* self = args.self<Node>( kNodeClass );                                                          \
        if ( self == nullptr )                                                                               \
            return GM_EXCEPTION;                                                                             \
        __VA_ARGS__;                                                                                         \
        return GM_OK;                                                                                        \
    }

// A method taking one vector, passed to apply.
#define NODE_VECTOR_METHOD( name, apply )                                                                    \
    NODE_METHOD( name, math::v2 value; if ( !ReadVector( args, 0, "val", value ) ) return GM_EXCEPTION;      \
                 apply( value ) )

// A method taking one number, passed to apply.
#define NODE_NUMBER_METHOD( name, apply )                                                                    \
    NODE_METHOD( name, float value = 0.0f; if ( !args.number( 0, "val", value ) ) return GM_EXCEPTION;       \
                 apply( value ) )

// A position writer taking a vector and the force flag.
template <void ( Node::*write )( math::v2, bool )> int ForcedWrite( gmThread* thread )
{
    SCRIPT_ARGS;
    // One body serves four script methods, with the member to call as the template argument. The
    // signature text includes that argument, which tells the four apart in the log.
    Node* self = SelfNamedNode( thread, __LINE__, __PRETTY_FUNCTION__ );
    math::v2 value;
    // The node is checked before the vector, and both before the write, so a failed call leaves
    // the position as it was. The force flag is the script's second argument and is read only once
    // the vector is good.
    if ( self == nullptr || !ReadVector( args, 0, "val", value ) )
        return GM_EXCEPTION;
    ( self->*write )( value, IntFlag( thread, 1 ) );
    return GM_OK;
}

// In these methods the macro checks `this` before the pasted body runs, so the bodies use self
// without a test of their own. Whatever is given as apply is called with the value, be it a member
// function or a lambda. The two acceleration methods use lambdas to store a force instead,
// multiplied by the mass at the time of the call: an acceleration of (0, 10) on a node of mass 2
// sets or adds the force (0, 20).
NODE_VECTOR_METHOD( gmNodeSetOldPos, self->setOldPos )
NODE_VECTOR_METHOD( gmNodeMoveOldPos, self->moveOldPos )
NODE_VECTOR_METHOD( gmNodeSetStepVel, self->setStepVel )
NODE_METHOD( gmNodeGetPos, PushVector( thread, self->pos() ) )
NODE_METHOD( gmNodeGetOldPos, PushVector( thread, self->oldPos() ) )
NODE_METHOD( gmNodeGetStepVel, PushVector( thread, self->stepVel() ) )
NODE_NUMBER_METHOD( gmNodeSetMass, self->setMass )
NODE_NUMBER_METHOD( gmNodeAddMass, self->addMass )
NODE_METHOD( gmNodeGetMass, thread->PushFloat( self->mass() ) )
NODE_VECTOR_METHOD( gmNodeSetForce, self->setForce )
NODE_VECTOR_METHOD( gmNodeAddForce, self->addForce )
NODE_METHOD( gmNodeGetForce, PushVector( thread, self->force() ) )
NODE_METHOD( gmNodeClearForce, self->setForce( { 0.0f, 0.0f } ) )
NODE_VECTOR_METHOD( gmNodeSetAccele, [self]( math::v2 a ) { self->setForce( a * self->mass() ); } )
NODE_VECTOR_METHOD( gmNodeAddAccele, [self]( math::v2 a ) { self->addForce( a * self->mass() ); } )
NODE_NUMBER_METHOD( gmNodeSolve, self->solve )
NODE_METHOD( gmNodeIsFixed, thread->PushInt( self->isFixed() ? 1 : 0 ) )
NODE_VECTOR_METHOD( gmNodeSetGravity, self->setGravity )
NODE_METHOD( gmNodeGetGravity, PushVector( thread, self->gravity() ) )
NODE_VECTOR_METHOD( gmNodeSetDamping, self->setDamping )
NODE_METHOD( gmNodeGetDamping, PushVector( thread, self->damping() ) )
NODE_METHOD( gmNodeDebugPrint, self->debugPrint() )

// Reset( [v] ): with v the node is put there at rest.
int gmNodeReset( gmThread* thread )
{
    SCRIPT_ARGS;
    Node* self = args.self<Node>( kNodeClass );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // An explicit null counts as no argument, so a script can pass on an optional position
    // unchecked. given( 0 ) is tested first so that the type is asked only of a parameter that
    // exists.
    if ( !args.given( 0 ) || thread->ParamType( 0 ) == GM_NULL )
    {
        self->reset();
        return GM_OK;
    }
    // From here on an argument was given, so it must read as a vector; otherwise the call fails
    // before the node is reset.
    math::v2 position;
    if ( !ReadVector( args, 0, "val", position ) )
        return GM_EXCEPTION;
    self->reset( position );
    return GM_OK;
}

int gmNodeSetFixed( gmThread* thread )
{
    // Unlike the position of Reset, the flag is required: a call without a readable integer fails
    // and leaves the node's fixed state alone.
    SCRIPT_ARGS;
    Node* self = args.self<Node>( kNodeClass );
    int fixed = 0;
    if ( self == nullptr || !args.integer( 0, "val", fixed ) )
        return GM_EXCEPTION;
    // Any nonzero integer fixes the node, negative ones included; IsFixed reports the state back
    // as 1 or 0.
    self->setFixed( fixed != 0 );
    return GM_OK;
}

#undef NODE_NUMBER_METHOD
#undef NODE_VECTOR_METHOD
#undef NODE_METHOD

} // namespace

// The specialisations from here on stand outside the unnamed namespace, because a template may be
// specialised only in a scope that encloses it.
template <> const char* StrongWrapper<Node>::s_name = "VerletNode";

template <> int StrongWrapper<Node>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v2 position;
    math::v2 velocity;
    float mass = 0.0f;
    // The chain stops at the first argument that fails, so later ones are not read and no node is
    // made.
    if ( !verlet::ReadVector( args, 0, "pos", position ) || !verlet::ReadVector( args, 1, "vel", velocity ) ||
         !args.number( 2, "mass", mass ) )
        return GM_EXCEPTION;
    // The handle takes the node as soon as it is made, so ownership is settled before the script
    // receives it.
    verlet::PushObject( thread, common::StrongHandle<Node>( new Node( position, velocity, mass ) ) );
    return GM_OK;
}

// The functions above are local to this source, so a script can reach one only through its entry
// here. The writers that take a force flag go through ForcedWrite; SetOldPos and MoveOldPos have
// no such flag and use the plain vector form.
template <>
gmFunctionEntry StrongWrapper<Node>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Node ),
    { "SetPos", ForcedWrite<&Node::setPos>, nullptr },
    { "SetOldPos", gmNodeSetOldPos, nullptr },
    { "MovePos", ForcedWrite<&Node::movePos>, nullptr },
    { "MoveOldPos", gmNodeMoveOldPos, nullptr },
    { "Teleport", ForcedWrite<&Node::teleport>, nullptr },
    { "TeleportOffset", ForcedWrite<&Node::teleportOffset>, nullptr },
    { "SetStepVel", gmNodeSetStepVel, nullptr },
    { "GetPos", gmNodeGetPos, nullptr },
    { "GetOldPos", gmNodeGetOldPos, nullptr },
    { "GetStepVel", gmNodeGetStepVel, nullptr },
    { "SetMass", gmNodeSetMass, nullptr },
    { "AddMass", gmNodeAddMass, nullptr },
    { "GetMass", gmNodeGetMass, nullptr },
    { "SetForce", gmNodeSetForce, nullptr },
    { "AddForce", gmNodeAddForce, nullptr },
    { "GetForce", gmNodeGetForce, nullptr },
    { "ClearForce", gmNodeClearForce, nullptr },
    { "SetAccele", gmNodeSetAccele, nullptr },
    { "AddAccele", gmNodeAddAccele, nullptr },
    { "Solve", gmNodeSolve, nullptr },
    { "Reset", gmNodeReset, nullptr },
    { "SetFixed", gmNodeSetFixed, nullptr },
    { "IsFixed", gmNodeIsFixed, nullptr },
    { "SetGravity", gmNodeSetGravity, nullptr },
    { "GetGravity", gmNodeGetGravity, nullptr },
    { "SetDamping", gmNodeSetDamping, nullptr },
    { "GetDamping", gmNodeGetDamping, nullptr },
    { "DebugPrint", gmNodeDebugPrint, nullptr },
};
// Taken from the array itself, so adding or removing a method cannot leave the count behind; it
// must stay below the table.
template <> int StrongWrapper<Node>::s_num_functions = int( std::size( s_type_functions ) );

void verlet::InitNodeBinding( gmMachine& machine )
{
    // Kept below the name, constructor, table and count, so that this use of the wrapper sees the
    // node's own versions of them.
    StrongWrapper<Node>::Init( &machine );
}

// The script type "VerletNode", constructed by Z.NewVerletNode( pos, vel, mass ).

#include "softbody/verlet/VerletBindings.h"
#include "softbody/verlet/VerletMethods.h"

#include <iterator>

using verlet::kNodeClass;
using verlet::Node;

namespace
{

// These aliases leave the member as the one thing a table row supplies. The alias is chosen by the
// member's signature, not by its meaning: addMass and solve both go through SetNumber because each
// takes one float.
template <auto member> constexpr auto Call = verlet::gmCall<Node, kNodeClass, member>;
template <auto member> constexpr auto SetNumber = verlet::gmSetNumber<Node, kNodeClass, member>;
template <auto member> constexpr auto SetVector = verlet::gmSetVector<Node, kNodeClass, member>;
template <auto member> constexpr auto GetNumber = verlet::gmGetNumber<Node, kNodeClass, member>;
template <auto member> constexpr auto GetFlag = verlet::gmGetFlag<Node, kNodeClass, member>;
template <auto member> constexpr auto GetVector = verlet::gmGetVector<Node, kNodeClass, member>;

// A position writer taking a vector and the force flag, which counts only as a nonzero int.
// Its `this` check names the parameter "node".
template <void ( Node::*write )( math::v2, bool )> int ForcedWrite( gmThread* thread )
{
    SCRIPT_ARGS;
    // Checked on its own ahead of the vector, so a wrong object ends the call before any argument
    // is read.
    Node* self = args.self<Node>( kNodeClass, "node" );
    if ( self == nullptr )
        return GM_EXCEPTION;
    math::v2 value;
    if ( !args.point( 0, "val", value ) )
        return GM_EXCEPTION;
    ( self->*write )( value, verlet::IntFlag( thread, 1 ) );
    return GM_OK;
}

// Reset( [v] ): with v the node is put there at rest.
int gmNodeReset( gmThread* thread )
{
    SCRIPT_ARGS;
    Node* self = args.self<Node>( kNodeClass );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // A script null counts as no argument. The given( 0 ) test comes first, so the type is read
    // only for a parameter that was passed.
    if ( !args.given( 0 ) || thread->ParamType( 0 ) == GM_NULL )
    {
        self->reset();
        return GM_OK;
    }
    // Anything else has to be a vector. The node is then moved even if it is fixed, with no force
    // flag involved.
    math::v2 position;
    if ( !args.point( 0, "val", position ) )
        return GM_EXCEPTION;
    self->reset( position );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<Node>::s_name = "VerletNode";

// All three arguments are required. The velocity is a displacement per step, so pos (5, 0) with
// vel (2, 0) gives the old position (3, 0). A mass of 0 or less is accepted and makes a node that
// ignores force.
template <> int StrongWrapper<Node>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v2 position;
    math::v2 velocity;
    float mass = 0.0f;
    if ( !args.point( 0, "pos", position ) || !args.point( 1, "vel", velocity ) ||
         !args.number( 2, "mass", mass ) )
        return GM_EXCEPTION;
    verlet::PushObject( thread, common::StrongHandle<Node>( new Node( position, velocity, mass ) ) );
    return GM_OK;
}

// Reset has its own function because Node::reset is overloaded and an auto template parameter
// cannot pick an overload. SetPos and MovePos leave the old position behind and so change the step
// velocity, while the two teleport rows keep it.
template <>
gmFunctionEntry StrongWrapper<Node>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Node ),
    { "SetPos", ForcedWrite<&Node::setPos>, nullptr },
    { "SetOldPos", SetVector<&Node::setOldPos>, nullptr },
    { "MovePos", ForcedWrite<&Node::movePos>, nullptr },
    { "MoveOldPos", SetVector<&Node::moveOldPos>, nullptr },
    { "Teleport", ForcedWrite<&Node::teleport>, nullptr },
    { "TeleportOffset", ForcedWrite<&Node::teleportOffset>, nullptr },
    { "SetStepVel", SetVector<&Node::setStepVel>, nullptr },
    { "GetPos", GetVector<&Node::pos>, nullptr },
    { "GetOldPos", GetVector<&Node::oldPos>, nullptr },
    { "GetStepVel", GetVector<&Node::stepVel>, nullptr },
    { "SetMass", SetNumber<&Node::setMass>, nullptr },
    { "AddMass", SetNumber<&Node::addMass>, nullptr },
    { "GetMass", GetNumber<&Node::mass>, nullptr },
    { "SetForce", SetVector<&Node::setForce>, nullptr },
    { "AddForce", SetVector<&Node::addForce>, nullptr },
    { "GetForce", GetVector<&Node::force>, nullptr },
    { "ClearForce", Call<&Node::clearForce>, nullptr },
    { "SetAccele", SetVector<&Node::setAccele>, nullptr },
    { "AddAccele", SetVector<&Node::addAccele>, nullptr },
    { "Solve", SetNumber<&Node::solve>, nullptr },
    { "Reset", gmNodeReset, nullptr },
    { "SetFixed", verlet::gmSetFlag<Node, kNodeClass, &Node::setFixed>, nullptr },
    { "IsFixed", GetFlag<&Node::isFixed>, nullptr },
    { "SetGravity", SetVector<&Node::setGravity>, nullptr },
    { "GetGravity", GetVector<&Node::gravity>, nullptr },
    { "SetDamping", SetVector<&Node::setDamping>, nullptr },
    { "GetDamping", GetVector<&Node::damping>, nullptr },
    { "DebugPrint", Call<&Node::debugPrint>, nullptr },
};
// Stands after the table because std::size needs the array's bound, which the initialiser list
// sets.
template <> int StrongWrapper<Node>::s_num_functions = int( std::size( s_type_functions ) );

void verlet::InitNodeBinding( gmMachine& machine )
{
    StrongWrapper<Node>::Init( &machine );
}

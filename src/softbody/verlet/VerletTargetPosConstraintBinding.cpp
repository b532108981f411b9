// The script type "VerletTargetPosConstraint", constructed by
// Z.NewVerletTargetPosConstraint( node, target, radius, force, stiffness, mass flag, enabled flag ).

#include "softbody/verlet/VerletBindings.h"
#include "softbody/verlet/VerletConstraintMethods.h"
#include "softbody/verlet/VerletTargetPosConstraint.h"

#include <iterator>

using verlet::kTargetPosClass;
using verlet::TargetPosConstraint;

template <> const char* StrongWrapper<TargetPosConstraint>::s_name = "VerletTargetPosConstraint";

// Creates the constraint only after the arguments have been read, so a bad one returns an
// exception with no constraint built. Stiffness and the mass flag have no setter in the class: the
// values given here last for the constraint's life.
template <> int StrongWrapper<TargetPosConstraint>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    const common::StrongHandle<verlet::Node> node = verlet::ReadNode( args, 0, "node" );
    if ( !node )
        return GM_EXCEPTION;
    math::v2 target;
    float radius = 0.0f;
    float force = 0.0f;
    float stiffness = 0.0f;
    int massEnable = 0;
    int enabled = 0;
    // Position 0 is the node, so the target is read from 1. After the first failure the remaining
    // arguments are left unread.
    if ( !args.point( 1, "target", target ) || !args.number( 2, "radius", radius ) ||
         !args.number( 3, "force", force ) || !args.number( 4, "stiffness", stiffness ) ||
         !verlet::ReadOptionalInt( args, thread, 5, "mass_enable", massEnable ) ||
         !verlet::ReadOptionalInt( args, thread, 6, "enable", enabled ) )
        return GM_EXCEPTION;
    // Both flags arrive as integers, and a non-zero value turns them on. The handle owns the
    // object before it is pushed.
    verlet::PushObject( thread,
                        common::StrongHandle<TargetPosConstraint>( new TargetPosConstraint(
                            node, target, radius, force, stiffness, massEnable != 0, enabled != 0 ) ) );
    return GM_OK;
}

// IsEnd and GetDir return what the last execute stored: false and (0, 0) before the first one.
// SetPos and SetRadius change only the inputs, so IsEnd can still report arrival at the old target
// until the constraint executes again.
template <>
gmFunctionEntry StrongWrapper<TargetPosConstraint>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( TargetPosConstraint ),
    VERLET_CONSTRAINT_FUNCTIONS( TargetPosConstraint, kTargetPosClass ),
    { "SetPos", verlet::gmSetVector<TargetPosConstraint, kTargetPosClass, &TargetPosConstraint::setTarget>,
      nullptr },
    { "SetForce", verlet::gmSetNumber<TargetPosConstraint, kTargetPosClass, &TargetPosConstraint::setForce>,
      nullptr },
    { "SetRadius", verlet::gmSetNumber<TargetPosConstraint, kTargetPosClass, &TargetPosConstraint::setRadius>,
      nullptr },
    { "IsEnd", verlet::gmGetFlag<TargetPosConstraint, kTargetPosClass, &TargetPosConstraint::isEnd>,
      nullptr },
    { "GetDir", verlet::gmGetVector<TargetPosConstraint, kTargetPosClass, &TargetPosConstraint::direction>,
      nullptr },
};
template <> int StrongWrapper<TargetPosConstraint>::s_num_functions = int( std::size( s_type_functions ) );

void verlet::InitTargetPosConstraintBinding( gmMachine& machine )
{
    StrongWrapper<TargetPosConstraint>::Init( &machine );
}

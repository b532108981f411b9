// The script type "VerletConstantAngleConstraint", constructed by
// Z.NewVerletConstantAngleConstraint( node A, node B, angle, stiffness ).

#include "app/verlet/VerletBindings.h"
#include "app/verlet/VerletConstantAngleConstraint.h"
#include "app/verlet/VerletConstraintMethods.h"

#include <iterator>

using verlet::ConstantAngleConstraint;
using verlet::kConstantAngleClass;

template <> const char* StrongWrapper<ConstantAngleConstraint>::s_name = "VerletConstantAngleConstraint";

// Arguments are read in script order and the first bad one ends the call, so a failure builds no
// constraint and pushes nothing.
template <> int StrongWrapper<ConstantAngleConstraint>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    const common::StrongHandle<verlet::Node> nodeA = verlet::ReadNode( args, 0, "node_a" );
    if ( !nodeA )
        return GM_EXCEPTION;
    const common::StrongHandle<verlet::Node> nodeB = verlet::ReadNode( args, 1, "node_b" );
    float angle = 0.0f;
    float stiffness = 0.0f;
    // The empty-handle test of node B comes first in the chain, so a bad node stops the call
    // before angle or stiffness is read.
    if ( !nodeB || !args.number( 2, "angle", angle ) || !args.number( 3, "stiffness", stiffness ) )
        return GM_EXCEPTION;
    // The new constraint goes straight into a strong handle, so no bare pointer to it is left to
    // release.
    verlet::PushObject( thread, common::StrongHandle<ConstantAngleConstraint>(
                                    new ConstantAngleConstraint( nodeA, nodeB, angle, stiffness ) ) );
    return GM_OK;
}

// The setter or getter is a template argument, which gives every entry its own plain function
// without a handwritten body.
template <>
gmFunctionEntry StrongWrapper<ConstantAngleConstraint>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( ConstantAngleConstraint ),
    VERLET_CONSTRAINT_FUNCTIONS( ConstantAngleConstraint, kConstantAngleClass ),
    { "SetAngle",
      verlet::gmConstraintSetNumber<ConstantAngleConstraint, kConstantAngleClass,
                                    &ConstantAngleConstraint::setAngle>,
      nullptr },
    { "SetStiffness",
      verlet::gmConstraintSetNumber<ConstantAngleConstraint, kConstantAngleClass,
                                    &ConstantAngleConstraint::setStiffness>,
      nullptr },
    { "GetStiffness",
      verlet::gmConstraintGetNumber<ConstantAngleConstraint, kConstantAngleClass,
                                    &ConstantAngleConstraint::stiffness>,
      nullptr },
};
// Has to follow the table, because its length is known only from the initialiser; added entries
// are then counted by themselves.
template <>
int StrongWrapper<ConstantAngleConstraint>::s_num_functions = int( std::size( s_type_functions ) );

void verlet::InitConstantAngleConstraintBinding( gmMachine& machine )
{
    // Stands after the specialisations, which must be declared before a use would instantiate the
    // general template.
    StrongWrapper<ConstantAngleConstraint>::Init( &machine );
}

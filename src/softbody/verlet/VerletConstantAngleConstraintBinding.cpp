// The script type "VerletConstantAngleConstraint", constructed by
// Z.NewVerletConstantAngleConstraint( node A, node B, angle, stiffness ).

#include "softbody/verlet/VerletBindings.h"
#include "softbody/verlet/VerletConstantAngleConstraint.h"
#include "softbody/verlet/VerletConstraintMethods.h"

#include <iterator>

using verlet::ConstantAngleConstraint;
using verlet::kConstantAngleClass;

// The name scripts see for the type; kConstantAngleClass is a different string, the one handed to
// the argument checks.
template <> const char* StrongWrapper<ConstantAngleConstraint>::s_name = "VerletConstantAngleConstraint";

template <> int StrongWrapper<ConstantAngleConstraint>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    common::StrongHandle<verlet::Node> nodes[2];
    float angle = 0.0f;
    float stiffness = 0.0f;
    // Arguments are read left to right and the first failure ends the reading, so nothing is
    // constructed unless all four are good.
    if ( !verlet::ReadNodes( args, 2, nodes ) || !args.number( 2, "angle", angle ) ||
         !args.number( 3, "stiffness", stiffness ) )
        return GM_EXCEPTION;
    // The new constraint goes straight into a handle, so it has an owner before the script object
    // is made.
    verlet::PushObject( thread, common::StrongHandle<ConstantAngleConstraint>(
                                    new ConstantAngleConstraint( nodes[0], nodes[1], angle, stiffness ) ) );
    return GM_OK;
}

// The common entries come first, then the three shared by constraint types, then this type's own.
// Setters and getters are template instances bound to one member function, so a new property needs
// only a row here.
template <>
gmFunctionEntry StrongWrapper<ConstantAngleConstraint>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( ConstantAngleConstraint ),
    VERLET_CONSTRAINT_FUNCTIONS( ConstantAngleConstraint, kConstantAngleClass ),
    { "SetAngle",
      verlet::gmSetNumber<ConstantAngleConstraint, kConstantAngleClass, &ConstantAngleConstraint::setAngle>,
      nullptr },
    { "SetStiffness",
      verlet::gmSetNumber<ConstantAngleConstraint, kConstantAngleClass,
                          &ConstantAngleConstraint::setStiffness>,
      nullptr },
    { "GetStiffness",
      verlet::gmGetNumber<ConstantAngleConstraint, kConstantAngleClass, &ConstantAngleConstraint::stiffness>,
      nullptr },
};
// Must stay below the table, whose length is known only once its initialiser has been seen.
template <>
int StrongWrapper<ConstantAngleConstraint>::s_num_functions = int( std::size( s_type_functions ) );

void verlet::InitConstantAngleConstraintBinding( gmMachine& machine )
{
    StrongWrapper<ConstantAngleConstraint>::Init( &machine );
}

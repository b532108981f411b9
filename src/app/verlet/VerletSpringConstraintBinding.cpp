// The script type "VerletSpringConstraint", constructed by Z.NewVerletSpringConstraint( node A,
// node B, length, min_length, max_length, stiffness, ratio, epsilon, mass flag, rule ).

#include "app/verlet/VerletBindings.h"
#include "app/verlet/VerletConstraintMethods.h"
#include "app/verlet/VerletSpringConstraint.h"

#include <iterator>

using verlet::kSpringClass;
using verlet::SpringConstraint;

namespace
{

// Returns one of the spring's end nodes to the script. The index goes to SpringConstraint::getNode
// as given, so the range is that method's concern.
int gmSpringGetNode( gmThread* thread )
{
    SCRIPT_ARGS;
    const SpringConstraint* self = args.self<SpringConstraint>( kSpringClass );
    int index = 0;
    // The null test comes first, so a wrong `this` ends the call before the index is read.
    if ( self == nullptr || !args.integer( 0, "val", index ) )
        return GM_EXCEPTION;
    verlet::PushObject( thread, self->getNode( index ) );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<SpringConstraint>::s_name = "VerletSpringConstraint";

// Reads and checks all ten arguments before it allocates anything, so every early return leaves
// nothing to clean up.
template <> int StrongWrapper<SpringConstraint>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    // The strong handles keep both nodes referenced while the remaining arguments are read.
    const common::StrongHandle<verlet::Node> nodeA = verlet::ReadNode( args, 0, "node_a" );
    if ( !nodeA )
        return GM_EXCEPTION;
    const common::StrongHandle<verlet::Node> nodeB = verlet::ReadNode( args, 1, "node_b" );
    if ( !nodeB )
        return GM_EXCEPTION;
    float length = 0.0f;
    float minLength = 0.0f;
    float maxLength = 0.0f;
    float stiffness = 0.0f;
    float ratio = 0.0f;
    float epsilon = 0.0f;
    // These two start at 0 because a script may leave out the last two arguments; the six numbers
    // above are required.
    int massEnable = 0;
    int rule = 0;
    // The chain stops at the first failure: a bad max_length (argument 4) means arguments 5 to 9
    // are not read. The positions must stay in step with the script's argument order.
    if ( !args.number( 2, "length", length ) || !args.number( 3, "min_length", minLength ) ||
         !args.number( 4, "max_length", maxLength ) || !args.number( 5, "stiffness", stiffness ) ||
         !args.number( 6, "ratio", ratio ) || !args.number( 7, "epsilon", epsilon ) ||
         !verlet::ReadOptionalInt( args, thread, 8, "mass_enable", massEnable ) ||
         !verlet::ReadOptionalInt( args, thread, 9, "rule", rule ) )
        return GM_EXCEPTION;
    // The new constraint goes straight into a strong handle, so no raw pointer is left to free.
    // Any nonzero mass flag counts as on, so 2 acts like 1.
    verlet::PushObject( thread, common::StrongHandle<SpringConstraint>( new SpringConstraint(
                                    nodeA, nodeB, length, minLength, maxLength, stiffness, ratio, epsilon,
                                    massEnable != 0, rule ) ) );
    return GM_OK;
}

// The setter or getter is a template argument, so each row gets its own function at compile time
// and needs no user data. Choose the helper by the setter's parameter: SetNumber for floats,
// SetFlag for the mass flag, SetInt for the rule.
template <>
gmFunctionEntry StrongWrapper<SpringConstraint>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( SpringConstraint ),
    VERLET_CONSTRAINT_FUNCTIONS( SpringConstraint, kSpringClass ),
    { "SetLength",
      verlet::gmConstraintSetNumber<SpringConstraint, kSpringClass, &SpringConstraint::setLength>, nullptr },
    { "SetMinLength",
      verlet::gmConstraintSetNumber<SpringConstraint, kSpringClass, &SpringConstraint::setMinLength>,
      nullptr },
    { "SetMaxLength",
      verlet::gmConstraintSetNumber<SpringConstraint, kSpringClass, &SpringConstraint::setMaxLength>,
      nullptr },
    { "SetStiffness",
      verlet::gmConstraintSetNumber<SpringConstraint, kSpringClass, &SpringConstraint::setStiffness>,
      nullptr },
    { "SetMassEnable",
      verlet::gmConstraintSetFlag<SpringConstraint, kSpringClass, &SpringConstraint::setMassEnable>,
      nullptr },
    { "SetRatio", verlet::gmConstraintSetNumber<SpringConstraint, kSpringClass, &SpringConstraint::setRatio>,
      nullptr },
    { "SetRule", verlet::gmConstraintSetInt<SpringConstraint, kSpringClass, &SpringConstraint::setRule>,
      nullptr },
    { "GetNode", gmSpringGetNode, nullptr },
    { "GetLength", verlet::gmConstraintGetNumber<SpringConstraint, kSpringClass, &SpringConstraint::length>,
      nullptr },
    { "GetStiffness",
      verlet::gmConstraintGetNumber<SpringConstraint, kSpringClass, &SpringConstraint::stiffness>, nullptr },
};
// Keep this below the table, whose bound it reads.
template <> int StrongWrapper<SpringConstraint>::s_num_functions = int( std::size( s_type_functions ) );

// Must run before scripts on this machine create springs.
void verlet::InitSpringConstraintBinding( gmMachine& machine )
{
    StrongWrapper<SpringConstraint>::Init( &machine );
}

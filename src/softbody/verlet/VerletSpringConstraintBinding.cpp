// The script type "VerletSpringConstraint", constructed by Z.NewVerletSpringConstraint( node A,
// node B, length, min_length, max_length, stiffness, ratio, epsilon, mass flag, rule ).

#include "softbody/verlet/VerletBindings.h"
#include "softbody/verlet/VerletConstraintMethods.h"
#include "softbody/verlet/VerletSpringConstraint.h"

#include <iterator>

using verlet::kSpringClass;
using verlet::SpringConstraint;

namespace
{

// The member pointer is a template argument, so every instantiation is a function of its own and
// needs no captured state to fit in the table below.
template <auto member> constexpr auto SetNumber = verlet::gmSetNumber<SpringConstraint, kSpringClass, member>;
template <auto member> constexpr auto GetNumber = verlet::gmGetNumber<SpringConstraint, kSpringClass, member>;

// An index other than 0 or 1 raises no script exception: getNode answers it with a null handle,
// which is passed on to PushObject. Only an unusable self or argument fails the call.
int gmSpringGetNode( gmThread* thread )
{
    SCRIPT_ARGS;
    const SpringConstraint* self = args.self<SpringConstraint>( kSpringClass );
    int index = 0;
    if ( self == nullptr || !args.integer( 0, "val", index ) )
        return GM_EXCEPTION;
    verlet::PushObject( thread, self->getNode( index ) );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<SpringConstraint>::s_name = "VerletSpringConstraint";

// Arguments are parsed into locals and the constraint is created last, so a failing argument
// returns before a constraint exists.
template <> int StrongWrapper<SpringConstraint>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    common::StrongHandle<verlet::Node> nodes[2];
    if ( !verlet::ReadNodes( args, 2, nodes ) )
        return GM_EXCEPTION;
    float length = 0.0f;
    float minLength = 0.0f;
    float maxLength = 0.0f;
    float stiffness = 0.0f;
    float ratio = 0.0f;
    float epsilon = 0.0f;
    int massEnable = 0;
    int rule = 0;
    // The nodes take positions 0 and 1, so the numbers start at 2. The chain stops at the first
    // read that fails.
    if ( !args.number( 2, "length", length ) || !args.number( 3, "min_length", minLength ) ||
         !args.number( 4, "max_length", maxLength ) || !args.number( 5, "stiffness", stiffness ) ||
         !args.number( 6, "ratio", ratio ) || !args.number( 7, "epsilon", epsilon ) ||
         !verlet::ReadOptionalInt( args, thread, 8, "mass_enable", massEnable ) ||
         !verlet::ReadOptionalInt( args, thread, 9, "rule", rule ) )
        return GM_EXCEPTION;
    // The handle takes the new object at once, before PushObject sees it. A mass flag of any
    // non-zero value counts as true.
    verlet::PushObject( thread, common::StrongHandle<SpringConstraint>( new SpringConstraint(
                                    nodes[0], nodes[1], length, minLength, maxLength, stiffness, ratio,
                                    epsilon, massEnable != 0, rule ) ) );
    return GM_OK;
}

// SetLength replaces L alone, and the band offsets are relative to it, so the band moves along:
// with L = 10, offsets -2 and 3 allow 8 to 13, and after SetLength( 20 ) they allow 18 to 23.
template <>
gmFunctionEntry StrongWrapper<SpringConstraint>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( SpringConstraint ),
    VERLET_CONSTRAINT_FUNCTIONS( SpringConstraint, kSpringClass ),
    { "SetLength", SetNumber<&SpringConstraint::setLength>, nullptr },
    { "SetMinLength", SetNumber<&SpringConstraint::setMinLength>, nullptr },
    { "SetMaxLength", SetNumber<&SpringConstraint::setMaxLength>, nullptr },
    { "SetStiffness", SetNumber<&SpringConstraint::setStiffness>, nullptr },
    { "SetMassEnable", verlet::gmSetFlag<SpringConstraint, kSpringClass, &SpringConstraint::setMassEnable>,
      nullptr },
    { "SetRatio", SetNumber<&SpringConstraint::setRatio>, nullptr },
    { "SetRule", verlet::gmSetInt<SpringConstraint, kSpringClass, &SpringConstraint::setRule>, nullptr },
    { "GetNode", gmSpringGetNode, nullptr },
    { "GetLength", GetNumber<&SpringConstraint::length>, nullptr },
    { "GetStiffness", GetNumber<&SpringConstraint::stiffness>, nullptr },
};
// std::size takes the bound from the table defined above, so a new row needs no count changed
// here.
template <> int StrongWrapper<SpringConstraint>::s_num_functions = int( std::size( s_type_functions ) );

void verlet::InitSpringConstraintBinding( gmMachine& machine )
{
    StrongWrapper<SpringConstraint>::Init( &machine );
}

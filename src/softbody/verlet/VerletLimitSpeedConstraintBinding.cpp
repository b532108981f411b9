// The script type "VerletLimitSpeedConstraint", constructed by
// Z.NewVerletLimitSpeedConstraint( node, limit_speed ).

#include "softbody/verlet/VerletBindings.h"
#include "softbody/verlet/VerletConstraintMethods.h"
#include "softbody/verlet/VerletLimitSpeedConstraint.h"

#include <iterator>

using verlet::kLimitSpeedClass;
using verlet::LimitSpeedConstraint;

template <> const char* StrongWrapper<LimitSpeedConstraint>::s_name = "VerletLimitSpeedConstraint";

template <> int StrongWrapper<LimitSpeedConstraint>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    // An empty handle stands for a failed read. It is tested before the number is read, so the
    // constructor is not reached without a node.
    const common::StrongHandle<verlet::Node> node = verlet::ReadNode( args, 0, "node" );
    float limitSpeed = 0.0f;
    if ( !node || !args.number( 1, "limit_speed", limitSpeed ) )
        return GM_EXCEPTION;
    verlet::PushObject(
        thread, common::StrongHandle<LimitSpeedConstraint>( new LimitSpeedConstraint( node, limitSpeed ) ) );
    return GM_OK;
}

// SetLimitSpeed goes through the member function, which keeps the stored square in step with the
// new limit.
template <>
gmFunctionEntry StrongWrapper<LimitSpeedConstraint>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( LimitSpeedConstraint ),
    VERLET_CONSTRAINT_FUNCTIONS( LimitSpeedConstraint, kLimitSpeedClass ),
    { "SetLimitSpeed",
      verlet::gmSetNumber<LimitSpeedConstraint, kLimitSpeedClass, &LimitSpeedConstraint::setLimitSpeed>,
      nullptr },
};
// The count covers the whole initialiser list above, including the rows that the two macros expand
// to.
template <> int StrongWrapper<LimitSpeedConstraint>::s_num_functions = int( std::size( s_type_functions ) );

// Runs from verlet::Init after the node type and the constraint base type have been registered.
void verlet::InitLimitSpeedConstraintBinding( gmMachine& machine )
{
    StrongWrapper<LimitSpeedConstraint>::Init( &machine );
}

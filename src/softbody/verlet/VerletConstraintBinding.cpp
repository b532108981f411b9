// The script type "VerletConstraint": an enabled inert constraint from Z.NewVerletConstraint(),
// and the base-typed view of any constraint that a group hands back.

#include "softbody/verlet/VerletBindings.h"
#include "softbody/verlet/VerletConstraintMethods.h"

#include <iterator>

using verlet::Constraint;

template <> const char* StrongWrapper<Constraint>::s_name = "VerletConstraint";

template <>
gmFunctionEntry StrongWrapper<Constraint>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Constraint ),
    VERLET_CONSTRAINT_FUNCTIONS( Constraint, verlet::kConstraintClass ),
};
template <> int StrongWrapper<Constraint>::s_num_functions = int( std::size( s_type_functions ) );

void verlet::InitConstraintBinding( gmMachine& machine )
{
    StrongWrapper<Constraint>::Init( &machine );
}

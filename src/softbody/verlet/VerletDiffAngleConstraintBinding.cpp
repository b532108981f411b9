// The script type "VerletDiffAngleConstraint", constructed by Z.NewVerletDiffAngleConstraint(
// node A, node B, node C, min_angle, max_angle, stiffness, ratio, rule ).

#include "softbody/verlet/VerletBindings.h"
#include "softbody/verlet/VerletConstraintMethods.h"
#include "softbody/verlet/VerletDiffAngleConstraint.h"

#include <iterator>

using verlet::DiffAngleConstraint;
using verlet::kDiffAngleClass;

namespace
{

// Both aliases fix the bound class and its message name, so that a table row gives only the member
// to call.
template <auto member>
constexpr auto SetNumber = verlet::gmSetNumber<DiffAngleConstraint, kDiffAngleClass, member>;
template <auto member>
constexpr auto GetNumber = verlet::gmGetNumber<DiffAngleConstraint, kDiffAngleClass, member>;

} // namespace

template <> const char* StrongWrapper<DiffAngleConstraint>::s_name = "VerletDiffAngleConstraint";

// Reads the three nodes, then the four numbers, then the optional rule, and builds the constraint
// only after every read has succeeded. A failed read returns the exception before a constraint has
// been allocated.
template <> int StrongWrapper<DiffAngleConstraint>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    common::StrongHandle<verlet::Node> nodes[3];
    if ( !verlet::ReadNodes( args, 3, nodes ) )
        return GM_EXCEPTION;
    float minAngle = 0.0f;
    float maxAngle = 0.0f;
    float stiffness = 0.0f;
    float ratio = 0.0f;
    int rule = 0;
    // The chain stops at the first failed read, so later arguments are not looked at once one is
    // bad.
    if ( !args.number( 3, "min_angle", minAngle ) || !args.number( 4, "max_angle", maxAngle ) ||
         !args.number( 5, "stiffness", stiffness ) || !args.number( 6, "ratio", ratio ) ||
         !verlet::ReadOptionalInt( args, thread, 7, "rule", rule ) )
        return GM_EXCEPTION;
    verlet::PushObject( thread,
                        common::StrongHandle<DiffAngleConstraint>( new DiffAngleConstraint(
                            nodes[0], nodes[1], nodes[2], minAngle, maxAngle, stiffness, ratio, rule ) ) );
    return GM_OK;
}

// Angles pass through in radians with no conversion on the way. Ratio and rule can be set but have
// no row that reads them back. SetRestPos can overwrite both angles, so a script that wants its
// own values sets them afterwards.
template <>
gmFunctionEntry StrongWrapper<DiffAngleConstraint>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( DiffAngleConstraint ),
    VERLET_CONSTRAINT_FUNCTIONS( DiffAngleConstraint, kDiffAngleClass ),
    { "SetMinAngle", SetNumber<&DiffAngleConstraint::setMinAngle>, nullptr },
    { "GetMinAngle", GetNumber<&DiffAngleConstraint::minAngle>, nullptr },
    { "SetMaxAngle", SetNumber<&DiffAngleConstraint::setMaxAngle>, nullptr },
    { "GetMaxAngle", GetNumber<&DiffAngleConstraint::maxAngle>, nullptr },
    { "SetStiffness", SetNumber<&DiffAngleConstraint::setStiffness>, nullptr },
    { "GetStiffness", GetNumber<&DiffAngleConstraint::stiffness>, nullptr },
    { "SetRatio", SetNumber<&DiffAngleConstraint::setRatio>, nullptr },
    { "SetRule", verlet::gmSetInt<DiffAngleConstraint, kDiffAngleClass, &DiffAngleConstraint::setRule>,
      nullptr },
    { "SetRestPos", verlet::gmCall<DiffAngleConstraint, kDiffAngleClass, &DiffAngleConstraint::setRestPos>,
      nullptr },
};
// Taken from the array itself, so a row added above is counted without a second edit.
template <> int StrongWrapper<DiffAngleConstraint>::s_num_functions = int( std::size( s_type_functions ) );

void verlet::InitDiffAngleConstraintBinding( gmMachine& machine )
{
    StrongWrapper<DiffAngleConstraint>::Init( &machine );
}

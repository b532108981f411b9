// The script type "VerletConstraintGroup", constructed empty by Z.NewVerletConstraintGroup().

#include "script/support/ScriptCallError.h"
#include "softbody/verlet/VerletBindings.h"
#include "softbody/verlet/VerletConstantAngleConstraint.h"
#include "softbody/verlet/VerletConstraintGroup.h"
#include "softbody/verlet/VerletDiffAngleConstraint.h"
#include "softbody/verlet/VerletLimitSpeedConstraint.h"
#include "softbody/verlet/VerletMethods.h"
#include "softbody/verlet/VerletSpringConstraint.h"
#include "softbody/verlet/VerletTargetPosConstraint.h"

#include <iterator>

using verlet::Constraint;
using verlet::ConstraintGroup;

namespace
{

using namespace verlet;

// The constraint held by a live script object of kind T, or null.
template <class T> Constraint* HeldAs( const gmVariable& value )
{
    // GetUserSafe yields an untyped pointer, null when the value is of another type, so the cast
    // must name exactly T. The conversion to the base happens on return and keeps null as null.
    return static_cast<T*>( value.GetUserSafe( StrongWrapper<T>::s_type_id ) );
}

// Argument index as an object of one of the six constraint types; null after logging otherwise.
Constraint* ReadConstraint( gmThread* thread, int index )
{
    const gmVariable& value = thread->Param( index );
    // A script object matches on its own type id only, with no notion of C++ inheritance, so each
    // kind is asked for in turn. At most one can match. A new constraint type needs a row here, or
    // AddConstraint will refuse it.
    for ( Constraint* constraint :
          { HeldAs<Constraint>( value ), HeldAs<SpringConstraint>( value ),
            HeldAs<TargetPosConstraint>( value ), HeldAs<LimitSpeedConstraint>( value ),
            HeldAs<ConstantAngleConstraint>( value ), HeldAs<DiffAngleConstraint>( value ) } )
        if ( constraint != nullptr )
            return constraint;
    LogCallError( thread, "Expecting param %d (%s) as %s", index, "constraint", kConstraintClass );
    return nullptr;
}

int gmGroupAddConstraint( gmThread* thread )
{
    SCRIPT_ARGS;
    ConstraintGroup* self = args.self<ConstraintGroup>( kConstraintGroupClass );
    if ( self == nullptr )
        return GM_EXCEPTION;
    Constraint* constraint = ReadConstraint( thread, 0 );
    if ( constraint == nullptr )
        return GM_EXCEPTION;
    // The group shares ownership through this handle, so the constraint lives on when the script
    // drops its own object. Adding the same one again makes a second entry.
    self->addConstraint( common::StrongHandle<Constraint>( constraint ) );
    return GM_OK;
}

// GetConstraint( int i ): a base-typed script object, null outside 0 .. count - 1.
int gmGroupGetConstraint( gmThread* thread )
{
    SCRIPT_ARGS;
    const ConstraintGroup* self = args.self<ConstraintGroup>( kConstraintGroupClass );
    int index = 0;
    if ( self == nullptr || !args.integer( 0, "val", index ) )
        return GM_EXCEPTION;
    // The pushed object has the type VerletConstraint whatever the constraint really is. A spring
    // fetched this way offers only the common methods, though Execute still reaches the spring's
    // own code through the virtual call.
    PushObject( thread, self->constraint( index ) );
    return GM_OK;
}

// Execute( int count [, full] ): full only for a nonzero int.
int gmGroupExecute( gmThread* thread )
{
    SCRIPT_ARGS;
    ConstraintGroup* self = args.self<ConstraintGroup>( kConstraintGroupClass );
    int count = 0;
    if ( self == nullptr || !args.integer( 0, "val", count ) )
        return GM_EXCEPTION;
    // Keeps the group alive until the run ends, even if the script's last reference goes away
    // meanwhile.
    const common::StrongHandle<ConstraintGroup> held( self );
    // Execute( 4 ) makes 2 passes, 4 sweeps at strength 1/4; Execute( 4, 1 ) makes the same sweeps
    // at strength 1. A float 1.0 as second argument counts as not full.
    held->execute( count, IntFlag( thread, 1 ) );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<ConstraintGroup>::s_name = "VerletConstraintGroup";

// Handwritten functions serve the entries that take arguments; the rest are template instances
// over a member function.
template <>
gmFunctionEntry StrongWrapper<ConstraintGroup>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( ConstraintGroup ),
    { "AddConstraint", gmGroupAddConstraint, nullptr },
    { "GetConstraint", gmGroupGetConstraint, nullptr },
    { "Execute", gmGroupExecute, nullptr },
    { "GetConstraintCount",
      gmGetInt<ConstraintGroup, kConstraintGroupClass, &ConstraintGroup::constraintCount>, nullptr },
    { "SetRestPos", gmCall<ConstraintGroup, kConstraintGroupClass, &ConstraintGroup::setRestPos>, nullptr },
    { "DebugPrint", gmCall<ConstraintGroup, kConstraintGroupClass, &ConstraintGroup::debugPrint>, nullptr },
};
template <> int StrongWrapper<ConstraintGroup>::s_num_functions = int( std::size( s_type_functions ) );

void verlet::InitConstraintGroupBinding( gmMachine& machine )
{
    StrongWrapper<ConstraintGroup>::Init( &machine );
}

#pragma once
// Argument reading shared by the verlet kit's script bindings. Numbers are int or float, vectors
// vector3 or vector4 (x and y read), flags and counts ints, object arguments objects of their
// exact script type; anything else logs its expectation and the binding raises the exception.

#include "script/support/ScriptArgs.h"
#include "softbody/verlet/VerletConstraint.h"
#include "softbody/verlet/VerletNode.h"

namespace verlet
{

inline constexpr char kNodeClass[] = "verlet::Node";
inline constexpr char kSkeletonClass[] = "verlet::Skeleton";
inline constexpr char kConstraintClass[] = "verlet::Constraint";
inline constexpr char kSpringClass[] = "verlet::SpringConstraint";
inline constexpr char kTargetPosClass[] = "verlet::TargetPosConstraint";
inline constexpr char kLimitSpeedClass[] = "verlet::LimitSpeedConstraint";
inline constexpr char kConstantAngleClass[] = "verlet::ConstantAngleConstraint";
inline constexpr char kDiffAngleClass[] = "verlet::DiffAngleConstraint";
inline constexpr char kConstraintGroupClass[] = "verlet::ConstraintGroup";

// An int argument that reads as 0 when the caller leaves it out (or passes null).
bool ReadOptionalInt( const ScriptArgs& args, gmThread* thread, int index, const char* name, int& value );
// Whether argument index is present, an int and not 0: other types count as false.
bool IntFlag( gmThread* thread, int index );
// Argument index as a node; a null handle after logging when it is none.
common::StrongHandle<Node> ReadNode( const ScriptArgs& args, int index, const char* name );
// Arguments 0 .. count - 1 (at most 3) as nodes named "node_a", "node_b" and "node_c".
bool ReadNodes( const ScriptArgs& args, int count, common::StrongHandle<Node>* nodes );

void PushVector( gmThread* thread, math::v2 value );
// Pushes a new script object holding the handle's object, or null for a null handle.
template <class T> void PushObject( gmThread* thread, const common::StrongHandle<T>& handle )
{
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), handle ) );
}

} // namespace verlet

#pragma once
// The script type "TrivialObject" over the liquid's bodies. Scripts get bodies from the liquid
// manager's methods and from body groups; Z.NewTrivialObject returns null. Methods post requests
// (served by the next step), set the fluid rules of the next step, read the contact records and
// statistics of the last one and steer emitters and absorbers. A `this` that is no body (or was
// zeroed), a wrong argument type, a material outside 0 .. 22 and a PushFluidToBody target that is
// no body raise the script exception with nothing changed. A Reangle direction of no (finite)
// length is ignored; liquid is pushed only into a rigid body, another target sets no push rule.
// The vector4 library must be bound.

#include "liquid/TrivialObject.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<fluidtest::TrivialObject>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<fluidtest::TrivialObject>::s_name;
template <> gmFunctionEntry StrongWrapper<fluidtest::TrivialObject>::s_type_functions[];
template <> int StrongWrapper<fluidtest::TrivialObject>::s_num_functions;

namespace fluidtest
{
// Z.ResetUniqueIdCounter(): the next body made gets unique id 0.
int gmfResetUniqueIdCounter( gmThread* thread );
// Z.DumpWeakHandledObjects(): does nothing and returns null.
int gmfDumpWeakHandledObjects( gmThread* thread );
} // namespace fluidtest

#pragma once
// The script type "TrivialSimpleBodyGroup" over fluidtest::TrivialSimpleBodyGroup.
// Z.NewTrivialSimpleBodyGroup( reserve, position ) makes an empty group: reserve an int (else 0),
// position an int or float v for (v, v) or a vector3 (else (0, 0)). Record indices are checked
// against the record count, PopBody on an empty group is an error, and the destroy callback of
// SetGmFuncDestroy must be a function. Register with
// StrongWrapper<fluidtest::TrivialSimpleBodyGroup>::Init( machine, &fluidtest::gmTraceSimpleBodyGroup ),
// so that the collector keeps the callback and its receiver; bodies are handed out as objects of
// the "TrivialObject" type. The vector4 library must be bound.

#include "liquid/TrivialSimpleBodyGroup.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<fluidtest::TrivialSimpleBodyGroup>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<fluidtest::TrivialSimpleBodyGroup>::s_name;
template <> gmFunctionEntry StrongWrapper<fluidtest::TrivialSimpleBodyGroup>::s_type_functions[];
template <> int StrongWrapper<fluidtest::TrivialSimpleBodyGroup>::s_num_functions;

namespace fluidtest
{
// The collector's trace callback of the type: marks the destroy callback's function and receiver.
bool gmTraceSimpleBodyGroup( gmMachine* machine, gmUserObject* object, gmGarbageCollector* collector,
                             int workLeft, int& workDone );
} // namespace fluidtest

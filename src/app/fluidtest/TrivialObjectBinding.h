#pragma once
// The script type "TrivialObject" over the liquid's bodies. Scripts get bodies from the liquid
// manager's methods and from body groups; Z.NewTrivialObject returns null.

#include "app/fluidtest/TrivialObject.h"
#include "lib/misc/StrongWrapper.h"

template <> int StrongWrapper<fluidtest::TrivialObject>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<fluidtest::TrivialObject>::s_name;
template <> gmFunctionEntry StrongWrapper<fluidtest::TrivialObject>::s_type_functions[];
template <> int StrongWrapper<fluidtest::TrivialObject>::s_num_functions;

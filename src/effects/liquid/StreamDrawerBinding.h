#pragma once
// The script type "StreamDrawer" over fluidtest::StreamDrawer. Nothing in the program makes a
// stream drawer and Z.NewStreamDrawer makes nothing. SetStreamTexture( texture ) and
// SetColor( ... ), which takes anything and does nothing; a wrong argument logs an error and
// raises the script exception with nothing changed. The texture type must be bound.

#include "effects/liquid/StreamDrawer.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<fluidtest::StreamDrawer>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<fluidtest::StreamDrawer>::s_name;
template <> gmFunctionEntry StrongWrapper<fluidtest::StreamDrawer>::s_type_functions[];
template <> int StrongWrapper<fluidtest::StreamDrawer>::s_num_functions;

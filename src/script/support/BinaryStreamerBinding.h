#pragma once
// The script type "BinaryStreamer": file and memory streamers made by Z.NewBinaryStreamerFile
// and Z.NewBinaryStreamerMemory, driven through 38 methods (the binding template's four, then
// the streamer's own). Every argument is checked: a wrong `this` or argument type logs the
// binding's message and raises the script exception. The vector4 and array libraries must be
// bound on the machine first.

#include "script/support/BinaryStreamer.h"
#include "script/support/StrongWrapper.h"

// The base is abstract: Z.NewBinaryStreamer gives null.
template <> int StrongWrapper<nimbus_misc::BinaryStreamer>::gmfNew( gmThread* thread );

// Registers the type, its methods and its two constructors in the table Z.
void gm_binary_stream_init( gmMachine& machine );

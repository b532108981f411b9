#pragma once
// The script type "TrivialFluidManager": scripts create the liquid with Z.NewTrivialFluidManager()
// (room for 32767 particles), step it with Update, put particles, make and re-arm bodies, queue
// particle commands, read its events and counters, place magnets and the global effect, save and
// load it, and reach its GPU side. Every argument is checked: a wrong `this` (a zeroed object
// included), object, number, vector, integer, material (0 .. 22) or index logs an error and
// raises the script exception with nothing changed. Update, the render methods, the wall and
// distance-field methods, PickUserData and the drawer getters are errors before InitVramStuff or
// after ReleaseVramStuff. A seventh magnet between two steps is ignored. The vector4 library and
// the video-memory manager, texture, polygon and binary stream types must be bound; bodies are
// objects of the type "TrivialObject".

#include "liquid/TrivialFluidManager.h"
#include "script/support/StrongWrapper.h"

template <> int StrongWrapper<fluidtest::TrivialFluidManager>::gmfNew( gmThread* thread );

// Defined with the method table in the binding's source; declared here for the callers of Init.
template <> const char* StrongWrapper<fluidtest::TrivialFluidManager>::s_name;
template <> gmFunctionEntry StrongWrapper<fluidtest::TrivialFluidManager>::s_type_functions[];
template <> int StrongWrapper<fluidtest::TrivialFluidManager>::s_num_functions;

// The libraries every machine has from the start: the machine calls this when it is built and
// when it is re-initialised, before any host library. It registers the machine library (whose
// state type takes the first user type id) and then the vector3 library. The library layer
// (binds/gmStandardLibraries.cpp) defines it, so the machine needs no library header.
#pragma once

class gmMachine;

void gmRegisterBuiltInLibraries( gmMachine* machine );

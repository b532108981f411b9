/*
 * Registers script libraries with a machine in two separate steps: one function covers the machine
 * and vector libraries, the other binds system, Vector4, math, string and array in that order.
 */
#include "binds/gmStandardLibraries.h"

#include "binds/gmArrayLib.h"
#include "binds/gmMachineLib.h"
#include "binds/gmMathLib.h"
#include "binds/gmStringLib.h"
#include "binds/gmSystemLib.h"
#include "binds/gmVector3Lib.h"
#include "binds/gmVector4Lib.h"
#include "gm/gmBuiltInLibraries.h"

void gmRegisterBuiltInLibraries( gmMachine* machine )
{
    gmMachineLib( machine );
    gmVectorLib( machine );
}

void gmBindStandardLibraries( gmMachine* machine )
{
    gmBindSystemLib( machine );
    gmBindVector4Lib( machine );
    gmBindMathLib( machine );
    gmBindStringLib( machine );
    gmBindArrayLib( machine );
}

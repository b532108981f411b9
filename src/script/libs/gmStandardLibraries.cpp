/*
 * Passes one machine to each library's own binding function, split into two calls with a fixed
 * order, and keeps no state of its own.
 */
#include "script/libs/gmStandardLibraries.h"

#include "script/gmBuiltInLibraries.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmMachineLib.h"
#include "script/libs/gmMathLib.h"
#include "script/libs/gmStringLib.h"
#include "script/libs/gmSystemLib.h"
#include "script/libs/gmVector3Lib.h"
#include "script/libs/gmVector4Lib.h"

void gmRegisterBuiltInLibraries( gmMachine* machine )
{
    gmMachineLib( machine );
    gmVectorLib( machine );
}

void gmBindStandardLibraries( gmMachine* machine )
{
    // Also binds the file library, which therefore has no call here.
    gmBindSystemLib( machine );
    gmBindVector4Lib( machine );
    gmBindMathLib( machine );
    gmBindStringLib( machine );
    gmBindArrayLib( machine );
}

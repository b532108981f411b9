/*
 * Registers the liquid module's script types and functions with a machine, and later releases what
 * its classes share. Types and their methods go through StrongWrapper or the gm_ init functions,
 * while the two loose debug functions go into the library table Z. The two entry points form a
 * pair around the machine's life.
 */
#include "liquid/FluidTest.h"

#include "effects/liquid/RockDrawerBinding.h"
#include "effects/liquid/StreamDrawerBinding.h"
#include "effects/liquid/VaporDrawerBinding.h"
#include "liquid/StageBinding.h"
#include "liquid/TrivialFluidDatabaseBinding.h"
#include "liquid/TrivialFluidManagerBinding.h"
#include "liquid/TrivialObjectBinding.h"
#include "liquid/TrivialSimpleBodyGroupBinding.h"
#include "liquid/drawers/FluidDrawerBinding.h"
#include "liquid/drawers/RockDecoDrawerBinding.h"
#include "terrain/DistanceFieldWalkerBinding.h"
#include "terrain/MappedDistanceFieldBinding.h"

#include <iterator>

namespace fluidtest
{

void InitFluidTest( gmMachine& machine )
{
    StrongWrapper<TrivialFluidManager>::Init( &machine );
    StrongWrapper<TrivialObject>::Init( &machine );
    // The only type here registered with a trace function of its own; without it the collector
    // would not be told of the script objects a group refers to.
    StrongWrapper<TrivialSimpleBodyGroup>::Init( &machine, &gmTraceSimpleBodyGroup );
    gm_stage_type_init( machine );
    StrongWrapper<FluidDrawer>::Init( &machine );
    StrongWrapper<RockDrawer>::Init( &machine );
    StrongWrapper<RockDecoDrawer>::Init( &machine );
    StrongWrapper<StreamDrawer>::Init( &machine );
    StrongWrapper<VaporDrawer>::Init( &machine );
    StrongWrapper<MappedDistanceField>::Init( &machine );
    StrongWrapper<DistanceFieldWalker>::Init( &machine );
    gm_tfp_database_init( machine );
    gm_stage_functions_init( machine );
    // Static, so the entries stay valid after this function returns.
    static const gmFunctionEntry s_bodyFunctions[] = {
        { "ResetUniqueIdCounter", gmfResetUniqueIdCounter, nullptr },
        { "DumpWeakHandledObjects", gmfDumpWeakHandledObjects, nullptr },
    };
    machine.RegisterLibrary( s_bodyFunctions, int( std::size( s_bodyFunctions ) ), "Z", false );
}

void ShutdownFluidTest()
{
    // The drawers release their shared state first and the fluid manager comes last.
    FluidDrawer::Shutdown();
    VaporDrawer::Shutdown();
    RockDrawer::Shutdown();
    RockDecoDrawer::Shutdown();
    StreamDrawer::Shutdown();
    TrivialFluidManager::Shutdown();
}

} // namespace fluidtest

/*
 * Binds the liquid module to one script machine by running five initialisers in a fixed order,
 * from the stage type to the stage functions.
 */
#include "app/fluidtest/FluidTest.h"

#include "app/fluidtest/DistanceFieldWalkerBinding.h"
#include "app/fluidtest/MappedDistanceFieldBinding.h"
#include "app/fluidtest/StageBinding.h"
#include "app/fluidtest/TrivialFluidDatabaseBinding.h"

namespace fluidtest
{

void InitFluidTest( gmMachine& machine )
{
    gm_stage_type_init( machine );
    StrongWrapper<MappedDistanceField>::Init( &machine );
    StrongWrapper<DistanceFieldWalker>::Init( &machine );
    gm_tfp_database_init( machine );
    gm_stage_functions_init( machine );
}

} // namespace fluidtest

/*
 * Gives FillScreen and the drawer's passes empty bodies: calling them, in any order, draws nothing
 * and changes neither the drawer nor the arguments.
 */
#include "app/fluidtest/FluidDrawer.h"

#include "app/fluidtest/TrivialFluidManager.h"

namespace fluidtest
{

void FillScreen( const math::v4&, bool ) {}

void FluidDrawer::render( TrivialFluidManager& ) {}

void FluidDrawer::resample( float, float, float, float ) {}

void FluidDrawer::drawStream( float, float, float, float ) {}

void FluidDrawer::finalizeFluid() {}

void FluidDrawer::renderBack( TrivialFluidManager&, float ) {}

void FluidDrawer::renderGlow( const common::StrongHandle<zon::TextureObject>& ) {}

void FluidDrawer::renderScreenHaze( const common::StrongHandle<zon::TextureObject>& ) {}

} // namespace fluidtest

#include "app/fluidtest/TrivialFluidManager.h"

namespace fluidtest
{

void TrivialFluidManager::initVramStuff( int cellsX, int cellsY, float cellSize, math::v2 worldOffset )
{
    waitHitTest();
    m_vram = common::StrongHandle<TFM_VramData>( new TFM_VramData() );
    m_grid.init( cellsX, cellsY, cellSize, worldOffset );
    // Ranges of the old grid may lie outside the new one; the next update computes them anew.
    resetGridInfo( 0, m_capacity );
}

void TrivialFluidManager::releaseVramStuff()
{
    endUserDataPicking();
    waitHitTest();
    m_vram = nullptr;
    m_grid = LiquidGrid();
}

void TrivialFluidManager::generate()
{
    forEachParticleInUse(
        [this]( const TrivialFluidParticle& p )
        {
            const uint32_t type = uint32_t( p.type );
            if ( type < uint32_t( TYPE_COUNT_SLOTS ) )
                ++m_typeCount[type];
        } );
}

void TrivialFluidManager::updateRockDeco( TrivialFluidParticle& particle )
{
    (void)particle; // decorations are placed by the liquid renderer
}

} // namespace fluidtest

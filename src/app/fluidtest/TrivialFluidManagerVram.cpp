#include "app/fluidtest/TrivialFluidManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fluidtest
{

namespace
{

constexpr int WALL_FIELD_CELLS = 256; // along the longer side
constexpr int SETTLED_FRAME_CAP = 600;

} // namespace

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
    if ( m_vram )
        m_vram->endUserDataPick();
    waitHitTest();
    m_vram = nullptr;
    m_grid = LiquidGrid();
}

void TrivialFluidManager::initDistanceField( math::v2 origin, math::v2 size )
{
    if ( !m_vram || !( size.x > 0.0f ) || !( size.y > 0.0f ) || !std::isfinite( size.x ) ||
         !std::isfinite( size.y ) )
        return;
    const float longer = std::max( size.x, size.y );
    const auto cells = [longer]( float side ) {
        return std::clamp( int( std::ceil( float( WALL_FIELD_CELLS ) * side / longer ) ), 1,
                           WALL_FIELD_CELLS );
    };
    common::StrongHandle<TFM_VramData::WallField> field(
        new TFM_VramData::WallField( cells( size.x ), cells( size.y ), true ) );
    field->setMapping( origin, size );
    m_vram->setWallField( field );
}

void TrivialFluidManager::setWallField(
    const common::StrongHandle<MappedDistanceFieldAllocatable<unsigned char>>& field )
{
    if ( m_vram )
        m_vram->setWallField( field );
}

void TrivialFluidManager::noteWallFieldRebuilt()
{
    if ( m_holdCounter > 0 )
        --m_holdCounter;
    m_frameCounter = std::min( m_frameCounter + 1, SETTLED_FRAME_CAP );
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

int32_t TrivialFluidManager::pickUserData( math::v2 p ) const
{
    return m_vram ? m_vram->pickUserData( p ) : 0;
}

void TrivialFluidManager::setUserDataPick( std::vector<uint8_t> cells, int width, int height, math::v2 origin,
                                           math::v2 scale )
{
    if ( m_vram )
        m_vram->setUserDataPick( std::move( cells ), width, height, origin, scale );
}

} // namespace fluidtest

/*
 * Builds and releases the liquid's grid together with its GPU side, the drawers, distance field
 * and textures held in TFM_VramData. initVramStuff drops the old pair, checks and allocates the
 * new grid, and sets m_vram once the data is complete; if the grid fails, both stay empty. m_vram
 * is the sign that the GPU side exists: without it the getters return empty handles and the wall
 * setters do nothing. Before the grid is replaced, picking is ended and the pair test waited for,
 * since its jobs work on that grid.
 */
#include "graphics/SamplerState.h"
#include "host/PendingSubsystems.h"
#include "liquid/TrivialFluidManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <utility>

namespace fluidtest
{

namespace
{

// The distance field is square whatever the shape of the world; m_pickingScale makes up for the
// difference.
constexpr int DIST_FIELD_SIZE = 256;
constexpr int JUMP_FLOODING_SIZE = 256;
constexpr int FLUID_TARGET_WIDTH = 512;
constexpr int FLUID_TARGET_HEIGHT = 256;
constexpr int ROCK_TARGET_WIDTH = 256;
constexpr int ROCK_TARGET_HEIGHT = 128;
constexpr int VAPOUR_REFERENCE_WIDTH = 1920;
constexpr int VAPOUR_REFERENCE_HEIGHT = 1016;
// Each grid array must fit a 32-bit byte count.
constexpr uint64_t MAX_GRID_ARRAY_BYTES = 0xffffffffu;
// Bytes of pair list per cell, which GridFits multiplies by the number of cells.
constexpr uint64_t PAIR_LIST_BYTES = uint64_t( LiquidGrid::PAIR_CAPACITY ) * sizeof( LiquidPair );

// The vapour offscreen by graphical quality: 2 high, 1 medium, any other low.
void VapourTargetSize( int quality, int& width, int& height )
{
    width = quality == 2 ? 512 : 256;
    height = quality == 1 || quality == 2 ? 256 : 128;
}

// Rejects sizes that would overflow later: the world's longer side must be a finite float, and the
// pair lists must stay within 32 bits. With lists of 256 bytes, for example, 16,777,215 cells
// would be the limit. The product is taken in 64 bits so that it cannot wrap before the
// comparison.
bool GridFits( int cellsX, int cellsY, float cellSize )
{
    if ( cellsX < 1 || cellsY < 1 || cellsX > 0x7fff || cellsY > 0x7fff || !std::isfinite( cellSize ) ||
         !( cellSize > 0.0f ) )
        return false;
    return std::isfinite( float( std::max( cellsX, cellsY ) ) * cellSize ) &&
           uint64_t( cellsX ) * uint64_t( cellsY ) * PAIR_LIST_BYTES <= MAX_GRID_ARRAY_BYTES;
}

} // namespace

// Returns false with an empty grid and no GPU side if the grid is refused or cannot be allocated;
// the former one is gone by then. On success the wall textures have to be set again, because the
// data is new.
bool TrivialFluidManager::initVramStuff( int cellsX, int cellsY, float cellSize, math::v2 worldOffset,
                                         const common::StrongHandle<zon::VramManager>& vram )
{
    endUserDataPicking();
    // Jobs of a pending pair test still read m_grid, so they must end before it is replaced.
    waitHitTest();
    m_vram = nullptr;
    m_grid = LiquidGrid();
    if ( !GridFits( cellsX, cellsY, cellSize ) )
    {
        std::fprintf( stderr, "liquid: a grid of %d x %d cells of %g does not fit; no GPU side\n", cellsX,
                      cellsY, double( cellSize ) );
        return false;
    }
    try
    {
        m_grid.init( cellsX, cellsY, cellSize, worldOffset );
    }
    catch ( const std::bad_alloc& )
    {
        // init may have stopped halfway, so the grid is replaced by an empty one.
        m_grid = LiquidGrid();
        std::fprintf( stderr, "liquid: the grid of %d x %d cells could not be allocated; no GPU side\n",
                      cellsX, cellsY );
        return false;
    }
    // Ranges of the old grid may lie outside the new one; the next update computes them anew.
    resetGridInfo( 0, m_capacity );

    const float worldWidth = float( cellsX ) * cellSize;
    const float worldHeight = float( cellsY ) * cellSize;
    // Filled through a local handle, so m_vram does not show half-built data.
    common::StrongHandle<TFM_VramData> data( new TFM_VramData() );
    data->vramManager = vram;
    data->fluidDrawer = common::StrongHandle<FluidDrawer>( new FluidDrawer(
        m_capacity, worldWidth, worldHeight, FLUID_TARGET_WIDTH, FLUID_TARGET_HEIGHT, vram ) );
    data->fluidDrawer->setWorldOrigin( worldOffset );
    data->rockDrawer = common::StrongHandle<RockDrawer>(
        new RockDrawer( m_capacity, worldWidth, worldHeight, ROCK_TARGET_WIDTH, ROCK_TARGET_HEIGHT, vram ) );
    data->rockDrawer->setWorldOrigin( worldOffset );
    data->rockDecoDrawer = common::StrongHandle<RockDecoDrawer>(
        new RockDecoDrawer( m_capacity / 10, worldWidth, worldHeight, vram ) );
    data->rockDecoDrawer->setWorldOrigin( worldOffset );
    data->rockCollisionDetector = common::StrongHandle<RockCollisionDetector>( new RockCollisionDetector() );
    int vapourWidth = 0;
    int vapourHeight = 0;
    // The quality is read at this point, so a later change has no effect on this target until the
    // next initVramStuff.
    VapourTargetSize( pending::g_graphical_quality, vapourWidth, vapourHeight );
    // Unlike the other drawers, this one gets a fixed reference size instead of the world's size
    // and origin.
    data->vaporDrawer = common::StrongHandle<VaporDrawer>( new VaporDrawer(
        m_capacity / 4, VAPOUR_REFERENCE_WIDTH, VAPOUR_REFERENCE_HEIGHT, vapourWidth, vapourHeight, vram ) );
    data->jumpFlooding = common::StrongHandle<glutils::JumpFlooding>(
        new glutils::JumpFlooding( JUMP_FLOODING_SIZE, false, true ) );
    data->distField.init( vram, "DistField", DIST_FIELD_SIZE, DIST_FIELD_SIZE, false, true, false, 0 );
    data->readBack[0] = data->distField.createPixelPackBufferRef();
    data->readBack[1] = data->distField.createPixelPackBufferRef();
    data->readBackIndex = 0;
    if ( const common::StrongHandle<zon::Texture2DObject>& texture = data->distField.getColourTexture() )
    {
        // Point filtering returns stored distances without blending neighbours, and clamping makes
        // a lookup beyond the border return the edge texel.
        texture->texParameter( zon::TextureObject::PARAM_MIN_FILTER, kel::kFilterPoint );
        texture->texParameter( zon::TextureObject::PARAM_MAG_FILTER, kel::kFilterPoint );
        texture->texParameter( zon::TextureObject::PARAM_ADDRESS_U, kel::kAddressClamp );
        texture->texParameter( zon::TextureObject::PARAM_ADDRESS_V, kel::kAddressClamp );
    }
    // Texels per world unit, taken from the longer side and used for both axes so that distances
    // are not stretched. A world of 512 by 256 gives 0.5, and its shorter side covers 128 of the
    // 256 texels.
    const float scale = float( DIST_FIELD_SIZE ) / std::max( worldWidth, worldHeight );
    m_pickingScale = { scale, scale };
    m_vram = data;
    return true;
}

// A second call does nothing. The pair test is waited for while its grid still exists; afterwards
// the empty grid keeps hitTest from starting another.
void TrivialFluidManager::releaseVramStuff()
{
    if ( !m_vram )
        return;
    endUserDataPicking();
    waitHitTest();
    m_vram = nullptr;
    m_grid = LiquidGrid();
}

// Like the getters below, gives an empty handle while there is no GPU side. A handle kept across
// initVramStuff still refers to the old drawer, so it should be fetched again.
common::StrongHandle<FluidDrawer> TrivialFluidManager::getFluidDrawer() const
{
    return m_vram ? m_vram->fluidDrawer : common::StrongHandle<FluidDrawer>();
}

common::StrongHandle<RockDrawer> TrivialFluidManager::getRockDrawer() const
{
    return m_vram ? m_vram->rockDrawer : common::StrongHandle<RockDrawer>();
}

common::StrongHandle<RockDecoDrawer> TrivialFluidManager::getRockDecoDrawer() const
{
    return m_vram ? m_vram->rockDecoDrawer : common::StrongHandle<RockDecoDrawer>();
}

common::StrongHandle<VaporDrawer> TrivialFluidManager::getVaporDrawer() const
{
    return m_vram ? m_vram->vaporDrawer : common::StrongHandle<VaporDrawer>();
}

// The flooding object is tested as well as m_vram, so its absence also gives an empty handle.
common::StrongHandle<zon::Texture2DObject> TrivialFluidManager::getJumpFloodingTex() const
{
    return m_vram && m_vram->jumpFlooding ? m_vram->jumpFlooding->getResult()
                                          : common::StrongHandle<zon::Texture2DObject>();
}

// A texture set before initVramStuff is ignored, and one set earlier goes with the old data, so
// the walls must be set after each successful init.
void TrivialFluidManager::setStaticWallTex( const common::StrongHandle<zon::Texture2DObject>& texture )
{
    if ( m_vram )
        m_vram->staticWallTexture = texture;
}

void TrivialFluidManager::setDynamicWallTex( const common::StrongHandle<zon::Texture2DObject>& texture )
{
    if ( m_vram )
        m_vram->dynamicWallTexture = texture;
}

} // namespace fluidtest

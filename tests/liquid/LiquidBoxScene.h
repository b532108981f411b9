#pragma once
// Water in a box, for tests and the liquid benchmark: the water material written as a script
// would write it, an 8-bit wall field of a box around the world rectangle and water particles on
// a hex lattice. Gravity points along +y, so the bottom of the box is its largest y.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidManager.h"
#include "terrain/MappedDistanceFieldAllocatable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace liquidtest
{

using namespace fluidtest;

// Material 1 (water) as the script setter stores it: the contact radius is 3.5 x the given one.
// Gravity, stiffness (the water-on-water mass factor) and damping let a deep pool settle with its
// bottom rows overlapping by about a tenth of the contact distance.
struct WaterSettings
{
    float radius = 1.0f;
    float gravity = 0.1f;      // x 500 units per s^2
    float damping = 2.0f;      // per second, against the velocity
    float groundBounce = 1.0f; // wall stiffness factor
    float maxVelocity = 10.0f; // units per step
    float massFactor = 3.0f;   // water pushed by water
    float heatFactor = 0.1f;
};

inline void SetWater( const WaterSettings& s = {} )
{
    MaterialRecord& water = g_tfp_database[TFP_WATER];
    const float radius = s.radius * 3.5f;
    water.word[MaterialRecord::RADIUS].f = radius;
    water.word[MaterialRecord::FIXED_RADIUS_BIAS].f = 0.0f;
    water.word[MaterialRecord::INV_RADIUS].f = 1.0f / radius;
    water.word[MaterialRecord::RENDER_SIZE].f = 1.0f;
    water.word[MaterialRecord::MASS].f = 1.0f;
    water.word[MaterialRecord::DAMPING].f = s.damping;
    water.word[MaterialRecord::GRAVITY].f = s.gravity;
    water.word[MaterialRecord::GROUND_BOUNCE].f = s.groundBounce;
    water.word[MaterialRecord::RADIUS_BIAS_FACTOR].f = 0.0f;
    water.word[MaterialRecord::PRESSURE_THRES].f = 0.0f;
    water.word[MaterialRecord::LIFE_DECR].f = 0.0f;
    water.word[MaterialRecord::MAX_VELOCITY].f = s.maxVelocity;
    water.word[MaterialRecord::VELOCITY_RANDOMNESS].f = 0.0f;
    water.word[MaterialRecord::INITIAL_TEMPERATURE].f = 20.0f;
    const float colour[4] = { 0.2f, 0.4f, 1.0f, 1.0f };
    for ( int c = 0; c < 4; ++c )
        water.word[MaterialRecord::COLOR + c].f = colour[c];
    water.word[MaterialRecord::RENDER_FLUID].i = 1;
    water.word[MaterialRecord::AUTO_REMOVE].i = 0;
    water.word[MaterialRecord::TYPEWISE_LIMIT].i = -1;
    water.word[MaterialRecord::MASS_FACTOR + TFP_WATER].f = s.massFactor;
    water.word[MaterialRecord::HEAT_FACTOR + TFP_WATER].f = s.heatFactor;
    water.word[MaterialRecord::REPORT_FLAGS + TFP_WATER].i = 0;

    // Water at 20 degrees neither boils nor freezes, and no count limit thins it.
    g_tfp_misc_param[TFP_WATER_VAPORIZE_TEMP].f = 100.0f;
    g_tfp_misc_param[TFP_WATER_FREEZE_TEMP].f = 0.0f;
    g_tfp_misc_param[TFP_WATER_SURFACE_FREEZE_PROB].f = 0.0f;
    g_tfp_misc_param[TFP_FORCE_SOLIDIFICATE_INTRUSION].f = 1000.0f;
    g_tfp_misc_param[TFP_TOTAL_PARTICLE_LIMIT].i = 0x7fff;
}

using WallField = MappedDistanceFieldAllocatable<unsigned char>;

// The 8-bit wall field of a box whose inside is the world rectangle [0, width] x [0, height]: each
// cell holds the signed distance of its centre to that rectangle in world units (positive inside
// the walls, negative in the box), stored as the 8-bit field stores distances (128 + 4 per cell,
// clamped). The field reaches margin units beyond the box on every side.
inline common::StrongHandle<WallField> MakeBoxWalls( float width, float height, float cellSize, float margin )
{
    const int cellsX = int( std::ceil( ( width + 2.0f * margin ) / cellSize ) );
    const int cellsY = int( std::ceil( ( height + 2.0f * margin ) / cellSize ) );
    common::StrongHandle<WallField> field( new WallField( cellsX, cellsY, false ) );
    const math::v2 origin{ -margin, -margin };
    for ( int j = 0; j < cellsY; ++j )
    {
        for ( int i = 0; i < cellsX; ++i )
        {
            const float x = origin.x + ( float( i ) + 0.5f ) * cellSize;
            const float y = origin.y + ( float( j ) + 0.5f ) * cellSize;
            const float outX = std::max( -x, x - width );
            const float outY = std::max( -y, y - height );
            const float distance = outX > 0.0f || outY > 0.0f
                                       ? std::hypot( std::max( outX, 0.0f ), std::max( outY, 0.0f ) )
                                       : std::max( outX, outY );
            field->set_at( i, j, 128.0f + 4.0f * distance / cellSize );
        }
    }
    field->setMapping( origin, { float( cellsX ) * cellSize, float( cellsY ) * cellSize } );
    return field;
}

// count positions on a hex lattice of the given spacing, row by row upwards from the bottom of
// the rectangle [min, max], half a spacing from its sides (rows alternate by half a spacing);
// fewer when the rectangle is full.
inline std::vector<math::v2> HexLattice( math::v2 min, math::v2 max, float spacing, int count )
{
    std::vector<math::v2> positions;
    positions.reserve( size_t( std::max( count, 0 ) ) );
    const float rowStep = spacing * std::sqrt( 3.0f ) * 0.5f;
    for ( int row = 0;; ++row )
    {
        const float y = max.y - 0.5f * spacing - float( row ) * rowStep;
        if ( y < min.y )
            break;
        for ( float x = min.x + ( row % 2 == 0 ? 0.5f : 1.0f ) * spacing; x <= max.x - 0.5f * spacing;
              x += spacing )
        {
            if ( int( positions.size() ) == count )
                return positions;
            positions.push_back( { x, y } );
        }
    }
    return positions;
}

// A box of water: the world rectangle, its grid and where the particles start.
struct LiquidBoxScene
{
    const char* name;
    float width;
    float height;
    int cellsX; // grid cells of LiquidGrid::CELL_SIZE
    int cellsY;
    std::vector<math::v2> positions;
};

constexpr float kSceneCellSize = 56.0f;
constexpr float kWallCellSize = 7.0f; // 256 wall cells along 1792 units
constexpr float kWallMargin = 56.0f;

// B1: 32767 water particles 7 apart filling the bottom of a 1792 x 1008 box (32 x 18 cells).
inline LiquidBoxScene SceneB1( int count = 32767 )
{
    LiquidBoxScene scene{ "B1", 1792.0f, 1008.0f, 32, 18, {} };
    scene.positions = HexLattice( { 0.0f, 0.0f }, { scene.width, scene.height }, 7.0f, count );
    return scene;
}

// B5: the same count spawned inside 4 x 4 grid cells at the bottom centre of the B1 box, far
// denser than any cell can list.
inline LiquidBoxScene SceneB5( int count = 32767 )
{
    LiquidBoxScene scene{ "B5", 1792.0f, 1008.0f, 32, 18, {} };
    const float side = 4.0f * kSceneCellSize;
    const math::v2 min{ 14.0f * kSceneCellSize, scene.height - side };
    const float spacing = std::sqrt( side * side / ( float( count ) * std::sqrt( 3.0f ) * 0.5f ) ) * 0.98f;
    scene.positions = HexLattice( min, { min.x + side, scene.height }, spacing, count );
    return scene;
}

// A manager of the scene: its grid, the box walls and its water particles, appended for the
// first step to take in, with the manager's random sequence started at seed.
inline common::StrongHandle<TrivialFluidManager> MakeManager( const LiquidBoxScene& scene, kel::u32 seed = 1 )
{
    common::StrongHandle<TrivialFluidManager> manager( new TrivialFluidManager( 0x7fff ) );
    manager->initVramStuff( scene.cellsX, scene.cellsY, kSceneCellSize, { 0.0f, 0.0f },
                            zon::DefaultVramManager::Get() );
    manager->vram()->combinedField = MakeBoxWalls( scene.width, scene.height, kWallCellSize, kWallMargin );
    manager->seedRandom( seed );
    for ( const math::v2 pos : scene.positions )
    {
        if ( manager->count() == manager->capacity() )
            break;
        manager->addParticle( TrivialFluidParticle( TFP_WATER, pos ) );
    }
    return manager;
}

} // namespace liquidtest

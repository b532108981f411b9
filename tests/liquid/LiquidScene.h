/*
 * Sets up a liquid without its manager and runs the pair test on it step by step. Particles are
 * added first, then build() derives their cell ranges, fills the grid and empties the results;
 * after that the units can run, and merge() or sum() brings the classes' results together.
 * Particles, ranges and accumulators share one index, so a change to the particles calls for
 * another build(). Material values are global and shared by all scenes, so a guard has to be in
 * place before they are changed.
 */
#pragma once
// A small liquid for the grid and pair-test tests: particles, their cell ranges, a grid and the
// pair-test classes' accumulators, with the material table saved and restored around it.

#include "liquid/LiquidGrid.h"
#include "liquid/LiquidPairContact.h"
#include "liquid/LiquidPairTest.h"
#include "liquid/TrivialFluidDatabase.h"

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace liquidtest
{

using namespace fluidtest;

// Leaves the global material table and tuning values as it found them.
class MaterialTableGuard
{
public:
    MaterialTableGuard()
    {
        // The sizes come from the saved copies, so these must be declared with the same dimensions
        // as the global tables.
        std::memcpy( m_saved, g_tfp_database, sizeof( m_saved ) );
        std::memcpy( m_savedMisc, g_tfp_misc_param, sizeof( m_savedMisc ) );
    }
    ~MaterialTableGuard()
    {
        std::memcpy( g_tfp_database, m_saved, sizeof( m_saved ) );
        std::memcpy( g_tfp_misc_param, m_savedMisc, sizeof( m_savedMisc ) );
    }
    // A copy would write the saved values back a second time, perhaps over changes made since the
    // first.
    MaterialTableGuard( const MaterialTableGuard& ) = delete;
    MaterialTableGuard& operator=( const MaterialTableGuard& ) = delete;

private:
    MaterialRecord m_saved[TFP_TYPE_COUNT];
    MaterialWord m_savedMisc[TFP_MISC_PARAM_COUNT];
};

inline void SetRadius( int type, float radius )
{
    g_tfp_database[type].word[MaterialRecord::RADIUS].f = radius;
}

inline void SetMatrix( int base, int affected, int touched, float value )
{
    // The row is the affected material and the column the touched one, so (2, 3) and (3, 2) are
    // separate entries and setting one leaves the other alone.
    g_tfp_database[affected].word[base + touched].f = value;
}

inline void SetReport( int affected, int touched, int32_t on )
{
    g_tfp_database[affected].word[MaterialRecord::REPORT_FLAGS + touched].i = on;
}

struct LiquidScene
{
    LiquidScene( int cellsX, int cellsY )
    {
        grid.init( cellsX, cellsY, LiquidGrid::CELL_SIZE, { 0.0f, 0.0f } );
    }

    int add( int type, math::v2 pos, float bias = 0.0f, float temperature = 20.0f )
    {
        TrivialFluidParticle& p = particles.emplace_back( TrivialFluidParticleType( type ), pos );
        p.radiusBias = bias;
        p.temperature = temperature;
        // The index stays valid as more particles are added, while a reference may dangle once the
        // vector grows.
        return int( particles.size() ) - 1;
    }

    // Computes the cell ranges, fills the grid and clears the pairs and accumulators.
    void build()
    {
        gridInfo.clear();
        for ( const TrivialFluidParticle& p : particles )
        {
            gridInfo.push_back( grid.cellRange( p.pos, ContactRadius( p ) ) );
        }
        grid.calcGrid( gridInfo.data(), int( particles.size() ) );
        grid.clearPair();
        // Sized here to one entry per particle and zeroed, so a particle added later has no
        // accumulator until the next build.
        for ( std::vector<TrivialFluidMergeInfo>& sum : classSums )
        {
            sum.assign( particles.size(), TrivialFluidMergeInfo{} );
        }
    }

    PairTestSums sums()
    {
        // Plain pointers into classSums; a build() that resizes the vectors can leave them
        // dangling, so they are fetched anew for each call.
        PairTestSums pointers;
        for ( size_t c = 0; c < pointers.size(); ++c )
        {
            pointers[c] = classSums[c].data();
        }
        return pointers;
    }

    int rowBlocks() const { return PairTestRowBlocks( grid ); }

    void runUnit( int unit, bool vectorised, int blocks )
    {
        HitTestUnit( grid, unit, blocks, vectorised, particles.data(), gridInfo.data(), sums() );
    }

    // Every pair-test unit in order.
    void runAll( bool vectorised )
    {
        // Taken once, so that all units of the run divide the rows in the same way.
        const int blocks = rowBlocks();
        for ( int unit = 0; unit < PAIR_TEST_UNITS; ++unit )
        {
            runUnit( unit, vectorised, blocks );
        }
    }

    void merge()
    {
        const int live = int( particles.size() );
        MergeHitTestJob( 0, live, particles.data(), sums() );
        MergeHitTestJob( 1, live, particles.data(), sums() );
    }

    // Every stored pair, cell by cell.
    std::vector<LiquidPair> reported() const
    {
        std::vector<LiquidPair> all;
        for ( int cell = 0; cell < grid.cellTotal(); ++cell )
        {
            all.insert( all.end(), grid.pairList( cell ), grid.pairList( cell ) + grid.pairCount( cell ) );
        }
        return all;
    }

    // The classes' accumulators of particle i, summed.
    TrivialFluidMergeInfo sum( int i ) const
    {
        TrivialFluidMergeInfo total{};
        for ( const std::vector<TrivialFluidMergeInfo>& c : classSums )
        {
            const TrivialFluidMergeInfo& a = c[size_t( i )];
            // Pushes, heat sums and weights add up, the pressure takes the larger value and the
            // touched types are joined bit by bit: pressures 2 and 5 give 5, types 1 and 4 give 5.
            // The values stand in the order of the struct's fields.
            total = { total.push + a.push, total.heatSum + a.heatSum, total.heatWeight + a.heatWeight,
                      std::max( total.maxPressure, a.maxPressure ), total.touchedTypes | a.touchedTypes };
        }
        return total;
    }

    LiquidGrid grid;
    std::vector<TrivialFluidParticle> particles;
    std::vector<TrivialFluidGridInfo> gridInfo;
    std::array<std::vector<TrivialFluidMergeInfo>, PAIR_TEST_CLASSES> classSums;
};

// Fills materials 1..4 with random radii, factors and report switches, and the scene with count
// particles clustered around a few centres: dense cells, pairs across borders, some coincident
// particles and some sharing an owner.
inline void FillRandomScene( LiquidScene& scene, unsigned seed, int count )
{
    // The same seed and grid size repeat the scene within one build of the tests. The standard
    // does not fix the numbers its distributions produce, so another library may give a different
    // scene.
    std::mt19937 rng( seed );
    std::uniform_real_distribution<float> unit( 0.0f, 1.0f );
    for ( int a = 1; a <= 4; ++a )
    {
        SetRadius( a, 2.0f + 4.0f * unit( rng ) );
        for ( int b = 1; b <= 4; ++b )
        {
            SetMatrix( MaterialRecord::MASS_FACTOR, a, b, unit( rng ) * 2.0f );
            SetMatrix( MaterialRecord::HEAT_FACTOR, a, b, unit( rng ) );
            SetReport( a, b, unit( rng ) < 0.5f ? 1 : 0 );
        }
    }
    // Only the addresses serve, as four distinct owners; they must not be dereferenced. Being
    // static, they are the same for each scene, so scenes from one seed have equal owners.
    static std::array<char, 4> owners;
    const float width = float( scene.grid.cellsX() ) * LiquidGrid::CELL_SIZE;
    const float height = float( scene.grid.cellsY() ) * LiquidGrid::CELL_SIZE;
    std::normal_distribution<float> spread( 0.0f, 30.0f );
    for ( int i = 0; i < count; ++i )
    {
        // Six centres in turn, at a quarter, half and three quarters of the width and a third and
        // two thirds of the height. The spread around them is unbounded, so particles may land
        // outside the grid.
        const math::v2 centre{ width * float( i % 3 + 1 ) / 4.0f, height * float( i % 2 + 1 ) / 3.0f };
        math::v2 pos{ centre.x + spread( rng ), centre.y + spread( rng ) };
        // Particle 17 takes the position of particle 16, and so on for each multiple of 17.
        // Particle 0 is left out because there may be no earlier one to copy.
        if ( i > 0 && i % 17 == 0 )
        {
            pos = scene.particles.back().pos;
        }
        const int p = scene.add( 1 + int( rng() % 4 ), pos, unit( rng ) * 2.0f, 100.0f * unit( rng ) );
        if ( i % 5 == 0 )
        {
            scene.particles[size_t( p )].owner = reinterpret_cast<TrivialObject*>( &owners[rng() % 4] );
        }
    }
    scene.build();
}

} // namespace liquidtest

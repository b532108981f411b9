#pragma once
// Materials for stepping plain water: no type-wise limits, no boiling, gravity down, pair pushes
// and heat exchange between water particles; a block of water, a hash of the particles a step
// writes, and the engine's two job workers for a test.

#include "LiquidScene.h"
#include "core/threading/JobManager.h"
#include "liquid/TrivialFluidManager.h"

namespace liquidtest
{

inline void SetWaterMaterials()
{
    for ( int t = 0; t < TFP_TYPE_COUNT; ++t )
        g_tfp_database[t].word[MaterialRecord::TYPEWISE_LIMIT].i = -1;
    MaterialRecord& water = g_tfp_database[TFP_WATER];
    SetRadius( TFP_WATER, 4.0f );
    water.word[MaterialRecord::GRAVITY].f = -1.0f;
    water.word[MaterialRecord::MAX_VELOCITY].f = 100.0f;
    water.word[MaterialRecord::GROUND_BOUNCE].f = 1.0f;
    SetMatrix( MaterialRecord::MASS_FACTOR, TFP_WATER, TFP_WATER, 1.0f );
    SetMatrix( MaterialRecord::HEAT_FACTOR, TFP_WATER, TFP_WATER, 0.5f );
    g_tfp_misc_param[TFP_WATER_VAPORIZE_TEMP].f = 100.0f;
}

// The engine's job workers for the life of the object.
class JobWorkers
{
public:
    JobWorkers() : m_jobs( kel::JobManager_c::Create( 1 ) ) {}
    ~JobWorkers()
    {
        m_jobs->Shutdown();
        delete m_jobs;
    }
    JobWorkers( const JobWorkers& ) = delete;
    JobWorkers& operator=( const JobWorkers& ) = delete;

private:
    kel::JobManager_c* m_jobs;
};

// FNV-1a over the fields a step writes, for every slot in use, and what it drew.
inline uint64_t StateHash( const TrivialFluidManager& m )
{
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash]( const void* data, size_t size )
    {
        const unsigned char* bytes = static_cast<const unsigned char*>( data );
        for ( size_t i = 0; i < size; ++i )
            hash = ( hash ^ bytes[i] ) * 1099511628211ull;
    };
    for ( int i = 0; i < m.count(); ++i )
    {
        const TrivialFluidParticle& p = m.particles()[i];
        mix( &p.pos, sizeof( p.pos ) );
        mix( &p.prevPos, sizeof( p.prevPos ) );
        mix( &p.type, sizeof( p.type ) );
        mix( &p.flags, sizeof( p.flags ) );
        mix( &p.temperature, sizeof( p.temperature ) );
        mix( &p.radiusBias, sizeof( p.radiusBias ) );
        mix( &p.life, sizeof( p.life ) );
        mix( &p.state, sizeof( p.state ) );
        mix( &p.contactTypes, sizeof( p.contactTypes ) );
    }
    // What the last generate counted and drew.
    mix( m.typeCount(), sizeof( int32_t ) * TrivialFluidManager::TYPE_COUNT_SLOTS );
    if ( m.vram() != nullptr )
    {
        const lumo2d::NBufferedVertexArray& fluid = *m.vram()->fluidDrawer->vertexArray();
        mix( fluid.data(), size_t( fluid.size() ) * size_t( fluid.getStride() ) );
    }
    return hash;
}

// A block of water particles, 50 a row, 5 units apart, from (60, 40).
inline std::vector<TrivialFluidParticle> WaterBlock( int count )
{
    std::vector<TrivialFluidParticle> block;
    for ( int i = 0; i < count; ++i )
        block.emplace_back( TFP_WATER,
                            math::v2{ 60.0f + float( i % 50 ) * 5.0f, 40.0f + float( i / 50 ) * 5.0f } );
    return block;
}

} // namespace liquidtest

#pragma once
// Materials for stepping plain water: no type-wise limits, no boiling, gravity down, pair pushes
// and heat exchange between water particles; and the engine's two job workers for a test.

#include "Core/Threading/JobManager.h"
#include "LiquidScene.h"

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

} // namespace liquidtest

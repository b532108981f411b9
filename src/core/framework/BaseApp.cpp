/*
 * Passes exit requests on to the engine and gathers begin/end pairs into batch averages.
 */
#include "core/framework/BaseApp.h"

#include "core/engine/Engine.h"

namespace framework
{

float get_time_internal()
{
    return 0.0f;
}

void TimingRecord_s::begin()
{
    start = get_time_internal();
    measuring = true;
}

void TimingRecord_s::end()
{
    if ( !measuring )
        return;
    measuring = false;
    const float span = get_time_internal() - start;
    // The first sample of a batch replaces both extremes, so they restart with each batch.
    if ( sampleCount == 0 || span < minimum )
        minimum = span;
    if ( sampleCount == 0 || span > maximum )
        maximum = span;
    sum += span;
    // With samplesPerAverage 10, the tenth end sets average; until then the previous one stands.
    if ( ++sampleCount >= samplesPerAverage )
    {
        average = sum / float( sampleCount );
        sum = 0.0f;
        sampleCount = 0;
    }
}

void BaseApp::exit()
{
    m_exitRequested = true;
    if ( kel::Engine_c* engine = kel::Engine_c::Get() )
        engine->Quit();
}

void BaseApp::restart_application()
{
    m_restartRequested = true;
    exit();
}

} // namespace framework

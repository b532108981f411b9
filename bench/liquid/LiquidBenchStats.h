#pragma once
// What the liquid benchmark reports of a run: summaries of per-step samples and the state of the
// particles at the end.

#include "liquid/TrivialFluidManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace liquidtest
{

// Mean, median, 95th percentile and largest of samples.
struct Summary
{
    double mean;
    double median;
    double p95;
    double max;
};

// Sorts samples in place.
inline Summary Summarise( std::vector<double>& samples )
{
    if ( samples.empty() )
        return { 0.0, 0.0, 0.0, 0.0 };
    double sum = 0.0;
    for ( double s : samples )
        sum += s;
    std::sort( samples.begin(), samples.end() );
    const size_t rank = size_t( std::ceil( 0.95 * double( samples.size() ) ) ) - 1;
    const size_t n = samples.size();
    const double median = n % 2 == 1 ? samples[n / 2] : 0.5 * ( samples[n / 2 - 1] + samples[n / 2] );
    return { sum / double( n ), median, samples[std::min( rank, n - 1 )], samples.back() };
}

// Live particles whose position is not finite, and the largest speed in units per step.
struct ParticleCheck
{
    int live;
    int notFinite;
    float maxSpeed;
};

inline ParticleCheck Check( const fluidtest::TrivialFluidManager& manager )
{
    ParticleCheck check{ manager.liveCount() - manager.removedCount(), 0, 0.0f };
    for ( int i = 0; i < check.live; ++i )
    {
        const fluidtest::TrivialFluidParticle& p = manager.particles()[i];
        if ( !std::isfinite( p.pos.x ) || !std::isfinite( p.pos.y ) )
        {
            ++check.notFinite;
            continue;
        }
        check.maxSpeed = std::max( check.maxSpeed, math::length( p.pos - p.prevPos ) );
    }
    return check;
}

} // namespace liquidtest

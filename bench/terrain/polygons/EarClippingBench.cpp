// Ear clipping of concave outlines of 100, 1,000 and 5,000 points: a star whose radius
// alternates (every other corner reflex) and a comb of long teeth. The complexity figure shows
// how the time grows with the point count.

#include "terrain/PolygonTriangulator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

std::vector<math::v2> Star( int n )
{
    std::vector<math::v2> points;
    for ( int k = 0; k < n; ++k )
    {
        const double angle = 6.283185307179586 * k / n;
        const double radius = k % 2 == 0 ? 100.0 : 60.0;
        points.push_back( { float( radius * std::cos( angle ) ), float( radius * std::sin( angle ) ) } );
    }
    return points;
}

// (n - 2) / 4 teeth, each four points, on a two-point base.
std::vector<math::v2> Comb( int n )
{
    const int teeth = ( n - 2 ) / 4;
    std::vector<math::v2> points = { { 0.0f, 0.0f }, { float( 2 * teeth ), 0.0f } };
    for ( int k = teeth - 1; k >= 0; --k )
        points.insert( points.end(), { { 2.0f * k + 2, 50.0f },
                                       { 2.0f * k + 1, 50.0f },
                                       { 2.0f * k + 1, 1.0f },
                                       { 2.0f * k, 1.0f } } );
    return points;
}

template <std::vector<math::v2> ( *Outline )( int )> void BM_EarClipping( benchmark::State& state )
{
    const std::vector<math::v2> outline = Outline( int( state.range( 0 ) ) );
    nimbus_misc::PolygonTriangulator triangulator;
    for ( const math::v2& p : outline )
        triangulator.getPolygon()->addPoint( p );
    for ( auto _ : state )
    {
        const bool made = triangulator.generate( true );
        benchmark::DoNotOptimize( made );
        if ( !made )
            state.SkipWithError( "the outline did not triangulate" );
    }
    state.SetComplexityN( state.range( 0 ) );
    state.counters["points"] = double( outline.size() );
}

BENCHMARK_TEMPLATE( BM_EarClipping, Star )
    ->Arg( 100 )
    ->Arg( 1000 )
    ->Arg( 5000 )
    ->Unit( benchmark::kMillisecond )
    ->Complexity();
BENCHMARK_TEMPLATE( BM_EarClipping, Comb )
    ->Arg( 102 )
    ->Arg( 1002 )
    ->Arg( 5002 )
    ->Unit( benchmark::kMillisecond )
    ->Complexity();

} // namespace

// One frame of a full 32,767-quad vertex array of position, colour and texture coordinate (four
// floats each, 48 bytes a vertex) on the null device: begin, one pushBack of a record per
// vertex as the script binding pushes them, then end, which uploads the store. Each frame also
// copies the same bytes with memcpy, timed apart, so "x memcpy" compares the two in one run.
// The benchmark's own time is the fill's alone.

#include "graphics/null/NullDevice.h"
#include "render/NBufferedVertexArrayPresets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Array = lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4F_TEXCOORD0_4F;
using Clock = std::chrono::steady_clock;

constexpr int kQuads = 32767;
constexpr int kVertices = kQuads * 4;

void FillFrame( Array& array )
{
    static const float s_corners[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    array.begin();
    for ( int q = 0; q < kQuads; ++q )
    {
        const float x = float( q % 256 ) * 0.0078125f - 1.0f;
        const float y = float( q / 256 ) * 0.0078125f - 1.0f;
        for ( const auto& corner : s_corners )
        {
            const Array::RecordType record{
                { x + corner[0] * 0.0078125f, y + corner[1] * 0.0078125f, 0.0f, 1.0f },
                { 0.0f, 1.0f, 0.0f, 1.0f },
                { corner[0], corner[1], 0.0f, 1.0f } };
            array.pushBack( record );
        }
    }
    array.end();
}

double Seconds( Clock::time_point from, Clock::time_point to )
{
    return std::chrono::duration<double>( to - from ).count();
}

void BM_NBufferedFillFrame( benchmark::State& state )
{
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    Array array( 0, kVertices, zon::VramManager::Create( "" ), zon::USAGE_STATIC );
    const size_t bytes = size_t( kVertices ) * sizeof( Array::RecordType );
    std::vector<uint8_t> copy( bytes );
    FillFrame( array ); // warm-up
    if ( array.size() != kVertices )
        state.SkipWithError( "the array did not take every vertex" );
    double fillSeconds = 0.0;
    double copySeconds = 0.0;
    for ( auto _ : state )
    {
        const Clock::time_point start = Clock::now();
        FillFrame( array );
        const Clock::time_point filled = Clock::now();
        std::memcpy( copy.data(), array.data(), bytes );
        benchmark::DoNotOptimize( copy.data() );
        benchmark::ClobberMemory();
        const Clock::time_point copied = Clock::now();
        state.SetIterationTime( Seconds( start, filled ) );
        fillSeconds += Seconds( start, filled );
        copySeconds += Seconds( filled, copied );
    }
    const double frames = double( state.iterations() );
    state.counters["ns/vertex"] = fillSeconds * 1e9 / ( frames * kVertices );
    state.counters["bytes/s"] = double( bytes ) * frames / fillSeconds;
    state.counters["memcpy ns/vertex"] = copySeconds * 1e9 / ( frames * kVertices );
    state.counters["memcpy bytes/s"] = double( bytes ) * frames / copySeconds;
    state.counters["x memcpy"] = fillSeconds / copySeconds;
}
BENCHMARK( BM_NBufferedFillFrame )->UseManualTime()->Unit( benchmark::kMillisecond );
} // namespace

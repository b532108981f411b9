// Samples per second of the liquid's wall-field reads on a 256 x 128 8-bit field, one and two
// threads: pickMappedVal and pickMappedDir through the field's direct path and through a base
// reference (virtual cell reads), against a plain bilinear read of the same bytes written here
// that computes the same results.

#include "terrain/MappedDistanceFieldAllocatable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{

using Field = fluidtest::MappedDistanceFieldAllocatable<unsigned char>;

constexpr int kWidth = 256;
constexpr int kHeight = 128;
constexpr int kPointCount = 4096;
// In cells, not world units: the four samples for a direction lie at plus and minus this, one cell
// apart.
constexpr float kRadius = 0.5f;

struct Scene
{
    Field field{ kWidth, kHeight, false };
    std::vector<math::v2> points; // world points, some outside the field
};

// The first caller builds the scene and other threads wait for it, as the language guarantees for
// a static local. It is never freed and only read afterwards, so threads can share it without
// locks.
const Scene& SharedScene()
{
    static const Scene* scene = []
    {
        Scene* made = new Scene;
        // A fixed seed gives every benchmark in a run, and repeated runs, the same bytes and
        // points.
        std::mt19937 random( 3 );
        std::uniform_int_distribution<int> byte( 0, 255 );
        for ( int j = 0; j < kHeight; ++j )
            for ( int i = 0; i < kWidth; ++i )
                made->field.set_at( i, j, float( byte( random ) ) );
        // 1024 x 512 world units over 256 x 128 cells makes 4 units per cell on both axes.
        made->field.setMapping( { -100.0f, -50.0f }, { 1024.0f, 512.0f } );
        // The field spans -100 to 924 and -50 to 462, so points fall up to 20 units outside in x
        // and 10 in y and exercise the edge clamps.
        std::uniform_real_distribution<float> x( -120.0f, 944.0f ), y( -60.0f, 472.0f );
        for ( int n = 0; n < kPointCount; ++n )
            made->points.push_back( { x( random ), y( random ) } );
        return made;
    }();
    return *scene;
}

// The plain read: the same bilinear weights and clamps over the bytes, inline.
struct PlainField
{
    // Borrowed from the field, which must outlive this struct.
    const unsigned char* cells;
    int width, height; // known at run time, as the liquid's field size is
    math::v2 pos, w2f, f2w;

    static int Floor( float f )
    {
        // The int conversion rounds towards zero, so negative fractions need one less: -1.5
        // truncates to -1, which is greater, and gives -2.
        const int truncated = int( f );
        return float( truncated ) > f ? truncated - 1 : truncated;
    }
    float value( float fx, float fy ) const
    {
        // Cell values sit at cell centres. fx = 3.75 becomes 3.25, which blends cells 3 and 4 with
        // a = 0.25.
        fx -= 0.5f;
        fy -= 0.5f;
        // The bounds keep the conversion to int, and the + 1 below, within range for far-off
        // points.
        const int ix = Floor( std::clamp( fx, -1e9f, 1e9f ) );
        const int iy = Floor( std::clamp( fy, -1e9f, 1e9f ) );
        // Beyond an edge both indices land on the same border cell, so the value there continues
        // outwards unchanged.
        const int x0 = std::clamp( ix, 0, width - 1 ), x1 = std::clamp( ix + 1, 0, width - 1 );
        const int y0 = std::clamp( iy, 0, height - 1 ), y1 = std::clamp( iy + 1, 0, height - 1 );
        const float a = std::clamp( fx - float( x0 ), 0.0f, 1.0f );
        const float b = std::clamp( fy - float( y0 ), 0.0f, 1.0f );
        const float c00 = cells[x0 + y0 * width], c10 = cells[x1 + y0 * width];
        const float c01 = cells[x0 + y1 * width], c11 = cells[x1 + y1 * width];
        // Byte 128 is zero and each step is a quarter of a cell: 136 gives 2 cells, which
        // mappedValue turns into 8 world units here.
        return ( ( 1.0f - b ) * ( a * c10 + ( 1.0f - a ) * c00 ) + b * ( a * c11 + ( 1.0f - a ) * c01 ) -
                 128.0f ) *
               0.25f;
    }
    float mappedValue( math::v2 p ) const
    {
        // The x scale alone converts the distance, which relies on cells being square in world
        // units.
        return value( ( p.x - pos.x ) * w2f.x, ( p.y - pos.y ) * w2f.y ) * f2w.x;
    }
    // Takes differences between four samples around the point and averages them per axis. Where
    // bytes rise by 4 per cell along x only, b - a and d - c are both 1, giving { 1, 0 }.
    math::v2 mappedDir( math::v2 p ) const
    {
        const float fx = ( p.x - pos.x ) * w2f.x, fy = ( p.y - pos.y ) * w2f.y;
        const float a = value( fx - kRadius, fy - kRadius ), b = value( fx + kRadius, fy - kRadius );
        const float c = value( fx - kRadius, fy + kRadius ), d = value( fx + kRadius, fy + kRadius );
        float gx = ( ( d - c ) + ( b - a ) ) * 0.5f, gy = ( ( c - a ) + ( d - b ) ) * 0.5f;
        // The cell-space direction is unit length (or 0), and the mapped one is renormalised.
        const float length = std::sqrt( gx * gx + gy * gy );
        // A flat spot has length 0; skipping the division avoids NaN and returns a zero direction.
        if ( length > 0.0f )
        {
            gx /= length;
            gy /= length;
        }
        const float unitLength = std::sqrt( gx * gx + gy * gy );
        return unitLength > 1e-6f ? math::v2{ gx / unitLength, gy / unitLength } : math::v2{ gx, gy };
    }
};

PlainField PlainOf( const Field& field )
{
    // Filled in member order, so swapping members of the same type in PlainField would compile and
    // silently mix up the values.
    return { field.cells(), field.width(), field.height(), field.pos(), field.w2f(), field.f2w() };
}

// Taking the sampler as its own type, not as a std::function, lets the compiler inline it. One
// iteration covers all the points, hence the factor in the item count.
template <class Sample> void RunSamples( benchmark::State& state, const Sample& sample )
{
    const std::vector<math::v2>& points = SharedScene().points;
    for ( auto _ : state )
        for ( const math::v2& p : points )
            benchmark::DoNotOptimize( sample( p ) );
    state.SetItemsProcessed( state.iterations() * kPointCount );
}

void PickMappedValDirect( benchmark::State& state )
{
    const Field& field = SharedScene().field;
    RunSamples( state, [&field]( math::v2 p ) { return field.pickMappedVal( p ); } );
}

void PickMappedValVirtual( benchmark::State& state )
{
    // The base type of this reference is what selects the virtual path; with Field it would
    // measure the direct one.
    const fluidtest::MappedDistanceField& field = SharedScene().field;
    RunSamples( state, [&field]( math::v2 p ) { return field.pickMappedVal( p ); } );
}

void PlainBilinearVal( benchmark::State& state )
{
    const PlainField plain = PlainOf( SharedScene().field );
    RunSamples( state, [&plain]( math::v2 p ) { return plain.mappedValue( p ); } );
}

void PickMappedDirDirect( benchmark::State& state )
{
    const Field& field = SharedScene().field;
    RunSamples( state, [&field]( math::v2 p ) { return field.pickMappedDir( p, kRadius ); } );
}

void PickMappedDirVirtual( benchmark::State& state )
{
    const fluidtest::MappedDistanceField& field = SharedScene().field;
    RunSamples( state, [&field]( math::v2 p ) { return field.pickMappedDir( p, kRadius ); } );
}

void PlainBilinearDir( benchmark::State& state )
{
    const PlainField plain = PlainOf( SharedScene().field );
    RunSamples( state, [&plain]( math::v2 p ) { return plain.mappedDir( p ); } );
}

} // namespace

// Wall-clock time makes the two-thread rate show real scaling, where CPU time would hide it.
BENCHMARK( PickMappedValDirect )->Threads( 1 )->Threads( 2 )->UseRealTime();
BENCHMARK( PickMappedValVirtual )->Threads( 1 )->Threads( 2 )->UseRealTime();
BENCHMARK( PlainBilinearVal )->Threads( 1 )->Threads( 2 )->UseRealTime();
BENCHMARK( PickMappedDirDirect )->Threads( 1 )->Threads( 2 )->UseRealTime();
BENCHMARK( PickMappedDirVirtual )->Threads( 1 )->Threads( 2 )->UseRealTime();
BENCHMARK( PlainBilinearDir )->Threads( 1 )->Threads( 2 )->UseRealTime();

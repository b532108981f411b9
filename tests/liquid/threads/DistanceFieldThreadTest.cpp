// The liquid's two update jobs sample one 8-bit wall field at the same time while nothing writes
// it: both must read the same values as a single thread, with no race for ThreadSanitizer.

#include "terrain/MappedDistanceFieldAllocatable.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

using fluidtest::MappedDistanceField;
using fluidtest::MappedDistanceFieldAllocatable;

constexpr int kSamples = 20000;

math::v2 SamplePoint( int n )
{
    return { float( ( n * 37 ) % 600 ) * 0.5f - 20.0f, float( ( n * 91 ) % 330 ) * 0.5f - 20.0f };
}

// Sums every sample so that none is optimised away and the threads can be compared.
double SampleAll( const MappedDistanceFieldAllocatable<unsigned char>& field )
{
    const MappedDistanceField& general = field;
    double sum = 0.0;
    for ( int n = 0; n < kSamples; ++n )
    {
        const math::v2 p = SamplePoint( n );
        const math::v2 dir = field.pickMappedDir( p, 0.5f );
        const math::v2 generalDir = general.pickMappedDir( p, 0.5f );
        sum += field.pickMappedVal( p ) + general.pickMappedVal( p ) + dir.x + dir.y + generalDir.x +
               generalDir.y;
    }
    return sum;
}

TEST( DistanceFieldThreadTest, TwoThreadsSampleOneFieldAtOnce )
{
    MappedDistanceFieldAllocatable<unsigned char> field( 256, 128, false );
    field.clear( 0.0f );
    for ( int j = 0; j < 128; ++j )
        for ( int i = 0; i < 256; ++i )
            field.set_at( i, j, float( ( i * 3 + j * 5 ) % 256 ) );
    field.setMapping( { -10.0f, -10.0f }, { 256.0f, 128.0f } );
    const double expected = SampleAll( field );

    std::vector<double> sums( 2, 0.0 );
    std::vector<std::thread> threads;
    for ( std::size_t t = 0; t < sums.size(); ++t )
        threads.emplace_back( [&field, &sums, t] { sums[t] = SampleAll( field ); } );
    for ( std::thread& thread : threads )
        thread.join();
    for ( double sum : sums )
        EXPECT_EQ( sum, expected );
}

} // namespace

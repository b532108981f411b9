// The walker's choice of direction on float fields of known values.

#include "terrain/DistanceFieldWalker.h"
#include "terrain/MappedDistanceFieldAllocatable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using fluidtest::DistanceFieldWalker;
using fluidtest::MappedDistanceField;

namespace
{

constexpr float kPi = 3.14159265f;
constexpr int kSide = 64;

// A float field of kSide x kSide cells, one world unit per cell, value( x, y ) at each cell centre.
template <class Value> common::StrongHandle<MappedDistanceField> MakeField( Value value )
{
    auto* field = new fluidtest::MappedDistanceFieldAllocatable<float>( kSide, kSide, false );
    field->setMapping( { 0.0f, 0.0f }, { float( kSide ), float( kSide ) } );
    for ( int y = 0; y < kSide; ++y )
        for ( int x = 0; x < kSide; ++x )
            field->set_at( x, y, value( float( x ) + 0.5f, float( y ) + 0.5f ) );
    return common::StrongHandle<MappedDistanceField>( field );
}

// The field's value grows along +x: its iso-lines run along y.
common::StrongHandle<MappedDistanceField> Ramp()
{
    return MakeField( []( float x, float ) { return x; } );
}

void ExpectDir( math::v2 actual, math::v2 expected, const char* what )
{
    EXPECT_NEAR( actual.x, expected.x, 1e-5f ) << what;
    EXPECT_NEAR( actual.y, expected.y, 1e-5f ) << what;
}

TEST( DistanceFieldWalkerTest, ProbesTheAnglesItIsGiven )
{
    const DistanceFieldWalker walker( Ramp() );
    const math::v2 pos{ 32.0f, 32.0f };
    const math::v2 dir{ 0.0f, 1.0f };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Probes lie to the left of the turned direction: at angle a, t = ( -sin a, cos a ).
    const struct
    {
        const char* what;
        float maxAngle;
        float angleStep;
        math::v2 expected;
    } cases[] = {
        { "maxAngle 0: a single probe at 0", 0.0f, 0.1f, dir },
        { "negative maxAngle: no probe", -1.0f, 0.1f, dir },
        { "NaN maxAngle: no probe", nan, 0.1f, dir },
        { "infinite maxAngle: no probe", inf, 0.1f, dir },
        { "step past 2 maxAngle: -maxAngle alone", 0.5f, 2.0f, { std::sin( 0.5f ), std::cos( 0.5f ) } },
        { "zero step: -maxAngle alone", kPi / 2, 0.0f, { 1.0f, 0.0f } },
        { "negative step: -maxAngle alone", 0.5f, -0.1f, { std::sin( 0.5f ), std::cos( 0.5f ) } },
        { "NaN step: -maxAngle alone", 0.5f, nan, { std::sin( 0.5f ), std::cos( 0.5f ) } },
        { "iso-line found at -pi/2", kPi / 2, kPi / 4, { 1.0f, 0.0f } },
    };
    for ( const auto& c : cases )
        ExpectDir( walker.pickNextBestDirToValue( pos, dir, 2.0f, walker.field()->pickMappedVal( pos ),
                                                  c.maxAngle, c.angleStep ),
                   c.expected, c.what );
}

TEST( DistanceFieldWalkerTest, TiesKeepTheEarlierAngle )
{
    // A flat field: every probe is as good as the first.
    const DistanceFieldWalker walker( MakeField( []( float, float ) { return 3.0f; } ) );
    ExpectDir(
        walker.pickNextBestDirToValue( { 10.0f, 10.0f }, { 1.0f, 0.0f }, 1.0f, 3.0f, kPi / 2, kPi / 8 ),
        { 0.0f, -1.0f }, "the probe at -pi/2" );
}

TEST( DistanceFieldWalkerTest, TinyStepsOnHugeRangesEnd )
{
    // The angle stops advancing long before it reaches maxAngle: the sweep ends anyway.
    const DistanceFieldWalker walker( Ramp() );
    const math::v2 pos{ 32.0f, 32.0f };
    const math::v2 dir = walker.pickNextBestDirToValue( pos, { 0.0f, 1.0f }, 1.0f, 32.0f, 1e30f, 1.0f );
    EXPECT_NEAR( std::hypot( dir.x, dir.y ), 1.0f, 1e-5f );
}

TEST( DistanceFieldWalkerTest, CrawlsAlongAnIsoLine )
{
    // Iso-lines run diagonally: the walker turns onto one and keeps its probes on it (drifting
    // off by the sweep's angle resolution only).
    const float rootHalf = std::sqrt( 0.5f );
    const DistanceFieldWalker walker( MakeField( [&]( float x, float y ) { return ( x - y ) * rootHalf; } ) );
    const MappedDistanceField& field = *walker.field();
    const float step = 2.0f;
    math::v2 pos{ 20.0f, 16.0f };
    math::v2 dir{ 0.0f, 1.0f };
    // The line one step to the left, on the lower side: the walker heads along ( 1, 1 ).
    const float onLine = field.pickMappedVal( pos );
    const float target = onLine - step;
    dir = walker.pickNextBestDirToValue( pos, dir, step, target, 1.0f, 0.01f );
    EXPECT_NEAR( dir.x, rootHalf, 0.01f );
    EXPECT_NEAR( dir.y, rootHalf, 0.01f );
    for ( int move = 0; move < 20; ++move )
    {
        dir = walker.pickNextBestDirToValue( pos, dir, step, target, 0.3f, 0.01f );
        EXPECT_NEAR( field.pickMappedVal( { pos.x - step * dir.y, pos.y + step * dir.x } ), target, 0.15f )
            << move;
        pos = { pos.x + dir.x, pos.y + dir.y };
        EXPECT_NEAR( field.pickMappedVal( pos ), onLine, 0.15f ) << move;
    }
    EXPECT_NEAR( pos.x - 20.0f, pos.y - 16.0f, 0.5f ) << "moved along the diagonal";
    EXPECT_GT( pos.y, 30.0f );
}

} // namespace

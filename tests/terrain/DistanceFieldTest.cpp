// Distance fields: bilinear values and clamping, cell conversion, gradients, world mapping, user
// bytes, writes, fields without cells, the direct 8-bit sampling against the virtual one, and the
// short path of the cell lookup against the general one.

#include "terrain/DistanceFieldExtern.h"
#include "terrain/DistanceFieldSampling.h"
#include "terrain/DistanceFieldStorage.h"
#include "terrain/MappedDistanceFieldAllocatable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

using fluidtest::DistanceField;
using fluidtest::DistanceFieldStorage;
using fluidtest::MappedDistanceField;
using fluidtest::MappedDistanceFieldAllocatable;
using math::v2;

// NaN is unequal even to itself, so results that may be NaN are checked with std::isnan or byte by
// byte, not with EXPECT_EQ.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::string Show( v2 v )
{
    // std::to_string prints six decimals, so two neighbouring floats can look the same in a
    // failure message.
    return "(" + std::to_string( v.x ) + ", " + std::to_string( v.y ) + ")";
}

void ExpectNearV2( v2 got, v2 want, const char* what )
{
    // Both components are checked even if the first one fails, and each message shows the whole
    // vector.
    EXPECT_NEAR( got.x, want.x, 1e-5f ) << what << ": " << Show( got );
    EXPECT_NEAR( got.y, want.y, 1e-5f ) << what << ": " << Show( got );
}

// Float cells i + 10 j on a 4 x 3 grid.
void FillIndexed( DistanceField& field )
{
    for ( int j = 0; j < field.height(); ++j )
        for ( int i = 0; i < field.width(); ++i )
            field.set_at( i, j, float( i + 10 * j ) );
}

TEST( DistanceFieldTest, PickValInterpolatesInsideAndHoldsTheBorderOutside )
{
    // Cell (i, j) has its centre at (i + 0.5, j + 0.5), and a value is blended from the four
    // nearest centres. At (2, 2) these are 11, 12, 21 and 22, mean 16.5. Outside the outermost
    // centres the nearest border value holds, such as 3 + 20 = 23 at the upper right.
    DistanceFieldStorage<float> field( 4, 3, false );
    FillIndexed( field );
    struct Case
    {
        const char* what;
        v2 p;
        float want;
    };
    // The last two rows need the clamp to come before the conversion to int: converting a float
    // beyond the int range is undefined in C++.
    const Case kCases[] = {
        { "cell centre", { 1.5f, 1.5f }, 11.0f },
        { "between two centres", { 1.0f, 0.5f }, 0.5f },
        { "between four centres", { 2.0f, 2.0f }, 16.5f },
        { "left of the first centre", { 0.2f, 1.5f }, 10.0f },
        { "below the grid", { 2.5f, -3.0f }, 2.0f },
        { "far beyond the lower left corner", { -1e6f, -1e6f }, 0.0f },
        { "far beyond the upper right corner", { 1e6f, 1e6f }, 23.0f },
        { "beyond the int range", { 1e30f, 0.5f }, 3.0f },
        { "below the int range", { 2.5f, -1e30f }, 2.0f },
    };
    for ( const Case& c : kCases )
        EXPECT_FLOAT_EQ( field.pickVal( c.p ), c.want ) << c.what;
    // A NaN coordinate must come out as NaN rather than as some cell's value.
    EXPECT_TRUE( std::isnan( field.pickVal( { kNaN, 1.0f } ) ) );

    // With one cell there is no neighbour, so all four corners of the lookup fall on cell (0, 0).
    // Stored 140 reads as (140 - 128) / 4 = 3 everywhere.
    DistanceFieldStorage<unsigned char> single( 1, 1, false );
    single.set_at( 0, 0, 140.0f );
    for ( v2 p : { v2{ 0.5f, 0.5f }, v2{ -7.0f, 3.0f }, v2{ 100.0f, -100.0f } } )
        EXPECT_FLOAT_EQ( single.pickVal( p ), 3.0f ) << "1 x 1 field at " << Show( p );
}

TEST( DistanceFieldTest, CellsConvertAndClearByTheirType )
{
    DistanceFieldStorage<unsigned char> bytes( 3, 2, false );
    struct Case
    {
        float stored;
        float reads;
    };
    // Writing to an 8-bit cell clamps to 0..255 and drops the fraction, so 12.9 becomes 12. NaN
    // becomes 0 and needs its own handling, since it passes no ordered comparison and converting
    // it to an integer is undefined.
    const Case kCases[] = { { 300.0f, 255.0f }, { 12.9f, 12.0f },  { -0.7f, 0.0f }, { kNaN, 0.0f },
                            { 255.0f, 255.0f }, { 1e30f, 255.0f }, { -1e30f, 0.0f } };
    for ( const Case& c : kCases )
    {
        bytes.set_at( 1, 1, c.stored );
        EXPECT_EQ( bytes.get_at( 1, 1 ), c.reads ) << c.stored;
    }

    // Eight bits hold distances in quarter cells around 128: 0 reads as -32 and 255 as 31.75.
    EXPECT_EQ( bytes.offset(), 128.0f );
    EXPECT_EQ( bytes.scaleIn(), 4.0f );
    EXPECT_EQ( bytes.scaleOut(), 0.25f );
    // clear takes a stored value, not a distance. Both -100 and 0 end up as byte 0, which samples
    // as -32, the lowest distance the type can express.
    for ( float value : { -100.0f, 0.0f } )
    {
        bytes.clear( value );
        EXPECT_EQ( bytes.at( 2, 1 ), 0 );
        EXPECT_FLOAT_EQ( bytes.pickVal( { 1.7f, 0.3f } ), -32.0f ) << "8-bit cleared with " << value;
    }
    DistanceFieldStorage<float> floats( 3, 2, false );
    // Float cells have no encoding, so -100 is kept and sampled as it is.
    floats.clear( -100.0f );
    EXPECT_FLOAT_EQ( floats.pickVal( { 1.7f, 0.3f } ), -100.0f );

    unsigned char* byteCell = nullptr;
    float* floatCell = nullptr;
    bytes.rawData( 1, 1, &byteCell );
    // rawData is chosen by the pointer type. A caller asks for the type it can handle and must
    // test the result for null.
    bytes.rawData( 1, 1, &floatCell );
    EXPECT_EQ( byteCell, &bytes.at( 1, 1 ) );
    EXPECT_EQ( floatCell, nullptr ) << "an 8-bit field gives no float cell";
}

TEST( DistanceFieldTest, GradientsOnARampAndOnAFlatField )
{
    // Distance x - 5.5 at x: a ramp rising towards +x, negative left of x = 5.5.
    DistanceFieldStorage<float> ramp( 8, 8, false );
    for ( int j = 0; j < 8; ++j )
        for ( int i = 0; i < 8; ++i )
            ramp.set_at( i, j, float( i - 5 ) );
    // Samples at x = 3.5 and 4.5 read -2 and -1; at 6.5 and 7.5 read 1 and 2.
    ExpectNearV2( ramp.pickDir( { 4.0f, 4.0f }, 0.5f ), { 1.0f, 0.0f }, "dir" );
    // At x = 4 the value is 4 - 5.5 = -1.5. pickDist gives a zero vector for a negative value,
    // while pickClosest multiplies the direction by it and yields -1.5. At x = 7 the value is +1.5
    // and pickDist returns it along +x.
    ExpectNearV2( ramp.pickDist( { 4.0f, 4.0f }, 0.5f ), { 0.0f, 0.0f }, "dist outside" );
    ExpectNearV2( ramp.pickClosest( { 4.0f, 4.0f }, 0.5f ), { -1.5f, 0.0f }, "closest outside" );
    ExpectNearV2( ramp.pickDist( { 7.0f, 4.0f }, 0.5f ), { 1.5f, 0.0f }, "dist inside" );
    // pickDelta is the bare difference between neighbouring cells, -1 - (-2) = 1, and is not
    // normalized.
    ExpectNearV2( ramp.pickDelta( { 4.0f, 4.0f } ), { 1.0f, 0.0f }, "delta" );

    DistanceFieldStorage<unsigned char> diagonal( 8, 8, false );
    for ( int j = 0; j < 8; ++j )
        for ( int i = 0; i < 8; ++i )
            diagonal.set_at( i, j, float( 100 + 4 * ( i + j ) ) );
    // Equal slopes in x and y normalize to sqrt(0.5) each.
    const float half = std::sqrt( 0.5f );
    ExpectNearV2( diagonal.pickDir( { 4.0f, 4.0f }, 0.5f ), { half, half }, "diagonal dir" );
    // Stored values rise by 4 per cell, and the delta is not multiplied by the output scale of
    // 0.25, which would make it 1.
    ExpectNearV2( diagonal.pickDelta( { 4.0f, 4.0f } ), { 4.0f, 4.0f }, "delta in storage units" );

    MappedDistanceFieldAllocatable<unsigned char> flat( 6, 4, false );
    // 150 reads as 22 / 4 = 5.5, a positive distance, so the zero vectors below come from the
    // missing slope and not from the sign. A difference of length zero must not be normalized, as
    // dividing by it would give NaN.
    flat.clear( 150.0f );
    flat.setMapping( { -3.0f, 2.0f }, { 12.0f, 4.0f } );
    for ( v2 p : { v2{ 2.0f, 2.0f }, v2{ 0.0f, 0.0f }, v2{ 5.9f, 3.9f } } )
    {
        ExpectNearV2( flat.pickDir( p, 0.5f ), { 0.0f, 0.0f }, "flat dir" );
        ExpectNearV2( flat.pickDist( p, 0.5f ), { 0.0f, 0.0f }, "flat dist" );
        ExpectNearV2( flat.pickClosest( p, 0.5f ), { 0.0f, 0.0f }, "flat closest" );
        ExpectNearV2( flat.pickMappedDir( p, 0.5f ), { 0.0f, 0.0f }, "flat mapped dir" );
    }
    // A point just inside the left border: every sample left of it holds the border cell.
    ExpectNearV2( ramp.pickDir( { 0.1f, 0.1f }, 0.5f ), { 1.0f, 0.0f }, "dir at the border" );
}

TEST( DistanceFieldTest, MappingUsesTheHorizontalCellSizeForValuesAndBothForVectors )
{
    MappedDistanceFieldAllocatable<unsigned char> field( 4, 2, false );
    field.clear( 128.0f );
    field.set_at( 1, 1, 140.0f ); // 3 cells deep
    field.setMapping( { 10.0f, 20.0f }, { 8.0f, 8.0f } );
    // 4 cells over 8 world units give 0.5 cells per unit in x, and 2 over 8 give 0.25 in y. f2w is
    // the inverse per axis.
    ExpectNearV2( field.w2f(), { 0.5f, 0.25f }, "w2f" );
    ExpectNearV2( field.f2w(), { 2.0f, 4.0f }, "f2w" );
    // World (13, 26), which maps back to the cell centre (1.5, 1.5).
    const v2 centre{ 10.0f + 1.5f * 2.0f, 20.0f + 1.5f * 4.0f };
    // A scalar can take one factor only, the horizontal 2: 3 * 2 = 6. The vertical cell size would
    // have given 12.
    EXPECT_FLOAT_EQ( field.pickMappedVal( centre ), 6.0f ) << "3 cells of 2 world units";

    // A float ramp along y with the same mapping: depth j - 0 cells at row j.
    MappedDistanceFieldAllocatable<float> ramp( 4, 4, false );
    for ( int j = 0; j < 4; ++j )
        for ( int i = 0; i < 4; ++i )
            ramp.set_at( i, j, float( j ) );
    // Cells are 2 wide and 4 high in world units.
    ramp.setMapping( { 0.0f, 0.0f }, { 8.0f, 16.0f } );
    const v2 p{ 4.0f, 10.0f }; // field point (2, 2.5)
    ExpectNearV2( ramp.pickMappedDir( p, 0.5f ), { 0.0f, 1.0f }, "mapped dir" );
    // The point lies at the centre height of row 2, so the depth is 2 cells. A vector is scaled
    // per axis, and as this one points along y it becomes 2 * 4 = 8.
    ExpectNearV2( ramp.pickMappedDist( p, 0.5f ), { 0.0f, 2.0f * 4.0f }, "mapped dist in world units" );
    ExpectNearV2( ramp.pickMappedClosest( p, 0.5f ), { 0.0f, 2.0f * 4.0f }, "mapped closest" );
    ExpectNearV2( ramp.pickMappedDelta( p ), { 0.0f, 1.0f }, "mapped delta not scaled" );
}

TEST( DistanceFieldTest, UserBytesPackLowerLeftFirst )
{
    DistanceFieldStorage<unsigned char> field( 3, 3, true );
    ASSERT_TRUE( field.hasUserData() );
    // Values count up in steps of 1 along i and 10 along j. The extra 200 in the top row gives
    // bytes above 127, which reach the sign bit when they land in the top position.
    for ( int j = 0; j < 3; ++j )
        for ( int i = 0; i < 3; ++i )
            field.userData()[i + j * 3] = static_cast<unsigned char>( 10 * j + i + 1 + ( j == 2 ? 200 : 0 ) );
    // The lookup returns the bytes of the four cells without blending: lower left in the low byte,
    // then lower right, upper left and upper right. The 223 is shifted as unsigned because 223 <<
    // 24 does not fit into an int.
    EXPECT_EQ( field.pickUserData( { 1.5f, 1.5f } ), 12 | 13 << 8 | 222 << 16 | int32_t( 223u << 24 ) );
    EXPECT_EQ( field.pickUserData( { 1.0f, 1.0f } ), 1 | 2 << 8 | 11 << 16 | 12 << 24 );
    // Far outside, all four corners clamp to cell (0, 0), so its byte 1 appears four times.
    EXPECT_EQ( field.pickUserData( { -5.0f, -5.0f } ), 1 | 1 << 8 | 1 << 16 | 1 << 24 );
    field.clearUserData();
    EXPECT_EQ( field.pickUserData( { 1.5f, 1.5f } ), 0 );

    MappedDistanceFieldAllocatable<unsigned char> none( 3, 3, false );
    EXPECT_FALSE( none.hasUserData() );
    EXPECT_EQ( none.userData(), nullptr );
    EXPECT_EQ( none.pickMappedUserData( { 1.5f, 1.5f } ), 0 );
    // Without user bytes this has nothing to clear and must simply return.
    none.clearUserData();
}

TEST( DistanceFieldTest, AddValOverwritesTheFourCellsAndKeepsItsValueAtTheBorder )
{
    DistanceFieldStorage<float> field( 4, 4, false );
    field.clear( 7.0f );
    // At a cell centre the whole weight goes to (1, 1). The other three cells have weight 0 and
    // are still written, so their 7 becomes 0 instead of staying. (0, 1) is not among the four and
    // keeps its 7.
    field.addVal( { 1.5f, 1.5f }, 5.0f );
    EXPECT_EQ( field.get_at( 1, 1 ), 5.0f );
    EXPECT_EQ( field.get_at( 2, 1 ), 0.0f );
    EXPECT_EQ( field.get_at( 1, 2 ), 0.0f );
    EXPECT_EQ( field.get_at( 2, 2 ), 0.0f );
    EXPECT_EQ( field.get_at( 0, 1 ), 7.0f );

    field.addVal( { 2.0f, 0.5f }, 4.0f ); // half way between (1, 0) and (2, 0)
    // Each of the two cells gets its weight times the value, 0.5 * 4 = 2, replacing what was
    // there.
    EXPECT_EQ( field.get_at( 1, 0 ), 2.0f );
    EXPECT_EQ( field.get_at( 2, 0 ), 2.0f );

    struct Case
    {
        const char* what;
        v2 p;
        int x, y;
    };
    // At the last column or row both halves of the lookup fall on the same cell. Because writes
    // replace, a zero-weight share written later would erase the 5, so the full-weight share has
    // to win.
    const Case kCases[] = {
        { "last column", { 3.5f, 1.5f }, 3, 1 },
        { "last row", { 1.5f, 3.5f }, 1, 3 },
        { "last corner", { 3.5f, 3.5f }, 3, 3 },
    };
    for ( const Case& c : kCases )
    {
        field.clear( 7.0f );
        field.addVal( c.p, 5.0f );
        EXPECT_EQ( field.get_at( c.x, c.y ), 5.0f ) << c.what;
    }

    MappedDistanceFieldAllocatable<float> mapped( 4, 4, false );
    mapped.clear( 7.0f );
    mapped.setMapping( { 0.0f, 0.0f }, { 8.0f, 8.0f } );
    // World (3, 3) is field (1.5, 1.5), the centre of cell (1, 1). The position is mapped, but the
    // value stays 5, whereas pickMappedVal would multiply it by the cell width of 2 when reading.
    mapped.addMappedVal( { 3.0f, 3.0f }, 5.0f );
    EXPECT_EQ( mapped.get_at( 1, 1 ), 5.0f ) << "the value is not scaled";
}

TEST( DistanceFieldTest, AFieldWithoutCellsSamplesAsStoredZeroAndIgnoresWrites )
{
    // The pair of negative sides matters: kept as they are, their product would be 9. width() *
    // height() must be 0, so that loops and allocations based on it do nothing.
    for ( auto size : { std::pair{ 0, 5 }, std::pair{ 5, 0 }, std::pair{ -3, -3 } } )
    {
        MappedDistanceFieldAllocatable<unsigned char> field( size.first, size.second, true );
        EXPECT_EQ( field.width() * field.height(), 0 );
        EXPECT_EQ( field.cells(), nullptr );
        // Both writes must return without touching the null cell pointer, and the samples below
        // show that the 200 left no trace.
        field.clear( 200.0f );
        field.addVal( { 0.5f, 0.5f }, 3.0f );
        // A missing cell counts as stored 0, hence (0 - 128) / 4 = -32. All samples are then
        // equal, so directions and deltas are zero.
        EXPECT_FLOAT_EQ( field.pickVal( { 0.5f, 0.5f } ), -32.0f );
        EXPECT_FLOAT_EQ( field.pickMappedVal( { 0.5f, 0.5f } ), -32.0f );
        // The qualified name calls the base version without virtual dispatch, so both
        // implementations are checked on a field without cells.
        EXPECT_FLOAT_EQ( field.MappedDistanceField::pickMappedVal( { 0.5f, 0.5f } ), -32.0f );
        ExpectNearV2( field.pickMappedDir( { 0.5f, 0.5f }, 0.5f ), { 0.0f, 0.0f }, "dir" );
        ExpectNearV2( field.pickDelta( { 0.5f, 0.5f } ), { 0.0f, 0.0f }, "delta" );
        EXPECT_EQ( field.pickUserData( { 0.5f, 0.5f } ), 0 );
    }
}

TEST( DistanceFieldTest, ExternalCellsAreReadAndWrittenInTheCallersRows )
{
    // Five floats per row for a field three cells wide: the last two of each row are the caller's
    // and must stay as they are. The array is declared before the field, so it outlives it.
    float cells[3 * 5] = {};
    fluidtest::DistanceFieldExtern<float> field( 3, 2, false );
    field.clear( 1.0f ); // no cells yet
    // The second argument is the row stride in cells: (i, j) is found at i + 5 * j, so (2, 1) is
    // cells[7] and (1, 1) is cells[6].
    field.setData( cells, 5 );
    field.clear( -4.0f );
    EXPECT_EQ( cells[0], -4.0f );
    EXPECT_EQ( cells[7], -4.0f );
    EXPECT_EQ( cells[3], 0.0f ) << "outside the rows";
    field.set_at( 2, 1, 6.0f );
    EXPECT_EQ( cells[7], 6.0f );
    EXPECT_FLOAT_EQ( field.pickVal( { 2.5f, 1.5f } ), 6.0f );
    float* cell = nullptr;
    field.rawData( 1, 1, &cell );
    EXPECT_EQ( cell, &cells[6] );
}

// The liquid samples through the allocatable field's direct path; through a base reference the
// same calls go through get_at. Both must agree to the bit, inside and outside the grid.
TEST( DistanceFieldTest, DirectSamplingEqualsTheVirtualPath )
{
    // A fixed seed repeats the same sequence on each run. The standard fixes the engine's output
    // but not that of the distributions, so another standard library may test other points.
    std::mt19937 random( 7 );
    std::uniform_int_distribution<int> byte( 0, 255 );
    MappedDistanceFieldAllocatable<unsigned char> field( 37, 19, false );
    for ( int j = 0; j < 19; ++j )
        for ( int i = 0; i < 37; ++i )
            field.set_at( i, j, float( byte( random ) ) );
    // The field covers x from -12.5 to 127.5 and y from 3.25 to 53.25. The points below are drawn
    // from a wider range, so all four sides are passed as well.
    field.setMapping( { -12.5f, 3.25f }, { 140.0f, 50.0f } );
    const MappedDistanceField& general = field;

    std::uniform_real_distribution<float> x( -40.0f, 170.0f ), y( -20.0f, 80.0f );
    for ( int n = 0; n < 5000; ++n )
    {
        const v2 p{ x( random ), y( random ) };
        // With 0.5 the two samples of an axis are one cell apart; with 1.75 they are 3.5 cells
        // apart and lie in different fractions of their cells.
        const float r = n % 2 == 0 ? 0.5f : 1.75f;
        const float direct = field.pickMappedVal( p );
        const float virtualValue = general.pickMappedVal( p );
        // Comparing bytes is stricter than ==, which treats 0 and -0 as equal. The first mismatch
        // ends the test, since thousands of further messages would add nothing.
        ASSERT_EQ( std::memcmp( &direct, &virtualValue, sizeof( float ) ), 0 ) << Show( p );
        const v2 directDir = field.pickMappedDir( p, r );
        const v2 virtualDir = general.pickMappedDir( p, r );
        ASSERT_EQ( std::memcmp( &directDir, &virtualDir, sizeof( v2 ) ), 0 ) << Show( p );
    }
}

// The inner cells' short path must give exactly the quad of the clamped one: at the borders of the
// inner region, one float either side of them, far outside and for points that are not numbers.
TEST( DistanceFieldTest, LocateCellsEqualsTheClampedLookupEverywhere )
{
    namespace sampling = fluidtest::sampling;
    const auto expectSameQuad = []( const sampling::FieldShape& shape, v2 p )
    {
        // The clamped lookup serves as the reference. The indices are compared as ints, the
        // weights a and b by their bytes, since for NaN points a weight may be NaN and == would
        // then fail even on identical results.
        const sampling::CellQuad got = sampling::LocateCells( shape, p );
        const sampling::CellQuad want = sampling::LocateCellsClamped( shape, p );
        const std::string where =
            std::to_string( shape.width ) + " x " + std::to_string( shape.height ) + " at " + Show( p );
        EXPECT_EQ( got.x0, want.x0 ) << where;
        EXPECT_EQ( got.x1, want.x1 ) << where;
        EXPECT_EQ( got.y0, want.y0 ) << where;
        EXPECT_EQ( got.y1, want.y1 ) << where;
        EXPECT_EQ( std::memcmp( &got.a, &want.a, sizeof( float ) ), 0 ) << where << " a " << got.a;
        EXPECT_EQ( std::memcmp( &got.b, &want.b, sizeof( float ) ), 0 ) << where << " b " << got.b;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The 1 x 1 shape has no pair of neighbouring centres, and 2 x 5 has just one pair in x. At
    // 4096 columns the floats near the right border are about 0.00024 apart, so rounding at the
    // edge of the inner region is coarsest there.
    for ( const sampling::FieldShape shape : { sampling::FieldShape{ 1, 1, 0.0f, 1.0f },
                                               { 2, 5, 0.0f, 1.0f },
                                               { 37, 19, 0.0f, 1.0f },
                                               { 4096, 3000, 0.0f, 1.0f } } )
    {
        // 0.5 and width - 0.5 are the first and last cell centres, the limits between which no
        // clamping is needed; for 37 columns that is 0.5 to 36.5.
        std::vector<float> xs{ 0.5f, float( shape.width ) - 0.5f, 0.0f, -1e30f, 1e30f, inf, -inf, kNaN, 1.0f,
                               1.5f };
        std::vector<float> ys{ 0.5f, float( shape.height ) - 0.5f, 0.0f, -1e30f, 1e30f, inf, -inf, kNaN, 1.0f,
                               1.5f };
        for ( std::vector<float>* axis : { &xs, &ys } )
        {
            // The count is taken before the loop because the vector grows inside it; reading
            // size() each time would never end. Access goes by index since push_back may
            // reallocate and invalidate iterators.
            const size_t edges = axis->size();
            for ( size_t i = 0; i < edges; ++i )
            {
                // Ten values become thirty: each one and its nearest float on either side. Where a
                // step leads nowhere, as from infinity upwards or from NaN, the value just appears
                // twice.
                axis->push_back( std::nextafter( ( *axis )[i], inf ) );
                axis->push_back( std::nextafter( ( *axis )[i], -inf ) );
            }
        }
        // All pairs, 30 * 30 = 900 points per shape, so an inner x also meets an outer, infinite
        // or NaN y.
        for ( float x : xs )
            for ( float y : ys )
                expectSameQuad( shape, { x, y } );

        // Random points fill the space between the hand-picked edges. Two cells of margin on each
        // side keep some of them outside, which for the small shapes is a large share.
        std::mt19937 random( 11 );
        std::uniform_real_distribution<float> x( -2.0f, float( shape.width ) + 2.0f );
        std::uniform_real_distribution<float> y( -2.0f, float( shape.height ) + 2.0f );
        for ( int n = 0; n < 2000; ++n )
            expectSameQuad( shape, { x( random ), y( random ) } );
    }
}

} // namespace

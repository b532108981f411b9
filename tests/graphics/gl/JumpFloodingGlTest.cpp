/*
 * Checks jump flooding on the device from two sides: the state it keeps between calls, and the
 * distances it puts out. The tests build wall pictures on the CPU, upload them with WallTexture,
 * run process until the state is back at 0, then call decodeDistance, whose read-back MapRedBytes
 * copies out. The expected codes come from ExactDistances, a brute-force search over the same wall
 * field, so pictures and fields share one layout, index y * side + x. Further tests cover the
 * quad's texture coordinates, missing programs, a side that is too large and saved views.
 */
#include "GlWrapTestContext.h"

#include "core/framework/DataPath.h"
#include "render/glutils/FullTargetQuad.h"
#include "render/glutils/JumpFlooding.h"
#include "render/glutils/TextureObjectHelper.h"
#include "render/textures/RasterImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using glutils::JumpFlooding;

namespace
{
constexpr int kSide = 256;
// The low byte is red and the high byte alpha, so 0xff0000ff is opaque red and open ground is
// opaque black.
constexpr unsigned kRedWall = 0xff0000ffu;
constexpr unsigned kGreenWall = 0xff00ff00u;
constexpr unsigned kOpenGround = 0xff000000u;
// Bit 0 stands for red, bit 1 for green and bit 2 for blue: 1 + 2 + 4 = 7, with alpha left out.
constexpr unsigned kRgbWriteMask = 7u;
// Codes a decoded distance may be off: jump flooding misses the nearest seed by a little near
// curved walls (half a pixel here, one code being a quarter of a pixel).
constexpr int kTolerance = 2;

// Jump flooding on the real device with the pack of data/ mounted, drawn through a started
// wrapper standing in for the shared one.
class JumpFloodingGlTest : public GlWrapTestContext
{
protected:
    // A side x side picture of wall pixels over open ground (rows bottom first).
    static common::StrongHandle<zon::TextureObject> WallTexture( const std::vector<bool>& walls,
                                                                 unsigned wall, int side = kSide )
    {
        // One word is made per wall flag, so walls must hold side * side entries for the upload to
        // find a full picture.
        std::vector<unsigned> words( walls.size() );
        std::transform( walls.begin(), walls.end(), words.begin(),
                        [&]( bool inside ) { return inside ? wall : kOpenGround; } );
        return glutils::CreateTexture<unsigned int>( zon::DefaultVramManager::Get(), side, side, words.data(),
                                                     {}, 1 );
    }

    // The red bytes of the first count pixels of the read-back.
    std::vector<int> MapRedBytes( const JumpFlooding& flooding, int count ) const
    {
        // Pixels are four bytes wide with red first, hence count * 4 bytes mapped and a stride of
        // 4. The bytes are copied before Unmap, as the mapped pointer must not be used after it. A
        // failed map gives an empty list, which the caller's comparison of sizes turns into a test
        // failure.
        const kel::IntrusivePtr_c<kel::GfxBuffer_c>& buffer = flooding.getReadback()->getBuffer();
        const auto* mapped =
            static_cast<const unsigned char*>( m_context->Map( buffer, kel::kMapRead, 0, count * 4 ) );
        if ( mapped == nullptr )
            return {};
        std::vector<int> red( count );
        for ( int i = 0; i < count; ++i )
            red[i] = mapped[i * 4];
        m_context->Unmap( buffer );
        return red;
    }
};

// The same with uniform buffers on or off as the parameter says, so that the programs are
// built with either header.
class JumpFloodingProgramsGlTest : public JumpFloodingGlTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        JumpFloodingGlTest::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        // The parameter can switch uniform buffers off but not on where the device lacks them;
        // there both runs use the same header. This has to happen before a test constructs its
        // JumpFlooding, so that the programs are built under the changed caps.
        ChangeCaps( [&]( kel::GlCaps_s& caps ) { caps.uniformBuffers = caps.uniformBuffers && GetParam(); } );
    }
};

// Takes the pack of data/ away while it lives, so no program file is found.
class WithoutPack
{
public:
    // Keeps a plain pointer to the pack and mounts it again on destruction, so the pack must
    // outlive this object. As a local of a test it puts the pack back even when an assertion
    // leaves the test early.
    explicit WithoutPack( kel::PackFile_c* pack ) : m_pack( pack )
    {
        kel::FileSystem_c::Get()->Unmount( "/" );
    }
    ~WithoutPack() { kel::FileSystem_c::Get()->Mount( "/", m_pack, true ); }
    // A copy would mount the pack a second time when it is destroyed.
    WithoutPack( const WithoutPack& ) = delete;
    WithoutPack& operator=( const WithoutPack& ) = delete;

private:
    kel::PackFile_c* m_pack;
};

// A filled rectangle, corners inclusive, in a field of side x side.
std::vector<bool> Rectangle( int x0, int y0, int x1, int y1, int side = kSide )
{
    // Both ends are included, so (10, 10) to (20, 20) fills 11 x 11 pixels. Nothing is clipped:
    // the corners must lie inside the field.
    std::vector<bool> walls( side * side, false );
    for ( int y = y0; y <= y1; ++y )
        for ( int x = x0; x <= x1; ++x )
            walls[y * side + x] = true;
    return walls;
}

// walls (side x side) with a disc of pixels whose centres lie within radius of (cx, cy) added.
std::vector<bool> WithDisc( std::vector<bool> walls, int cx, int cy, int radius, int side = kSide )
{
    // The scan covers the whole field and tests each pixel, so a disc that reaches past the border
    // is cut off there instead of being written outside the vector.
    for ( int y = 0; y < side; ++y )
        for ( int x = 0; x < side; ++x )
            if ( ( x - cx ) * ( x - cx ) + ( y - cy ) * ( y - cy ) <= radius * radius )
                walls[y * side + x] = true;
    return walls;
}

// Exact distances by brute force: for each pixel, from its centre to the nearest centre of a
// pixel of the other kind, less half a pixel; only pixels with a neighbour of the other kind
// can be nearest. 1000 when there is none.
std::vector<double> ExactDistances( const std::vector<bool>& walls, int side )
{
    const auto at = [&]( int x, int y ) { return walls[y * side + x]; };
    // Indexed by kind: edges[0] holds open pixels beside a wall, edges[1] wall pixels beside open
    // ground. Diagonal neighbours and the field's own border do not count.
    std::vector<std::pair<int, int>> edges[2];
    for ( int y = 0; y < side; ++y )
        for ( int x = 0; x < side; ++x )
        {
            const bool inside = at( x, y );
            const bool edge =
                ( x > 0 && at( x - 1, y ) != inside ) || ( x + 1 < side && at( x + 1, y ) != inside ) ||
                ( y > 0 && at( x, y - 1 ) != inside ) || ( y + 1 < side && at( x, y + 1 ) != inside );
            if ( edge )
                edges[inside].emplace_back( x, y );
        }
    std::vector<double> distances( walls.size() );
    for ( int y = 0; y < side; ++y )
        for ( int x = 0; x < side; ++x )
        {
            int nearest = -1;
            // The negated flag picks the list of the other kind. Squared distances are compared as
            // integers, and -1 marks that nothing has been found yet.
            for ( const auto& [ex, ey] : edges[!at( x, y )] )
            {
                const int squared = ( ex - x ) * ( ex - x ) + ( ey - y ) * ( ey - y );
                if ( nearest < 0 || squared < nearest )
                    nearest = squared;
            }
            // The half pixel moves the end point from the other pixel's centre to its near side:
            // direct neighbours are 1 - 0.5 = 0.5 apart. The 1000 is far enough to end at code 0
            // or 255 after scaling by 4.
            distances[y * side + x] = nearest < 0 ? 1000.0 : std::sqrt( double( nearest ) ) - 0.5;
        }
    return distances;
}

// Rounds down and then clamps to a byte. For a diagonal neighbour, sqrt( 2 ) - 0.5 = 0.914, the
// signed code is 128 + 3.66, so 131 inside a wall and 124 outside.
int Code( double value )
{
    return int( std::clamp( std::floor( value ), 0.0, 255.0 ) );
}
} // namespace

TEST( FullTargetQuadTest, TextureCoordinatesShiftByHalfATexelOfTheTarget )
{
    struct Case
    {
        int size;
        float low;
        float high;
    };
    // Half a texel is 0.5 / size: for 256 that is 1 / 512, so the range 0 to 1 becomes -1 / 512 to
    // 511 / 512. The bounds are fractions over powers of two, which a float holds exactly, so the
    // test can compare with EXPECT_EQ.
    for ( const Case& c :
          { Case{ 256, -1.0f / 512.0f, 511.0f / 512.0f }, Case{ 128, -1.0f / 256.0f, 255.0f / 256.0f },
            Case{ 64, -1.0f / 128.0f, 127.0f / 128.0f } } )
        for ( bool flipped : { true, false } )
        {
            SCOPED_TRACE( "size " + std::to_string( c.size ) + ( flipped ? " flipped" : "" ) );
            const auto quad = glutils::quad_vertices( c.size, flipped );
            // Flipping swaps only the y positions; the texture coordinates keep their order, so
            // the picture turns over.
            const float bottom = flipped ? 0.0f : 1.0f;
            const float expected[4][4] = { { 0, bottom, c.low, c.low },
                                           { 1, bottom, c.high, c.low },
                                           { 1, 1 - bottom, c.high, c.high },
                                           { 0, 1 - bottom, c.low, c.high } };
            for ( int i = 0; i < 4; ++i )
            {
                EXPECT_EQ( quad[i].position[0], expected[i][0] );
                EXPECT_EQ( quad[i].position[1], expected[i][1] );
                EXPECT_EQ( quad[i].texCoord[0], expected[i][2] );
                EXPECT_EQ( quad[i].texCoord[1], expected[i][3] );
            }
        }
}

TEST_F( JumpFloodingGlTest, FloodsSpreadOverCallsAsPassesPerCallSays )
{
    struct Case
    {
        int size;
        int maxPasses;
        int passesPerCall; // -1: as constructed
        bool firstFlood;
        std::vector<int> states; // after each call
    };
    // State 0 means no flood is under way; otherwise it is the next pass to run, counted from 1.
    // The largest pass count is the whole part of log2( size ), so 300 gives 8. With 4 passes per
    // call, a first flood seeds and runs 4 passes in one call (5), then the last 4 (0). A later
    // flood spends one call on seeding alone (1), then goes to 5 and 0, and the fourth call seeds
    // anew (1). With 0 passes per call the flood stays at 1.
    const Case cases[] = {
        { 256, 8, -1, true, { 0 } },      { 300, 8, -1, true, { 0 } },          { 1, 0, -1, true, { 0 } },
        { 256, 8, 8, true, { 0, 0 } },    { 256, 8, 4, false, { 1, 5, 0, 1 } }, { 256, 8, 4, true, { 5, 0 } },
        { 256, 8, 0, true, { 1, 1, 1 } }, { 0, -1, -1, true, { 0, 0 } },
    };
    const std::vector<bool> walls = Rectangle( 10, 10, 20, 20 );
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( "size " + std::to_string( c.size ) + ", passes per call " +
                      std::to_string( c.passesPerCall ) );
        JumpFlooding flooding( c.size, false, true );
        EXPECT_EQ( flooding.size(), c.size );
        EXPECT_EQ( flooding.maxPasses(), c.maxPasses );
        EXPECT_EQ( flooding.getPassesPerCall(), c.maxPasses );
        EXPECT_FALSE( flooding.getResult() );
        EXPECT_FALSE( flooding.getSeedData() );
        if ( c.passesPerCall >= 0 )
            flooding.setPassesPerCall( c.passesPerCall );
        // A read-back request that fits the side ends the first flood even though nothing has been
        // flooded yet, which puts the object in the state of a later flood.
        if ( !c.firstFlood )
        {
            flooding.decodeDistance( 1, 1 );
            ASSERT_FALSE( flooding.isFirstFlood() );
        }
        const common::StrongHandle<zon::TextureObject> texture = WallTexture( walls, kRedWall );
        for ( std::size_t call = 0; call < c.states.size(); ++call )
        {
            // All channels are opened before each call, so a mask of 7 afterwards must have been
            // set by process and not left from the call before.
            m_wrap->colorMask( true, true, true, true );
            flooding.process( texture, JumpFlooding::MODE_SIGNED, 0, 0 );
            EXPECT_EQ( flooding.getState(), c.states[call] ) << "call " << call;
            if ( c.size > 0 )
            {
                EXPECT_EQ( m_wrap->m_blendDesc.writeMask, kRgbWriteMask ) << "call " << call;
            }
        }
    }
}

TEST_F( JumpFloodingGlTest, OnlyARequestedReadBackEndsTheFirstFlood )
{
    const common::StrongHandle<zon::TextureObject> texture =
        WallTexture( Rectangle( 10, 10, 20, 20 ), kRedWall );
    struct Case
    {
        bool noReadback;
        int width;
        int height;
        bool firstFloodAfter;
    };
    // The first flood ends only in the last case. The others ask for no read-back: it is turned
    // off, a dimension is zero, or the width is one pixel more than the side.
    for ( const Case& c :
          { Case{ true, kSide, kSide, true }, Case{ false, 0, kSide, true }, Case{ false, kSide, 0, true },
            Case{ false, kSide + 1, kSide, true }, Case{ false, kSide, kSide, false } } )
    {
        SCOPED_TRACE( std::to_string( c.noReadback ) + " " + std::to_string( c.width ) + "x" +
                      std::to_string( c.height ) );
        JumpFlooding flooding( kSide, c.noReadback, false );
        flooding.process( texture, JumpFlooding::MODE_SIGNED, 0, 0 );
        ASSERT_EQ( flooding.getState(), 0 );
        const int pingPong = flooding.getPingPong();
        flooding.decodeDistance( c.width, c.height );
        EXPECT_EQ( flooding.isFirstFlood(), c.firstFloodAfter );
        // The index is 0 or 1 and decoding swaps it in each case, with or without a read-back.
        EXPECT_EQ( flooding.getPingPong(), 1 - pingPong );
    }
}

TEST_F( JumpFloodingGlTest, RestartRunsTheNextFloodInTheSeedingCall )
{
    const common::StrongHandle<zon::TextureObject> texture =
        WallTexture( Rectangle( 10, 10, 20, 20 ), kRedWall );
    JumpFlooding flooding( kSide, false, false );
    flooding.process( texture, JumpFlooding::MODE_SIGNED, 0, 0 );
    flooding.decodeDistance( kSide, kSide );
    ASSERT_FALSE( flooding.isFirstFlood() );
    // The first flood is over, so the two calls below are one for seeding (1) and one for four
    // passes (5), which leaves a flood half done for restart to drop.
    flooding.setPassesPerCall( 4 );
    flooding.process( texture, JumpFlooding::MODE_SIGNED, 0, 0 );
    flooding.process( texture, JumpFlooding::MODE_SIGNED, 0, 0 );
    ASSERT_EQ( flooding.getState(), 5 );

    flooding.restart();
    EXPECT_EQ( flooding.getState(), 0 );
    EXPECT_TRUE( flooding.isFirstFlood() );
    // Eight passes are a whole flood for side 256. State 0 after one call shows that seeding and
    // passes ran together; had the first flood not been restored, the call would have stopped at
    // 1.
    flooding.setPassesPerCall( 8 );
    flooding.process( texture, JumpFlooding::MODE_SIGNED, 0, 0 );
    EXPECT_EQ( flooding.getState(), 0 );
}

TEST_P( JumpFloodingProgramsGlTest, DecodedDistancesMatchAnExactTransform )
{
    // Walls near the far corner of a field of 300 lie past what 8-bit seed positions hold.
    constexpr int kWideSide = 300;
    struct Case
    {
        int mode;
        unsigned wall;
        bool isSigned;
        int side;
        std::vector<bool> walls;
    };
    const std::vector<bool> square = WithDisc( Rectangle( 60, 90, 139, 169 ), 190, 60, 30 );
    // These walls reach column and row 285, beyond the 255 that a byte can hold.
    const std::vector<bool> farCorner =
        WithDisc( Rectangle( 180, 230, 270, 285, kWideSide ), 250, 120, 35, kWideSide );
    // The coloured mode gets green walls, whose red byte is 0 like that of open ground, so it has
    // to tell walls by another channel.
    for ( const Case& c : { Case{ JumpFlooding::MODE_SIGNED, kRedWall, true, kSide, square },
                            Case{ JumpFlooding::MODE_UNSIGNED, kRedWall, false, kSide, square },
                            Case{ JumpFlooding::MODE_COLORED, kGreenWall, false, kSide, square },
                            Case{ JumpFlooding::MODE_SIGNED, kRedWall, true, kWideSide, farCorner },
                            Case{ JumpFlooding::MODE_UNSIGNED, kRedWall, false, kWideSide, farCorner } } )
    {
        SCOPED_TRACE( "mode " + std::to_string( c.mode ) + ", side " + std::to_string( c.side ) );
        const std::vector<double> exact = ExactDistances( c.walls, c.side );
        JumpFlooding flooding( c.side, false, true );
        flooding.process( WallTexture( c.walls, c.wall, c.side ), c.mode, 0, 0 );
        ASSERT_EQ( flooding.getState(), 0 );
        // Asking for the full side makes the decoding fill the read-back that MapRedBytes maps
        // next.
        flooding.decodeDistance( c.side, c.side );
        const std::vector<int> red = MapRedBytes( flooding, c.side * c.side );
        ASSERT_EQ( red.size(), exact.size() );
        int worst = 0;
        int mismatches = 0;
        for ( std::size_t i = 0; i < exact.size(); ++i )
        {
            const bool inside = c.walls[i];
            // A code is a quarter of a pixel. Where the nearest centre of the other kind is 3
            // pixels away, the distance is 2.5: signed codes are 138 inside and 118 outside,
            // unsigned ones 0 inside and 10 outside.
            const int expected = c.isSigned ? Code( 128.0 + 4.0 * ( inside ? exact[i] : -exact[i] ) )
                                            : ( inside ? 0 : Code( 4.0 * exact[i] ) );
            const int error = std::abs( red[i] - expected );
            worst = std::max( worst, error );
            // The counter moves only when the error is over the tolerance, so at most five pixels
            // are listed per case; the check on worst sums up the rest.
            if ( error > kTolerance && mismatches++ < 5 )
                ADD_FAILURE() << "pixel " << i % c.side << ", " << i / c.side << ": " << red[i] << " for "
                              << expected;
        }
        EXPECT_LE( worst, kTolerance );
    }
}

// Bool() gives both values, and the function names the two runs On and Off.
INSTANTIATE_TEST_SUITE_P( UniformBuffers, JumpFloodingProgramsGlTest, ::testing::Bool(),
                          []( const ::testing::TestParamInfo<bool>& info )
                          { return info.param ? "On" : "Off"; } );

TEST_F( JumpFloodingGlTest, MissingProgramsAreReportedOnceAndNothingIsDrawn )
{
    const common::StrongHandle<zon::TextureObject> texture =
        WallTexture( Rectangle( 10, 10, 20, 20 ), kRedWall );
    // Has to come before the constructor below, which is where the programs are looked for and the
    // report is written.
    const WithoutPack withoutPack( m_pack.get() );
    testing::internal::CaptureStderr();
    JumpFlooding flooding( kSide, false, false );
    const std::string firstReport = testing::internal::GetCapturedStderr();
    EXPECT_NE( firstReport.find( "jump_flooding_1pass.fpo" ), std::string::npos ) << firstReport;

    // The first capture has ended by now, as only one may be active at a time. This one spans a
    // second object and a full process and decode, all of which must stay silent.
    testing::internal::CaptureStderr();
    {
        JumpFlooding second( kSide, false, false );
    }
    // Red and blue alone make mask 1 + 4 = 5. A flood that draws leaves 7, so finding 5 at the end
    // shows that process stopped before touching the mask.
    m_wrap->colorMask( true, false, true, false );
    flooding.process( texture, JumpFlooding::MODE_SIGNED, 0, 0 );
    flooding.decodeDistance( kSide, kSide );
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "" );
    EXPECT_EQ( flooding.getState(), 0 );
    // A decode that runs would have swapped the index to 1 and, with this read-back size, ended
    // the first flood.
    EXPECT_EQ( flooding.getPingPong(), 0 );
    EXPECT_TRUE( flooding.isFirstFlood() );
    EXPECT_EQ( m_wrap->m_blendDesc.writeMask, 5u );
}

TEST_F( JumpFloodingGlTest, ASideAbove2048IsReportedAndFloodsNothing )
{
    testing::internal::CaptureStderr();
    JumpFlooding flooding( 4096, false, false );
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE( report.find( "a side of 4096 is above 2048" ), std::string::npos ) << report;
    // No target is set up for the refused side, and the calls below must cope with that: the state
    // stays 0, and a read-back request that would otherwise end the first flood leaves it on.
    EXPECT_FALSE( flooding.getTarget( 0 ).isInitialised() );
    flooding.process( WallTexture( Rectangle( 10, 10, 20, 20 ), kRedWall ), JumpFlooding::MODE_SIGNED, 0, 0 );
    flooding.decodeDistance( kSide, kSide );
    EXPECT_EQ( flooding.getState(), 0 );
    EXPECT_TRUE( flooding.isFirstFlood() );
}

TEST_F( JumpFloodingGlTest, SavedViewsAreNumberedAndShowTheTexture )
{
    // Walls fill columns 0 to 127, the left half, so a saved view shows whether left and right
    // were kept.
    const common::StrongHandle<zon::TextureObject> texture =
        WallTexture( Rectangle( 0, 0, kSide / 2 - 1, kSide - 1 ), kRedWall );
    JumpFlooding flooding( kSide, false, false );
    const std::filesystem::path saved = std::filesystem::current_path();
    // The views land in the working directory, so it is moved to the test's own folder and put
    // back before the first assertion, which could otherwise leave later tests in the wrong place.
    std::filesystem::current_path( m_folder.Path() );
    framework::EnableDataPathPush( false );
    flooding.saveTex( texture );
    flooding.saveTex( texture );
    std::filesystem::current_path( saved );

    std::vector<std::filesystem::path> names;
    for ( const auto& entry : std::filesystem::directory_iterator( m_folder.Path() ) )
        if ( entry.path().extension() == ".tga" )
            names.push_back( entry.path().filename() );
    // A directory iterator promises no order, so the names are sorted before the first is taken.
    std::sort( names.begin(), names.end() );
    textures::RasterImage image;
    // With no file saved, -1 avoids reading names[0]. The ASSERT checks wait until after the pop,
    // since one that fails returns at once and would leave the push unmatched.
    const int loaded = names.empty() ? -1 : image.load( ( m_folder.Path() / names[0] ).string() );
    framework::EnableDataPathPop();

    ASSERT_EQ( names.size(), 2u );
    const std::string first = names[0].string();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ( first.rfind( "jf_256_", 0 ), 0u ) << first;
    // The prefix has 7 characters, and atoi stops at the dot. The first number is taken as found;
    // only the step of one to the second file is fixed.
    const int number = std::atoi( first.c_str() + 7 );
    EXPECT_EQ( names[1].string(), "jf_256_" + std::to_string( number + 1 ) + ".tga" );
    ASSERT_EQ( loaded, 0 );
    ASSERT_EQ( image.width(), kSide );
    ASSERT_EQ( image.height(), kSide );
    // Pixels are four bytes with red first. Column 10 lies in the wall and column 246 on open
    // ground.
    const auto redAt = [&]( int x, int y ) { return image.pixels()[( y * kSide + x ) * 4]; };
    EXPECT_EQ( redAt( 10, kSide / 2 ), 255 );
    EXPECT_EQ( redAt( kSide - 10, kSide / 2 ), 0 );
}

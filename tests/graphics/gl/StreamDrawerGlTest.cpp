// The stream drawer on the real device with the shipped programs: ribbons draw their direction
// into "Stream" over its clear colour, opposed ribbons read back from the other target spawn
// sprites, and the sprites draw over the current target, leaving the wrapper's state as found.

#include <GL/glew.h>

#include "GlWrapTestContext.h"
#include "TextureReadBack.h"
#include "core/maths/Matrix.h"
#include "effects/liquid/StreamDrawer.h"
#include "render/glutils/TextureObjectHelper.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using fluidtest::StreamDrawer;

namespace
{

constexpr int kSize = StreamDrawer::TARGET_SIZE;
// One target pixel in world units across and up.
constexpr float kPixelWidth = 1920.0f / kSize;
constexpr float kPixelHeight = 1080.0f / kSize;

using Pixel = std::vector<int>; // red, green, blue, alpha bytes

class StreamDrawerGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_wrap->matrixMode( zon::PROJECTION );
        m_wrap->loadMatrix( math::matrix::Ortho( 0.0f, 1920.0f, 0.0f, 1080.0f, -1.0f, 1.0f ) );
        m_wrap->matrixMode( zon::MODELVIEW );
        m_wrap->loadIdentity();
    }
    void TearDown() override
    {
        StreamDrawer::Shutdown();
        GlWrapTestContext::TearDown();
    }

    static common::StrongHandle<StreamDrawer> Make( int capacity )
    {
        const common::StrongHandle<StreamDrawer> drawer(
            new StreamDrawer( capacity, zon::DefaultVramManager::Get() ) );
        EXPECT_TRUE( StreamDrawer::s_res.ribbonProgram && StreamDrawer::s_res.spriteProgram );
        return drawer;
    }

    static Pixel At( const std::vector<uint8_t>& bytes, int x, int y )
    {
        const uint8_t* p = &bytes[std::size_t( y * kSize + x ) * 4];
        return { p[0], p[1], p[2], p[3] };
    }

    static void ExpectNear( const Pixel& actual, const Pixel& expected, int tolerance,
                            const std::string& where )
    {
        for ( int i = 0; i < 4; ++i )
            EXPECT_LE( std::abs( actual[i] - expected[i] ), tolerance ) << where << " channel " << i;
    }
};

TEST_F( StreamDrawerGlTest, RibbonsDrawTheirDirectionOverTheClearColourAndRestoreTheWrapper )
{
    const common::StrongHandle<StreamDrawer> drawer = Make( 4 );
    drawer->makeStreamObject( { 900, 540 }, { 300, 540 }, 1.0f, 0 );   // right
    drawer->makeStreamObject( { 1500, 900 }, { 1500, 200 }, 1.0f, 0 ); // up
    drawer->generate();

    math::matrix modelView;
    math::matrix projection;
    m_wrap->getStateMatrix( modelView, zon::MODELVIEW_MATRIX, zon::MATRIX_PLAIN );
    m_wrap->getStateMatrix( projection, zon::PROJECTION_MATRIX, zon::MATRIX_PLAIN );
    const uint32_t enables = m_wrap->currentEnableWord();
    const int enableIndex = m_wrap->getEnableIndex();
    const int markers = kel::GfxContext_c::Get()->GetMarkerNames().Size();

    drawer->render( nullptr );

    ASSERT_EQ( drawer->drawnTarget(), 1 );
    const std::vector<uint8_t> stream = ReadTextureRgba( *drawer->target( 1 ).getColourTexture() );
    ExpectNear( At( stream, 80, 128 ), { 255, 128, 255, 255 }, 1, "right-going ribbon" );
    ExpectNear( At( stream, 200, 128 ), { 128, 255, 255, 255 }, 1, "up-going ribbon" );
    ExpectNear( At( stream, 40, 40 ), { 128, 128, 0, 255 }, 1, "clear colour" );
    EXPECT_EQ( At( stream, 80, 124 )[2], 0 ); // the right-going ribbon is 28 units wide
    EXPECT_EQ( drawer->spriteCount(), 0 );    // the other target holds the clear colour only

    math::matrix modelViewAfter;
    math::matrix projectionAfter;
    m_wrap->getStateMatrix( modelViewAfter, zon::MODELVIEW_MATRIX, zon::MATRIX_PLAIN );
    m_wrap->getStateMatrix( projectionAfter, zon::PROJECTION_MATRIX, zon::MATRIX_PLAIN );
    EXPECT_EQ( std::memcmp( modelView.m, modelViewAfter.m, sizeof( modelView.m ) ), 0 );
    EXPECT_EQ( std::memcmp( projection.m, projectionAfter.m, sizeof( projection.m ) ), 0 );
    EXPECT_EQ( m_wrap->getMatrixMode(), int( zon::MODELVIEW ) );
    EXPECT_EQ( m_wrap->currentEnableWord(), enables );
    EXPECT_EQ( m_wrap->getEnableIndex(), enableIndex );
    EXPECT_EQ( kel::GfxContext_c::Get()->GetMarkerNames().Size(), markers );
}

TEST_F( StreamDrawerGlTest, OpposedRibbonsSpawnSpritesThatDrawOverTheCurrentTarget )
{
    // One ribbon a target column, going up and down in turn: every pixel cancels its neighbours.
    const common::StrongHandle<StreamDrawer> drawer = Make( kSize );
    const float width = 0.5f * kPixelWidth / 14.0f; // half-width 7 x 2 x width is half a pixel
    for ( int column = 0; column < kSize; ++column )
    {
        const float x = ( float( column ) + 0.5f ) * kPixelWidth;
        const math::v2 low{ x, -10.0f };
        const math::v2 high{ x, 1090.0f };
        ASSERT_GE( column % 2 ? drawer->makeStreamObject( low, high, width, 0 )
                              : drawer->makeStreamObject( high, low, width, 0 ),
                   0 );
    }
    drawer->generate();
    std::srand( 5 );
    drawer->render( nullptr );
    ASSERT_EQ( drawer->spriteCount(), 0 );
    drawer->render( nullptr ); // scans what the first render drew
    ASSERT_GT( drawer->spriteCount(), 0 );

    // The sprite farthest from the others, so that no other sprite covers its centre.
    int loneliest = 0;
    float loneliestGap = 0.0f;
    for ( int i = 0; i < drawer->spriteCount(); ++i )
    {
        const math::v2 p = drawer->sprite( i ).position;
        EXPECT_EQ( std::fmod( p.x, kPixelWidth ), 0.0f );
        EXPECT_EQ( std::fmod( p.y, kPixelHeight ), 0.0f );
        float gap = 1e9f;
        for ( int j = 0; j < drawer->spriteCount(); ++j )
            if ( j != i )
            {
                const math::v2 q = drawer->sprite( j ).position;
                gap = std::min( gap, std::hypot( p.x - q.x, p.y - q.y ) );
            }
        EXPECT_GE( gap, StreamDrawer::SPRITE_SPACING );
        if ( gap > loneliestGap )
        {
            loneliest = i;
            loneliestGap = gap;
        }
    }

    // White frames at half opacity over black: the sprite colour halved.
    const unsigned white = 0xffffffffu;
    drawer->setStreamTexture(
        glutils::CreateTexture<unsigned int>( zon::DefaultVramManager::Get(), 1, 1, &white, {}, 1 ) );
    drawer->generate();
    m_wrap->clearColor( 0.0f, 0.0f, 0.0f, 1.0f );
    m_wrap->clear( zon::COLOR_BUFFER_BIT );
    const int markers = kel::GfxContext_c::Get()->GetMarkerNames().Size();
    drawer->render( nullptr );
    EXPECT_EQ( m_wrap->getMatrixMode(), int( zon::MODELVIEW ) );
    EXPECT_EQ( kel::GfxContext_c::Get()->GetMarkerNames().Size(), markers );

    const math::v2 centre = drawer->sprite( loneliest ).position;
    const int x = int( centre.x / 1920.0f * float( m_width ) );
    const int y = int( centre.y / 1080.0f * float( m_height ) );
    const std::vector<unsigned> shown = ReadPixel( x, y );
    ExpectNear( { int( shown[0] ), int( shown[1] ), int( shown[2] ), 255 }, { 85, 122, 128, 255 }, 2,
                "sprite centre" );
}

} // namespace

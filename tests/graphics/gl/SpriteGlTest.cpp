// Sprites drawn by a sprite manager through the shipped sprite programs on the real device, in
// a y-up scene of one unit per pixel: tiles by frame, priority order, both passes, and where
// rotation about the pivot, scale and flips put the tile's texels.

#include "GlWrapTestContext.h"
#include "SpriteProgramsGl.h"
#include "core/framework/FrameCount.h"
#include "display/ShaderProgram.h"
#include "display/Sprite2D.h"
#include "display/Sprite2DDrawer.h"
#include "display/SpriteInfo.h"
#include "display/SpriteMng.h"
#include "render/zon/GlWrap.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Colour_t = std::vector<unsigned>;
using SheetHandle = common::StrongHandle<lumo2d::SpriteInfo>;
using SpriteHandle = common::StrongHandle<lumo2d::Sprite2D>;
using MngHandle = common::StrongHandle<lumo2d::SpriteMng>;

const Colour_t kBlack = { 0, 0, 0, 255 };
const Colour_t kRed = { 255, 0, 0, 255 };
const Colour_t kGreen = { 0, 255, 0, 255 };
const Colour_t kBlue = { 0, 0, 255, 255 };
const Colour_t kWhite = { 255, 255, 255, 255 };
constexpr float kQuarterTurn = 1.5707963f;

// Tile n of the numbered sheet: bit 0 raises red, bit 1 green, bit 2 blue.
Colour_t TileColour( int n )
{
    return { n & 1 ? 255u : 64u, n & 2 ? 255u : 64u, n & 4 ? 255u : 64u, 255u };
}

// Each channel within one step of rounding.
::testing::AssertionResult Near( const Colour_t& actual, const Colour_t& expected )
{
    for ( size_t channel = 0; channel < expected.size(); ++channel )
        if ( std::abs( int( actual[channel] ) - int( expected[channel] ) ) > 2 )
            return ::testing::AssertionFailure() << "got " << ::testing::PrintToString( actual )
                                                 << ", expected " << ::testing::PrintToString( expected );
    return ::testing::AssertionSuccess();
}

class SpriteGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        ASSERT_TRUE( m_programs.load() );

        m_drawer.init( 16, zon::DefaultVramManager::Get() );
        lumo2d::SpriteMng::_drawer = &m_drawer;
        m_manager = MngHandle( new lumo2d::SpriteMng( nullptr ) );

        m_wrap->matrixMode( zon::PROJECTION );
        m_wrap->loadMatrix(
            math::matrix::Ortho( 0.0f, float( m_width ), 0.0f, float( m_height ), -1.0f, 1.0f ) );
        m_wrap->matrixMode( zon::MODELVIEW );
        m_wrap->loadIdentity();
        m_centreX = float( m_width / 2 );
        m_centreY = float( m_height / 2 );
    }

    void TearDown() override
    {
        m_manager = nullptr;
        lumo2d::SpriteMng::_drawer = nullptr;
        lumo2d::SpriteMng::s_rendering_pass = 0;
        m_drawer.release();
        m_programs = {};
        GlWrapTestContext::TearDown();
    }

    // 4 x 2 tiles of 4 x 4 texels, tile n in TileColour( n ), numbered along rows.
    SheetHandle MakeNumberedSheet()
    {
        std::vector<unsigned char> rgba;
        for ( int y = 0; y < 8; ++y )
            for ( int x = 0; x < 16; ++x )
            {
                const Colour_t colour = TileColour( ( y / 4 ) * 4 + x / 4 );
                rgba.insert( rgba.end(), colour.begin(), colour.end() );
            }
        return m_programs.sheet( 4, 2, 16, 8, rgba );
    }

    // One tile of 2 x 2 texels: red, green in the first row; blue, white in the second.
    SheetHandle MakeQuadrantSheet()
    {
        std::vector<unsigned char> rgba;
        for ( const Colour_t& colour : { kRed, kGreen, kBlue, kWhite } )
            rgba.insert( rgba.end(), colour.begin(), colour.end() );
        return m_programs.sheet( 1, 1, 2, 2, rgba );
    }

    SpriteHandle MakeSprite( const SheetHandle& sheet, float x, float y, float frame = 0.0f )
    {
        SpriteHandle sprite( new lumo2d::Sprite2D( sheet, m_manager ) );
        sprite->m_pos[0] = x;
        sprite->m_pos[1] = y;
        sprite->m_frame = frame;
        return sprite;
    }

    // A new frame on a black ground with depth 0, so that anything drawn with the depth test
    // on (greater or equal) passes it.
    void Clear()
    {
        framework::IncrFrameCount();
        m_context->Clear( kel::Colour_c( 0.0f, 0.0f, 0.0f, 1.0f ), 0.0f, 0,
                          kel::kClearColour | kel::kClearDepth );
    }

    void DrawPass( int pass )
    {
        lumo2d::SpriteMng::s_rendering_pass = pass;
        m_manager->draw( nullptr );
    }

    // The scene point (x, y) relative to the middle of the window.
    Colour_t At( float x, float y ) const { return ReadPixel( int( m_centreX + x ), int( m_centreY + y ) ); }

    SpritePrograms_s m_programs;
    lumo2d::Sprite2DDrawer m_drawer;
    MngHandle m_manager;
    float m_centreX = 0.0f;
    float m_centreY = 0.0f;
};

TEST_F( SpriteGlTest, EachFrameShowsItsTileOverTheWholeQuad )
{
    struct Case
    {
        float frame;
        int tile;
        math::v4 tint;
    };
    const math::v4 white{ 1, 1, 1, 1 };
    const Case cases[] = { { 0, 0, white },    { 1, 1, white },  { 2, 2, white },
                           { 3, 3, white },    { 4, 4, white },  { 5, 5, white },
                           { 6, 6, white },    { 7, 7, white },  { 8, 0, white },
                           { 2.7f, 2, white }, { 13, 5, white }, { 7, 7, { 1, 0.5f, 0, 1 } } };
    const SheetHandle sheet = MakeNumberedSheet();
    const SpriteHandle sprite = MakeSprite( sheet, m_centreX, m_centreY );
    for ( const Case& test : cases )
    {
        sprite->m_frame = test.frame;
        sprite->m_color[0] = test.tint.x;
        sprite->m_color[1] = test.tint.y;
        sprite->m_color[2] = test.tint.z;
        sprite->m_color[3] = test.tint.w;
        Clear();
        DrawPass( 1 );
        const Colour_t tile = TileColour( test.tile );
        const Colour_t expected = { unsigned( float( tile[0] ) * test.tint.x + 0.5f ),
                                    unsigned( float( tile[1] ) * test.tint.y + 0.5f ),
                                    unsigned( float( tile[2] ) * test.tint.z + 0.5f ), 255u };
        // The middle and near each corner: every corner takes its own tile's texture corner.
        for ( const math::v2 probe : { math::v2{ 0, 0 }, math::v2{ -13, -13 }, math::v2{ 13, -13 },
                                       math::v2{ 13, 13 }, math::v2{ -13, 13 } } )
            EXPECT_TRUE( Near( At( probe.x, probe.y ), expected ) )
                << "frame " << test.frame << " at " << probe.x << ", " << probe.y;
        EXPECT_EQ( At( 19, 0 ), kBlack ) << "frame " << test.frame;
        EXPECT_EQ( At( 0, -19 ), kBlack ) << "frame " << test.frame;
    }
}

TEST_F( SpriteGlTest, HigherPriorityDrawsOverLowerWhateverTheRegistration )
{
    const SheetHandle sheet = MakeNumberedSheet();
    const SpriteHandle first = MakeSprite( sheet, m_centreX - 8, m_centreY, 1 );
    const SpriteHandle second = MakeSprite( sheet, m_centreX + 8, m_centreY, 2 );
    struct Case
    {
        unsigned firstPriority;
        unsigned secondPriority;
        int overlapTile;
    };
    for ( const Case& test : { Case{ 5, 1, 1 }, Case{ 1, 5, 2 }, Case{ 3, 3, 2 } } )
    {
        first->setPriority( test.firstPriority );
        second->setPriority( test.secondPriority );
        Clear();
        DrawPass( 1 );
        EXPECT_EQ( At( 0, 0 ), TileColour( test.overlapTile ) )
            << "priorities " << test.firstPriority << ", " << test.secondPriority;
        EXPECT_EQ( At( -20, 0 ), TileColour( 1 ) );
        EXPECT_EQ( At( 20, 0 ), TileColour( 2 ) );
    }
}

TEST_F( SpriteGlTest, DepthWritingSheetsDrawInPassZeroWithTheDepthTestAndTheRestInPassOne )
{
    const SheetHandle depthSheet = MakeNumberedSheet();
    depthSheet->m_depthMode = lumo2d::BindableObject::DEPTH_TEST_WRITE;
    const SheetHandle flatSheet = MakeNumberedSheet();
    // Smaller depths are nearer: the near sprite, drawn first, keeps the overlap.
    const SpriteHandle near = MakeSprite( depthSheet, m_centreX - 8, m_centreY, 1 );
    near->m_depth = -0.5f;
    const SpriteHandle far = MakeSprite( depthSheet, m_centreX + 8, m_centreY, 2 );
    far->m_depth = 0.5f;
    const SpriteHandle flat = MakeSprite( flatSheet, m_centreX, m_centreY + 40, 4 );

    Clear();
    DrawPass( 0 );
    EXPECT_EQ( At( 0, 0 ), TileColour( 1 ) );
    EXPECT_EQ( At( -20, 0 ), TileColour( 1 ) );
    EXPECT_EQ( At( 20, 0 ), TileColour( 2 ) );
    EXPECT_EQ( At( 0, 40 ), kBlack );

    DrawPass( 1 );
    EXPECT_EQ( At( 0, 40 ), TileColour( 4 ) );
    EXPECT_EQ( At( 0, 0 ), TileColour( 1 ) );
}

TEST_F( SpriteGlTest, RotationAboutThePivotScaleAndFlipsPlaceTheTexels )
{
    // Positive angles turn counter-clockwise (y up). The tile is 32 x 32 units before scaling;
    // the pivot is an offset from the tile's middle in drawn units.
    struct Case
    {
        const char* name;
        math::v2 scale;
        float angle;
        math::v2 pivot;
        math::v2 middle; // where the tile's middle lands, from the sprite's position
        math::v2 half;   // half the drawn extent on screen
        Colour_t topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        { "plain", { 1, 1 }, 0, { 0, 0 }, { 0, 0 }, { 16, 16 }, kRed, kGreen, kBlue, kWhite },
        { "pivot alone", { 1, 1 }, 0, { 16, 0 }, { 0, 0 }, { 16, 16 }, kRed, kGreen, kBlue, kWhite },
        { "flip x", { -1, 1 }, 0, { 0, 0 }, { 0, 0 }, { 16, 16 }, kGreen, kRed, kWhite, kBlue },
        { "flip y", { 1, -1 }, 0, { 0, 0 }, { 0, 0 }, { 16, 16 }, kBlue, kWhite, kRed, kGreen },
        { "scale", { 2, 0.5f }, 0, { 0, 0 }, { 0, 0 }, { 32, 8 }, kRed, kGreen, kBlue, kWhite },
        { "scale and flip both", { -2, -1 }, 0, { 0, 0 }, { 0, 0 }, { 32, 16 }, kWhite, kBlue, kGreen, kRed },
        { "quarter left",
          { 1, 1 },
          kQuarterTurn,
          { 0, 0 },
          { 0, 0 },
          { 16, 16 },
          kGreen,
          kWhite,
          kRed,
          kBlue },
        { "quarter right",
          { 1, 1 },
          -kQuarterTurn,
          { 0, 0 },
          { 0, 0 },
          { 16, 16 },
          kBlue,
          kRed,
          kWhite,
          kGreen },
        // Turned about its right edge's middle, the tile swings below the pivot.
        { "quarter left about the right edge",
          { 1, 1 },
          kQuarterTurn,
          { 16, 0 },
          { 16, -16 },
          { 16, 16 },
          kGreen,
          kWhite,
          kRed,
          kBlue },
        // A 64 x 16 bar turned about its left end stands up from there.
        { "bar about its end",
          { 2, 0.5f },
          kQuarterTurn,
          { -32, 0 },
          { -32, 32 },
          { 8, 32 },
          kGreen,
          kWhite,
          kRed,
          kBlue },
    };
    const SheetHandle sheet = MakeQuadrantSheet();
    const SpriteHandle sprite = MakeSprite( sheet, m_centreX, m_centreY );
    for ( const Case& test : cases )
    {
        sprite->m_scale[0] = test.scale.x;
        sprite->m_scale[1] = test.scale.y;
        sprite->m_angle = test.angle;
        sprite->m_pivot[0] = test.pivot.x;
        sprite->m_pivot[1] = test.pivot.y;
        Clear();
        DrawPass( 1 );
        const math::v2 m = test.middle;
        const math::v2 q{ test.half.x / 2, test.half.y / 2 };
        EXPECT_EQ( At( m.x - q.x, m.y + q.y ), test.topLeft ) << test.name;
        EXPECT_EQ( At( m.x + q.x, m.y + q.y ), test.topRight ) << test.name;
        EXPECT_EQ( At( m.x - q.x, m.y - q.y ), test.bottomLeft ) << test.name;
        EXPECT_EQ( At( m.x + q.x, m.y - q.y ), test.bottomRight ) << test.name;
        EXPECT_EQ( At( m.x - test.half.x - 3, m.y ), kBlack ) << test.name;
        EXPECT_EQ( At( m.x + test.half.x + 3, m.y ), kBlack ) << test.name;
        EXPECT_EQ( At( m.x, m.y - test.half.y - 3 ), kBlack ) << test.name;
        EXPECT_EQ( At( m.x, m.y + test.half.y + 3 ), kBlack ) << test.name;
    }
}

} // namespace

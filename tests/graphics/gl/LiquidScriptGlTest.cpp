// The liquid stepped and drawn by script calls on the real device with the shipped programs, as
// the script reference tells a scripter: RenderGlow writes into the alpha channel alone, a rock
// particle shows in the rock drawer's flagged colour, and magma that touches a wall hardens once
// the walls have stood.

#include "GlWrapScriptTestContext.h"
#include "SolidTgaFile.h"
#include "display/DisplayFunctions.h"
#include "liquid/FluidTest.h"
#include "script/support/BinaryStreamerBinding.h"
#include "terrain/PolygonBinding.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

// The world of the liquid: 448 x 224 units (8 x 4 cells) from the origin, shown over the window.
constexpr float kWorldWidth = 448.0f;
constexpr float kWorldHeight = 224.0f;

class LiquidScriptGlTest : public GlWrapScriptTestContext
{
protected:
    void SetUp() override
    {
        GlWrapScriptTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        gm_binary_stream_init( m_machine );
        gm_polygon_init( m_machine );
        fluidtest::InitFluidTest( m_machine );
        lumo2d::RegisterDisplayFunc( m_machine );
        m_wrap->matrixMode( zon::PROJECTION );
        m_wrap->loadMatrix( math::matrix::Ortho( 0.0f, kWorldWidth, 0.0f, kWorldHeight, -1.0f, 1.0f ) );
        m_wrap->matrixMode( zon::MODELVIEW );
        m_wrap->loadIdentity();
        ASSERT_EQ( RunScript( "global vram = Z.NewVramManager();"
                              "global liquid = Z.NewTrivialFluidManager();"
                              "liquid.InitVramStuff( vector3( 0, 0, 0 ), vector3( 448, 224, 0 ), vram );"
                              "Z.SetTFPMiscParam( \"_total_particle_limit\", 32767 );"
                              "Z.SetTFPMiscParam( \"_water_vaporize_temp\", 100.0 );" ),
                   "" );
    }
    void TearDown() override
    {
        m_machine.ResetAndFreeMemory();
        fluidtest::ShutdownFluidTest();
        GlWrapScriptTestContext::TearDown();
    }

    // The window's pixels, four bytes each, rows from the bottom.
    std::vector<uint8_t> ReadWindow() const
    {
        std::vector<uint8_t> bytes( std::size_t( m_width ) * std::size_t( m_height ) * 4 );
        glReadBuffer( GL_BACK );
        glPixelStorei( GL_PACK_ALIGNMENT, 1 );
        glReadPixels( 0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data() );
        return bytes;
    }

    // The window pixel at world point (x, y).
    std::vector<unsigned> PixelAt( float x, float y ) const
    {
        return ReadPixel( int( x / kWorldWidth * float( m_width ) ),
                          int( y / kWorldHeight * float( m_height ) ) );
    }
};

// The glow is added into the target's alpha, which the liquid's passes leave out of the colour
// mask; red, green and blue stay as they are until a later pass reads that alpha, here a white
// quad blended by the destination's alpha.
TEST_F( LiquidScriptGlTest, RenderGlowChangesOnlyTheAlphaChannel )
{
    ASSERT_EQ(
        RunScript( "Z.SetTFPDatabase( 1, 4.0, 1.0, 1.0, 0.25, 0.0, 1.0, 0.0, 0.0, 0.0, 10.0, 0.0, 20.0,"
                   "  vector4( 0.0, 0.2, 0.4, 1.0 ), 1, 0 );"
                   "liquid.GetFluidDrawer().SetColor( 0, 0, vector4( 0.2, 0.5, 0.9, 1.0 ) );"
                   "local x; local y; for ( y = 80; y <= 140; y += 6 ) { for ( x = 160; x <= 280; x += 6 ) {"
                   "  liquid.PutParticle( vector3( x, y, 0 ), vector3( 0, 0, 0 ), 1 ); } }"
                   "for ( x = 0; x < 30; x += 1 ) { liquid.Update(); liquid.Render( 0 ); }"
                   "Z.ClearColor( 0.25, 0.5, 0.75, 0 ); Z.Clear( 1 );" ),
        "" );
    EXPECT_EQ( PixelAt( 40.0f, 40.0f )[3], 255u ) << "the liquid's passes leave alpha out of the colour mask";
    ASSERT_EQ( RunScript( "Z.ColorMask( 1, 1, 1, 1 ); Z.Clear( 1 );" ), "" );
    const std::vector<uint8_t> before = ReadWindow();
    ASSERT_EQ( RunScript( "liquid.RenderGlow();" ), "" );
    const std::vector<uint8_t> glow = ReadWindow();
    ASSERT_EQ(
        RunScript( "Z.Enable( \"BLEND\" ); Z.BlendFunc( \"DST_ALPHA\", \"ONE\" ); Z.Color( 1, 1, 1, 1 );"
                   "Z.DrawQuad( vector3( 0, 0, 0 ), vector3( 448, 0, 0 ), vector3( 448, 224, 0 ),"
                   "  vector3( 0, 224, 0 ) );" ),
        "" );
    const std::vector<uint8_t> composite = ReadWindow();

    int colourChanged = 0;
    int alphaChanged = 0;
    int lit = 0; // brighter in the composite by the glow
    int litWithoutGlow = 0;
    for ( std::size_t i = 0; i < before.size(); i += 4 )
    {
        colourChanged += before[i] != glow[i] || before[i + 1] != glow[i + 1] || before[i + 2] != glow[i + 2];
        alphaChanged += before[i + 3] != glow[i + 3];
        const bool brighter = composite[i] > glow[i];
        lit += brighter && glow[i + 3] > 0;
        litWithoutGlow += brighter && glow[i + 3] == 0;
    }
    EXPECT_EQ( colourChanged, 0 );
    EXPECT_GT( alphaChanged, 1000 ) << "the glow is written where the liquid lies";
    EXPECT_GT( PixelAt( 220.0f, 110.0f )[3], 0u );
    EXPECT_EQ( PixelAt( 40.0f, 40.0f )[3], 0u );
    EXPECT_GT( lit, 1000 );
    EXPECT_EQ( litWithoutGlow, 0 );
}

// Lava of kind -1 put by the script is flagged: it shows in the flagged colour (0, 2) alone, not in
// the body or ice colours, and only while the tint's alpha lets the layer show. Each case sets
// more colours.
TEST_F( LiquidScriptGlTest, RockParticlesShowInTheFlaggedColour )
{
    ASSERT_EQ(
        RunScript( "Z.SetTFPMiscParam( \"_lava_melt_temp\", 1000.0 );"
                   "Z.SetTFPDatabase( 3, 1.2, 1.0, 1.0, 0.25, 0.0, 1.0, 0.0, 0.0, 0.0, 10.0, 0.0, 100.0,"
                   "  vector4( -1.0, 0.0, 0.0, 2.6 ), 1, 0 );"
                   "local x; local y;"
                   "for ( y = 80; y <= 140; y += 6 ) { for ( x = 160; x <= 280; x += 6 ) {"
                   "  liquid.PutParticle( vector3( x, y, 0 ), vector3( 0, 0, 0 ), 3 ); } }"
                   "for ( x = 0; x < 3; x += 1 ) { liquid.Update(); liquid.Render( 0 ); }"
                   "global rocks = liquid.GetRockDrawer();"
                   "rocks.SetColor( 1, 1, vector4( 0.3, 0.6, 1, 0 ) );" ),
        "" );
    const struct
    {
        const char* colours;
        std::vector<unsigned> centre;
    } cases[] = {
        { "rocks.SetColor( 0, 0, vector4( 1, 0, 0, 1 ) ); rocks.SetColor( 0, 1, vector4( 0, 0, 1, 1 ) );"
          "rocks.SetColor( 1, 2, vector4( 1, 1, 1, 1 ) );",
          { 0, 0, 0 } },
        { "rocks.SetColor( 0, 2, vector4( 0, 1, 0, 1 ) );", { 0, 255, 0 } },
        { "rocks.SetColor( 1, 2, vector4( 1, 1, 1, 0 ) );", { 0, 0, 0 } },
    };
    for ( const auto& c : cases )
    {
        ASSERT_EQ( RunScript( std::string( c.colours ) +
                              "Z.ColorMask( 1, 1, 1, 1 ); Z.ClearColor( 0, 0, 0, 1 ); Z.Clear( 1 );"
                              "liquid.RenderRocks( 0 );" ),
                   "" );
        const std::vector<unsigned> centre = PixelAt( 220.0f, 110.0f );
        for ( int channel = 0; channel < 3; ++channel )
            EXPECT_NEAR( int( centre[channel] ), int( c.centre[channel] ), 2 ) << c.colours << " " << channel;
    }
}

// A pool of 210 magma particles at 1200 degrees, far above the 700 at which magma cools, on
// the floor of a box. Until the walls have stood for 60 renders it stays magma. Then, with the
// default intrusion 0, what touches the walls hardens into lava or is removed; lava drawn by the
// rock drawer is a wall itself, so the pool hardens inwards. An intrusion of 4 keeps it molten.
TEST_F( LiquidScriptGlTest, MagmaTouchingAWallHardensOnceTheWallsHaveStood )
{
    // Walls 3 texels (21 units) thick round the world.
    const std::string box =
        WriteTga( m_folder.Path(), "box", 64, 32,
                  []( int x, int y )
                  {
                      const bool wall = x < 3 || x >= 61 || y < 3 || y >= 29;
                      return std::array<unsigned char, 4>{ uint8_t( wall ? 255 : 0 ), 0, 0, 255 };
                  } );
    SetGlobal( "box", gmVariable( m_machine.AllocStringObject( box.c_str() ) ) );
    const auto steps = [&]( int n )
    {
        return RunScript( "local i; for ( i = 0; i < " + std::to_string( n ) +
                          "; i += 1 ) { liquid.Update(); liquid.Render( 0 ); }" );
    };
    const struct
    {
        const char* intrusion;
        const char* lavaKind;
        int mostMagmaLeft; // at step 100, of 210
        int leastMagmaLeft;
    } cases[] = {
        { "0.0", "-1.0", 50, 0 },    // rock lava: the pool hardens inwards
        { "0.0", "1.0", 190, 100 },  // liquid-drawn lava: only the rim hardens
        { "4.0", "-1.0", 210, 210 }, // pressed 4 units into the walls: none
    };
    for ( const auto& c : cases )
    {
        const std::string setUp =
            std::string( "Z.SetTFPMiscParam( \"_force_solidificate_intrusion\", " ) + c.intrusion +
            " );"
            "Z.SetTFPMiscParam( \"_magma_solidificate_temp\", 700.0 );"
            "Z.SetTFPMiscParam( \"_lava_melt_temp\", 1000.0 );"
            "Z.SetTFPDatabase( 2, 1.0, 1.0, 1.0, 0.25, 0.2, 1.0, 0.05, 1.5, 0.0, 10.0, 0.0, 1200.0,"
            "  vector4( 1.0, 0.5, 0.5, 0.5 ), 1, 0 );"
            "Z.SetTFPDatabase( 3, 1.0, 1.0, 1.0, 0.25, 0.2, 1.0, 0.05, 1.5, 0.0, 10.0, 0.0, 100.0,"
            "  vector4( " +
            c.lavaKind +
            ", 0.0, 0.0, 2.6 ), 1, 0 );"
            "Z.SetTFPDatabaseMatrix( \"_mass_factor\", 2, 2, 3.0 );"
            "Z.SetTFPDatabaseMatrix( \"_mass_factor\", 2, 3, 3.0 );"
            "global liquid = Z.NewTrivialFluidManager();"
            "liquid.InitVramStuff( vector3( 0, 0, 0 ), vector3( 448, 224, 0 ), vram );"
            "liquid.InitDistanceField( vector3( 0, 0, 0 ), vector3( 448, 224, 0 ) );"
            "liquid.SetStaticWallTexture( Z.NewTexture( vram, box ) );"
            "liquid.UpdateStaticWallTex();"
            "local x; local y;"
            "for ( y = 160; y <= 196; y += 8 ) { for ( x = 60; x <= 390; x += 8 ) {"
            "  liquid.PutParticle( vector3( x, y, 0 ), vector3( 0, 0, 0 ), 2 ); } }";
        ASSERT_EQ( RunScript( setUp ), "" ) << c.intrusion << " " << c.lavaKind;
        ASSERT_EQ( steps( 60 ), "" );
        EXPECT_EQ( EvaluateInt( "liquid.GetTypewiseParticleCount( 2 )" ), 210 )
            << c.intrusion << " " << c.lavaKind;
        ASSERT_EQ( steps( 40 ), "" );
        const int magma = EvaluateInt( "liquid.GetTypewiseParticleCount( 2 )" );
        const int lava = EvaluateInt( "liquid.GetTypewiseParticleCount( 3 )" );
        EXPECT_LE( magma, c.mostMagmaLeft ) << c.intrusion << " " << c.lavaKind;
        EXPECT_GE( magma, c.leastMagmaLeft ) << c.intrusion << " " << c.lavaKind;
        if ( magma < 210 )
        {
            EXPECT_GT( lava, 0 ) << c.intrusion << " " << c.lavaKind;
            EXPECT_LT( magma + lava, 210 )
                << c.intrusion << " " << c.lavaKind << ": some are removed instead";
        }
        else
            EXPECT_EQ( lava, 0 ) << c.intrusion << " " << c.lavaKind;
    }

    // The last liquid's walls have stood: magma put into a wall is removed before its countdown has
    // run out, not hardened.
    ASSERT_EQ( RunScript( "local y; for ( y = 60; y < 140; y += 4 ) {"
                          "  liquid.PutParticle( vector3( 10, y, 0 ), vector3( 0, 0, 0 ), 2 ); }" ),
               "" );
    EXPECT_EQ( steps( 2 ), "" );
    EXPECT_EQ( EvaluateInt( "liquid.GetTypewiseParticleCount( 2 )" ), 230 ) << "taken in";
    EXPECT_EQ( steps( 1 ), "" );
    EXPECT_EQ( EvaluateInt( "liquid.GetTypewiseParticleCount( 2 )" ), 210 );
    EXPECT_EQ( EvaluateInt( "liquid.GetTypewiseParticleCount( 3 )" ), 0 );
}

} // namespace

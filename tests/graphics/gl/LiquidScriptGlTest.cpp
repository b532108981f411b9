// The liquid stepped and drawn by script calls on the real device with the shipped programs, as
// the script reference tells a scripter: RenderGlow writes into the alpha channel alone, a rock
// particle shows in the rock drawer's flagged colour, magma that touches a wall hardens once the
// walls have stood (and the reference's pool of magma prints the counts it gives), and a wall
// picture lies with its bottom row at the walls' least y.

#include "ChildProcess.h"
#include "GlWrapScriptTestContext.h"
#include "ScratchFolder.h"
#include "SolidTgaFile.h"
#include "display/DisplayFunctions.h"
#include "liquid/FluidTest.h"
#include "script/support/BinaryStreamerBinding.h"
#include "terrain/PolygonBinding.h"

#include <GL/glew.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The world of the liquid: 448 x 224 units (8 x 4 cells) from the origin, shown over the window.
constexpr float kWorldWidth = 448.0f;
constexpr float kWorldHeight = 224.0f;

const char kReferencePage[] = LANTERN_TESTS_DIR "/../docs/script-reference.md";

// The text of the fenced block that opens with the line fence, the first one in text from at.
std::string FencedBlock( const std::string& text, const std::string& fence, std::size_t& at )
{
    const std::size_t open = text.find( "\n" + fence + "\n", at );
    if ( open == std::string::npos )
        return "";
    const std::size_t start = open + fence.size() + 2;
    const std::size_t close = text.find( "\n```\n", start );
    if ( close == std::string::npos )
        return "";
    at = close + 4;
    return text.substr( start, close + 1 - start );
}

// text with its first from replaced by to; text itself when from is not in it (the test fails).
std::string Replaced( std::string text, const std::string& from, const std::string& to )
{
    const std::size_t at = text.find( from );
    EXPECT_NE( at, std::string::npos ) << from;
    return at == std::string::npos ? text : text.replace( at, from.size(), to );
}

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

// The reference's pool of magma (How long particles last) as the page writes it, and its changes.
struct MagmaChange_s
{
    const char* change;
    const char* from;
    const char* to;
};
const MagmaChange_s kAsWritten = { "as written", "", "" };
const MagmaChange_s kLavaOfKind1 = { "lava of kind 1", "vector4( -1.0, 0.0, 0.0, 2.6 )",
                                     "vector4( 1.0, 0.0, 0.0, 2.6 )" };
const MagmaChange_s kDemosIntrusion = { "the demo's intrusion", "\"_force_solidificate_intrusion\", 0.0 )",
                                        "\"_force_solidificate_intrusion\", 4.0 )" };

// A line that print wrote, as the page shows it: without the blank that print ends it with.
std::string PrintedLine( const std::string& text )
{
    return text.substr( 0, text.find_last_not_of( ' ' ) + 1 ) + "\n";
}

// The page's pool: its script with the change, and what the page says it prints.
struct MagmaPool_s
{
    std::string script;
    std::string printed;
};
MagmaPool_s PageMagmaPool( const MagmaChange_s& change )
{
    const std::string page = ReadWholeFile( kReferencePage );
    std::size_t at = page.find( "#### A pool of magma" );
    EXPECT_NE( at, std::string::npos );
    MagmaPool_s pool;
    pool.script = FencedBlock( page, "```gm", at );
    for ( const MagmaChange_s* c : { &kAsWritten, &kLavaOfKind1, &kDemosIntrusion } )
    {
        pool.printed = FencedBlock( page, "```text", at );
        if ( c == &change )
            break;
    }
    if ( *change.from != '\0' )
        pool.script = Replaced( pool.script, change.from, change.to );
    return pool;
}

// The page's box: a frame of walls 3 pixels wide round a picture of 64 x 32, written as name under
// folder's data-win32; its path without the extension.
std::string WriteBox( const std::filesystem::path& folder, const std::string& name )
{
    return WriteTga( folder, name, 64, 32,
                     []( int x, int y )
                     {
                         const bool wall = x < 3 || x >= 61 || y < 3 || y >= 29;
                         return std::array<unsigned char, 4>{ uint8_t( wall ? 255 : 0 ), 0, 0, 255 };
                     } );
}

// The program runs the page's pool of magma, as the page says, as its start script and prints
// what the page says: 210 magma particles at 1200 degrees, far above the 700 at which magma cools,
// on the floor of a box stay magma until the walls have stood for 60 renders; then what touches
// the walls hardens into lava or is removed, and lava drawn by the rock drawer is a wall itself, so
// the pool hardens inwards, while lava drawn as liquid is not and only the rim hardens. Which
// particles are removed hangs on the program's random sequence, which all that runs before draws
// from: so the program runs the script alone.
TEST_F( LiquidScriptGlTest, ThePoolOfMagmaOfTheReferenceHardensAsThePageSays )
{
    for ( const MagmaChange_s* change : { &kAsWritten, &kLavaOfKind1 } )
    {
        const MagmaPool_s pool = PageMagmaPool( *change );
        ScratchFolder_c folder;
        const std::filesystem::path data = folder / "data";
        std::filesystem::copy( LANTERN_SOURCE_DATA, data, std::filesystem::copy_options::recursive );
        WriteBox( data, "Textures/box" );
        WriteWholeFile( data / "scripts" / "modules.gm", pool.script );
        std::filesystem::create_directories( folder / "home" );
        const ChildRun_s run =
            RunChild( { "env", "-C", folder.Path().string(), "LANTERN_DATA=" + data.string(),
                        "HOME=" + ( folder / "home" ).string(), "XDG_DOCUMENTS_DIR=", LANTERN_PROGRAM,
                        "ScriptPrint=1", "QuitAfterFrames=1" },
                      folder.Path() );
        EXPECT_EQ( run.status, 0 ) << change->change << ": " << run.output << run.errors;
        // The lines of counts.
        std::string printed;
        std::istringstream lines( run.output );
        for ( std::string line; std::getline( lines, line ); )
            if ( line.rfind( "step ", 0 ) == 0 )
                printed += PrintedLine( line );
        EXPECT_EQ( printed, pool.printed ) << change->change;
    }
}

std::string s_printed; // what the scripts have printed, a line each
void PrintLine( gmMachine*, const char* text )
{
    s_printed += PrintedLine( text );
}

// At the demo's intrusion of 4 the page's pool stays magma, as the page says; nothing in it is left
// to chance. Then, the walls having stood, magma put into a wall is removed before its countdown
// has run out, not hardened.
TEST_F( LiquidScriptGlTest, ThePoolOfMagmaOfTheReferenceStaysMoltenAtTheDemosIntrusion )
{
    const MagmaPool_s pool = PageMagmaPool( kDemosIntrusion );
    const std::string box = WriteBox( m_folder.Path(), "box" );
    const gmPrintCallback previous = gmMachine::s_printCallback;
    gmMachine::s_printCallback = PrintLine;
    EXPECT_EQ( RunScript( Replaced( pool.script, "\"Textures/box.tga\"", "\"" + box + ".tga\"" ) ), "" );
    gmMachine::s_printCallback = previous;
    EXPECT_EQ( s_printed, pool.printed );

    ASSERT_EQ( RunScript( "local y; for ( y = 60; y < 140; y += 4 ) {"
                          "  liquid.PutParticle( vector3( 10, y, 0 ), vector3( 0, 0, 0 ), 2 ); }"
                          "local i; for ( i = 0; i < 2; i += 1 ) { liquid.Update(); liquid.Render( 0 ); }" ),
               "" );
    EXPECT_EQ( EvaluateInt( "liquid.GetTypewiseParticleCount( 2 )" ), 230 ) << "taken in";
    ASSERT_EQ( RunScript( "liquid.Update(); liquid.Render( 0 );" ), "" );
    EXPECT_EQ( EvaluateInt( "liquid.GetTypewiseParticleCount( 2 )" ), 210 );
    EXPECT_EQ( EvaluateInt( "liquid.GetTypewiseParticleCount( 3 )" ), 0 );
}

// A picture's bottom row, as its TGA file's origin flag places it, is texture row 0 and lies along
// the level's y = 0: the top of the window under a camera whose y grows downwards. So a picture
// stored by an image editor, in either row order, shows upside down there, in the drawn quad and
// in the liquid's walls alike; one stored as the demo's walls (rows from the top, flagged from the
// bottom) shows upright. The picture is red (walls) in its top half, blue in its bottom half.
TEST_F( LiquidScriptGlTest, AWallPictureLiesWithItsBottomRowAlongTheTopOfTheLevel )
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 32;
    const struct
    {
        const char* file;
        bool flaggedTopLeft;
        bool rowsFromTheTop;
        bool upright;
    } cases[] = {
        { "editor_top_left", true, true, false },
        { "editor_bottom_left", false, false, false },
        { "like_the_demo", false, true, true },
    };
    m_wrap->matrixMode( zon::PROJECTION );
    m_wrap->loadMatrix( math::matrix::Ortho( 0.0f, kWorldWidth, kWorldHeight, 0.0f, -1.0f, 1.0f ) );
    m_wrap->matrixMode( zon::MODELVIEW );
    for ( const auto& c : cases )
    {
        std::vector<unsigned char> tga( 18 + kWidth * kHeight * 4 );
        tga[2] = 2; // uncompressed true-colour
        tga[12] = kWidth;
        tga[14] = kHeight;
        tga[16] = 32;
        tga[17] = c.flaggedTopLeft ? 0x28 : 0x08;
        for ( int stored = 0; stored < kHeight; ++stored )
        {
            const int fromTheTop = c.rowsFromTheTop ? stored : kHeight - 1 - stored;
            const bool wall = fromTheTop < kHeight / 2;
            for ( int x = 0; x < kWidth; ++x )
            {
                unsigned char* bgra = &tga[18 + ( stored * kWidth + x ) * 4];
                bgra[0] = wall ? 0 : 255;
                bgra[2] = wall ? 255 : 0;
                bgra[3] = 255;
            }
        }
        const std::filesystem::path path = m_folder / "data-win32" / ( std::string( c.file ) + ".tga" );
        std::filesystem::create_directories( path.parent_path() );
        std::ofstream( path, std::ios::binary )
            .write( reinterpret_cast<const char*>( tga.data() ), std::streamsize( tga.size() ) );
        SetGlobal( "picture", gmVariable( m_machine.AllocStringObject( path.string().c_str() ) ) );
        ASSERT_EQ(
            RunScript(
                "global walls = Z.NewTexture( vram, picture );"
                "global liquid = Z.NewTrivialFluidManager();"
                "liquid.InitVramStuff( vector3( 0, 0, 0 ), vector3( 448, 224, 0 ), vram );"
                "liquid.InitDistanceField( vector3( 0, 0, 0 ), vector3( 448, 224, 0 ) );"
                "liquid.SetStaticWallTexture( walls );"
                "liquid.UpdateStaticWallTex();"
                "local i; for ( i = 0; i < 3; i += 1 ) { liquid.Update(); liquid.Render( 0 ); }"
                "Z.ColorMask( 1, 1, 1, 1 ); Z.ClearColor( 0, 0, 0, 1 ); Z.Clear( 1 );"
                "local white = vector4( 1, 1, 1, 1 );"
                "Z.Enable( \"TEXTURE_2D\" );"
                "Z.DrawTexturedQuadTexture( walls,"
                "  vector3( 0, 0, 0 ), vector3( 448, 0, 0 ), vector3( 448, 224, 0 ), vector3( 0, 224, 0 ),"
                "  white, white, white, white,"
                "  vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 ) );"
                "Z.Disable( \"TEXTURE_2D\" );" ),
            "" )
            << c.file;
        // A point in the window's top quarter and one in its bottom quarter (rows count from the
        // bottom), and the walls at the level's top and bottom.
        const std::vector<unsigned> top = ReadPixel( m_width / 2, m_height * 3 / 4 );
        const std::vector<unsigned> bottom = ReadPixel( m_width / 2, m_height / 4 );
        EXPECT_EQ( top[0], c.upright ? 255u : 0u ) << c.file;
        EXPECT_EQ( top[2], c.upright ? 0u : 255u ) << c.file;
        EXPECT_EQ( bottom[0], c.upright ? 0u : 255u ) << c.file;
        EXPECT_EQ( EvaluateInt( "liquid.PickUserData( vector3( 224, 56, 0 ) )" ), c.upright ? 255 : 0 )
            << c.file;
        EXPECT_EQ( EvaluateInt( "liquid.PickUserData( vector3( 224, 168, 0 ) )" ), c.upright ? 0 : 255 )
            << c.file;
    }
}

} // namespace

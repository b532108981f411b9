// The debug drawing functions of the script table Z on the recording null device: the
// primitives and vertex counts each draws, the colour DrawCoordsys leaves, and refused calls.

#include "DisplayScriptFixture.h"

#include <string>
#include <vector>

namespace
{

// Each case runs one script call and compares the draw lines that the null device recorded for it.
class DisplayDebugFunctionsTest : public DisplayScriptFixture
{
protected:
    // The draws a script made: "Draw primitive first count" lines.
    Log_t Draws( const std::string& script )
    {
        // Empties the log first, so the lines returned belong to this script alone.
        TakeLog();
        EXPECT_EQ( RunScript( script ), "" ) << script;
        return Calls( "Draw " );
    }
};

// The first number of a line is the primitive code: 1 lines, 2 line strip, 3 triangles, 5 fan, 6
// quads. A width argument turns DrawQuad from a filled quad into lines, while for DrawDisk a width
// of 0 still means filled. The last DrawVector case has a zero second vector and a nonzero first
// one, and draws nothing: the second is an offset, not an end point.
TEST_F( DisplayDebugFunctionsTest, ShapesDrawTheirPrimitives )
{
    const struct
    {
        const char* call;
        Log_t draws;
    } cases[] = {
        { "Z.DrawQuadBase( vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 ) );",
          { "Draw 6 0 4" } },
        { "Z.DrawQuad( vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 ) );",
          { "Draw 6 0 4" } },
        { "Z.DrawQuad( vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 ), 1 );",
          { "Draw 1 0 4" } },
        // A filled disk is a fan of the centre and 32 rim points; any width makes the outline.
        { "Z.DrawDisk( vector3( 5, 5, 0 ), 3 );", { "Draw 5 0 33" } },
        { "Z.DrawDisk( vector3( 5, 5, 0 ), 3, 0 );", { "Draw 5 0 33" } },
        { "Z.DrawDisk( vector3( 5, 5, 0 ), 3, 2 );", { "Draw 2 0 32" } },
        { "Z.DrawDisk( vector3( 5, 5, 0 ), 0 );", {} },
        { "Z.DrawCross( vector3( 5, 5, 0 ), 3 );", { "Draw 1 0 2", "Draw 1 0 2" } },
        { "Z.DrawLineSegment( vector3( 0, 0, 0 ), vector3( 4, 4, 0 ), 2.5 );", { "Draw 1 0 2" } },
        // Without a shaft width the shaft is a line; the head is a triangle.
        { "Z.DrawVector( vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 0, 0.01, 0.08 );",
          { "Draw 1 0 2", "Draw 3 0 3" } },
        { "Z.DrawVector( vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 0.02, 0.01, 0.08 );",
          { "Draw 6 0 4", "Draw 3 0 3" } },
        { "Z.DrawVector( vector3( 1, 1, 0 ), vector3( 0, 0, 0 ), 0.02, 0.01, 0.08 );", {} },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( Draws( c.call ), c.draws ) << c.call;
}

TEST_F( DisplayDebugFunctionsTest, DrawCoordsysDrawsTwoArrowsAndLeavesTheColourGreen )
{
    // Starting from white shows that the green found afterwards was set by the call.
    m_wrap.color( { 1, 1, 1, 1 } );
    // The radius of 0 makes each shaft a line, so each arrow is a line followed by a triangle
    // head.
    EXPECT_EQ( Draws( "Z.DrawCoordsys( vector3( 0, 0, 0 ), vector3( 10, 0, 0 ), 0, 1, 2 );" ),
               ( Log_t{ "Draw 1 0 2", "Draw 3 0 3", "Draw 1 0 2", "Draw 3 0 3" } ) );
    EXPECT_EQ( QuadColour(), ( std::vector<float>{ 0, 1, 0, 1 } ) );
}

// Arguments are checked before the colour is touched or anything is drawn. Functions with an
// optional width check the number of arguments, and a width that is passed must be a number: an
// explicit null is refused and does not count as left out. Numeric strings such as "0" are refused
// too.
TEST_F( DisplayDebugFunctionsTest, RefusedCallsReportAndDrawNothing )
{
    const char* const p = "vector3( 0, 0, 0 )";
    // Four valid points, so that each DrawQuad case below goes wrong only in what is added after
    // them.
    const std::string quad = std::string( p ) + ", " + p + ", " + p + ", " + p;
    const struct
    {
        std::string call;
        const char* message;
    } cases[] = {
        { "Z.DrawQuadBase( " + std::string( p ) + ", " + p + ", " + p + " );",
          "expecting param 3 (p3) as vector3" },
        { "Z.DrawQuad( " + std::string( p ) + ", " + p + ", " + p + " );", "expecting 4 or 5 params" },
        { "Z.DrawQuad( " + quad + ", 1, 2 );", "expecting 4 or 5 params" },
        { "Z.DrawQuad( " + quad + ", \"wide\" );", "expecting param 4 (w) as float or int" },
        { "Z.DrawDisk( " + std::string( p ) + " );", "expecting 2 or 3 params" },
        { "Z.DrawDisk( " + std::string( p ) + ", 1, 2, 3 );", "expecting 2 or 3 params" },
        { "Z.DrawDisk( " + std::string( p ) + ", \"big\" );", "expecting param 1 (_Radius) as float or int" },
        { "Z.DrawCross( " + std::string( p ) + " );", "expecting 2 or 3 params" },
        { "Z.DrawCross( 1, 2 );", "expecting param 0 (centre) as vector3" },
        { "Z.DrawLineSegment( " + std::string( p ) + " );", "expecting 2 or 3 params" },
        { "Z.DrawLineSegment( " + std::string( p ) + ", " + p + ", null );",
          "expecting param 2 (w) as float or int" },
        { "Z.DrawVector( " + std::string( p ) + ", " + p + ", 0, 1 );",
          "expecting param 4 (_head_len) as float or int" },
        { "Z.DrawCoordsys( " + std::string( p ) + ", " + p + ", \"0\", 1, 2 );",
          "expecting param 2 (_radius) as float or int" },
        { "Z.ShowTexture( 5, " + std::string( p ) + ", " + p + " );",
          "Expecting param 0 (texture) as zon::Texture2DObject" },
    };
    m_wrap.color( { 1, 1, 1, 1 } );
    // The log is emptied once before the loop, so the check after it covers the refused calls
    // together.
    TakeLog();
    for ( const auto& c : cases )
    {
        ExpectErrorStops( c.call, c.message );
        // Checked after each case, so a call that changed the colour before failing is named in
        // the message.
        EXPECT_EQ( QuadColour(), ( std::vector<float>{ 1, 1, 1, 1 } ) ) << c.call;
    }
    EXPECT_TRUE( Calls( "Draw" ).empty() );
}

} // namespace

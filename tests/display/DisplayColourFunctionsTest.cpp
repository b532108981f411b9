// RGB to HSV and back through the script table Z, and the render-state name conversion.

#include "DisplayScriptFixture.h"

#include <string>
#include <vector>

namespace
{

using DisplayColourFunctionsTest = DisplayScriptFixture;

// One script expression and the four components it should evaluate to.
struct Conversion_s
{
    const char* call;
    std::vector<float> expected;
};

// The size assertion guards the indexing below. It leaves only this function, so the caller's loop
// goes on with its next case.
void ExpectVector4( const std::vector<float>& actual, const std::vector<float>& expected, const char* call )
{
    ASSERT_EQ( actual.size(), 4u ) << call;
    for ( int i = 0; i < 4; ++i )
        EXPECT_FLOAT_EQ( actual[i], expected[i] ) << call << " component " << i;
}

// Hue is a sixth of a turn per sector: blue is 4 / 6. For (1, 0, 0.5) the sector value is (0 -
// 0.5) / 1 = -0.5, or -0.08333 of a turn, and adding 1 gives 0.91667. Greys and black get hue 0
// and saturation 0, and alpha passes through.
TEST_F( DisplayColourFunctionsTest, RgbToHsvGivesHueInTurns )
{
    const Conversion_s cases[] = {
        { "Z.RGBtoHSV( vector4( 1, 0, 0, 1 ) )", { 0, 1, 1, 1 } },
        { "Z.RGBtoHSV( vector4( 0, 0, 1, 0.5 ) )", { 0.6666667f, 1, 1, 0.5f } },
        { "Z.RGBtoHSV( vector4( 0.5, 0.5, 0.5, 1 ) )", { 0, 0, 0.5f, 1 } },
        { "Z.RGBtoHSV( vector4( 0, 0, 0, 0.3 ) )", { 0, 0, 0, 0.3f } },
        { "Z.RGBtoHSV( vector4( 1, 0, 1, 1 ) )", { 0.8333334f, 1, 1, 1 } },
        // Red wins a tie with green; a negative sector wraps to the end of the turn.
        { "Z.RGBtoHSV( vector4( 1, 1, 0, 1 ) )", { 0.16666667f, 1, 1, 1 } },
        { "Z.RGBtoHSV( vector4( 1, 0, 0.5, 1 ) )", { 0.9166667f, 1, 1, 1 } },
        { "Z.RGBtoHSV( vector4( 0.5, 1, 0.5, 1 ) )", { 0.33333334f, 0.5f, 1, 1 } },
    };
    for ( const Conversion_s& c : cases )
        ExpectVector4( Floats( Evaluate( c.call ) ), c.expected, c.call );
}

// Hue 0.25 is 1.5 sectors, so sector 1 with fraction 0.5: red is 0.8 * (1 - 0.5 * 0.5) = 0.6 and
// blue is 0.8 * (1 - 0.5) = 0.4. Hue -0.1 is not wrapped; -0.6 lies 0.4 above its floor, which
// gives blue 1 - 0.4 = 0.6 in the last sector.
TEST_F( DisplayColourFunctionsTest, HsvToRgbPicksTheSectorFromTheHueAsGiven )
{
    const Conversion_s cases[] = {
        { "Z.HSVtoRGB( vector4( 0, 1, 1, 1 ) )", { 1, 0, 0, 1 } },
        { "Z.HSVtoRGB( vector4( 0.5, 1, 1, 1 ) )", { 0, 1, 1, 1 } },
        { "Z.HSVtoRGB( vector4( 0.25, 0.5, 0.8, 0.7 ) )", { 0.6f, 0.8f, 0.4f, 0.7f } },
        { "Z.HSVtoRGB( vector4( 0.3, 0, 0.4, 0.2 ) )", { 0.4f, 0.4f, 0.4f, 0.2f } },
        // Hue 1 and hues outside 0..1 take the last sector: magenta, not red.
        { "Z.HSVtoRGB( vector4( 1, 1, 1, 1 ) )", { 1, 0, 1, 1 } },
        { "Z.HSVtoRGB( vector4( -0.1, 1, 1, 1 ) )", { 1, 0, 0.6f, 1 } },
        { "Z.HSVtoRGB( vector4( 1.0e20, 1, 1, 1 ) )", { 1, 0, 1, 1 } },
    };
    for ( const Conversion_s& c : cases )
        ExpectVector4( Floats( Evaluate( c.call ) ), c.expected, c.call );
}

TEST_F( DisplayColourFunctionsTest, ConversionsMakeNewObjectsAndRefuseOtherArguments )
{
    // Script variables refer to vector4 objects, so writing into the result would alter c if the
    // conversion had returned its argument.
    EXPECT_EQ( RunScript( "global c = vector4( 0, 0, 1, 1 ); global h = Z.RGBtoHSV( c ); h[0] = 5;" ), "" );
    EXPECT_EQ( Floats( Global( "c" ) ), ( std::vector<float>{ 0, 0, 1, 1 } ) );
    ExpectErrorStops( "Z.RGBtoHSV( vector3( 1, 0, 0 ) );", "expecting param 0 (rgba) as vector4" );
    ExpectErrorStops( "Z.HSVtoRGB();", "expecting param 0 (hsva) as vector4" );
}

TEST_F( DisplayColourFunctionsTest, StringToEnumGivesTheRenderLayersCode )
{
    EXPECT_EQ( Evaluate( "Z.StringToEnum( \"SRC_ALPHA\" )" ).GetInt(), 4 );
    // An unknown name gives 0 and no error; an argument that is not a string stops the script.
    EXPECT_EQ( Evaluate( "Z.StringToEnum( \"no such state\" )" ).GetInt(), 0 );
    ExpectErrorStops( "Z.StringToEnum( 4 );", "expecting param 0 (name) as string" );
}

} // namespace

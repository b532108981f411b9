// The render-state functions of the script table Z on the recording null device: what each
// sets in the wrapper, their argument rules, and that a refused call changes nothing.

#include "DisplayScriptFixture.h"
#include "render/zon/Caps.h"

#include <string>
#include <vector>

namespace
{

// Reads the wrapper's state as plain int vectors, so a whole group of settings is compared in one
// expectation and a failure prints all its values.
class DisplayStateFunctionsTest : public DisplayScriptFixture
{
protected:
    bool BitSet( int cap )
    {
        // The shift binds tighter than the &, so this moves the capability's bit down to bit 0 and
        // then masks it.
        return ( m_wrap.currentEnableWord() >> zon::GlWrap::translate_to_bit( cap ) & 1 ) != 0;
    }
    std::vector<int> BlendFactors() const
    {
        // The order is source then destination for colour, then the same for alpha; the expected
        // lists below follow it.
        const kel::BlendStateDesc_c& blend = m_wrap.m_blendDesc;
        return { blend.srcColour, blend.destColour, blend.srcAlpha, blend.destAlpha };
    }
    std::vector<int> BlendEquations() const
    {
        return { m_wrap.m_blendDesc.colourFunction, m_wrap.m_blendDesc.alphaFunction };
    }
    static std::vector<int> FontFactors()
    {
        // The font factors live in a global and not in the wrapper. They are listed in the same
        // order as BlendFactors.
        const lumo2d::FontBlendMode_s& mode = lumo2d::g_fontBlendMode;
        return { mode.srcColour, mode.destColour, mode.srcAlpha, mode.destAlpha };
    }
};

TEST_F( DisplayStateFunctionsTest, DepthMaskWritesOnlyForANonZeroInt )
{
    // The type decides before the value does: 7 switches writing on, while 1.0, the string "1",
    // null and a missing argument switch it off without an error.
    const struct
    {
        const char* call;
        bool on;
    } cases[] = {
        { "Z.DepthMask( 1 );", true },      { "Z.DepthMask( 7 );", true }, { "Z.DepthMask( 0 );", false },
        { "Z.DepthMask( 1.0 );", false },   { "Z.DepthMask();", false },   { "Z.DepthMask( null );", false },
        { "Z.DepthMask( \"1\" );", false },
    };
    for ( const auto& c : cases )
    {
        // Starts from the opposite setting, so a call that does nothing fails the case.
        m_wrap.depthMask( !c.on );
        EXPECT_EQ( RunScript( c.call ), "" ) << c.call;
        EXPECT_EQ( m_wrap.m_depthStencilDesc.depthWriteEnabled, c.on ) << c.call;
    }
}

TEST_F( DisplayStateFunctionsTest, BlendFunctionsSetFactorsEquationsAndColour )
{
    // Two names serve colour and alpha alike: ONE is 1 and ONE_MINUS_SRC_ALPHA is 5, giving 1, 5,
    // 1, 5.
    EXPECT_EQ( RunScript( "Z.BlendFunc( \"ONE\", \"ONE_MINUS_SRC_ALPHA\" );" ), "" );
    EXPECT_EQ( BlendFactors(), ( std::vector<int>{ 1, 5, 1, 5 } ) );
    // Ints in the alpha places count as not given, so alpha again takes the colour factors: 4, 1,
    // 4, 1.
    EXPECT_EQ( RunScript( "Z.BlendFunc( \"SRC_ALPHA\", \"ONE\", 0, 0 );" ), "" );
    EXPECT_EQ( BlendFactors(), ( std::vector<int>{ 4, 1, 4, 1 } ) );

    // A single name sets both equations, and so does a name followed by the int 0 below.
    EXPECT_EQ( RunScript( "Z.BlendEquation( \"FUNC_REVERSE_SUBTRACT\" );" ), "" );
    EXPECT_EQ( BlendEquations(), ( std::vector<int>{ 2, 2 } ) );
    EXPECT_EQ( RunScript( "Z.BlendEquation( \"MAX\", 0 );" ), "" );
    EXPECT_EQ( BlendEquations(), ( std::vector<int>{ 4, 4 } ) );
    // NONE names no equation; the devices draw it as add.
    EXPECT_EQ( RunScript( "Z.BlendEquation( \"NONE\" );" ), "" );
    EXPECT_EQ( BlendEquations(), ( std::vector<int>{ -1, -1 } ) );

    // Flushed first so that the null m_blendState below can be put down to Z.BlendColor: a new
    // constant colour has to drop the state object, or the next draw would keep the old one.
    m_wrap.flushState();
    EXPECT_EQ( RunScript( "Z.BlendColor( vector4( 0.25, 0.5, 0.75, 1 ) );" ), "" );
    EXPECT_EQ( m_wrap.m_blendState, nullptr );
    EXPECT_TRUE( m_wrap.m_blendDesc.constantColour == kel::Colour_c( 0.25f, 0.5f, 0.75f, 1.0f ) );
}

TEST_F( DisplayStateFunctionsTest, RefusedCallsReportAndChangeNothing )
{
    // Gives the state known values, which the loop compares as literals: factors 1, 0, 1, 0, both
    // equations 0 and a white quad.
    RunScript( "Z.BlendFunc( \"ONE\", \"ZERO\" ); Z.BlendEquation( \"FUNC_ADD\" ); Z.Color( 1, 1, 1, 1 );" );
    const struct
    {
        const char* call;
        // Count and type are refused separately. Three arguments to Z.BlendFunc fail on their
        // number even though the third is a 0 that the four-argument form accepts. Unlike there, a
        // fourth argument to Z.FontBlendFunc has to be a string.
        const char* message;
    } cases[] = {
        { "Z.BlendEquation();", "expecting 1 or 2 params" },
        { "Z.BlendEquation( \"MAX\", 0, 0 );", "expecting 1 or 2 params" },
        { "Z.BlendEquation( 4 );", "expecting param 0 (name) as string" },
        { "Z.BlendFunc( \"SRC_ALPHA\" );", "expecting 2 or 4 params" },
        { "Z.BlendFunc( \"SRC_ALPHA\", \"ONE\", 0 );", "expecting 2 or 4 params" },
        { "Z.BlendFunc( \"SRC_ALPHA\", 1 );", "expecting param 1 (dst) as string" },
        { "Z.BlendColor( vector3( 1, 1, 1 ) );", "expecting param 0 (colour) as vector4" },
        { "Z.FontBlendFunc( \"ONE\" );", "Z.FontBlendFunc: expected 0 or 2 or 4 parameters" },
        { "Z.FontBlendFunc( \"ONE\", \"ONE\", \"ONE\" );",
          "Z.FontBlendFunc: expected 0 or 2 or 4 parameters" },
        { "Z.FontBlendFunc( \"ONE\", \"ONE\", \"ONE\", 1 );", "expecting param 3 (dstAlpha) as string" },
        { "Z.AlphaFunc( \"GREATER\", \"half\" );", "expecting param 1 (value) as float or int" },
        { "Z.AlphaFunc( \"GREATER\" );", "expecting param 1 (value) as float or int" },
        { "Z.Color( 0, 0, \"blue\", 1 );", "expecting param 2 (z) as float or int" },
        { "Z.Color( 0, 0, 0 );", "expecting param 3 (w) as float or int" },
        { "Z.Enable( 258 );", "expecting param 0 (name) as string" },
        { "Z.DepthFunc();", "expecting param 0 (name) as string" },
    };
    // State that the script line above did not set is recorded instead, as copies, so the
    // comparison does not depend on its starting values.
    const std::vector<int> fontFactors = FontFactors();
    const uint32_t enableWord = m_wrap.currentEnableWord();
    const int depthCompare = m_wrap.m_depthStencilDesc.depthCompare;
    const kel::Colour_c constantColour = m_wrap.m_blendDesc.constantColour;
    for ( const auto& c : cases )
    {
        ExpectErrorStops( c.call, c.message );
        // Every group is checked after every call, because a call may fail on a later argument:
        // Z.BlendFunc( "SRC_ALPHA", 1 ) has a valid source factor, which must not be stored before
        // the second argument is refused.
        EXPECT_EQ( BlendFactors(), ( std::vector<int>{ 1, 0, 1, 0 } ) ) << c.call;
        EXPECT_EQ( BlendEquations(), ( std::vector<int>{ 0, 0 } ) ) << c.call;
        EXPECT_TRUE( m_wrap.m_blendDesc.constantColour == constantColour ) << c.call;
        EXPECT_EQ( FontFactors(), fontFactors ) << c.call;
        EXPECT_EQ( QuadColour(), ( std::vector<float>{ 1, 1, 1, 1 } ) ) << c.call;
        EXPECT_EQ( m_wrap.currentEnableWord(), enableWord ) << c.call;
        EXPECT_EQ( m_wrap.m_depthStencilDesc.depthCompare, depthCompare ) << c.call;
    }
}

TEST_F( DisplayStateFunctionsTest, FontBlendFuncFillsTheFactorsNotPassed )
{
    // The defaults are 4, 5, 0, 1. Two names replace only the colour pair, so ONE and DST_COLOR
    // give 1, 7, 0, 1; Z.BlendFunc would repeat them for alpha instead.
    const struct
    {
        const char* call;
        std::vector<int> factors;
    } cases[] = {
        { "Z.FontBlendFunc( \"ONE\", \"ONE\", \"ONE\", \"ONE\" );", { 1, 1, 1, 1 } },
        { "Z.FontBlendFunc();", { 4, 5, 0, 1 } },
        { "Z.FontBlendFunc( \"ONE\", \"DST_COLOR\" );", { 1, 7, 0, 1 } },
        { "Z.FontBlendFunc( \"ZERO\", \"SRC_COLOR\", \"DST_ALPHA\", \"ONE_MINUS_DST_ALPHA\" );",
          { 0, 2, 9, 10 } },
    };
    // The order matters: the first case sets all four factors to 1, so the call without arguments
    // has to write the defaults and cannot pass by leaving things alone.
    for ( const auto& c : cases )
    {
        EXPECT_EQ( RunScript( c.call ), "" ) << c.call;
        EXPECT_EQ( FontFactors(), c.factors ) << c.call;
    }
}

TEST_F( DisplayStateFunctionsTest, EnableRecordsTheBitAndSwitchesTheCapabilitiesTheWrapperKeeps )
{
    // Switched off through the wrapper first, so the bits found set below come from the script.
    m_wrap.disable( zon::BLEND );
    m_wrap.disable( zon::DEPTH_TEST );
    m_wrap.disable( zon::ALPHA_TEST );
    EXPECT_EQ( RunScript( "Z.Enable( \"BLEND\" ); Z.Enable( \"DEPTH_TEST\" ); Z.Enable( \"ALPHA_TEST\" );" ),
               "" );
    EXPECT_TRUE( BitSet( zon::BLEND ) && BitSet( zon::DEPTH_TEST ) && BitSet( zon::ALPHA_TEST ) );
    // Blending and depth testing are also fields of the state descriptions, which must agree with
    // the enable word. The alpha test is checked by its bit alone.
    EXPECT_TRUE( m_wrap.m_blendDesc.blendEnabled );
    EXPECT_TRUE( m_wrap.m_depthStencilDesc.depthTestEnabled );

    EXPECT_EQ( RunScript( "Z.Disable( \"DEPTH_TEST\" ); Z.Disable( \"ALPHA_TEST\" );" ), "" );
    EXPECT_FALSE( BitSet( zon::DEPTH_TEST ) || BitSet( zon::ALPHA_TEST ) );
    EXPECT_FALSE( m_wrap.m_depthStencilDesc.depthTestEnabled );
    // Blending was not named in the Disable calls, so it has to stay on.
    EXPECT_TRUE( m_wrap.m_blendDesc.blendEnabled );

    // An unknown name gives 0, whose bit belongs to no capability.
    m_wrap.currentEnableWord() &= ~1u;
    EXPECT_EQ( RunScript( "Z.Enable( \"no such capability\" );" ), "" );
    // Bit 0 was cleared just above, so finding it set shows that the unknown name was recorded
    // there and raised no error.
    EXPECT_EQ( m_wrap.currentEnableWord() & 1u, 1u );
}

TEST_F( DisplayStateFunctionsTest, ResetStatesSwitchesBlendingAndTestsOffAndAddsAgain )
{
    // Switches on what Z.ResetStates has to switch off, and picks an equation other than add so
    // that its return to 0 can be seen.
    RunScript( "Z.Enable( \"TEXTURE_2D\" ); Z.Enable( \"BLEND\" ); Z.Enable( \"DEPTH_TEST\" );"
               "Z.Enable( \"ALPHA_TEST\" ); Z.BlendEquation( \"MIN\" );" );
    // These two capabilities are set by number, directly in the enable word, so no description
    // field changes with them.
    m_wrap.currentEnableWord() |=
        1u << zon::GlWrap::translate_to_bit( 260 ) | 1u << zon::GlWrap::translate_to_bit( 265 );
    // As with the blend colour, the flush comes first so that the null m_blendState at the end is
    // the work of the reset.
    m_wrap.flushState();
    EXPECT_EQ( RunScript( "Z.ResetStates();" ), "" );
    // The casts give all elements of the braced list one type; a mix of enumerators and ints would
    // not compile here.
    for ( int cap : { int( zon::TEXTURE_2D ), int( zon::BLEND ), int( zon::ALPHA_TEST ), 260, 265,
                      int( zon::DEPTH_TEST ) } )
        EXPECT_FALSE( BitSet( cap ) ) << cap;
    EXPECT_FALSE( m_wrap.m_blendDesc.blendEnabled );
    EXPECT_FALSE( m_wrap.m_depthStencilDesc.depthTestEnabled );
    EXPECT_EQ( BlendEquations(), ( std::vector<int>{ 0, 0 } ) );
    EXPECT_EQ( m_wrap.m_blendState, nullptr );
}

TEST_F( DisplayStateFunctionsTest, MasksDepthFunctionAndColourReachTheWrapper )
{
    // The mask 5 has bits 0 and 2 set, for the first and third arguments. So 0.5 counts as on
    // here, while Z.DepthMask treats a float as off, and null counts as off.
    EXPECT_EQ( RunScript( "Z.ColorMask( 1, 0, 0.5, null );" ), "" );
    EXPECT_EQ( m_wrap.m_blendDesc.writeMask, 5u );

    // Sets the function that the script then asks for again, and flushes so that there is a state
    // object to keep.
    m_wrap.depthFunc( zon::LESS );
    m_wrap.flushState();
    EXPECT_EQ( RunScript( "Z.DepthFunc( \"LESS\" );" ), "" );
    EXPECT_NE( m_wrap.m_depthStencilState, nullptr ) << "the same function keeps the state object";
    // A different function changes the description, so the state object has to go and be built
    // again at a later flush.
    EXPECT_EQ( RunScript( "Z.DepthFunc( \"GEQUAL\" );" ), "" );
    EXPECT_EQ( m_wrap.m_depthStencilDesc.depthCompare, zon::GEQUAL );
    EXPECT_EQ( m_wrap.m_depthStencilState, nullptr );

    EXPECT_EQ( RunScript( "Z.Color( 1, 0.5, 0, 0.25 );" ), "" );
    EXPECT_EQ( QuadColour(), ( std::vector<float>{ 1, 0.5f, 0, 0.25f } ) );
    // These calls are checked here for running without an error; no state is compared after them.
    EXPECT_EQ( RunScript( "Z.AlphaFunc( \"GREATER\", 0.5 ); Z.ZCullLimit( 1, 2 ); Z.ZCullControl();"
                          "Z.DefaultShaderBegin(); Z.DefaultShaderEnd();" ),
               "" );
}

} // namespace

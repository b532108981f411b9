// The HDR parameter record and its script functions.

#include "host/HDRParams.h"
#include "render/glutils/HDR.h"
#include "render/zon/GlWrap.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/support/CachedGlobalGmKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>

namespace
{

// Tests the global record g_hdr_params, the script functions that read and edit it, and the
// hand-over of its values to the glutils::HDR object. HDRParamsTest runs scripts with no such
// object, so there the record alone can change; HDRParamsObjectTest adds one with InitHDR and
// reads the results back through its getters. The record and the current GlWrap are globals shared
// by the tests, so the fixture sets both up before each test and puts them back after it.
bool SameRecord( const HDRParams& a, const HDRParams& b )
{
    // Comparing tuples compares the fields by value, so padding bytes cannot matter. A field added
    // to HDRParams has to be listed here too, or a change to it goes unnoticed.
    const auto fields = []( const HDRParams& p )
    {
        return std::tuple( p.exposure, p.white_level, p.before, p.glare_level, p.glare_threshold,
                           p.glare_radius_r, p.glare_radius_g, p.glare_radius_b, p.glare_sum_power,
                           p.glare_enable, p.glare_only, p.glare_tex_size, p.glare_tex_mip, p.dither, p.gamma,
                           p.preexpose, p.enabled );
    };
    return fields( a ) == fields( b );
}

class HDRParamsTest : public ::testing::Test, public ScriptRunner
{
protected:
    HDRParamsTest()
    {
        gmBindStandardLibraries( &m_machine );
        lumo2d::RegisterHDRGm( &m_machine );
        g_hdr_params = HDRParams{};
        // m_wrap lives only as long as the fixture, so the previous context is kept for the
        // destructor to restore.
        m_savedWrap = std::exchange( zon::GlWrap::_context, &m_wrap );
        // Recognisable numbers, so that a test can tell whether a call replaced the viewport.
        m_wrap.viewport( 3, 4, 50, 60 );
    }
    // The body runs before members and bases are destroyed: the context stops pointing at m_wrap
    // while m_wrap still exists, and the key cache is emptied while m_machine does.
    ~HDRParamsTest() override
    {
        zon::GlWrap::_context = m_savedWrap;
        cached_global_gm_keys::Clear();
        g_hdr_params = HDRParams{};
    }

    zon::GlWrap m_wrap;
    zon::GlWrap* m_savedWrap = nullptr;
};

TEST_F( HDRParamsTest, StartsWithTheDocumentedValues )
{
    EXPECT_FLOAT_EQ( g_hdr_params.exposure, 0.63f );
    EXPECT_FLOAT_EQ( g_hdr_params.white_level, 2.125f );
    EXPECT_FLOAT_EQ( g_hdr_params.glare_radius_g, 2.7f );
    EXPECT_EQ( g_hdr_params.glare_tex_size, 8 );
    EXPECT_EQ( g_hdr_params.glare_tex_mip, 6 );
    // The bits are compared because EXPECT_FLOAT_EQ lets values differ by 4 ULPs: it would also
    // accept the float nearest 1/255, 0x3B808081, which is two steps below this one.
    uint32_t ditherBits = 0;
    std::memcpy( &ditherBits, &g_hdr_params.dither, 4 );
    EXPECT_EQ( ditherBits, 0x3B808083u );
    EXPECT_TRUE( g_hdr_params.enabled );
    // Addresses are compared, not values: both functions hand out pointers into the live record,
    // and these stay valid when the record is assigned anew.
    EXPECT_EQ( lumo2d::HDRenabled(), &g_hdr_params.enabled );
    EXPECT_EQ( lumo2d::HDRpreexpose(), &g_hdr_params.preexpose );
}

TEST_F( HDRParamsTest, WithoutAnObjectBeginAndEndChangeNothing )
{
    ASSERT_EQ( lumo2d::GetHDR(), nullptr );
    EXPECT_EQ( RunScript( "Z.HDRBegin(); Z.HDREnd();" ), "" );
    EXPECT_EQ( m_wrap.m_viewport.x, 3 );
    EXPECT_EQ( m_wrap.m_viewport.width, 50 );
    EXPECT_TRUE( SameRecord( g_hdr_params, HDRParams{} ) );
}

TEST_F( HDRParamsTest, SetParamsCopiesOnlyTheKeysGiven )
{
    // The script passes an int, which the float field takes as 1.0; the fields not named keep
    // their defaults.
    EXPECT_EQ( RunScript( "Z.HDRSetParams( { exposure = 1 } );" ), "" );
    HDRParams expected;
    expected.exposure = 1.0f;
    EXPECT_TRUE( SameRecord( g_hdr_params, expected ) );

    // Null is accepted without an error and changes nothing, unlike the other arguments that are
    // not tables.
    EXPECT_EQ( RunScript( "Z.HDRSetParams( null );" ), "" );
    EXPECT_TRUE( SameRecord( g_hdr_params, expected ) );
}

TEST_F( HDRParamsTest, SetParamsReadsEachKindOfKey )
{
    // Each key gets a value whose type tests a conversion. Floats given to int fields are cut
    // toward zero, so 5.9 gives 5 and -2.7 gives -2, where rounding down would give -3. The bool
    // fields given 0 and 0.0 end false, while 0.5 leaves enabled true, so it is not cut to 0
    // first.
    EXPECT_EQ( RunScript( "Z.HDRSetParams( { white_level = 3.5, glare_radius_b = 2, gamma = \"x\", "
                          "before = 1, glare_enable = 0, glare_only = 0.0, preexpose = \"s\", "
                          "enabled = 0.5, glare_tex_size = 5.9, glare_tex_mip = -2.7 } );" ),
               "" );
    EXPECT_FLOAT_EQ( g_hdr_params.white_level, 3.5f );
    EXPECT_FLOAT_EQ( g_hdr_params.glare_radius_b, 2.0f );
    EXPECT_FLOAT_EQ( g_hdr_params.gamma, 1.0f ); // a string leaves a float field
    EXPECT_TRUE( g_hdr_params.before );
    EXPECT_FALSE( g_hdr_params.glare_enable );
    EXPECT_FALSE( g_hdr_params.glare_only );
    EXPECT_TRUE( g_hdr_params.preexpose );
    EXPECT_TRUE( g_hdr_params.enabled );
    EXPECT_EQ( g_hdr_params.glare_tex_size, 5 );
    EXPECT_EQ( g_hdr_params.glare_tex_mip, -2 );

    // Ints stay; strings and huge floats leave or saturate the int fields.
    EXPECT_EQ( RunScript( "Z.HDRSetParams( { glare_tex_size = 9, glare_tex_mip = \"7\" } );" ), "" );
    EXPECT_EQ( g_hdr_params.glare_tex_size, 9 );
    // Still the -2 from the first call: the record carries over between the scripts of one test.
    EXPECT_EQ( g_hdr_params.glare_tex_mip, -2 );
    // Converting a float beyond the int range is undefined in C++, so the value has to be limited
    // first; 1.0e20 ends at the largest int.
    EXPECT_EQ( RunScript( "Z.HDRSetParams( { glare_tex_size = 1.0e20 } );" ), "" );
    EXPECT_EQ( g_hdr_params.glare_tex_size, 2147483647 );
}

TEST_F( HDRParamsTest, NonTableAndNonLayoutArgumentsAreRefused )
{
    // Each entry is pasted into the call as script source, hence the inner quotes for a string. A
    // successful run returns an empty text, in which the message is not found, so wrongly
    // accepting an argument fails the test.
    for ( const char* argument : { "3", "2.5", "\"table\"", "function() {}" } )
    {
        EXPECT_NE( RunScript( std::string( "Z.HDRSetParams( " ) + argument + " );" )
                       .find( "expecting param 0 (params) as table" ),
                   std::string::npos )
            << argument;
        EXPECT_NE( RunScript( std::string( "Z.HDRSliders( " ) + argument + " );" )
                       .find( "Expecting param 0 (layout) as SIMGUI::GM_Layout" ),
                   std::string::npos )
            << argument;
    }
    // A plain table suits HDRSetParams but is no layout; its enabled = 0 must not reach the record
    // either.
    EXPECT_NE( RunScript( "Z.HDRSliders( { enabled = 0 } );" ).find( "as SIMGUI::GM_Layout" ), std::string::npos );
    EXPECT_TRUE( SameRecord( g_hdr_params, HDRParams{} ) );
}

TEST_F( HDRParamsTest, ParamsStringIsAlwaysEmpty )
{
    // The first entry makes a call with no argument at all; the others show that an extra argument
    // is neither refused nor used.
    for ( const char* argument : { "", "2", "\"x\"" } )
    {
        const gmVariable value = Evaluate( std::string( "Z.HDRGetParamsString(" ) + argument + ")" );
        ASSERT_EQ( value.m_type, GM_STRING ) << argument;
        EXPECT_STREQ( value.GetCStringSafe(), "" ) << argument;
    }
}

} // namespace

namespace
{

// The object made without an application takes its own default frame size (1920 x 1080).
class HDRParamsObjectTest : public HDRParamsTest
{
protected:
    // The base constructor has already reset the record and made m_wrap current when the object is
    // created. Destruction runs in reverse, so CleanupHDR still finds m_wrap as the context.
    HDRParamsObjectTest() { lumo2d::InitHDR(); }
    ~HDRParamsObjectTest() override { lumo2d::CleanupHDR(); }
};

TEST_F( HDRParamsObjectTest, SetParamsReachesTheObjectWithFixedDitherAndGamma )
{
    glutils::HDR* hdr = lumo2d::GetHDR();
    ASSERT_NE( hdr, nullptr );
    EXPECT_EQ( RunScript( "Z.HDRSetParams( { exposure = 2, white_level = 4, glare_threshold = 0.25, "
                          "dither = 0.5, gamma = 3, glare_only = 1, glare_tex_size = 6, "
                          "glare_tex_mip = 2 } );" ),
               "" );
    EXPECT_FLOAT_EQ( hdr->getExposure(), 2.0f );
    EXPECT_FLOAT_EQ( hdr->getWhiteLevel(), 4.0f );
    EXPECT_FLOAT_EQ( hdr->getGlareThreshold(), 0.25f );
    // The script asked for dither 0.5 and gamma 3, yet the object reports its fixed values for
    // both.
    EXPECT_FLOAT_EQ( hdr->getDither(), 0.0039215698f );
    EXPECT_FLOAT_EQ( hdr->getGamma(), 1.0f );
    EXPECT_TRUE( hdr->isGlareOnly() );
    EXPECT_FALSE( hdr->isBlurOn() );
    EXPECT_EQ( hdr->getGlareLevelCount(), 2 );
    // glare_tex_size acts as a power of two, not a pixel count: 6 gives a texture of 64 by 32 for
    // this frame, whose ratio is 1920 / 1080, about 1.78.
    EXPECT_EQ( hdr->getGlareHeight(), 32 );
    EXPECT_EQ( hdr->getGlareWidth(), 64 ); // 16:9 is wider than 1.5
}

TEST_F( HDRParamsObjectTest, OversizedSpreadsAndLevelCountsStayInsideTheArrays )
{
    glutils::HDR* hdr = lumo2d::GetHDR();
    ASSERT_NE( hdr, nullptr );
    EXPECT_EQ( RunScript( "Z.HDRSetParams( { glare_radius_r = 40.0, glare_radius_g = 3, glare_tex_size = 10, "
                          "glare_tex_mip = 1000 } );" ),
               "" );
    EXPECT_EQ( hdr->getGlareLevelCount(), glutils::kMaxGlareLevels );
    // Both sets of weights stop at 15 taps, although one of the radii given is 40.
    EXPECT_EQ( hdr->getGaussianWeights( 0 ).taps, 15 );
    EXPECT_EQ( hdr->getGaussianWeights( 1 ).taps, 15 );
    // The lower end: a negative size and a zero count still leave one level and a height of one
    // pixel.
    EXPECT_EQ( RunScript( "Z.HDRSetParams( { glare_tex_size = -5, glare_tex_mip = 0 } );" ), "" );
    EXPECT_EQ( hdr->getGlareLevelCount(), 1 );
    EXPECT_EQ( hdr->getGlareHeight(), 1 );
}

} // namespace

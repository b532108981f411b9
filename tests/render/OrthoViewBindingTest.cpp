// The script type OrthoView.

#include "render/OrthoViewBinding.h"
#include "render/zon/GlWrap.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{

// Runs scripts against a GL wrapper of its own, which stands in for the global context while a
// test lives. RunScript() returns the log, so an empty string means the script ran without an
// error.
class OrthoViewBindingTest : public ::testing::Test, public ScriptRunner
{
protected:
    OrthoViewBindingTest()
    {
        gmBindStandardLibraries( &m_machine );
        gm_ortho_view_init( m_machine );
        // The context is a global pointer, so the previous one is kept for the destructor to put
        // back. The viewport set next is what views without their own viewport report.
        m_savedWrap = std::exchange( zon::GlWrap::_context, &m_wrap );
        m_wrap.viewport( 0, 0, 1280, 720 );
    }
    // The body runs before the members are destroyed, so the global pointer never refers to a dead
    // m_wrap.
    ~OrthoViewBindingTest() override { zon::GlWrap::_context = m_savedWrap; }

    zon::GlWrap m_wrap;
    zon::GlWrap* m_savedWrap = nullptr;
};

// A view of its own viewport, 1280 × 720 with its true aspect, showing x -10 .. 10.
const std::string kWideView = "global v = Z.NewOrthoView(); v.UseViewport( 0 ); v.SetViewport( 1280, 720 );"
                              "v.SetViewX( 10, vector3( 0, 0, 0 ) );";

} // namespace

TEST_F( OrthoViewBindingTest, EdgesConversionsAndVisibility )
{
    ASSERT_EQ( RunScript( kWideView +
                          "global left = v.Left(); global top = v.Top(); global size = v.GetSize();"
                          "global centre = v.GetCenter(); global width = v.GetWidth();"
                          "global screen = v.WorldToScreen( vector4( 0, 0, 7, 7 ) );"
                          "global world = v.ScreenToWorld( vector3( 640, 0, 0 ) );"
                          "global screen1080 = v.WorldToScreen1080( vector3( 10, -5.625, 0 ) );"
                          "global scaled = v.ScaleWorldToScreen( vector3( 1, 1, 0 ) );"
                          "global inside = v.IsVisible( vector3( 10.5, 0, 0 ), 1 );"
                          "global outside = v.IsVisible( vector3( 12, 0, 0 ), 1.5 );" ),
               "" );
    EXPECT_FLOAT_EQ( GlobalFloat( "left" ), -10.0f );
    // The half height follows from the half width and the aspect: 10 * 720 / 1280 = 5.625, with y
    // pointing up. The full size is therefore 20 by 11.25.
    EXPECT_FLOAT_EQ( GlobalFloat( "top" ), 5.625f );
    EXPECT_EQ( GlobalVector( "size" ), ( std::vector<float>{ 20.0f, 11.25f, 0.0f } ) );
    EXPECT_EQ( GlobalVector( "centre" ), ( std::vector<float>{ 0.0f, 0.0f, 0.0f } ) );
    EXPECT_FLOAT_EQ( GlobalFloat( "width" ), 1280.0f );
    // The world centre lands in the middle of 1280 × 720; the z and w of 7 passed in do not show
    // in the result.
    EXPECT_EQ( GlobalVector( "screen" ), ( std::vector<float>{ 640.0f, 360.0f, 0.0f } ) );
    // Screen y runs downwards from the top edge, so screen y 0 maps to world y +5.625.
    EXPECT_EQ( GlobalVector( "world" ), ( std::vector<float>{ 0.0f, 5.625f, 0.0f } ) );
    // The right edge maps to 1920, while the bottom edge maps to 1016 and not to 1080.
    EXPECT_EQ( GlobalVector( "screen1080" ), ( std::vector<float>{ 1920.0f, 1016.0f, 0.0f } ) );
    // Only the scale applies here, without the offset to the centre: 1280 / 20 = 64 pixels per
    // world unit.
    EXPECT_EQ( GlobalVector( "scaled" ), ( std::vector<float>{ 64.0f, 64.0f, 0.0f } ) );
    // The radius widens the test: 10.5 - 1 = 9.5 lies within the right edge at 10, but 12 - 1.5 =
    // 10.5 does not.
    EXPECT_EQ( GlobalInt( "inside" ), 1 );
    EXPECT_EQ( GlobalInt( "outside" ), 0 );
}

TEST_F( OrthoViewBindingTest, SetViewShowsTheBoxHeightAndNaviOffsetRoundTrips )
{
    // Box and viewport are both 2:1, so the box fits exactly and its corners come back unchanged
    // from GetMin() and GetMax().
    ASSERT_EQ( RunScript( "global v = Z.NewOrthoView(); v.UseViewport( 0 ); v.SetViewport( 0, 0, 100, 50 );"
                          "v.SetView( vector3( 0, 0, 0 ), vector3( 100, 50, 0 ) );"
                          "global low = v.GetMin(); global high = v.GetMax();"
                          "v.SetNaviOffset( vector3( 1, 2, 0.5 ) ); global navi = v.GetNaviOffset();" ),
               "" );
    EXPECT_EQ( GlobalVector( "low" ), ( std::vector<float>{ 0.0f, 0.0f, 0.0f } ) );
    EXPECT_EQ( GlobalVector( "high" ), ( std::vector<float>{ 100.0f, 50.0f, 0.0f } ) );
    EXPECT_EQ( GlobalVector( "navi" ), ( std::vector<float>{ 1.0f, 2.0f, 0.5f } ) );
}

TEST_F( OrthoViewBindingTest, CheckedArgumentsOfTheWrongType )
{
    // Parameters are numbered from 0 and named in the message. Where two arguments are wrong, as
    // in SetViewY( null, null ), the message looked for is the one about the first.
    const struct
    {
        const char* call;
        const char* error;
    } cases[] = {
        { "v.SetViewX( \"wide\", vector3( 0, 0, 0 ) );", "expecting param 0 (_Value0) as float or int" },
        { "v.SetViewY( null, null );", "expecting param 0 (_Value0) as float or int" },
        { "v.SetZnear( vector3( 0, 0, 0 ) );", "expecting param 0 (val) as float or int" },
        { "v.WorldToScreen( 3 );", "expecting param 0 (_Value) as vector3 or vector4" },
        { "v.IsVisible( vector3( 0, 0, 0 ), \"far\" );", "expecting param 1 (_Radius) as float or int" },
        { "v.IsVisible( 1, 1 );", "expecting param 0 (_Pos) as vector3 or vector4" },
    };
    // Each call gets a fresh view from kWideView. The message is searched for within the log, so
    // the text around it may change freely.
    for ( const auto& c : cases )
        EXPECT_NE( RunScript( kWideView + c.call ).find( c.error ), std::string::npos ) << c.call;
}

TEST_F( OrthoViewBindingTest, AMethodOnAnotherObjectIsRefused )
{
    gmTableObject* methods = m_machine.GetTypeTable( StrongWrapper<lumo2d::OrthoView>::s_type_id );
    // Makes the method a plain global function, so that the script can call it with a table as its
    // this object, which ordinary member lookup on a table would not reach.
    SetGlobal( "Left", methods->Get( &m_machine, "Left" ) );
    const std::string log = RunScript( "local t = table(); t:Left();" );
    // Only the end is compared, since the text before the message depends on where the script was
    // run.
    EXPECT_TRUE( log.ends_with( ": Expecting param (pointer) as lumo2d::OrthoView\n" ) ) << log;
}

TEST_F( OrthoViewBindingTest, UncheckedVectorsAndFlagsReadNothingElse )
{
    // Unlike the half width, the centre vector is not type-checked: a string there raises no
    // script error and the centre reads as zero. FlipY() takes a 2 and SetScreenViewport() takes
    // integers just as quietly.
    ASSERT_EQ( RunScript( kWideView + "v.SetViewX( 4, \"not a vector\" ); global centre = v.GetCenter();"
                                      "v.FlipY( 2 ); v.SetScreenViewport( 1, 1 );" ),
               "" );
    EXPECT_EQ( GlobalVector( "centre" ), ( std::vector<float>{ 0.0f, 0.0f, 0.0f } ) );
}

TEST_F( OrthoViewBindingTest, PushAndPopSaveAndRestoreTheWrapperViewport )
{
    // This view does not call UseViewport( 0 ), so its width is the wrapper's 1280. Push() also
    // adds an entry to the projection stack, taking its depth from 1 to 2.
    ASSERT_EQ( RunScript( "global v = Z.NewOrthoView(); v.Push(); global inside = v.GetWidth();" ), "" );
    EXPECT_FLOAT_EQ( GlobalFloat( "inside" ), 1280.0f );
    EXPECT_EQ( m_wrap.getStack( zon::PROJECTION ).getDepth(), 2 );
    // Changes the viewport between the two calls, so that the values checked below can only come
    // from Pop() restoring the saved ones.
    m_wrap.viewport( 10, 20, 30, 40 );
    // The script global v outlives the first script, so this pops the same view that was pushed.
    ASSERT_EQ( RunScript( "v.Pop();" ), "" );
    EXPECT_EQ( m_wrap.m_viewport.x, 0 );
    EXPECT_EQ( m_wrap.m_viewport.width, 1280 );
    EXPECT_EQ( m_wrap.getStack( zon::PROJECTION ).getDepth(), 1 );

    // A pop before any push restores the all-zero viewport it has saved.
    ASSERT_EQ( RunScript( "Z.NewOrthoView().Pop();" ), "" );
    EXPECT_EQ( m_wrap.m_viewport.width, 0 );
    EXPECT_EQ( m_wrap.m_viewport.height, 0 );
    // The bottom entry of the projection stack stays, so an unpaired pop does not take the depth
    // below 1.
    EXPECT_EQ( m_wrap.getStack( zon::PROJECTION ).getDepth(), 1 );
}

TEST_F( OrthoViewBindingTest, LiveViewsAreCounted )
{
    // Counts are compared with this starting value because the counter is shared by every view in
    // the process.
    const int before = common::ObjectCounter<lumo2d::OrthoView>::live_count();
    ASSERT_EQ( RunScript( "global v = Z.NewOrthoView();" ), "" );
    EXPECT_EQ( common::ObjectCounter<lumo2d::OrthoView>::live_count(), before + 1 );
    // Zero() lets go of the view at once: the count drops although the script variable v still
    // exists and no garbage collection is requested here.
    ASSERT_EQ( RunScript( "v.Zero();" ), "" );
    EXPECT_EQ( common::ObjectCounter<lumo2d::OrthoView>::live_count(), before );
}

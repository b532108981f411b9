// The script type "Blur": Z.NewBlur makes one, Begin and End take ints or floats, and the
// arguments they refuse end the script thread with nothing changed.

#include "effects/blur/BlurBinding.h"
#include "BlurDeviceFixture.h"
#include "effects/blur/BlurImpl.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

using lumo2d::Blur;

namespace
{

// Runs scripts against one Blur held in the global b and reads the outcome in C++ through
// m_blur->impl(), so the checks do not rest on what the script sees.
class BlurBindingTest : public BlurDeviceFixture, public ScriptRunner
{
protected:
    void SetUp() override
    {
        BlurDeviceFixture::SetUp();
        gmBindStandardLibraries( &m_machine );
        gm_blur_init( &m_machine );
        ASSERT_EQ( RunScript( "global b = Z.NewBlur();" ), "" );
        m_blur = static_cast<Blur*>( Global( "b" ).GetUserSafe( StrongWrapper<Blur>::s_type_id ) );
        ASSERT_NE( m_blur, nullptr );
    }
    void TearDown() override
    {
        // Clearing b and then collecting fully lets the Blur go while the device still stands;
        // m_blur must not be used after this.
        m_machine.GetGlobals()->Set( &m_machine, "b", gmVariable() );
        m_machine.CollectGarbage( true );
        BlurDeviceFixture::TearDown();
    }

    // Borrowed: the script global b keeps the object alive.
    Blur* m_blur = nullptr;
};

TEST_F( BlurBindingTest, BeginAndEndTakeIntsOrFloats )
{
    const lumo2d::BlurImpl& impl = m_blur->impl();
    // The fraction is cut off, not rounded: 360.9 gives 360.
    ASSERT_EQ( RunScript( "b.Begin( 640, 360.9 );" ), "" );
    EXPECT_EQ( impl.GetWidth(), 640 );
    EXPECT_EQ( impl.GetHeight(), 360 );
    EXPECT_TRUE( impl.IsOpen() );
    ASSERT_EQ( RunScript( "b.End( 1 );" ), "" );
    EXPECT_FALSE( impl.IsOpen() );
    // End leaves a scene open on the back buffer, so it is marked closed before the next Begin.
    kel::GfxContext_c::Get()->SetSceneOpen( false );

    ASSERT_EQ( RunScript( "b.Begin( 1.0e20, 1080 ); b.End( 0.5 );" ), "" );
    EXPECT_EQ( impl.GetWidth(), 1920 ); // held to the window
    EXPECT_EQ( impl.GetHeight(), 1080 );
    EXPECT_FALSE( impl.IsOpen() );
}

TEST_F( BlurBindingTest, WrongArgumentsAreRefusedAndChangeNothing )
{
    struct Case
    {
        const char* call;
        const char* message;
    };
    // 0.99 is refused because it would be cut to 0. NaN fails every ordered comparison, so it gets
    // past a check that only asks for "below 1". A missing argument gives the same message as a
    // wrong one, and the last two calls have no Blur before the dot.
    const Case cases[] = {
        { "b.Begin( 0, 360 );", "expecting param 0 (width) as a number of at least 1" },
        { "b.Begin( 0.99, 360 );", "expecting param 0 (width) as a number of at least 1" },
        { "b.Begin( -640, 360 );", "expecting param 0 (width) as a number of at least 1" },
        { "b.Begin( \"640\", 360 );", "expecting param 0 (width) as a number of at least 1" },
        { "b.Begin( 640, 0 );", "expecting param 1 (height) as a number of at least 1" },
        { "b.Begin( 640, 0.0 / 0.0 );", "expecting param 1 (height) as a number of at least 1" },
        { "b.Begin( 640 );", "expecting param 1 (height) as a number of at least 1" },
        { "b.End( \"1\" );", "expecting param 0 (amount) as float or int" },
        { "b.End();", "expecting param 0 (amount) as float or int" },
        { "local f = b.Begin; f( 640, 360 );", "Expecting param (blur) as lumo2d::Blur" },
        { "local f = b.End; f( 1 );", "Expecting param (blur) as lumo2d::Blur" },
    };
    for ( const Case& c : cases )
        ExpectErrorStops( c.call, c.message );
    // One check after the loop covers all the cases, since they share one Blur that never had a
    // valid Begin.
    EXPECT_FALSE( m_blur->impl().IsSetUp() );
    EXPECT_EQ( m_blur->impl().GetWidth(), 0 );
    EXPECT_EQ( CountCalls( "BindFrameBuffer" ) + CountCalls( "Draw" ), 0 );
}

} // namespace

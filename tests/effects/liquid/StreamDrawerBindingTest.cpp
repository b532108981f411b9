// The script type "StreamDrawer": a drawer in the global sd, its stream texture and the no-op
// SetColor through the script methods, and the calls it refuses.

#include "effects/liquid/StreamDrawerBinding.h"
#include "liquid/FluidTest.h"
#include "render/ScriptRenderFixture.h"

#include <string>

using fluidtest::StreamDrawer;

namespace
{

// Each test starts with the same drawer held twice, by m_drawer and by the script global sd, so a
// test can change it through a script and read the result from C++. The global t holds a texture
// to pass in.
class StreamDrawerBindingTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        fluidtest::InitFluidTest( m_machine );
        m_drawer =
            common::StrongHandle<StreamDrawer>( new StreamDrawer( 4, zon::DefaultVramManager::Get() ) );
        SetGlobal( "sd", gmVar_strongwrapper( &m_machine, m_drawer ) );
        ASSERT_EQ(
            RunScript( "global t = Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 8, 4 );" ),
            "" );
    }
    void TearDown() override
    {
        // The steps run in the reverse order of SetUp: the fixture's own handle goes first, then
        // what the drawers share, then the base fixture.
        m_drawer = nullptr;
        StreamDrawer::Shutdown();
        ScriptRenderFixture::TearDown();
    }

    common::StrongHandle<StreamDrawer> m_drawer;
};

TEST_F( StreamDrawerBindingTest, SetStreamTextureKeepsTheTextureAndSetColorTakesAnything )
{
    // The last call passes four arguments of unrelated types and must still run without a script
    // error. Its result goes to r so that the null can be checked.
    ASSERT_EQ( RunScript( "sd.SetStreamTexture( t );"
                          "sd.SetColor();"
                          "sd.SetColor( 0, 0, vector4( 1, 1, 1, 1 ) );"
                          "global r = sd.SetColor( \"red\", null, sd, 99 );" ),
               "" );
    // The raw pointers are compared, so the drawer must hold the very texture object that t wraps.
    EXPECT_EQ( m_drawer->streamTexture().get(),
               Global( "t" ).GetUserSafe( StrongWrapper<zon::Texture2DObject>::s_type_id ) );
    EXPECT_TRUE( Global( "r" ).IsNull() );
}

TEST_F( StreamDrawerBindingTest, AnythingButATextureIsRefusedAndChangesNothing )
{
    // A number, a wrapped object of another type, null and no argument at all must end in the same
    // message. No texture was set before, so an empty handle afterwards shows that none of the
    // four calls stored anything.
    for ( const std::string call : { "sd.SetStreamTexture( 3 );", "sd.SetStreamTexture( sd );",
                                     "sd.SetStreamTexture( null );", "sd.SetStreamTexture();" } )
        ExpectErrorStops( call, "Expecting param 0 (_StreamTexture) as zon::Texture2DObject" );
    EXPECT_FALSE( m_drawer->streamTexture() );
}

TEST_F( StreamDrawerBindingTest, TheConstructorMakesNothingAndAZeroedDrawerIsRefused )
{
    ASSERT_EQ( RunScript( "global made = Z.NewStreamDrawer();" ), "" );
    EXPECT_TRUE( Global( "made" ).IsNull() );
    // Zero empties the script object but leaves the global in place. Even the valid texture t is
    // then refused, because the message is about the drawer pointer and not about param 0.
    ASSERT_EQ( RunScript( "sd.Zero();" ), "" );
    for ( const std::string call : { "sd.SetStreamTexture( t );", "sd.SetColor( 1 );" } )
        ExpectErrorStops( call, "Expecting param (pointer) as fluidtest::StreamDrawer" );
}

} // namespace

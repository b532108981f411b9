// The script type FluidDrawer over a drawer on the recording null device: its method table, the
// values its setters store, the textures its getters share and the arguments it refuses.

#include "liquid/drawers/FluidDrawerBinding.h"
#include "liquid/FluidTest.h"
#include "render/ScriptRenderFixture.h"
#include "script/libs/gmVector4.h"

#include <iterator>
#include <string>

using fluidtest::FluidDrawer;

namespace
{

// Sets up one drawer seen from two sides: scripts reach it as the global fd, and the tests read
// the same object through m_drawer to compare what a script call really changed.
class FluidDrawerBindingTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        // The script types must be registered before the drawer is wrapped below, as the wrapper
        // needs the type's id.
        fluidtest::InitFluidTest( m_machine );
        m_drawer = common::StrongHandle<FluidDrawer>(
            new FluidDrawer( 16, 2000.0f, 1000.0f, 512, 256, zon::DefaultVramManager::Get() ) );
        // The script object holds a reference of its own next to m_drawer.
        SetGlobal( "fd", gmVar_strongwrapper( &m_machine, m_drawer ) );
    }
    void TearDown() override
    {
        // The order matters. The global is cleared and a full collection forced so that the script
        // object gives up its reference; then the last handle goes, then the shared resources, and
        // the base class comes down last. A drawer still held by the machine would outlive the
        // things it was built on.
        SetGlobal( "fd", gmVariable() );
        m_machine.CollectGarbage( true );
        m_drawer = nullptr;
        FluidDrawer::Shutdown();
        ScriptRenderFixture::TearDown();
    }

    // The four floats of a vector4 global.
    std::vector<float> GlobalVector4( const char* name )
    {
        // Gives null for a value of any other type, so a getter that returned the wrong thing is
        // reported by name and the empty result then fails the caller's comparison instead of
        // crashing.
        const gmUserObject* object = Global( name ).GetUserObjectSafe( GM_VECTOR4 );
        EXPECT_NE( object, nullptr ) << name;
        if ( object == nullptr )
            return {};
        const float* v = static_cast<const float*>( object->m_user );
        return { v[0], v[1], v[2], v[3] };
    }

    // The texture a script object holds, or null.
    zon::Texture2DObject* GlobalTexture( const char* name )
    {
        return static_cast<zon::Texture2DObject*>(
            Global( name ).GetUserSafe( StrongWrapper<zon::Texture2DObject>::s_type_id ) );
    }

    common::StrongHandle<FluidDrawer> m_drawer;
};

// The names are compared by position, so moving a method within the table fails as surely as
// renaming or dropping one.
TEST_F( FluidDrawerBindingTest, MethodTableAndConstructor )
{
    const char* const expected[] = {
        "Zero",         "Equal",         "IsStrongWrapper", "GetRefCount",         "SetColor",
        "GetColor",     "SetThickness",  "SetHazeParam",    "AddDistortionEffect", "GetResampleTex",
        "GetStreamTex", "GetTooningTex", "GetFinalTex",     "ClearOffscreen",      "SetFinalShaderType",
    };
    using Wrapper = StrongWrapper<FluidDrawer>;
    // Stops the test on a different size, since the loop runs to the table's count and would read
    // past the end of the expected names.
    ASSERT_EQ( Wrapper::s_num_functions, int( std::size( expected ) ) );
    for ( int i = 0; i < Wrapper::s_num_functions; ++i )
        EXPECT_STREQ( Wrapper::s_type_functions[i].m_name, expected[i] ) << i;
    EXPECT_STREQ( m_machine.GetTypeName( Wrapper::s_type_id ), "FluidDrawer" );
    // The constructor can be called from a script, but without arguments it yields null and no
    // drawer.
    EXPECT_TRUE( Evaluate( "Z.NewFluidDrawer()" ).IsNull() );
}

// The colours form a table of 3 rows by 4. The script writes the first cell, the last one and one
// in between, and also reads (1, 1), which was never set and must still be zero.
TEST_F( FluidDrawerBindingTest, SettersStoreWhatTheDrawerUses )
{
    ASSERT_EQ( RunScript( "fd.SetColor( 0, 0, vector4( 1, 2, 3, 4 ) );"
                          "fd.SetColor( 2, 3, vector4( 5, 6, 7, 8 ) );"
                          "fd.SetColor( 1, 2, vector4( -1, 0.5, 0, 1 ) );"
                          "global c0 = fd.GetColor( 0, 0 ); global c1 = fd.GetColor( 2, 3 );"
                          "global c2 = fd.GetColor( 1, 2 ); global c3 = fd.GetColor( 1, 1 );" ),
               "" );
    EXPECT_EQ( GlobalVector4( "c0" ), ( std::vector<float>{ 1, 2, 3, 4 } ) );
    EXPECT_EQ( GlobalVector4( "c1" ), ( std::vector<float>{ 5, 6, 7, 8 } ) );
    EXPECT_EQ( GlobalVector4( "c2" ), ( std::vector<float>{ -1, 0.5f, 0, 1 } ) );
    EXPECT_EQ( GlobalVector4( "c3" ), ( std::vector<float>{ 0, 0, 0, 0 } ) );
    // Read from the drawer itself, so a setter and getter that agreed on a wrong cell would be
    // caught.
    EXPECT_EQ( m_drawer->colour( 2, 3 ).z, 7.0f );

    // Numbers are taken as ints or floats alike, never as raw bits.
    ASSERT_EQ( RunScript( "fd.SetThickness( vector4( 1, 2, 3, 4 ), vector4( 0.25, 0.5, 0.75, 2 ) );"
                          "fd.SetHazeParam( 1, 0.5 );"
                          "fd.AddDistortionEffect( vector3( 10, 20, 30 ), 4, 0.5, 2 );"
                          "fd.AddDistortionEffect( vector3( -1, -2, 0 ), 1.5, 3, 4 );"
                          "fd.SetFinalShaderType( 1 );" ),
               "" );
    EXPECT_EQ( m_drawer->thicknessA().w, 4.0f );
    EXPECT_EQ( m_drawer->thicknessB().z, 0.75f );
    EXPECT_EQ( m_drawer->hazeStrength(), 1.0f );
    EXPECT_EQ( m_drawer->hazeFeedback(), 0.5f );
    // Effects are appended in the order of the calls, and the count is checked before indexing.
    // From the vector3 the tests look at x and y, the plane the effect lies in.
    ASSERT_EQ( m_drawer->distortionEffects().size(), 2u );
    const FluidDrawer::DistortionEffect& first = m_drawer->distortionEffects()[0];
    EXPECT_EQ( first.position.x, 10.0f );
    EXPECT_EQ( first.position.y, 20.0f );
    EXPECT_EQ( first.scale, 4.0f );
    EXPECT_EQ( first.param1, 0.5f );
    EXPECT_EQ( first.param2, 2.0f );
    EXPECT_EQ( m_drawer->distortionEffects()[1].position.x, -1.0f );
    EXPECT_EQ( m_drawer->finalShaderType(), 1 );
}

// The getters hand out the drawer's own textures and not copies, so the pointers must be equal and
// each script object adds one reference.
TEST_F( FluidDrawerBindingTest, TextureGettersShareTheDrawersTextures )
{
    ASSERT_EQ( RunScript( "global r = fd.GetResampleTex(); global s = fd.GetStreamTex();"
                          "global t = fd.GetTooningTex(); global f = fd.GetFinalTex();" ),
               "" );
    EXPECT_EQ( GlobalTexture( "r" ), m_drawer->resampleTarget().getColourTexture().get() );
    EXPECT_EQ( GlobalTexture( "s" ), m_drawer->streamTarget().getColourTexture().get() );
    EXPECT_EQ( GlobalTexture( "t" ), FluidDrawer::s_res.tooningRamp.get() );
    EXPECT_EQ( GlobalTexture( "f" ), m_drawer->finalTarget().getColourTexture().get() );
    // The target's handle and the script object's.
    EXPECT_EQ( Evaluate( "r.GetRefCount()" ).GetInt(), 2 );

    // The objects keep their textures alive after the drawer and the shared resources are gone.
    const zon::Texture2DObject* ramp = FluidDrawer::s_res.tooningRamp.get();
    // TearDown calls Shutdown again, so a second call has to be harmless.
    FluidDrawer::Shutdown();
    EXPECT_EQ( GlobalTexture( "t" ), ramp );
    // The shared resources have dropped theirs, so the script object's is the last reference to
    // the ramp.
    EXPECT_EQ( Evaluate( "t.GetRefCount()" ).GetInt(), 1 );
    // The getter now has nothing to share and returns null instead of an object around an empty
    // handle.
    EXPECT_TRUE( Evaluate( "fd.GetTooningTex()" ).IsNull() );
}

TEST_F( FluidDrawerBindingTest, ClearOffscreenClearsItsFourTargets )
{
    // Throws away the calls recorded during setup, so that the clears counted below come from the
    // script alone.
    TakeLog();
    ASSERT_EQ( RunScript( "fd.ClearOffscreen();" ), "" );
    EXPECT_EQ( Calls( "Clear 0 0 0 0 " ).size(), 4u );
}

// A refused call must stop the script with a message naming the parameter, and must change
// nothing. Values other than the defaults are stored first, so a partial write or a reset would
// show at the end.
TEST_F( FluidDrawerBindingTest, WrongArgumentsAreRefusedWithNothingChanged )
{
    ASSERT_EQ( RunScript( "fd.SetColor( 1, 1, vector4( 9, 9, 9, 9 ) ); fd.SetFinalShaderType( 1 );" ), "" );
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "local f = fd.SetColor; f( 0, 0, vector4( 1, 1, 1, 1 ) );",
          "Expecting param (pointer) as fluidtest::FluidDrawer" },
        { "fd.SetColor( -1, 0, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (row) as int from 0 to 2" },
        { "fd.SetColor( 3, 0, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (row) as int from 0 to 2" },
        { "fd.SetColor( 1.0, 1, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (row) as int from 0 to 2" },
        { "fd.SetColor( 1, 4, vector4( 1, 1, 1, 1 ) );", "expecting param 1 (index) as int from 0 to 3" },
        { "fd.SetColor( 1, -1, vector4( 1, 1, 1, 1 ) );", "expecting param 1 (index) as int from 0 to 3" },
        { "fd.SetColor( 1, 1, vector3( 1, 1, 1 ) );", "expecting param 2 (color) as vector4" },
        { "fd.SetColor( 1, 1 );", "expecting param 2 (color) as vector4" },
        { "fd.GetColor( 2, 4 );", "expecting param 1 (index) as int from 0 to 3" },
        { "fd.GetColor( 65536, 0 );", "expecting param 0 (row) as int from 0 to 2" },
        { "fd.SetThickness( vector4( 1, 1, 1, 1 ), fd );", "expecting param 1 (b) as vector4" },
        { "fd.SetThickness( null, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (a) as vector4" },
        { "fd.SetHazeParam( \"1\", 1 );", "expecting param 0 (strength) as float or int" },
        { "fd.SetHazeParam( 1 );", "expecting param 1 (feedback) as float or int" },
        { "fd.AddDistortionEffect( vector4( 1, 1, 1, 1 ), 1, 1, 1 );", "expecting param 0 (pos) as vector3" },
        { "fd.AddDistortionEffect( vector3( 1, 1, 1 ), 1, 1 );",
          "expecting param 3 (param2) as float or int" },
        { "fd.SetFinalShaderType( 2 );", "expecting param 0 (type) as int from 0 to 1" },
        { "fd.SetFinalShaderType( -1 );", "expecting param 0 (type) as int from 0 to 1" },
        { "fd.SetFinalShaderType( 0.0 );", "expecting param 0 (type) as int from 0 to 1" },
        { "local f = fd.GetFinalTex; f();", "Expecting param (pointer) as fluidtest::FluidDrawer" },
        { "local f = fd.ClearOffscreen; f();", "Expecting param (pointer) as fluidtest::FluidDrawer" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // Checked once after the whole table: the two values set beforehand are still there and the
    // rest are at their defaults.
    EXPECT_EQ( m_drawer->colour( 1, 1 ).x, 9.0f );
    EXPECT_EQ( m_drawer->thicknessB().x, 0.5f );
    EXPECT_EQ( m_drawer->hazeStrength(), 0.0f );
    EXPECT_TRUE( m_drawer->distortionEffects().empty() );
    EXPECT_EQ( m_drawer->finalShaderType(), 1 );

    // Zero makes the script object let go of its drawer. The object itself remains, so later calls
    // on it must be refused like calls without an object; m_drawer keeps the drawer alive
    // meanwhile.
    ASSERT_EQ( RunScript( "fd.Zero();" ), "" );
    ExpectErrorStops( "fd.GetColor( 0, 0 );", "Expecting param (pointer) as fluidtest::FluidDrawer" );
}

} // namespace

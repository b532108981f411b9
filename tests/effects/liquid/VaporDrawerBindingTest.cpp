// The script type "VaporDrawer": a drawer in the global vd, its colour table, vapour texture
// and offscreen texture through the script methods, and the arguments they refuse.

#include "effects/liquid/VaporDrawerBinding.h"
#include "liquid/FluidTest.h"
#include "render/ScriptRenderFixture.h"
#include "script/libs/gmVector4.h"

#include <string>

using fluidtest::VaporDrawer;

namespace
{

// Each test starts with a drawer held both by m_drawer and by the script global vd, so values set
// in a script can be read from C++ as well. The global t holds a texture to pass in.
class VaporDrawerBindingTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        fluidtest::InitFluidTest( m_machine );
        m_drawer = Make( 64 );
        SetGlobal( "vd", gmVar_strongwrapper( &m_machine, m_drawer ) );
        ASSERT_EQ(
            RunScript( "global t = Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 8, 4 );" ),
            "" );
    }
    void TearDown() override
    {
        // The fixture's handle goes before the shared part is shut down, and the base fixture ends
        // last.
        m_drawer = nullptr;
        VaporDrawer::Shutdown();
        ScriptRenderFixture::TearDown();
    }

    // Only the offscreen width differs between tests. With 0 the drawer has no offscreen texture,
    // which gives the null case of GetOffscreenTex.
    static common::StrongHandle<VaporDrawer> Make( int offscreenWidth )
    {
        return common::StrongHandle<VaporDrawer>(
            new VaporDrawer( 16, 1920, 1016, offscreenWidth, 32, zon::DefaultVramManager::Get() ) );
    }

    // The four floats of a vector4 global.
    math::v4 GlobalVector4( const char* name )
    {
        const auto* vector = static_cast<const gmVector4*>( Global( name ).GetUserSafe( GM_VECTOR4 ) );
        // An ASSERT cannot be used in a function that returns a value. The failure is recorded
        // here, and a zero vector is returned so that the caller can go on without reading through
        // null.
        EXPECT_NE( vector, nullptr ) << name;
        return vector != nullptr ? math::v4{ vector->x, vector->y, vector->z, vector->w } : math::v4{};
    }

    common::StrongHandle<VaporDrawer> m_drawer;
};

TEST_F( VaporDrawerBindingTest, GetColorAnswersWhatSetColorStored )
{
    // The table has rows 0 to 1 and indices 0 to 3, and the first two calls fill its opposite
    // corners. In the third, 2.9 is cut to 2; rounding it to 3 would overwrite the value stored
    // just before.
    ASSERT_EQ( RunScript( "vd.SetColor( 0, 0, vector4( 0.1, 0.2, 0.3, 0.4 ) );"
                          "vd.SetColor( 1, 3, vector4( 5, 6, 7, 8 ) );"
                          "vd.SetColor( 1.0, 2.9, vector4( -1, -2, -3, -4 ) );"
                          "global a = vd.GetColor( 0, 0 );"
                          "global b = vd.GetColor( 1, 3 );"
                          "global c = vd.GetColor( 1, 2 );"
                          "global unset = vd.GetColor( 0, 3 );" ),
               "" );
    const math::v4 a = GlobalVector4( "a" );
    // The decimal parts have no exact float form and get a tolerance; the whole numbers below are
    // compared exactly.
    EXPECT_FLOAT_EQ( a.y, 0.2f );
    EXPECT_FLOAT_EQ( a.w, 0.4f );
    EXPECT_EQ( GlobalVector4( "b" ).z, 7.0f );
    EXPECT_EQ( GlobalVector4( "c" ).x, -1.0f ); // row 1.0 and index 2.9 name cell ( 1, 2 )
    // A cell that was never set reads as zero.
    EXPECT_EQ( GlobalVector4( "unset" ).w, 0.0f );
    // The same cells are read past the script methods, so a setter and getter that swap row and
    // index in the same way would still be caught.
    EXPECT_EQ( m_drawer->colour( 1, 3 ).w, 8.0f );
    EXPECT_EQ( m_drawer->colour( 1, 2 ).w, -4.0f );
}

TEST_F( VaporDrawerBindingTest, WrongArgumentsAreRefusedAndChangeNothing )
{
    struct Case
    {
        const char* call;
        const char* message;
    };
    // The range is checked before the fraction is cut off: -0.5 would become index 0, yet it is
    // refused. A string is refused by type even if it reads as a number, and a colour left out
    // gives the same message as one of the wrong type.
    const Case cases[] = {
        { "vd.SetColor( 2, 0, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (row) as int from 0 to 1" },
        { "vd.SetColor( -1, 0, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (row) as int from 0 to 1" },
        { "vd.SetColor( 0, 4, vector4( 1, 1, 1, 1 ) );", "expecting param 1 (index) as int from 0 to 3" },
        { "vd.SetColor( 0, -0.5, vector4( 1, 1, 1, 1 ) );", "expecting param 1 (index) as int from 0 to 3" },
        { "vd.SetColor( \"0\", 0, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (row) as float or int" },
        { "vd.SetColor( 0, 0, vector3( 1, 1, 1 ) );", "expecting param 2 (colour) as vector4" },
        { "vd.SetColor( 0, 0 );", "expecting param 2 (colour) as vector4" },
        { "vd.GetColor( 0, 99 );", "expecting param 1 (index) as int from 0 to 3" },
        { "vd.GetColor( null, 0 );", "expecting param 0 (row) as float or int" },
        { "vd.SetVaporTexture( 3 );", "Expecting param 0 (_VaporTexture) as zon::Texture2DObject" },
        { "vd.SetVaporTexture( vd );", "Expecting param 0 (_VaporTexture) as zon::Texture2DObject" },
        { "vd.SetVaporTexture();", "Expecting param 0 (_VaporTexture) as zon::Texture2DObject" },
    };
    for ( const Case& c : cases )
        ExpectErrorStops( c.call, c.message );
    // The refused SetColor calls that carry a vector4 have 1 in its x, so a zero x in each cell
    // shows that none of them was stored, not even in a cell near the one named.
    for ( int row = 0; row < VaporDrawer::COLOUR_ROWS; ++row )
        for ( int column = 0; column < VaporDrawer::COLOUR_COLUMNS; ++column )
            EXPECT_EQ( m_drawer->colour( row, column ).x, 0.0f );
    EXPECT_FALSE( m_drawer->vaporTexture() );
}

TEST_F( VaporDrawerBindingTest, TexturesGoInAndTheOffscreenComesOut )
{
    ASSERT_EQ( RunScript( "vd.SetVaporTexture( t ); global out = vd.GetOffscreenTex();" ), "" );
    EXPECT_EQ( m_drawer->vaporTexture().get(),
               Global( "t" ).GetUserSafe( StrongWrapper<zon::Texture2DObject>::s_type_id ) );
    // The script must get the target's own texture object. The check for null after it is needed
    // because two null pointers would also compare equal.
    EXPECT_EQ( Global( "out" ).GetUserSafe( StrongWrapper<zon::Texture2DObject>::s_type_id ),
               m_drawer->vaporTarget().getColourTexture().get() );
    EXPECT_NE( m_drawer->vaporTarget().getColourTexture().get(), nullptr );

    SetGlobal( "none", gmVar_strongwrapper( &m_machine, Make( 0 ) ) );
    // The global out is first filled with a real texture, so the null afterwards must come from
    // the drawer without an offscreen and not from a variable that was never set.
    ASSERT_EQ( RunScript( "global out = vd.GetOffscreenTex(); global out = none.GetOffscreenTex();" ), "" );
    EXPECT_TRUE( Global( "out" ).IsNull() );
}

TEST_F( VaporDrawerBindingTest, TheConstructorMakesNothingAndAZeroedDrawerIsRefused )
{
    // The script constructor runs without an error but yields null, so scripts can only use a
    // drawer handed to them, as SetUp does with vd.
    ASSERT_EQ( RunScript( "global made = Z.NewVaporDrawer();" ), "" );
    EXPECT_TRUE( Global( "made" ).IsNull() );
    // The global still exists after this but no longer refers to a drawer. The arguments below are
    // all valid, so only the pointer check can refuse the calls.
    ASSERT_EQ( RunScript( "vd.Zero();" ), "" );
    for ( const std::string call :
          { "vd.GetOffscreenTex();", "vd.GetColor( 0, 0 );", "vd.SetColor( 0, 0, vector4( 1, 1, 1, 1 ) );",
            "vd.SetVaporTexture( t );" } )
        ExpectErrorStops( call, "Expecting param (pointer) as fluidtest::VaporDrawer" );
}

} // namespace

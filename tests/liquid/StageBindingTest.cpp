// The script type DistanceFieldMng and Z.LayeredWallsSetColor on the recording null device.

#include "liquid/StageBinding.h"
#include "render/ScriptRenderFixture.h"
#include "terrain/MappedDistanceFieldAllocatable.h"
#include "terrain/MappedOffscreenDistanceFieldAllocatable.h"

#include <cstring>
#include <string>

using fluidtest::MappedDistanceField;
using fluidtest::Stage;

namespace
{

// Gives each test two script globals: t, a texture of 8 by 4, and m, the stage under test. The
// wall colours are process-wide, so they are saved before a test and put back after it.
class StageBindingTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        // The script types have to be registered before the script below runs, since it creates m
        // through Z.NewDistanceFieldMng.
        fluidtest::gm_stage_init( m_machine );
        RegisterFieldType();
        std::memcpy( m_savedColours, fluidtest::g_LayeredWallsColor, sizeof( m_savedColours ) );
        // RunScript returns the error text, so an empty string means that both globals were
        // created.
        EXPECT_EQ(
            RunScript(
                "global t = Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 8, 4 );"
                "global m = Z.NewDistanceFieldMng( vector3( 0, 0, 0 ), vector3( 64, 32, 0 ), vram );" ),
            "" );
        TakeLog();
    }
    void TearDown() override
    {
        // Without this, colours set by one test would reach the next, and
        // LayeredWallsSetColorChangesOneRow compares the untouched rows with fixed start values.
        std::memcpy( fluidtest::g_LayeredWallsColor, m_savedColours, sizeof( m_savedColours ) );
        ScriptRenderFixture::TearDown();
    }

    // Field objects as the field type's binding makes them: only the type id and the collector's
    // release are needed here.
    void RegisterFieldType()
    {
        using Wrapper = StrongWrapper<MappedDistanceField>;
        // The id is static, so it outlives a test's machine; each SetUp has to store the id its
        // own machine gives before SetField wraps an object.
        Wrapper::s_type_id = m_machine.CreateUserType( "MappedDistanceField" );
        m_machine.RegisterUserCallbacks( Wrapper::s_type_id, nullptr,
                                         &Wrapper::s_gmGCDestructStrongHandleWrapper, nullptr );
    }
    // Pass a newly allocated field: the strong handle takes it over and the script global keeps
    // it, so the caller must not delete it.
    void SetField( const char* name, MappedDistanceField* field )
    {
        SetGlobal( name,
                   gmVar_strongwrapper( &m_machine, common::StrongHandle<MappedDistanceField>( field ) ) );
    }

    // The pointer is borrowed from the script's m and is null if m does not hold a stage. Don't
    // use it after m.Zero().
    Stage* GetStage()
    {
        return static_cast<Stage*>( Global( "m" ).GetUserSafe( StrongWrapper<Stage>::s_type_id ) );
    }

    float m_savedColours[4][4] = {};
};

TEST_F( StageBindingTest, WrongArgumentsAreScriptErrors )
{
    // Index cases sit just outside each range: 2 and -1 for the two layers, 4 and -1 for the four
    // colours. The value 0.5 has to be refused, not cut down to layer 0. A missing argument gives
    // the same message as one of the wrong type.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "Z.NewDistanceFieldMng( vector3( 0, 0, 0 ), vector3( 1, 1, 0 ), t );",
          "Expecting param 2 (_Vram) as zon::VramManager" },
        { "Z.NewDistanceFieldMng( vector3( 0, 0, 0 ), vector3( 1, 1, 0 ) );",
          "Expecting param 2 (_Vram) as zon::VramManager" },
        { "m.SetWallLayerTexture( 0, vram );", "Expecting param 1 (_Tex) as zon::Texture2DObject" },
        { "m.SetWallLayerTexture( 2, t );", "expecting param 0 (layer) as int from 0 to 1" },
        { "m.SetWallLayerTexture( -1, t );", "expecting param 0 (layer) as int from 0 to 1" },
        { "m.SetWallLayerTexture( 0.5, t );", "expecting param 0 (layer) as int from 0 to 1" },
        { "Z.LayeredWallsSetColor( 4, vector4( 1, 1, 1, 1 ) );",
          "expecting param 0 (index) as int from 0 to 3" },
        { "Z.LayeredWallsSetColor( -1, vector4( 1, 1, 1, 1 ) );",
          "expecting param 0 (index) as int from 0 to 3" },
        { "Z.LayeredWallsSetColor( 1, vector3( 1, 1, 1 ) );", "expecting param 1 (colour) as vector4" },
        { "Z.LayeredWallsSetColor( 1, t );", "expecting param 1 (colour) as vector4" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // A refused call must leave no trace: neither layer has been set, and the colours still match
    // the saved copy byte for byte.
    EXPECT_EQ( GetStage()->getLayerState( 0 ), Stage::LAYER_NONE );
    EXPECT_EQ( GetStage()->getLayerState( 1 ), Stage::LAYER_NONE );
    EXPECT_EQ( std::memcmp( fluidtest::g_LayeredWallsColor, m_savedColours, sizeof( m_savedColours ) ), 0 );
}

TEST_F( StageBindingTest, LayeredWallsSetColorChangesOneRow )
{
    EXPECT_EQ( RunScript( "Z.LayeredWallsSetColor( 1, vector4( 0.5, 0.2, 0.3, 1 ) );" ), "" );
    // Row 1 holds the new colour; the other rows are the start values, which shows that the index
    // picks a single row.
    const float expected[4][4] = {
        { 1.0f, 1.0f, 1.0f, 1.0f },
        { 0.5f, 0.2f, 0.3f, 1.0f },
        { 1.0f, 0.6f, 1.0f, 1.0f },
        { 1.0f, 0.4f, 1.0f, 1.0f },
    };
    for ( int row = 0; row < 4; ++row )
        for ( int column = 0; column < 4; ++column )
            EXPECT_FLOAT_EQ( fluidtest::g_LayeredWallsColor[row][column], expected[row][column] )
                << row << column;
}

TEST_F( StageBindingTest, SettingALayerStartsItsStones )
{
    EXPECT_EQ( RunScript( "m.SetWallLayerTexture( 1, t );" ), "" );
    // Setting the texture only marks the layer. The steps that follow are taken by
    // calculateStones, which this test does not call.
    Stage* stage = GetStage();
    ASSERT_NE( stage, nullptr );
    EXPECT_EQ( stage->getLayerState( 0 ), Stage::LAYER_NONE );
    EXPECT_EQ( stage->getLayerState( 1 ), Stage::LAYER_SET );
    // A zeroed manager holds nothing to set.
    EXPECT_NE( RunScript( "m.Zero(); m.SetWallLayerTexture( 0, t );" )
                   .find( "Expecting param (pointer) as fluidtest::Stage" ),
               std::string::npos );
}

TEST_F( StageBindingTest, StonesWaitWhileTheReadBackDoesNotMap )
{
    // The null device maps no buffer: the layer waits in its third step, and a new texture
    // starts it over.
    EXPECT_EQ( RunScript( "m.SetWallLayerTexture( 0, t );" ), "" );
    Stage* stage = GetStage();
    // Each pass makes one call and checks the state after it: the first call requests the read,
    // the second starts the wait, and the third shows that a wait without a mapped buffer neither
    // advances nor falls back. Layer 0 moves alone.
    for ( int expected : { Stage::LAYER_READ_REQUESTED, Stage::LAYER_WAITING, Stage::LAYER_WAITING } )
    {
        stage->calculateStones();
        EXPECT_EQ( stage->getLayerState( 0 ), expected );
        EXPECT_EQ( stage->getLayerState( 1 ), Stage::LAYER_NONE );
    }
    // The stones texture already exists during the wait and has the size of the wall texture t, 8
    // by 4. The check is an assert because the next lines dereference it.
    ASSERT_TRUE( stage->getStonesTexture( 0 ) );
    EXPECT_EQ( stage->getStonesTexture( 0 )->getWidth(), 8u );
    EXPECT_EQ( stage->getStonesTexture( 0 )->getHeight(), 4u );
    // Setting the same texture t again also counts as new and takes the layer from waiting back to
    // its first state.
    EXPECT_EQ( RunScript( "m.SetWallLayerTexture( 0, t );" ), "" );
    EXPECT_EQ( stage->getLayerState( 0 ), Stage::LAYER_SET );
}

TEST_F( StageBindingTest, ALayerWithoutTexelsWaits )
{
    EXPECT_EQ(
        RunScript( "global empty = Z.NewTexture( vram, \"none.dds\" ); m.SetWallLayerTexture( 1, empty );" ),
        "" );
    Stage* stage = GetStage();
    // With a usable texture this call would move the layer on to LAYER_READ_REQUESTED; here it
    // stays set, so a later call can try again.
    stage->calculateStones();
    EXPECT_EQ( stage->getLayerState( 1 ), Stage::LAYER_SET );
}

TEST_F( StageBindingTest, FieldMethodsNeedAnOffscreenFieldAndABegin )
{
    // Both objects pass the check for MappedDistanceField, but only walls has the offscreen part,
    // so plain gets past the type error and reaches the second one.
    SetField( "plain", new fluidtest::MappedDistanceFieldAllocatable<float>( 4, 4, false ) );
    SetField( "walls", new fluidtest::MappedOffscreenDistanceFieldAllocatable<float>(
                           4, 4, false, 2, zon::DefaultVramManager::Get() ) );
    // The rows run in order on the same m. The first two need it to have no current field, and the
    // last one finishes a full generation before its second Generate fails.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "m.EndOffscreen();", "EndOffscreen without BeginOffscreen" },
        { "m.Generate();", "Generate without BeginOffscreen" },
        { "m.BeginOffscreen( t );", "Expecting param 0 (dfield) as fluidtest::MappedDistanceField" },
        { "m.RenderDistanceField();", "Expecting param 0 (dfield) as fluidtest::MappedDistanceField" },
        { "m.BeginOffscreen( plain );", "the field has no offscreen part" },
        { "m.RenderDistanceField( plain );", "the field has no offscreen part" },
        // A generation lets its field go: a second Generate has nothing to finish.
        { "m.BeginOffscreen( walls ); m.EndOffscreen(); m.Generate(); m.Generate();",
          "Generate without BeginOffscreen" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // Neither the refused BeginOffscreen calls nor the finished generation may leave a current
    // field behind.
    EXPECT_FALSE( GetStage()->getCurrentField() );

    // EndOffscreen and RenderDistanceField keep the field that BeginOffscreen made current; it is
    // Generate that lets it go, as the checks on either side of that call show.
    EXPECT_EQ( RunScript( "m.BeginOffscreen( walls ); m.EndOffscreen(); m.RenderDistanceField( walls );" ),
               "" );
    EXPECT_TRUE( GetStage()->getCurrentField() );
    EXPECT_EQ( RunScript( "m.Generate();" ), "" );
    EXPECT_FALSE( GetStage()->getCurrentField() );
}

} // namespace

// The script type TrivialFluidManager through the script machine: its method table, argument
// errors, the GPU-data precondition, the grid's cell rule and the common functions.

#include "TestBody.h"
#include "TrivialFluidManagerBindingFixture.h"

#include <set>
#include <string>

namespace liquidtest
{
namespace
{

using TrivialFluidManagerBindingTest = TrivialFluidManagerBindingFixture;

// The names are compared by position, so moving, adding or removing a table entry means changing
// this list in step. The second half reads a newly made manager through script calls, before
// anything has been put into it.
TEST_F( TrivialFluidManagerBindingTest, MethodTableAndConstructor )
{
    const char* const expected[] = {
        "Zero",
        "Equal",
        "IsStrongWrapper",
        "GetRefCount",
        "InitVramStuff",
        "ReleaseVramStuff",
        "GetCombinedDistanceField",
        "GetDistanceTexture",
        "SetStaticWallTexture",
        "SetDynamicWallTexture",
        "PickUserData",
        "KillParticlesQuad",
        "KillParticlesCircle",
        "KillParticlesReset",
        "AddMagnet",
        "GetOffset",
        "GetSize",
        "SetPaused",
        "GetTypewiseParticleCount",
        "PickRock",
        "GetPickedRock",
        "MakeRock",
        "MakeEmptyBody",
        "MakeBullet",
        "EnableBullet",
        "MakeParticleEmitter",
        "EnableParticleEmitter",
        "MakeParticleAbsorber",
        "EnableParticleAbsorber",
        "MakeParticleRegulator",
        "EnableParticleRegulator",
        "PutParticle",
        "InitDistanceField",
        "UpdateStaticWallTex",
        "CountParticles",
        "Capacity",
        "FinishJob",
        "Update",
        "Render",
        "RenderGlow",
        "RenderBack",
        "RenderRocks",
        "RenderVapor",
        "RenderHaze",
        "RenderDebug",
        "Clear",
        "Save",
        "Load",
        "KillGroupedParticles",
        "MoveGroupedParticles",
        "RotateGroupedParticles",
        "ChangeParticlesGroup",
        "GetFluidDrawer",
        "GetRockDrawer",
        "GetRockDecoDrawer",
        "GetVaporDrawer",
        "ParticleEventCapacity",
        "ParticleEventCount",
        "ParticleEventGet",
        "SetGlobalEffect",
        "RotateGroupedParticles",
        "RegisterRB",
        "UnregisterRB",
        "GetWaitingDistanceFieldUpdate",
    };
    using Wrapper = StrongWrapper<TrivialFluidManager>;
    // This has to be an ASSERT: the loop below indexes expected by the table's own count, so a
    // longer table would read past the end of the array.
    ASSERT_EQ( Wrapper::s_num_functions, int( std::size( expected ) ) );
    std::set<std::string> distinct;
    for ( int i = 0; i < Wrapper::s_num_functions; ++i )
    {
        EXPECT_STREQ( Wrapper::s_type_functions[i].m_name, expected[i] ) << i;
        distinct.insert( Wrapper::s_type_functions[i].m_name );
    }
    // The list has 64 entries but 63 different names, because RotateGroupedParticles stands at
    // index 50 and again at index 60.
    EXPECT_EQ( distinct.size(), 63u );
    // Both entries of the repeated name must lead to the same function, so a script gets the same
    // behaviour whichever of the two a lookup finds.
    EXPECT_EQ( Wrapper::s_type_functions[50].m_function, Wrapper::s_type_functions[60].m_function );
    EXPECT_STREQ( m_machine.GetTypeName( Wrapper::s_type_id ), "TrivialFluidManager" );

    EXPECT_EQ( Evaluate( "fm.Capacity()" ).GetInt(), 32767 );
    EXPECT_EQ( Evaluate( "fm.CountParticles()" ).GetInt(), 0 );
    EXPECT_EQ( Evaluate( "fm.ParticleEventCapacity()" ).GetInt(), 1023 );
    EXPECT_EQ( Evaluate( "fm.ParticleEventCount()" ).GetInt(), 0 );
    EXPECT_EQ( Evaluate( "fm.GetWaitingDistanceFieldUpdate()" ).GetInt(), 0 );
    // Constructing a manager makes no GPU data; vram() stays null until InitVramStuff has run.
    EXPECT_EQ( Manager()->vram(), nullptr );
}

// Each row is a script whose last call must fail with the given text. Most rows break one argument
// and keep the others valid, so the message can only come from that parameter's check.
TEST_F( TrivialFluidManagerBindingTest, WrongArgumentsAreScriptErrors )
{
    // Calling a method through a local drops its object, which is how the first rows reach the
    // errors for a missing manager. Int parameters refuse floats even when they are whole, as with
    // 1.0, and null does not pass for 0. Range rows sit just outside the limits: 23 and -1 for 0
    // to 22, 32 and -1 for 0 to 31. ParticleEventGet( 0 ) has its own wording because no index is
    // valid while there are no events. In the last row the script object still exists, but Zero
    // has taken its manager away.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "local f = fm.Capacity; f();", "Expecting param (pointer) as fluidtest::TrivialFluidManager" },
        { "local f = fm.GetRefCount; f();", "Expecting a different param" },
        { "local f = fm.RenderBack; f( \"x\" );", "expecting param 0 (val) as float or int" },
        { "fm.RenderRocks( null );", "expecting param 0 (val) as float or int" },
        { "fm.InitVramStuff( vector3( 0, 0, 0 ), 100, vram );",
          "expecting param 1 (_Size) as vector3 or vector4" },
        { "fm.InitVramStuff( vector3( 0, 0, 0 ), vector3( 100, 100, 0 ), t );",
          "Expecting param 2 (_Vram) as zon::VramManager" },
        { "fm.InitVramStuff( 0, vector3( 100, 100, 0 ), vram );",
          "expecting param 0 (offset) as vector3 or vector4" },
        { "fm.KillParticlesCircle( vector3( 0, 0, 0 ), \"3\", 1 );",
          "expecting param 1 (radius) as float or int" },
        { "fm.KillParticlesQuad( vector3( 0, 0, 0 ), vector3( 1, 1, 0 ), 1, 2.5 );",
          "expecting param 3 (group) as int" },
        { "fm.KillParticlesQuad( vector3( 0, 0, 0 ), vector3( 1, 1, 0 ), 1.0 );",
          "expecting param 2 (types) as int" },
        { "fm.KillParticlesReset( 0.0 );", "expecting param 0 (index) as int" },
        { "fm.PutParticle( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), 23 );",
          "expecting param 2 (type) as int from 0 to 22" },
        { "fm.PutParticle( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), -1 );",
          "expecting param 2 (type) as int from 0 to 22" },
        { "fm.PutParticle( vector3( 0, 0, 0 ), null, 1 );", "expecting param 1 (vel) as vector3 or vector4" },
        { "fm.GetTypewiseParticleCount( 32 );", "expecting param 0 (type) as int from 0 to 31" },
        { "fm.GetTypewiseParticleCount( -1 );", "expecting param 0 (type) as int from 0 to 31" },
        { "fm.ParticleEventGet( 0 );",
          "TrivialFluidManager.ParticleEventGet: param 0 (index): nothing to index, the container is empty" },
        { "fm.SetGlobalEffect( 1, 1, 5 );", "expecting param 2 (area) as vector3 or vector4" },
        { "fm.AddMagnet( vector3( 0, 0, 0 ), 10, 0.5, \"s\" );",
          "expecting param 3 (strength) as float or int" },
        { "fm.SetPaused( 1.0 );", "expecting param 0 (paused) as int" },
        { "fm.Clear( null );", "expecting param 0 (mode) as int" },
        { "fm.Save( vram );", "Expecting param 0 (_File) as nimbus_misc::BinaryStreamer" },
        { "fm.Load( Z.NewBinaryStreamerMemory(), 1.5 );", "expecting param 1 (version) as int" },
        { "fm.RenderHaze( vram );", "Expecting param 0 (ptr) as zon::Texture2DObject" },
        { "fm.SetStaticWallTexture( null );", "Expecting param 0 (ptr) as zon::Texture2DObject" },
        { "fm.Render( 1.0 );", "expecting param 0 (flags) as int" },
        { "fm.RotateGroupedParticles( 1, vector3( 0, 0, 0 ), \"a\" );",
          "expecting param 2 (angle) as float or int" },
        { "fm.RegisterRB( fm, 1 );", "Expecting param 0 (rb) as fluidtest::TrivialObject" },
        { "fm.UnregisterRB( null );", "Expecting param 0 (rb) as fluidtest::TrivialObject" },
        { "local z = Z.NewTrivialFluidManager(); z.Zero(); z.CountParticles();",
          "Expecting param (pointer) as fluidtest::TrivialFluidManager" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // The rows include refused PutParticle, Kill and InitVramStuff calls. None may leave a
    // particle, a queued command or GPU data behind, so arguments have to be checked before any
    // state is changed.
    EXPECT_EQ( Manager()->count(), 0 );
    EXPECT_EQ( Manager()->commandCount(), 0 );
    EXPECT_EQ( Manager()->vram(), nullptr );
}

// The same calls run in three states: before InitVramStuff, after it, and after ReleaseVramStuff.
// They must fail, succeed and fail again with the same message.
TEST_F( TrivialFluidManagerBindingTest, GpuMethodsNeedInitVramStuff )
{
    // The arguments here are valid, so missing GPU data is the only reason left for a call to
    // fail. A method that comes to depend on that data belongs in this list, which then covers it
    // in all three states.
    const char* const calls[] = {
        "fm.Update();",
        "fm.Render( 0 );",
        "fm.RenderGlow();",
        "fm.RenderBack( 1 );",
        "fm.RenderRocks( 1.0 );",
        "fm.RenderVapor( 1 );",
        "fm.RenderHaze( t );",
        "fm.RenderDebug();",
        "fm.InitDistanceField( vector3( 0, 0, 0 ), vector3( 100, 100, 0 ) );",
        "fm.UpdateStaticWallTex();",
        "fm.SetStaticWallTexture( t );",
        "fm.SetDynamicWallTexture( t );",
        "fm.PickUserData( vector3( 1, 1, 0 ) );",
        "fm.GetCombinedDistanceField();",
        "fm.GetDistanceTexture();",
        "fm.GetFluidDrawer();",
        "fm.GetRockDrawer();",
        "fm.GetRockDecoDrawer();",
        "fm.GetVaporDrawer();",
    };
    for ( const char* call : calls )
        ExpectErrorStops( call, "no GPU data: call InitVramStuff first" );
    InitVram();
    for ( const char* call : calls )
        EXPECT_EQ( RunScript( call ), "" ) << call;
    // A null result differs from the error above: with GPU data present the call succeeds even
    // though there is no distance texture to return.
    EXPECT_TRUE( Evaluate( "fm.GetDistanceTexture()" ).IsNull() );
    // Comparing addresses shows that the script receives the manager's own drawer and not another
    // instance. The three checks that follow do the same for the other drawers.
    EXPECT_EQ( Evaluate( "fm.GetFluidDrawer()" ).GetUserSafe( StrongWrapper<FluidDrawer>::s_type_id ),
               Manager()->getFluidDrawer().get() );
    EXPECT_EQ( Evaluate( "fm.GetRockDrawer()" ).GetUserSafe( StrongWrapper<RockDrawer>::s_type_id ),
               Manager()->getRockDrawer().get() );
    EXPECT_EQ( Evaluate( "fm.GetRockDecoDrawer()" ).GetUserSafe( StrongWrapper<RockDecoDrawer>::s_type_id ),
               Manager()->getRockDecoDrawer().get() );
    EXPECT_EQ( Evaluate( "fm.GetVaporDrawer()" ).GetUserSafe( StrongWrapper<VaporDrawer>::s_type_id ),
               Manager()->getVaporDrawer().get() );
    // Render's bit 9 is the fluid drawer's clear-resample switch; the wall textures are kept.
    ASSERT_EQ( RunScript( "fm.Render( 512 | 1 );" ), "" );
    // 512 is 1 << 9, so 512 | 1 sets bit 9 together with bit 0. The second Render passes bit 0
    // alone and must turn the switch off again: the flag is taken from each call and does not
    // stick.
    EXPECT_TRUE( Manager()->getFluidDrawer()->clearResample() );
    ASSERT_EQ( RunScript( "fm.Render( 1 );" ), "" );
    EXPECT_FALSE( Manager()->getFluidDrawer()->clearResample() );
    // The loop over calls has already passed t to both wall texture setters, so the two slots must
    // still hold that same object after the later Render calls.
    const auto* texture = Global( "t" ).GetUserSafe( StrongWrapper<zon::Texture2DObject>::s_type_id );
    EXPECT_EQ( Manager()->vram()->staticWallTexture.get(), texture );
    EXPECT_EQ( Manager()->vram()->dynamicWallTexture.get(), texture );
    // With no particle in the manager, a pick yields the integer 0 and not null or an error.
    EXPECT_EQ( Evaluate( "fm.PickUserData( vector3( 1, 1, 0 ) )" ).GetInt(), 0 );

    // The combined wall field, once made, is the field the update samples.
    const gmVariable field = Evaluate( "fm.GetCombinedDistanceField()" );
    // The script value must carry the MappedDistanceField type id, since GetUserSafe below is
    // asked for exactly that type.
    EXPECT_EQ( field.m_type, StrongWrapper<MappedDistanceField>::s_type_id );
    EXPECT_EQ( field.GetUserSafe( StrongWrapper<MappedDistanceField>::s_type_id ),
               static_cast<MappedDistanceField*>( Manager()->vram()->combinedField.get() ) );

    EXPECT_EQ( RunScript( "fm.ReleaseVramStuff();" ), "" );
    // Releasing brings the manager back to its state before InitVramStuff, so the calls below must
    // hit the precondition again and not reach drawers or textures that are gone.
    EXPECT_EQ( Manager()->vram(), nullptr );
    for ( const char* call : calls )
        ExpectErrorStops( call, "no GPU data: call InitVramStuff first" );
}

// A cell is 56 units wide and an axis holds at most 128 cells, which makes 7168 the largest size.
// A requested size is turned into whole cells, and GetSize reports the size of those cells, not
// the request.
TEST_F( TrivialFluidManagerBindingTest, InitVramStuffCellRule )
{
    // 100 / 56 is about 1.8 and gives 2 cells. Exact multiples do not all behave alike: 560 gives
    // 10, but 1680 gives 31 and 5600 gives 101, one more than the plain quotient. An exact integer
    // round-up would therefore fail these rows. The vector4 row shows that the third and fourth
    // components play no part.
    const struct
    {
        const char* size;
        int cells;
    } cases[] = {
        { "vector3( 100, 100, 0 )", 2 },        { "vector3( 560, 560, 0 )", 10 },
        { "vector3( 1680, 1680, 0 )", 31 },     { "vector3( 5600, 5600, 0 )", 101 },
        { "vector4( 1, 7168, 99999, -1 )", 1 },
    };
    for ( const auto& c : cases )
    {
        // InitVramStuff runs again for each case with no ReleaseVramStuff between, so a repeated
        // call must replace the previous grid. Size and offset go through script globals so that
        // the values checked are those a script would see.
        ASSERT_EQ( RunScript( std::string( "fm.InitVramStuff( vector3( -5, 7, 0 ), " ) + c.size +
                              ", vram ); global size = fm.GetSize(); global offset = fm.GetOffset();" ),
                   "" );
        EXPECT_EQ( Manager()->grid().cellsX(), c.cells ) << c.size;
        // For the request of 100 this is 2 * 56 = 112, so a script that needs the real extent has
        // to ask GetSize.
        EXPECT_EQ( GlobalVector( "size" )[0], float( c.cells ) * 56.0f ) << c.size;
        EXPECT_EQ( GlobalVector( "offset" ), ( std::vector<float>{ -5.0f, 7.0f, 0.0f } ) );
    }
    // These two lines rely on the last case: y = 7168 is exactly 128 cells and is still accepted,
    // and z comes back as 0 although 99999 was passed.
    EXPECT_EQ( Manager()->grid().cellsY(), 128 );
    EXPECT_EQ( GlobalVector( "size" ), ( std::vector<float>{ 56.0f, 7168.0f, 0.0f } ) );

    // No cells, or more than 128 on an axis, would be an unusable or huge grid.
    for ( const char* size : { "vector3( 0, 100, 0 )", "vector3( 100, -2, 0 )", "vector3( 7169, 100, 0 )",
                               "vector3( 100, 1e30, 0 )" } )
        ExpectErrorStops( std::string( "fm.InitVramStuff( vector3( 0, 0, 0 ), " ) + size + ", vram );",
                          "expecting param 1 (_Size) as a size above 0 and up to 7168 per axis" );
    // The last accepted size had 128 cells in y. Finding them still there shows that the size is
    // checked before the old grid is given up.
    EXPECT_EQ( Manager()->grid().cellsY(), 128 ) << "a refused size keeps the grid";
}

// Follows one manager's reference count from the script object through a C++ handle to garbage
// collection, along with the functions that also work on an object without a manager.
TEST_F( TrivialFluidManagerBindingTest, CommonFunctionsAndCollection )
{
    // same is a second script variable for the same script object, not a second handle. That is
    // why refs is expected to be 1 although both fm and same refer to it.
    ASSERT_EQ( RunScript( "global same = fm; global other = Z.NewTrivialFluidManager();"
                          "global eqSame = fm.Equal( same ); global eqOther = fm.Equal( other );"
                          "global eqType = fm.Equal( vram ); global eqInt = fm.Equal( 1 );"
                          "global isWrapper = fm.IsStrongWrapper(); global refs = fm.GetRefCount();" ),
               "" );
    EXPECT_EQ( GlobalInt( "eqSame" ), 1 );
    EXPECT_EQ( GlobalInt( "eqOther" ), 0 );
    // Equal has three results: 1 or 0 for another manager, and null when the argument is of a
    // different type, so a script can tell "different" from "not comparable".
    EXPECT_TRUE( Global( "eqType" ).IsNull() );
    EXPECT_TRUE( Global( "eqInt" ).IsNull() );
    EXPECT_EQ( GlobalInt( "isWrapper" ), 1 );
    EXPECT_EQ( GlobalInt( "refs" ), 1 );

    // This handle is the second reference, and it keeps the manager alive so that its count can
    // still be read once the script object has been collected.
    const common::StrongHandle<TrivialFluidManager> held( Manager() );
    EXPECT_EQ( Evaluate( "fm.GetRefCount()" ).GetInt(), 2 );
    // GetRefCount gives 0 on a zeroed object where CountParticles raises an error. Both fm and
    // same must be cleared, because either one would keep the script object reachable through the
    // collection below.
    ASSERT_EQ(
        RunScript(
            "other.Zero(); global zeroRefs = other.GetRefCount(); global fm = null; global same = null;" ),
        "" );
    EXPECT_EQ( GlobalInt( "zeroRefs" ), 0 );
    m_machine.CollectGarbage( true );
    // The count falls from 2 to 1: only the test's own handle is left.
    EXPECT_EQ( held->strong_count(), 1 ) << "the collected object released its reference";
}

// The tag is derived from the script value's raw content, whatever its type, and is stored on the
// body. Neither RegisterRB nor UnregisterRB needs a manager for this, so both are also called
// through a bare local.
TEST_F( TrivialFluidManagerBindingTest, RegisterRBStoresTheTagWithoutThis )
{
    const common::StrongHandle<TrivialObject> body( new liquidtest::TestBody() );
    SetGlobal( "b", gmVar_strongwrapper( &m_machine, body ) );
    ASSERT_EQ( RunScript( "local r = fm.RegisterRB; r( b, 7 );" ), "" );
    EXPECT_EQ( body->ownerTag(), 7u );
    ASSERT_EQ( RunScript( "fm.RegisterRB( b, 2.5 );" ), "" );
    // A float is stored by its bits and not converted: 2.5 is 1.25 * 2^1, so exponent 128 and
    // fraction 0.25 give 0x40200000. Converting to an integer would have given 2.
    EXPECT_EQ( body->ownerTag(), 0x40200000u );

    // Objects: distinct live objects give distinct, non-zero tags.
    ASSERT_EQ( RunScript( "global ta = table(); global tb = table(); fm.RegisterRB( b, ta );" ), "" );
    // Taken before the next registration, which overwrites the tag. Both tables stay in globals,
    // so the first is still alive when the second is registered and the two tags have to differ.
    const uint32_t first = body->ownerTag();
    ASSERT_EQ( RunScript( "fm.RegisterRB( b, tb );" ), "" );
    EXPECT_NE( first, 0u );
    EXPECT_NE( body->ownerTag(), 0u );
    EXPECT_NE( body->ownerTag(), first );

    ASSERT_EQ( RunScript( "local u = fm.UnregisterRB; u( b );" ), "" );
    // Unregistering puts the tag back to 0, which is why a registered object must not produce 0
    // itself.
    EXPECT_EQ( body->ownerTag(), 0u );
}

} // namespace
} // namespace liquidtest

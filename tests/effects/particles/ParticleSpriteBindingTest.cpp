// The script type "ParticleSprite": a particle system placed in a sprite manager, its drawable
// settings, release, and the arguments it refuses.

#include "effects/particles/ParticleSpriteBinding.h"
#include "ParticleScriptFixture.h"

namespace
{

using windmere::particles::ParticleSprite;

// Each test drives one sprite through scripts and then reads the C++ object behind it. SetUp
// builds it from the base fixture's ps and mng and keeps it in the script global "sprite";
// Sprite() fetches the object again on each call, so a check sees what the last script left.
class ParticleSpriteBindingTest : public ParticleScriptFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it registers the script types and makes the globals ps and mng that
        // the next script passes on.
        ParticleScriptFixture::SetUp();
        ASSERT_EQ( RunScript( "global sprite = Z.NewParticleSprite( ps, mng );" ), "" );
    }
    // Looks the global up by type id, so a missing or differently typed "sprite" gives null, which
    // the first test asserts against before using the pointer.
    ParticleSprite* Sprite()
    {
        return static_cast<ParticleSprite*>(
            Global( "sprite" ).GetUserSafe( StrongWrapper<ParticleSprite>::s_type_id ) );
    }
};

TEST_F( ParticleSpriteBindingTest, HoldsItsSystemInItsManager )
{
    ASSERT_NE( Sprite(), nullptr );
    EXPECT_EQ( Sprite()->getParticleSystem().get(), System() );
    EXPECT_EQ( Sprite()->getManager().get(),
               Global( "mng" ).GetUserSafe( StrongWrapper<lumo2d::SpriteMng>::s_type_id ) );
    // Equal() is asked before SetParticleSystem( other ) replaces ps; afterwards it would compare
    // the wrong system.
    ASSERT_EQ( RunScript( "global same = sprite.ParticleSystem().Equal( ps );"
                          "sprite.SetPriority( 7 ); global priority = sprite.Priority();"
                          "sprite.SetVisible( 0 ); global visible = sprite.Visible();"
                          "global other = Z.NewParticleSystem( vram, \"b\", 8, 0, 0, null, 1, 1 );"
                          "sprite.SetParticleSystem( other );"
                          "global mng2 = Z.NewSpriteMng(); sprite.SetManager( mng2 );" ),
               "" );
    EXPECT_EQ( GlobalInt( "same" ), 1 );
    EXPECT_EQ( GlobalInt( "priority" ), 7 );
    EXPECT_EQ( GlobalInt( "visible" ), 0 );
    EXPECT_EQ( Sprite()->getParticleSystem().get(), System( "other" ) );
    EXPECT_EQ( Sprite()->getManager().get(),
               Global( "mng2" ).GetUserSafe( StrongWrapper<lumo2d::SpriteMng>::s_type_id ) );
}

TEST_F( ParticleSpriteBindingTest, ReleaseDropsTheSystemAndItsExtraTextures )
{
    ASSERT_EQ( RunScript( "global t = Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 8, 4 );"
                          "ps.SetTexture( 0, t ); ps.SetTexture( 2, t ); sprite.Release();"
                          "global after = sprite.ParticleSystem();" ),
               "" );
    // Release() leaves the sprite usable: its getter answers null. In the system, which lives on
    // in ps, the texture in slot 0 stays and the one in slot 2 goes.
    EXPECT_TRUE( Global( "after" ).IsNull() );
    EXPECT_TRUE( System()->texture( 0 ) );
    EXPECT_FALSE( System()->texture( 2 ) );
}

TEST_F( ParticleSpriteBindingTest, WrongArgumentsAndThisAreRefused )
{
    // In the last two rows the method is taken out of the sprite and called bare, so it runs
    // without a sprite as this and has to report that itself.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "Z.NewParticleSprite( mng, mng );",
          "Expecting param 0 (particle_system) as windmere::particles::ParticleSystem" },
        { "Z.NewParticleSprite( ps );", "Expecting param 1 (mng) as lumo2d::SpriteMng" },
        { "sprite.SetParticleSystem( null );",
          "Expecting param 0 (ptr) as windmere::particles::ParticleSystem" },
        { "sprite.SetManager( ps );", "Expecting param 0 (ptr) as lumo2d::SpriteMng" },
        { "sprite.SetPriority( \"1\" );", "expecting param 0 (priority) as int" },
        { "local f = sprite.Priority; f();",
          "Expecting param (pointer) as windmere::particles::ParticleSprite" },
        { "local f = sprite.Release; f();", "Expecting param (ptr) as windmere::particles::ParticleSprite" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // The refused SetParticleSystem( null ) must not have emptied the sprite.
    EXPECT_EQ( Sprite()->getParticleSystem().get(), System() );
}

} // namespace

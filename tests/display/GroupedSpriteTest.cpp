// Grouped sprites natively and as the script type "SpriteGroup", the script type "TouchRect" and
// Z.NewDrawableObject.

#include "display/GroupedSprite.h"

#include "display/DisplayFunctions.h"
#include "display/GroupedSpriteBinding.h"
#include "display/SpriteMng.h"
#include "display/TouchRect.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <string>
#include <vector>

using lumo2d::GroupedSprite;
using lumo2d::Sprite2D;
using lumo2d::SpriteMng;

namespace
{

using SpriteHandle = common::StrongHandle<Sprite2D>;
using GroupHandle = common::StrongHandle<GroupedSprite>;

// A sprite with neither sheet nor manager. The returned handle holds its only reference, which is
// where the reference counts below start from.
SpriteHandle Sprite()
{
    return SpriteHandle( new Sprite2D( nullptr, nullptr ) );
}

// Copies the four channels into a vector, which EXPECT_EQ can compare and print as a whole.
std::vector<float> Color( const Sprite2D& sprite )
{
    return { sprite.m_color[0], sprite.m_color[1], sprite.m_color[2], sprite.m_color[3] };
}

TEST( GroupedSpriteTest, ChangesEverySpriteOfTheList )
{
    GroupedSprite group;
    const SpriteHandle a = Sprite();
    const SpriteHandle b = Sprite();
    group.add( a );
    group.add( b );
    group.add( nullptr );
    // Adding null is ignored and leaves no empty entry for the setters to run into.
    EXPECT_EQ( group.m_sprites.size(), 2u );

    group.setColor( { 0.1f, 0.2f, 0.3f, 0.4f } );
    group.setFrame( -7 );
    group.setAngle( 1.5f );
    for ( const SpriteHandle& sprite : { a, b } )
    {
        EXPECT_EQ( Color( *sprite ), ( std::vector<float>{ 0.1f, 0.2f, 0.3f, 0.4f } ) );
        // The frame is set as an int but stored as a float, and a negative one is kept as it is.
        EXPECT_EQ( sprite->m_frame, -7.0f );
        EXPECT_EQ( sprite->m_angle, 1.5f );
    }
}

TEST( GroupedSpriteTest, HoldsOneReferencePerEntryUntilCleanedOrDestroyed )
{
    const SpriteHandle sprite = Sprite();
    {
        GroupedSprite group;
        group.add( sprite );
        group.add( sprite );
        // One reference from the local handle and one for each of the two entries; adding the same
        // sprite twice is not merged.
        EXPECT_EQ( sprite->strong_count(), 3 );
        group.clean();
        EXPECT_TRUE( group.m_sprites.empty() );
        EXPECT_EQ( sprite->strong_count(), 1 );
        // A cleaned group can be filled again. This entry is left in place so that the destructor
        // has something to release.
        group.add( sprite );
        EXPECT_EQ( sprite->strong_count(), 2 );
    }
    // The group went out of scope with an entry still in it, and its reference was given back.
    EXPECT_EQ( sprite->strong_count(), 1 );
}

// Runs scripts on a machine that has the standard and display libraries. Tests make objects in
// script, fetch the native object behind a global, and check or change it directly.
class SpriteScriptTypesTest : public ::testing::Test, public ScriptRunner
{
protected:
    void SetUp() override
    {
        gmBindStandardLibraries( &m_machine );
        lumo2d::RegisterDisplayFunc( m_machine );
    }
    // The look-up goes by type id, so callers check for null before use. The pointer takes no
    // reference: it is valid only while the script keeps the object alive.
    template <class T> T* Object( const char* name )
    {
        return static_cast<T*>( Global( name ).GetUserSafe( StrongWrapper<T>::s_type_id ) );
    }
    GroupedSprite* Group( const char* name ) { return Object<GroupedSprite>( name ); }
};

TEST_F( SpriteScriptTypesTest, NewSpriteGroupMakesAnEmptyGroupedSpriteWhoseSettersDoNothing )
{
    // With no first sprite to take a colour from, SetRGB and SetAlpha must also do nothing,
    // without an error.
    EXPECT_EQ( RunScript( "global g = Z.NewSpriteGroup();"
                          "g.SetColor( vector4( 1, 0, 0, 1 ) ); g.SetRGB( vector3( 1, 0, 0 ) );"
                          "g.SetAlpha( 0.5 ); g.SetAngle( 2 ); g.SetFrame( 3 ); g.Clean();" ),
               "" );
    ASSERT_NE( Group( "g" ), nullptr );
    EXPECT_TRUE( Group( "g" )->m_sprites.empty() );
    // The script variable is the only owner of a new group.
    EXPECT_EQ( Evaluate( "g.GetRefCount()" ).GetInt(), 1 );
    // The sprite group type of the sprite library has these; the grouped sprite does not.
    for ( const char* call : { "g.SetScale( vector3( 1, 1, 1 ) );", "g.SetVisible( 1 );" } )
        ExpectErrorStops( call, "Attempt to call non function type" );
}

TEST_F( SpriteScriptTypesTest, WrongThisNamesTheMethodsLabel )
{
    const struct
    {
        const char* method;
        // The word in brackets in the message; it is "ptr" for SetRGB and SetAlpha and "pointer"
        // for the others.
        const char* label;
    } cases[] = {
        { "Add", "pointer" },  { "Clean", "pointer" },    { "SetColor", "pointer" }, { "SetRGB", "ptr" },
        { "SetAlpha", "ptr" }, { "SetAngle", "pointer" }, { "SetFrame", "pointer" },
    };
    RunScript( "global g = Z.NewSpriteGroup();" );
    for ( const auto& c : cases )
    {
        // Takes the method off the group and calls it with a table as its object, so the check of
        // the object fails before any argument is looked at.
        const std::string log =
            RunScript( std::string( "local f = g." ) + c.method + "; local t = table(); t:f();" );
        // Only the end of the log is compared, because the message follows other text.
        EXPECT_TRUE(
            log.ends_with( std::string( ": Expecting param (" ) + c.label + ") as lumo2d::GroupedSprite\n" ) )
            << c.method << "\n"
            << log;
    }
}

TEST_F( SpriteScriptTypesTest, SettersChangeEverySpriteAndRGBAndAlphaKeepTheFirstSpritesRest )
{
    RunScript( "global g = Z.NewSpriteGroup();" );
    GroupedSprite* group = Group( "g" );
    ASSERT_NE( group, nullptr );
    const SpriteHandle a = Sprite();
    const SpriteHandle b = Sprite();
    // Different alphas show whose alpha SetRGB keeps.
    a->m_color[3] = 0.3f;
    b->m_color[3] = 0.9f;
    group->add( a );
    group->add( b );

    EXPECT_EQ( RunScript( "g.SetRGB( vector3( 1, 0, 0 ) );" ), "" );
    EXPECT_EQ( Color( *a ), ( std::vector<float>{ 1.0f, 0.0f, 0.0f, 0.3f } ) );
    // The colour is built once, from the new RGB and the first sprite's alpha, and given to each
    // sprite. The second sprite's own 0.9 is lost.
    EXPECT_EQ( Color( *b ), ( std::vector<float>{ 1.0f, 0.0f, 0.0f, 0.3f } ) );

    // Makes the second sprite's green differ, so that the next call shows where SetAlpha takes its
    // RGB from.
    b->m_color[1] = 0.5f;
    EXPECT_EQ( RunScript( "g.SetAlpha( 1 );" ), "" );
    // SetAlpha works the same way: the first sprite's red replaces the 0.5 green set above.
    EXPECT_EQ( Color( *b ), ( std::vector<float>{ 1.0f, 0.0f, 0.0f, 1.0f } ) );

    EXPECT_EQ(
        RunScript( "g.SetColor( vector4( 0.25, 0.5, 0.75, 0.125 ) ); g.SetFrame( 3 ); g.SetAngle( 2 );" ),
        "" );
    for ( const SpriteHandle& sprite : { a, b } )
    {
        EXPECT_EQ( Color( *sprite ), ( std::vector<float>{ 0.25f, 0.5f, 0.75f, 0.125f } ) );
        EXPECT_EQ( sprite->m_frame, 3.0f );
        EXPECT_EQ( sprite->m_angle, 2.0f );
    }
}

TEST_F( SpriteScriptTypesTest, AddHoldsOneReferencePerEntryAndCleanDropsThem )
{
    EXPECT_EQ( RunScript( "global m = Z.NewSpriteMng(); global s = Z.NewSprite2D( Z.NewSpriteInfo(), m );"
                          "global g = Z.NewSpriteGroup(); g.Add( s ); g.Add( s ); g.SetFrame( 3 );" ),
               "" );
    Sprite2D* sprite = Object<Sprite2D>( "s" );
    ASSERT_NE( sprite, nullptr );
    ASSERT_EQ( Group( "g" )->m_sprites.size(), 2u );
    // Both entries refer to the one sprite, so SetFrame sets it twice to the same value.
    EXPECT_EQ( Group( "g" )->m_sprites[0].get(), sprite );
    EXPECT_EQ( Group( "g" )->m_sprites[1].get(), sprite );
    EXPECT_EQ( sprite->m_frame, 3.0f );
    // One reference from the script variable and two from the group. The manager the sprite was
    // made with adds none.
    EXPECT_EQ( Evaluate( "s.GetRefCount()" ).GetInt(), 3 );
    EXPECT_EQ( RunScript( "g.Clean();" ), "" );
    EXPECT_EQ( Evaluate( "s.GetRefCount()" ).GetInt(), 1 );

    // A zeroed sprite holds nothing to add.
    ExpectErrorStops( "local z = Z.NewSprite2D( Z.NewSpriteInfo(), m ); z.Zero(); g.Add( z );",
                      ": Expecting param 0 (sprite) as lumo2d::Sprite2D" );
    // The refused sprite was not added, so the group is as empty as Clean left it.
    EXPECT_TRUE( Group( "g" )->m_sprites.empty() );
}

TEST_F( SpriteScriptTypesTest, WrongArgumentsChangeNothing )
{
    RunScript( "global g = Z.NewSpriteGroup();" );
    const SpriteHandle sprite = Sprite();
    // The group needs a sprite, since on an empty one even an accepted call would change nothing.
    Group( "g" )->add( sprite );
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "g.SetColor( vector3( 0, 0, 0 ) );", "expecting param 0 (color) as vector4\n" },
        { "g.SetColor();", "expecting param 0 (color) as vector4\n" },
        { "g.SetRGB( vector4( 0, 0, 0, 0 ) );", "expecting param 0 (rgb) as vector3\n" },
        { "g.SetAlpha( \"0\" );", "expecting param 0 (alpha) as float or int\n" },
        { "g.SetAngle();", "expecting param 0 (angle) as float or int\n" },
        { "g.SetFrame( 2.5 );", "expecting param 0 (frame) as int\n" },
        { "g.Add( 5 );", ": Expecting param 0 (sprite) as lumo2d::Sprite2D\n" },
        { "g.Add();", ": Expecting param 0 (sprite) as lumo2d::Sprite2D\n" },
        { "g.Add( Z.NewSpriteMng() );", ": Expecting param 0 (sprite) as lumo2d::Sprite2D\n" },
    };
    for ( const auto& c : cases )
    {
        // Types are matched strictly: SetColor takes no vector3, SetRGB no vector4 and SetFrame no
        // float. A missing argument gives the same message as a wrong one.
        const std::string log = RunScript( c.call );
        EXPECT_TRUE( log.ends_with( c.message ) ) << c.call << "\n" << log;
    }
    // These are the values a new sprite starts with, so a refused call that still wrote something
    // would show up here.
    EXPECT_EQ( Color( *sprite ), ( std::vector<float>{ 1.0f, 1.0f, 1.0f, 1.0f } ) );
    EXPECT_EQ( sprite->m_frame, 0.0f );
    EXPECT_EQ( sprite->m_angle, 0.0f );
    // None of the refused Add calls left an entry behind.
    EXPECT_EQ( Group( "g" )->m_sprites.size(), 1u );
}

TEST_F( SpriteScriptTypesTest, NewTouchRectNeedsAManagerAndMakesAMemberThatGetsNoCommand )
{
    // Zero leaves a manager variable that holds no manager; the calls below must refuse it like an
    // object of another type.
    RunScript( "global m = Z.NewSpriteMng(); global zeroed = Z.NewSpriteMng(); zeroed.Zero();" );
    SpriteMng* manager = Object<SpriteMng>( "m" );
    ASSERT_NE( manager, nullptr );
    for ( const char* call :
          { "global r = Z.NewTouchRect();", "global r = Z.NewTouchRect( 5, m );",
            "global r = Z.NewTouchRect( Z.NewSpriteGroup() );", "global r = Z.NewTouchRect( zeroed );" } )
    {
        const std::string log = RunScript( call );
        EXPECT_TRUE( log.ends_with( ": Expecting param 0 (mng) as lumo2d::SpriteMng\n" ) ) << call << "\n"
                                                                                           << log;
        // The error stops the script before the assignment, so r has no value until the accepted
        // call further down.
        EXPECT_TRUE( Global( "r" ).IsNull() ) << call;
    }
    // A refused call must not leave a half-made member in the manager's list.
    EXPECT_TRUE( manager->m_objects.empty() );

    // Further arguments are not looked at.
    EXPECT_EQ( RunScript( "global r = Z.NewTouchRect( m, 1, 2 );" ), "" );
    lumo2d::TouchRect* rect = Object<lumo2d::TouchRect>( "r" );
    ASSERT_NE( rect, nullptr );
    // The script holds the only reference. The manager lists the rectangle through a plain pointer
    // that does not count.
    EXPECT_EQ( rect->strong_count(), 1 );
    EXPECT_EQ( manager->m_objects, ( std::vector<lumo2d::DrawableObject*>{ rect } ) );
    // The manager is drawn once in each pass, so a command made in either of them would be
    // noticed.
    for ( const int pass : { 0, 1 } )
    {
        SpriteMng::s_rendering_pass = pass;
        manager->draw( nullptr );
    }
    // The pass is a static member shared by all managers; left at 1, it would carry over into
    // later tests.
    SpriteMng::s_rendering_pass = 0;
    // The rectangle does count as visible, so the empty command lists are not due to its being
    // skipped as out of sight.
    EXPECT_EQ( manager->m_visible, ( std::vector<lumo2d::DrawableObject*>{ rect } ) );
    EXPECT_TRUE( manager->m_commands[0].empty() );
    EXPECT_TRUE( manager->m_commands[1].empty() );
}

TEST_F( SpriteScriptTypesTest, NewDrawableObjectTestsTheManagerFirstAndMakesASpriteOfASheet )
{
    RunScript( "global m = Z.NewSpriteMng(); global info = Z.NewSpriteInfo();"
               "global zeroed = Z.NewSpriteInfo(); zeroed.Zero();" );
    SpriteMng* manager = Object<SpriteMng>( "m" );
    // The manager is the second argument but is tested first: in the last call both arguments are
    // wrong, and only the manager is reported.
    for ( const char* call :
          { "global d = Z.NewDrawableObject( info, 6 );", "global d = Z.NewDrawableObject( info );",
            "global d = Z.NewDrawableObject( m, Z.NewSpriteGroup() );" } )
    {
        const std::string log = RunScript( call );
        EXPECT_TRUE( log.ends_with( ": Expecting param 1 (mng) as lumo2d::SpriteMng\n" ) ) << call << "\n"
                                                                                           << log;
        EXPECT_TRUE( Global( "d" ).IsNull() ) << call;
    }
    for ( const char* info : { "m", "5", "null", "zeroed", "Z.NewSpriteGroup()" } )
    {
        const std::string call = std::string( "global d = Z.NewDrawableObject( " ) + info + ", m );";
        // With a valid manager, a first argument that is no sheet is not an error: the call logs
        // nothing and returns null. A zeroed sheet is treated the same way.
        EXPECT_EQ( RunScript( call ), "" );
        EXPECT_TRUE( Global( "d" ).IsNull() ) << call;
    }
    // Neither the refused calls nor those that returned null added anything to the manager.
    EXPECT_TRUE( manager->m_objects.empty() );

    EXPECT_EQ( RunScript( "global d = Z.NewDrawableObject( info, m );" ), "" );
    Sprite2D* sprite = Object<Sprite2D>( "d" );
    ASSERT_NE( sprite, nullptr );
    // As with the touch rectangle, only the script owns the sprite; its place in the manager's
    // list adds no reference.
    EXPECT_EQ( sprite->strong_count(), 1 );
    EXPECT_EQ( sprite->m_info.get(), Object<lumo2d::SpriteInfo>( "info" ) );
    EXPECT_EQ( sprite->getManager().get(), manager );
    EXPECT_EQ( manager->m_objects, ( std::vector<lumo2d::DrawableObject*>{ sprite } ) );
}

} // namespace

// Grouped sprites natively and as the script type "SpriteGroup", and the script type "TouchRect".

#include "lib/nimbus_display/GroupedSprite.h"

#include "binds/gmStandardLibraries.h"
#include "lib/misc/ScriptRunner.h"
#include "lib/nimbus_display/DisplayFunctions.h"
#include "lib/nimbus_display/GroupedSpriteBinding.h"
#include "lib/nimbus_display/SpriteMng.h"

#include <string>
#include <vector>

using lumo2d::GroupedSprite;
using lumo2d::Sprite2D;

namespace
{

using SpriteHandle = common::StrongHandle<Sprite2D>;
using GroupHandle = common::StrongHandle<GroupedSprite>;

// Checks that a group passes each setting on to the sprites it holds and keeps them alive by
// counted references, first through the C++ class and then through script calls. The native tests
// read the sprites' fields and reference counts directly. The script tests run source text on the
// fixture's machine and judge it by the log it returns, where an empty log means no error.
SpriteHandle Sprite()
{
    return SpriteHandle( new Sprite2D( nullptr, nullptr ) );
}

// Copies the four channels into a vector, so that one comparison covers them all and a failure
// prints them.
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
    // A null handle is accepted but not stored, so the size stays 2.
    group.add( nullptr );
    EXPECT_EQ( group.m_sprites.size(), 2u );

    group.setColor( { 0.1f, 0.2f, 0.3f, 0.4f } );
    group.setFrame( -7 );
    group.setAngle( 1.5f );
    for ( const SpriteHandle& sprite : { a, b } )
    {
        // The outer parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        EXPECT_EQ( Color( *sprite ), ( std::vector<float>{ 0.1f, 0.2f, 0.3f, 0.4f } ) );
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
        // A sprite added twice is two entries: the local handle and both entries make 3. Clean
        // drops both, leaving 1.
        EXPECT_EQ( sprite->strong_count(), 3 );
        group.clean();
        EXPECT_TRUE( group.m_sprites.empty() );
        EXPECT_EQ( sprite->strong_count(), 1 );
        group.add( sprite );
        EXPECT_EQ( sprite->strong_count(), 2 );
    }
    // The group went out of scope holding one entry, and its destructor gave that reference back.
    EXPECT_EQ( sprite->strong_count(), 1 );
}

class GroupedSpriteScriptTest : public ::testing::Test, public ScriptRunner
{
protected:
    void SetUp() override
    {
        gmBindStandardLibraries( &m_machine );
        lumo2d::RegisterDisplayFunc( m_machine );
    }
    // Returns a plain pointer that takes no reference; the script global keeps the group alive.
    GroupedSprite* Group( const char* name )
    {
        return static_cast<GroupedSprite*>(
            Global( name ).GetUserSafe( StrongWrapper<GroupedSprite>::s_type_id ) );
    }
};

TEST_F( GroupedSpriteScriptTest, NewSpriteGroupMakesAnEmptyGroupedSpriteWhoseSettersDoNothing )
{
    EXPECT_EQ( RunScript( "global g = Z.NewSpriteGroup();"
                          "g.SetColor( vector4( 1, 0, 0, 1 ) ); g.SetRGB( vector3( 1, 0, 0 ) );"
                          "g.SetAlpha( 0.5 ); g.SetAngle( 2 ); g.SetFrame( 3 ); g.Clean();" ),
               "" );
    // ASSERT, because the next line dereferences the pointer.
    ASSERT_NE( Group( "g" ), nullptr );
    EXPECT_TRUE( Group( "g" )->m_sprites.empty() );
    EXPECT_EQ( Evaluate( "g.GetRefCount()" ).GetInt(), 1 );
    // The sprite group type of the sprite library has these; the grouped sprite does not.
    for ( const char* call : { "g.SetScale( vector3( 1, 1, 1 ) );", "g.SetVisible( 1 );" } )
        ExpectErrorStops( call, "Attempt to call non function type" );
}

TEST_F( GroupedSpriteScriptTest, WrongThisNamesTheMethodsLabel )
{
    const struct
    {
        const char* method;
        const char* label;
    } cases[] = {
        { "Add", "pointer" },     { "Clean", "pointer" },    { "SetColor", "pointer" }, { "SetRGB", "ptr" },
        { "SetAlpha", "ptr" },    { "SetAngle", "pointer" }, { "SetFrame", "pointer" },
    };
    RunScript( "global g = Z.NewSpriteGroup();" );
    for ( const auto& c : cases )
    {
        // Takes the method off the group and calls it with a table as its this, so the type check
        // on this fails. The label in the message differs by method, pointer or ptr.
        const std::string log =
            RunScript( std::string( "local f = g." ) + c.method + "; local t = table(); t:f();" );
        // Only the end of the log is compared, as other text comes before the message.
        EXPECT_TRUE( log.ends_with( std::string( ": Expecting param (" ) + c.label +
                                    ") as lumo2d::GroupedSprite\n" ) )
            << c.method << "\n"
            << log;
    }
}

} // namespace

// The animation methods of the script type "ParticleSystem": AddAnimation's carried-over keys
// and next rules, UpdateAnimation, the colour setters, and the tables they refuse.

#include "ParticleScriptFixture.h"

#include <string>

namespace
{

using windmere::particles::AnimEntry;
using windmere::particles::Tables;

// Scripts change the animation table of the fixture's system "ps", and the checks read the entries
// back in C++. Entries 0 and 1 exist from the start, with 0 being KILL, so the first one a script
// adds has index 2.
class ParticleAnimationBindingTest : public ParticleScriptFixture
{
protected:
    // Refers to the live table, so an entry fetched after another script call shows that call's
    // changes.
    const AnimEntry& Entry( int index ) { return System()->tables().anims[index]; }
    int Count() { return System()->tables().animCount; }
};

TEST_F( ParticleAnimationBindingTest, KeysCarryOverFromTheTableBefore )
{
    // AddAnimation answers the index of its first new entry. The second table gives just a wait
    // and takes its other keys from the first.
    EXPECT_EQ(
        Int( "ps.AddAnimation( List( { wait = 10, color = vector4( 0.5, 0.25, 0, 1 ), frame = 3, group = 2,"
             "offset = vector4( 1, 2, 3, 0 ), scale = vector3( 2, 4, 0 ), no_life = 1, collision = 0 },"
             "{ wait = 5 } ) )" ),
        2 );
    EXPECT_EQ( Count(), 4 );
    for ( int index : { 2, 3 } )
    {
        const AnimEntry& e = Entry( index );
        EXPECT_EQ( e.colour.y, 0.25f ) << index;
        EXPECT_EQ( e.frame, 3 ) << index;
        EXPECT_EQ( e.group, 2 ) << index;
        EXPECT_EQ( e.offsetZ, 3.0f ) << index;
        EXPECT_EQ( e.scaleY, 4.0f ) << index;
        // Collision is on by default and no_life off, so this value needs both keys to have worked
        // and to have been carried over.
        EXPECT_EQ( e.flags, AnimEntry::NO_LIFE ) << index;
    }
    EXPECT_EQ( Entry( 2 ).wait, 10 );
    EXPECT_EQ( Entry( 3 ).wait, 5 );
    // An entry without a next leads to the one after it; the last of a call leads to entry 0
    // instead.
    EXPECT_EQ( Entry( 2 ).next, 3 );
    EXPECT_EQ( Entry( 3 ).next, 0 ); // no next: KILL at the end

    // Entries 2 and 3 are taken, so this call starts at 4. Its glow key also marks the whole
    // system as having glow.
    EXPECT_EQ( Int( "ps.AddAnimation( List( { glow = 0.5 } ) )" ), 4 );
    const AnimEntry& fresh = Entry( 4 ); // a new call starts from the defaults
    EXPECT_EQ( fresh.colour.x, 1.0f );
    EXPECT_EQ( fresh.wait, 0 );
    EXPECT_EQ( fresh.scaleX, 1.0f );
    EXPECT_EQ( fresh.flags, AnimEntry::COLLISION );
    EXPECT_TRUE( System()->hasGlow() );
}

TEST_F( ParticleAnimationBindingTest, TheLastTablesNextLoopsRepeatsOrNamesAnEntry )
{
    const struct
    {
        const char* next;
        int last;     // index of the last new entry
        int expected; // its next
    } cases[] = {
        { "-1", 3, 2 }, // loops to the first new entry
        { "-2", 5, 5 }, // repeats the last
        { "-3", 7, 6 }, // back to the one before
        { "1", 9, 1 },  // an entry by index
    };
    // The cases share one system and build on each other: each call adds two entries, so the last
    // index goes 3, 5, 7, 9. Reordering the cases breaks the expected numbers.
    for ( const auto& c : cases )
    {
        ASSERT_EQ(
            RunScript( std::string( "ps.AddAnimation( List( { wait = 1 }, { next = " ) + c.next + " } ) );" ),
            "" );
        EXPECT_EQ( Count(), c.last + 1 ) << c.next;
        EXPECT_EQ( Entry( c.last ).next, c.expected ) << c.next;
    }
}

TEST_F( ParticleAnimationBindingTest, ALoopingAnimationKeepsItsParticleAlive )
{
    // Without next = -1 the second entry would lead to KILL. The second table gives no wait and so
    // carries over the 2 of the first.
    ASSERT_EQ( RunScript( "global a = ps.AddAnimation( List( { wait = 2, color = vector4( 1, 1, 1, 1 ) },"
                          "{ next = -1 } ) );"
                          "global i = ps.CreateParticle( vector3( 0, 0, 0 ), 0, 1, 0, 0, 0 );"
                          "ps.SetParticleAnimFrame( i, a );"
                          "local n = 0; while( n < 50 ) { ps.Update( 0.016, camera ); n += 1; }"
                          "global alive = ps.IsParticleAlive( i );" ),
               "" );
    EXPECT_EQ( GlobalInt( "alive" ), 1 );
    // The loop may stand at either entry after the last update, so both are accepted. The first
    // particle created has its record at index 511.
    EXPECT_TRUE( Record( 511 )._anim_index == 2 || Record( 511 )._anim_index == 3 );
}

TEST_F( ParticleAnimationBindingTest, TooManyEntriesAddNothingAndAnswerNull )
{
    // An empty table is a valid entry made of defaults. With the two entries already there, 254
    // more fill the table to 256 exactly, so the next single one has no room.
    ASSERT_EQ( RunScript( "global big = array( 254 ); local i = 0; while( i < 254 ) { big[i] = {}; i += 1; }"
                          "global a = ps.AddAnimation( big ); global b = ps.AddAnimation( List( {} ) );"
                          "global empty = ps.AddAnimation( array( 0 ) );" ),
               "" );
    EXPECT_EQ( GlobalInt( "a" ), 2 );
    EXPECT_EQ( Count(), 256 );
    EXPECT_TRUE( Global( "b" ).IsNull() );
    // An empty array adds nothing and is no failure, even with the table full. It answers the
    // index a next entry would have, here the count of 256.
    EXPECT_EQ( GlobalInt( "empty" ), 256 );
    // Clearing brings the count back to the two starting entries, so three more start at 2 and
    // give 5.
    ASSERT_EQ( RunScript( "ps.ClearAnimations(); global c = ps.AddAnimation( List( {}, {}, {} ) );" ), "" );
    EXPECT_EQ( GlobalInt( "c" ), 2 );
    EXPECT_EQ( Count(), 5 );
}

TEST_F( ParticleAnimationBindingTest, BadTablesAreRefusedWithNothingAdded )
{
    // The range for "first" in UpdateAnimation depends on the number of tables: two from 255 would
    // run past the last entry, so the limit is 254, while a single table may go to 255. Key errors
    // name the position of the array, which is param 1 there and param 0 in AddAnimation.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "ps.AddAnimation( { {} } );", "expecting param 0 (entries) as array" },
        { "ps.AddAnimation( List( {}, 3 ) );", "expecting param 0 (entries) as array of tables" },
        { "ps.AddAnimation( List( { wait = 40000 } ) );", "expecting param 0 (wait) as int from 0 to 32767" },
        { "ps.AddAnimation( List( { wait = \"1\" } ) );", "expecting param 0 (wait) as int from 0 to 32767" },
        { "ps.AddAnimation( List( { frame = 256 } ) );", "expecting param 0 (frame) as int from 0 to 255" },
        { "ps.AddAnimation( List( { group = 4 } ) );", "expecting param 0 (group) as int from 0 to 3" },
        { "ps.AddAnimation( List( { color = vector3( 1, 1, 1 ) } ) );",
          "expecting param 0 (color) as vector4" },
        { "ps.AddAnimation( List( { glow = \"x\" } ) );", "expecting param 0 (glow) as float or int" },
        { "ps.AddAnimation( List( { scale = 2 } ) );", "expecting param 0 (scale) as vector3 or vector4" },
        { "ps.AddAnimation( List( {}, { next = 256 } ) );",
          "expecting param 0 (next) as int from -5 to 255" },
        { "ps.AddAnimation( List( {}, { next = -6 } ) );", "expecting param 0 (next) as int from -5 to 255" },
        { "ps.UpdateAnimation( 255, List( {}, {} ) );", "expecting param 0 (first) as int from 0 to 254" },
        { "ps.UpdateAnimation( -1, List( {} ) );", "expecting param 0 (first) as int from 0 to 255" },
        { "ps.UpdateAnimation( 2, List( { wait = -1 } ) );",
          "expecting param 1 (wait) as int from 0 to 32767" },
        { "ps.SetAnimColor( null, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (n) as int" },
        { "ps.SetAnimColorAll( 1 );", "expecting param 0 (color) as vector4" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // Some lists start with a good table and fail on the second. Neither is added, so a list goes
    // in whole or not at all.
    EXPECT_EQ( Count(), 2 );
    // The refused updates wrote nothing to entry 2 either: a table of defaults would have left a
    // colour of 1.
    EXPECT_EQ( Entry( 2 ).colour.x, 0.0f );
}

TEST_F( ParticleAnimationBindingTest, UpdateAnimationRewritesEntriesKeepingGroupAndNext )
{
    // The entries start in group 3, with the last repeating itself. The update then asks for group
    // 1, which must have no effect, while wait and colour carry over between its tables as they do
    // when adding.
    ASSERT_EQ(
        RunScript( "ps.AddAnimation( List( { group = 3, wait = 4 }, { next = -2 } ) );"
                   "ps.UpdateAnimation( 2, List( { wait = 9, color = vector4( 0, 0, 1, 1 ), group = 1 },"
                   "{ glow = 1 } ) );" ),
        "" );
    EXPECT_EQ( Entry( 2 ).wait, 9 );
    EXPECT_EQ( Entry( 3 ).wait, 9 ); // carried over
    EXPECT_EQ( Entry( 3 ).colour.z, 1.0f );
    EXPECT_EQ( Entry( 2 ).group, 3 );
    EXPECT_EQ( Entry( 2 ).next, 3 );
    EXPECT_EQ( Entry( 3 ).next, 3 );
    // An update overwrites in place and never lengthens the table, but its glow key still marks
    // the system.
    EXPECT_EQ( Count(), 4 );
    EXPECT_TRUE( System()->hasGlow() );
}

TEST_F( ParticleAnimationBindingTest, ColourSettersKeepAlphaAndKill )
{
    // The first call makes entries 2 and 3, the second makes entry 4. SetAnimColor counts such
    // runs from 0, so 1 names the second and leaves entry 2 black.
    ASSERT_EQ( RunScript( "ps.AddAnimation( List( { color = vector4( 0, 0, 0, 0.5 ) }, {} ) );"
                          "ps.AddAnimation( List( { color = vector4( 0, 0, 0, 0.25 ) } ) );"
                          "ps.SetAnimColor( 1, vector4( 1, 0.5, 0.25, 9 ) );" ),
               "" );
    EXPECT_EQ( Entry( 4 ).colour.y, 0.5f ); // the second run ends at entry 4
    // The alpha of 9 passed in is dropped and the entry's own 0.25 stays.
    EXPECT_EQ( Entry( 4 ).colour.w, 0.25f );
    EXPECT_EQ( Entry( 2 ).colour.x, 0.0f );
    ASSERT_EQ( RunScript( "ps.SetAnimColorAll( vector4( 0.1, 0.2, 0.3, 0.4 ) );" ), "" );
    EXPECT_FLOAT_EQ( Entry( 2 ).colour.z, 0.3f );
    // The same holds for the setter of all colours: 0.5 stays and the 0.4 is ignored.
    EXPECT_EQ( Entry( 2 ).colour.w, 0.5f );
    EXPECT_EQ( Entry( 0 ).colour.y, 1.0f ); // KILL stays green
}

} // namespace

// The particle pool: capacity, the free list, creation, the table setters, the dump and the
// shared vertex-buffer cache.

#include "ParticleSystemFixture.h"
#include "core/framework/FileFixture.h"

#include <filesystem>
#include <memory>
#include <string>

using windmere::particles::Particle;
using windmere::particles::ParticleSystem;

namespace
{

using ParticleSystemTest = ParticleSystemFixture;

// The requested capacity is first brought into 0 to 65536 and then rounded up to a block of 512: 1
// becomes 512, 513 becomes 1024 and 1 << 30 stops at 65536. A new system has its whole capacity on
// the free list. Make() runs init() as well, so these tests see a system in the state scripts get.
TEST_F( ParticleSystemTest, CapacityIsClampedAndRoundedUpTo512 )
{
    const int cases[][2] = { { 0, 0 },     { -5, 0 },     { 1, 512 },
                             { 512, 512 }, { 513, 1024 }, { 1 << 30, 65536 } };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c[0] );
        const auto system = Make( c[0] );
        EXPECT_EQ( system->capacity(), c[1] );
        EXPECT_EQ( system->freeCount(), c[1] );
    }
    const auto empty = Make( 0 );
    // With no slots the very first creation fails, and it fails like a full pool does, with -1.
    EXPECT_EQ( empty->imCreateParticle(), -1 );
    EXPECT_EQ( empty->lastCreatedIndex(), -1 );
}

TEST_F( ParticleSystemTest, CreationTakesSlotsFromTheTopOfTheFreeListUntilFull )
{
    // A request for one slot still gives 512, so the first index is 511.
    const auto system = Make( 1 );
    EXPECT_EQ( system->imCreateParticle(), 511 );
    EXPECT_EQ( system->imCreateParticle(), 510 );
    EXPECT_EQ( system->imCreateParticle(), 509 );
    // clear() rebuilds the free list in its first order, so the sequence starts over at 511.
    system->clear();
    EXPECT_EQ( system->imCreateParticle(), 511 );
    // 511 creations on top of the one above use up the 512 slots.
    for ( int i = 1; i < 512; ++i )
        ASSERT_GE( system->imCreateParticle(), 0 );
    EXPECT_EQ( system->imCreateParticle(), -1 );
    EXPECT_EQ( system->lastCreatedIndex(), -1 );
    // The overload with arguments must fail in the same way and leave the last index at -1.
    EXPECT_EQ( system->imCreateParticle( { 1.0f, 2.0f }, {}, 1.0f, 0.0f, 0.0f, 0.001f, 0, 0 ), -1 );
    EXPECT_EQ( system->lastCreatedIndex(), -1 );
}

// The collision flag is the one difference between the two rounds: a system without query trees
// creates its particles with the flag off.
TEST_F( ParticleSystemTest, NewParticleIsResetWithCollisionOnlyWithTrees )
{
    for ( bool trees : { false, true } )
    {
        SCOPED_TRACE( trees );
        const auto system = Make( 512, trees );
        const int index =
            system->imCreateParticle( { 1.0f, 2.0f }, { 3.0f, 4.0f }, 2.0f, 0.5f, 0.25f, 0.001f, 3, 2 );
        ASSERT_EQ( index, 511 );
        const Particle& p = system->particle( index );
        EXPECT_EQ( p._pos.x, 1.0f );
        EXPECT_EQ( p._pos.y, 2.0f );
        EXPECT_EQ( p._pos.z, 0.5f );
        EXPECT_EQ( p._pos.w, 0.0f );
        EXPECT_EQ( p._vel.x, 3.0f );
        EXPECT_EQ( p._vel.y, 4.0f );
        EXPECT_EQ( p._vel.z, 0.25f );
        EXPECT_EQ( p._vel.w, 0.001f );
        EXPECT_EQ( p._scale, 2.0f );
        // The UV index sits above the three group bits: 3 + 2 x 1 = 5, and 5 << 3 is 0x28. The two
        // constants differ by 0x10000000, the collision bit.
        EXPECT_EQ( p._data, ( trees ? 0x97F80000u : 0x87F80000u ) | ( 5u << 3 ) ); // UV 3 + 2 x 1 column
        EXPECT_EQ( p._anim_index, Particle::NO_ANIM );
        EXPECT_EQ( p._anim_wait_count, 0 );
        // A slot on the free list carries FREE and age 1.
        EXPECT_TRUE( system->particle( 0 ).flagSet( Particle::FREE ) );
        EXPECT_EQ( system->particle( 0 ).age(), 1.0f );
    }
}

TEST_F( ParticleSystemTest, UvIndexKeepsItsLowEightBits )
{
    const auto system = Make( 512 );
    // 300 is 256 + 44. The UV index has eight bits, from bit 3 to bit 10, so without the mask the
    // extra 256 would land in bit 11, the lowest bit of the id.
    const int index = system->imCreateParticle( {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 300, 0 );
    EXPECT_EQ( system->particle( index ).getUVindex(), 300 & 0xff );
    EXPECT_EQ( system->particle( index ).getGroup(), 0 );
    EXPECT_EQ( system->particle( index ).getId(), 0 );
}

// Each entry gets its own alpha and each call passes 9.0 as alpha, so a setter that wrote the
// alpha would be noticed at once. A run is a chain of entries linked by next, and setAnimColor
// takes the number of a run, not of an entry.
TEST_F( ParticleSystemTest, AnimationColourSettersKeepKillAndEveryAlpha )
{
    const auto system = Make( 512 );
    windmere::particles::Tables& t = system->tables();
    // Runs: entries 2-3 (3 leads to KILL), then entry 4 (leads to KILL).
    t.anims[2] = { .colour = { 0, 0, 0, 0.5f }, .next = 3 };
    t.anims[3] = { .colour = { 0, 0, 0, 0.25f }, .next = 0 };
    t.anims[4] = { .colour = { 0, 0, 0, 0.75f }, .next = 0 };
    // The entries were written straight into the table, so the count has to be raised by hand to
    // cover indices 0 to 4.
    t.animCount = 5;

    // Run 1 is entry 4 alone; entry 2 belongs to run 0 and must keep its black.
    system->setAnimColor( 1, { 0.1f, 0.2f, 0.3f, 9.0f } );
    EXPECT_EQ( t.anims[4].colour.x, 0.1f );
    EXPECT_EQ( t.anims[4].colour.w, 0.75f );
    EXPECT_EQ( t.anims[2].colour.x, 0.0f );

    system->setAnimColor( 0, { 0.4f, 0.5f, 0.6f, 9.0f } );
    EXPECT_EQ( t.anims[1].colour.x, 0.4f ); // NO_ANIM opens run 0
    EXPECT_EQ( t.anims[3].colour.z, 0.6f );
    // Entry 4 still has the colour from the first call, so run 0 ended at entry 3.
    EXPECT_EQ( t.anims[4].colour.x, 0.1f );

    system->setAnimColorAll( { 0.7f, 0.8f, 0.9f, 9.0f } );
    // The loop starts at 1 because entry 0 is KILL, which keeps its own colour, as checked right
    // after.
    for ( int i = 1; i < 5; ++i )
        EXPECT_EQ( t.anims[i].colour.y, 0.8f ) << i;
    EXPECT_EQ( t.anims[0].colour.x, 0.0f );
    EXPECT_EQ( t.anims[0].colour.y, 1.0f );
    EXPECT_EQ( t.anims[1].colour.w, 1.0f );
    EXPECT_EQ( t.anims[2].colour.w, 0.5f );

    // Brings the table back to the two built-in entries: the added ones are zeroed and entry 1
    // loses the colour it was given above.
    system->clearAllAnimations();
    EXPECT_EQ( t.animCount, 2 );
    EXPECT_EQ( t.anims[2].colour.w, 0.0f );
    EXPECT_EQ( t.anims[1].colour.y, 1.0f );
}

TEST_F( ParticleSystemTest, GroupSettersIgnoreGroupsOutsideTheTable )
{
    const auto system = Make( 512 );
    // The scales become -1, -2, -3 and -4. The largest is reported as 0, so negative scales never
    // pull it below that.
    for ( int g = 0; g < 4; ++g )
        system->setGroupScale( g, -1.0f - float( g ) );
    EXPECT_EQ( system->largestGroupScale(), 0.0f );
    system->setGroupScale( 2, 3.0f );
    EXPECT_EQ( system->largestGroupScale(), 3.0f );

    system->setGroupAcc( 1, { 0.5f, -0.5f, 7.0f, 7.0f } );
    EXPECT_EQ( system->tables().groups[1].acc.y, -0.5f );
    // Setting the acceleration leaves the scale from the loop alone: -1 - 1 = -2.
    EXPECT_EQ( system->tables().groups[1].scale, -2.0f );
    // Valid groups are 0 to 3. The three calls try one past the end, one before the start and 7,
    // which fits a particle's group bits but not this table.
    system->setGroupAcc( 4, { 1, 1, 1, 1 } );
    system->setGroupFriction( -1, { 1, 1, 1, 1 } );
    system->setGroupScale( 7, 9.0f );
    // The ignored scale of 9 must not reach the cached maximum either.
    EXPECT_EQ( system->largestGroupScale(), 3.0f );
    EXPECT_EQ( system->tables().groups[0].friction.x, 0.01f );
    EXPECT_EQ( system->tables().groupCount, 4 ); // what follows the group table
    EXPECT_EQ( system->tables().anims[0].offsetX, 0.0f );
}

TEST_F( ParticleSystemTest, RecordTextListsEveryField )
{
    const auto system = Make( 512 );
    const int index =
        system->imCreateParticle( { 1.5f, -2.0f }, { 0.25f, 0.0f }, 2.0f, 0.0f, 0.0f, 0.001f, 0, 0 );
    Particle& p = system->particle( index );
    p.setGroup( 3 );
    p.setId( 7 );
    p._anim_index = 5;
    p._anim_wait_count = 4;
    // The data word is the start value 0x87F80000 plus the id 7 << 11 = 0x3800 plus the group 3.
    EXPECT_EQ( p.asString(), "_pos         = 1.500000 -2.000000 0.000000 0.000000 \n"
                             "_vel         = 0.250000 0.000000 0.000000 0.001000 \n"
                             "_scale       = 2.000000 \n"
                             "_data        = 0x87F83803 \n"
                             "getGroup()   = 3 \n"
                             "getUVindex() = 0 \n"
                             "getId()      = 7 \n"
                             "age()        = 0.000000 \n"
                             "_anim_index  = 5 \n"
                             "_anim_wait_count  = 4 \n"
                             "flagSet(FREE)     = 0 \n"
                             "flagSet(COLLISION = 0 \n"
                             "flagSet(UNMOVABLE = 0 \n" );
    // Index KILL is printed as a word instead of a number.
    p._anim_index = Particle::KILL;
    EXPECT_NE( p.asString().find( "_anim_index  = KILL \n" ), std::string::npos );

    const std::string text = system->dumpText();
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ( text.rfind( "free: [0]\n", 0 ), 0u );
    // The free list ends at 510 because 511 is in use, and the records follow directly, from slot
    // 0 up.
    EXPECT_NE( text.find( "free: [510]\n[0]\n_pos" ), std::string::npos );
    EXPECT_NE( text.find( "[511]\n" + p.asString() + "\n" ), std::string::npos );
}

// Combines the data folders with a null device of its own, since it does not derive from the
// particle fixture. The device is a member and outlives TearDown(), so Shutdown() can still
// release the shared buffers and programs on it.
class ParticleDumpTest : public DataFolderTest
{
protected:
    void TearDown() override { ParticleSystem::Shutdown(); }

    std::unique_ptr<kel::NullDevice_c> m_device{ kel::NullDevice_c::Create() };
};

TEST_F( ParticleDumpTest, DumpRefusesPathsLeavingTheDataFolder )
{
    // Writing a file makes sure the folder data-common exists for the dump that is meant to
    // succeed.
    Write( "data-common/keep.txt", "" );
    const common::StrongHandle<ParticleSystem> system(
        new ParticleSystem( "dump", 1, 0.0f, false, zon::DefaultVramManager::Get() ) );
    system->init();
    // The list mixes absolute paths, climbing ones and climbs hidden behind a known prefix, one of
    // them with backslashes.
    for ( const char* refused : { "", "/raw//tmp/particles.txt", "/tmp/particles.txt", "../particles.txt",
                                  "/datacom/../../x.txt", "/cache/a/..\\..\\x.txt" } )
    {
        SCOPED_TRACE( refused );
        EXPECT_FALSE( system->dumpAll( refused ) );
    }
    EXPECT_FALSE( std::filesystem::exists( "particles.txt" ) );
    // The prefix /datacom/ leads to the folder data-common, as the next line shows.
    EXPECT_TRUE( system->dumpAll( "/datacom/particles.txt" ) );
    EXPECT_TRUE( std::filesystem::exists( "data-common/particles.txt" ) );
}

// Buffers are shared through a cache that hands out a set only if its size fits and no living
// system is using it.
TEST_F( ParticleSystemTest, GraphicsResourcesAreReusedOnceReleased )
{
    const auto vram = zon::DefaultVramManager::Get();
    auto first = Make( 512 );
    // Keeps hold of the set itself, so it can still be compared after its system is gone.
    const auto resources = first->graphics();
    ASSERT_TRUE( resources );
    EXPECT_TRUE( resources->inUse );
    // Each slot takes 192 bytes: 512 x 192 = 98304.
    EXPECT_EQ( resources->buffer->getSize(), 512 * 192 );
    const auto second = Make( 512 );
    EXPECT_NE( second->graphics(), resources );
    EXPECT_NE( Make( 1024 )->graphics(), resources );
    // Assigning an empty handle drops the last reference, which destroys the system and gives its
    // set back.
    first = common::StrongHandle<ParticleSystem>();
    EXPECT_FALSE( resources->inUse );
    // second still holds its own set and the one for 1024 has another size, so the released set is
    // the one that fits.
    EXPECT_EQ( Make( 512 )->graphics(), resources );
}

} // namespace

// Queued particle commands: kills by mask, group and shape, moves and regroups, applied in order
// by resolveCommands, which empties the queues.

#include "LiquidManagerFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace liquidtest;

// A killed particle keeps its slot and only gains FLAG_REMOVE, so the tests can still read it at
// its old index after resolveCommands.
bool Marked( const TrivialFluidParticle& p )
{
    return ( p.flags & TrivialFluidParticle::FLAG_REMOVE ) != 0;
}

// Type t answers to bit t - 1: type 22 needs 1 << 21 = 0x00200000, and type 1 needs 0x1. Type 0
// has no bit below it and takes bit 31, which type 22 must not react to.
TEST( LiquidManagerCommands, KillMaskUsesBitTMinusOneAndBit31ForMaterialZero )
{
    struct Case
    {
        uint32_t mask;
        int type;
        bool killed;
    };
    for ( const Case c : { Case{ 0x1u, 1, true }, Case{ 0x2u, 1, false }, Case{ 0x2u, 2, true },
                           Case{ 0x80000000u, 0, true }, Case{ 0x80000000u, 22, false },
                           Case{ 0x1u, 0, false }, Case{ 0x00200000u, 22, true } } )
    {
        LiquidManagerFixture liquid;
        const int p = liquid.add( c.type );
        liquid.commit();
        // The rectangle takes in the particle and group -1 filters nothing, so the mask alone
        // decides the outcome.
        liquid.manager->cmdKillParticlesQuad( { 0.0f, 0.0f }, { 100.0f, 100.0f }, c.mask, -1 );
        liquid.manager->resolveCommands();
        EXPECT_EQ( Marked( liquid.at( p ) ), c.killed )
            << std::hex << c.mask << " type " << std::dec << c.type;
    }
}

// Group -1 and a named group follow different rules for FLAG_NO_SAVE, so each gets its own liquid.
TEST( LiquidManagerCommands, KillSparesOwnedParticlesAndWithoutAGroupThoseNotSaved )
{
    LiquidManagerFixture liquid;
    liquidtest::TestBody owner;
    const int plain = liquid.add( 1 );
    const int noSave = liquid.add( 1 );
    liquid.at( noSave ).flags |= TrivialFluidParticle::FLAG_NO_SAVE;
    const int owned = liquid.addOwned( 1, &owner );
    const int otherGroup = liquid.add( 1 );
    liquid.at( otherGroup ).group = 5;
    liquid.commit();

    // -1 stands for every group: the particle in group 5 dies along with the plain one, while the
    // unsaved and the owned ones stay.
    liquid.manager->cmdKillGroupedParticles( -1 );
    liquid.manager->resolveCommands();
    EXPECT_TRUE( Marked( liquid.at( plain ) ) );
    EXPECT_FALSE( Marked( liquid.at( noSave ) ) );
    EXPECT_FALSE( Marked( liquid.at( owned ) ) );
    EXPECT_TRUE( Marked( liquid.at( otherGroup ) ) );

    // Naming a group lifts the protection of FLAG_NO_SAVE: the unsaved member of group 5 is
    // killed, and only the particle outside the group survives.
    LiquidManagerFixture grouped;
    const int inGroup = grouped.add( 1 );
    grouped.at( inGroup ).group = 5;
    grouped.at( inGroup ).flags |= TrivialFluidParticle::FLAG_NO_SAVE;
    const int outside = grouped.add( 1 );
    grouped.commit();
    grouped.manager->cmdKillGroupedParticles( 5 );
    grouped.manager->resolveCommands();
    EXPECT_TRUE( Marked( grouped.at( inGroup ) ) );
    EXPECT_FALSE( Marked( grouped.at( outside ) ) );
}

// Both shapes compare inclusively. (10, 20) is a corner of the rectangle; (3, 4) is exactly 5 from
// the centre, while (3, 4.1) gives 9 + 16.81 = 25.81, just over 25.
TEST( LiquidManagerCommands, ShapesIncludeTheirEdgesAndRims )
{
    struct Case
    {
        math::v2 pos;
        bool inRect;   // rectangle (10, 10)-(20, 20)
        bool inCircle; // centre (0, 0), radius 5
    };
    for ( const Case c : { Case{ { 10.0f, 20.0f }, true, false }, Case{ { 20.5f, 15.0f }, false, false },
                           Case{ { 3.0f, 4.0f }, false, true }, Case{ { 5.0f, 0.0f }, false, true },
                           Case{ { 3.0f, 4.1f }, false, false } } )
    {
        LiquidManagerFixture liquid;
        const int p = liquid.add( 1, c.pos );
        liquid.commit();
        liquid.manager->cmdKillParticlesQuad( { 10.0f, 10.0f }, { 20.0f, 20.0f }, 0xffffffffu, -1 );
        liquid.manager->resolveCommands();
        EXPECT_EQ( Marked( liquid.at( p ) ), c.inRect ) << c.pos.x << "," << c.pos.y;

        // The mark left by the rectangle has to go first, or the circle check would read the
        // earlier result.
        liquid.at( p ).flags &= ~TrivialFluidParticle::FLAG_REMOVE;
        liquid.manager->cmdKillParticlesCircle( { 0.0f, 0.0f }, 5.0f, 0xffffffffu, -1 );
        liquid.manager->resolveCommands();
        EXPECT_EQ( Marked( liquid.at( p ) ), c.inCircle ) << c.pos.x << "," << c.pos.y;
    }
}

TEST( LiquidManagerCommands, MoveRegroupAndRotateInQueueOrder )
{
    LiquidManagerFixture liquid;
    const int a = liquid.add( 1, { 10.0f, 10.0f } );
    liquid.at( a ).group = 3;
    // A step of (1, 2) separates prevPos from pos. A move that shifted both alike would keep that
    // velocity and leave prevPos.x at 14 instead of 15.
    liquid.at( a ).prevPos = { 9.0f, 8.0f };
    const int b = liquid.add( 1, { 30.0f, 30.0f } );
    liquid.commit();

    // Traced in order: a goes from (10, 10) to (15, 8), changes to group 7, is missed by the
    // second move, and the rotation of group 7 leaves its only member in place. Running the
    // regroup first would make the first move miss.
    liquid.manager->cmdMoveGroupedParticles( 3, { 5.0f, -2.0f } );
    liquid.manager->cmdRegroupParticles( 3, 7 );
    liquid.manager->cmdMoveGroupedParticles( 3, { 100.0f, 100.0f } ); // nobody is in 3 any more
    liquid.manager->cmdRotateGroupedParticles( 7, { 0.0f, 0.0f }, 1.0f );
    liquid.manager->resolveCommands();

    EXPECT_EQ( liquid.at( a ).pos.x, 15.0f );
    EXPECT_EQ( liquid.at( a ).pos.y, 8.0f );
    EXPECT_EQ( liquid.at( a ).prevPos.x, 15.0f ); // no velocity kept
    EXPECT_EQ( liquid.at( a ).prevPos.y, 8.0f );
    EXPECT_EQ( liquid.at( a ).group, 7 );
    // b is in group 0, which no command names, so it must come through untouched.
    EXPECT_EQ( liquid.at( b ).pos.x, 30.0f );
    EXPECT_EQ( liquid.at( b ).group, 0 );
}

TEST( LiquidManagerCommands, QueuesEmptyAndKillIndicesRestart )
{
    LiquidManagerFixture liquid;
    const int p = liquid.add( 1 );
    liquid.commit();
    // Kill commands of different kinds share one numbering: the grouped kill gets index 0 and the
    // circle after it gets 1. killParticlesReset takes that index.
    EXPECT_EQ( liquid.manager->cmdKillGroupedParticles( -1 ), 0 );
    EXPECT_EQ( liquid.manager->cmdKillParticlesCircle( { 0.0f, 0.0f }, 1.0f, 1u, -1 ), 1 );
    liquid.manager->killParticlesReset( 0 ); // disarmed
    liquid.manager->killParticlesReset( 9 ); // names nothing
    liquid.manager->resolveCommands();
    // With command 0 disarmed, only the circle is still armed, and it does not reach the particle.
    EXPECT_FALSE( Marked( liquid.at( p ) ) );
    EXPECT_EQ( liquid.manager->commandCount(), 0 );
    // Resolving also drops disarmed commands, so the numbering starts again at 0. An index kept
    // from before resolveCommands would then name a different command.
    EXPECT_EQ( liquid.manager->cmdKillParticlesQuad( { 0.0f, 0.0f }, { 1.0f, 1.0f }, 1u, -1 ), 0 );
}

} // namespace

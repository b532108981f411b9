// Water in a box over 10 s of simulated time: water dropped into a box comes to rest without
// leaving the box, without any value turning to not-a-number and without gaining energy.

#include "LiquidBoxScene.h"
#include "LiquidScene.h"
#include "LiquidTestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using namespace liquidtest;

constexpr float kDt = 1.0f / 120.0f;
constexpr int kSteps = 1200;

// Mean squared speed of the live particles, in (units per step)^2.
double MeanSquaredSpeed( const TrivialFluidManager& manager )
{
    const int live = manager.liveCount() - manager.removedCount();
    double sum = 0.0;
    for ( int i = 0; i < live; ++i )
    {
        const TrivialFluidParticle& p = manager.particles()[i];
        const math::v2 v = p.pos - p.prevPos;
        sum += double( math::dot( v, v ) );
    }
    return live > 0 ? sum / live : 0.0;
}

TEST( LiquidSettling, DroppedWaterComesToRestInsideItsBox )
{
    LiquidTestDevice device;
    MaterialTableGuard guard;
    SetWater();
    // A box of 8 x 6 grid cells; the water starts 60 units above its bottom.
    LiquidBoxScene scene{ "drop", 448.0f, 336.0f, 8, 6, {} };
    scene.positions = HexLattice( { 0.0f, 0.0f }, { scene.width, scene.height - 60.0f }, 7.0f, 1500 );
    ASSERT_EQ( scene.positions.size(), 1500u );
    common::StrongHandle<TrivialFluidManager> manager = MakeManager( scene );

    double peak = 0.0;
    double lastSecond = 0.0;
    for ( int step = 0; step < kSteps; ++step )
    {
        manager->step( kDt );
        const double speed = MeanSquaredSpeed( *manager );
        peak = std::max( peak, speed );
        if ( step >= kSteps - 120 )
            lastSecond = std::max( lastSecond, speed );
    }
    manager->waitHitTest();

    const int live = manager->liveCount() - manager->removedCount();
    EXPECT_GE( live, 1450 ) << "water does not vanish";
    constexpr float kReach = 5.0f; // the walls push from this depth on
    for ( int i = 0; i < live; ++i )
    {
        const TrivialFluidParticle& p = manager->particles()[i];
        ASSERT_TRUE( std::isfinite( p.pos.x ) && std::isfinite( p.pos.y ) && std::isfinite( p.prevPos.x ) &&
                     std::isfinite( p.prevPos.y ) )
            << i;
        EXPECT_TRUE( p.pos.x > -kReach && p.pos.x < scene.width + kReach && p.pos.y > -kReach &&
                     p.pos.y < scene.height + kReach )
            << i << ": " << p.pos.x << ", " << p.pos.y;
    }
    // A free fall of 60 units at 50 units/s^2 ends at about 0.65 units per step.
    EXPECT_LT( peak, 0.65 * 0.65 );
    EXPECT_GT( peak, 0.01 ) << "the water falls";
    EXPECT_LT( lastSecond, peak * 1e-3 ) << "and comes to rest";
}

} // namespace

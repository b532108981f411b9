// One manager step of 1,000 soft bodies, each a chain of 32 nodes under gravity held by springs
// between neighbours and angle constraints at every inner joint, with the default relaxation
// (two iterations), a liquid body on its first two nodes and a sprite hierarchy on its head:
// time per step and heap allocations per step after warm-up.

#include "AllocationCount.h"
#include "liquid/TrivialFluidManager.h"
#include "softbody/VerletBodyMng.h"
#include "softbody/verlet/VerletDiffAngleConstraint.h"
#include "softbody/verlet/VerletSpringConstraint.h"

#include <benchmark/benchmark.h>

#include <numbers>

namespace
{

using common::StrongHandle;

constexpr int kBodyCount = 1000;
constexpr int kNodeCount = 32;
constexpr float kSpacing = 4.0f;
constexpr float kDt = 1.0f / 60.0f;

// A liquid body that only takes the requests.
class StillBody : public fluidtest::TrivialObject
{
public:
    StillBody() : TrivialObject( nullptr ) {}

private:
    void update() override {}
    void destroy() override {}
    int32_t countParticles() const override { return 0; }
};

void BuildBody( int index )
{
    StrongHandle<tidewell::VerletBody> body( new tidewell::VerletBody() );
    StrongHandle<verlet::Skeleton> skeleton( new verlet::Skeleton() );
    StrongHandle<verlet::ConstraintGroup> group( new verlet::ConstraintGroup() );
    const float x = float( index % 40 ) * 50.0f;
    const float y = float( index / 40 ) * 150.0f;
    for ( int i = 0; i < kNodeCount; ++i )
    {
        StrongHandle<verlet::Node> node(
            new verlet::Node( { x + float( i ) * kSpacing, y }, { 0.0f, 0.0f }, 1.0f ) );
        node->setGravity( { 0.0f, -9.8f } );
        node->setFixed( i == 0 );
        skeleton->addNode( node );
    }
    for ( int i = 0; i + 1 < kNodeCount; ++i )
        group->addConstraint( StrongHandle<verlet::Constraint>(
            new verlet::SpringConstraint( skeleton->node( i ), skeleton->node( i + 1 ), kSpacing, -0.5f, 0.5f,
                                          0.5f, 0.5f, 0.001f, true, 0 ) ) );
    for ( int i = 1; i + 1 < kNodeCount; ++i )
        group->addConstraint( StrongHandle<verlet::Constraint>( new verlet::DiffAngleConstraint(
            skeleton->node( i - 1 ), skeleton->node( i ), skeleton->node( i + 1 ), std::numbers::pi_v<float>,
            std::numbers::pi_v<float>, 0.3f, 0.5f, 0 ) ) );
    body->setSkeleton( skeleton );
    body->setConstrainGroup( group );
    body->addCollision( skeleton->node( 0 ), skeleton->node( 1 ),
                        StrongHandle<fluidtest::TrivialObject>( new StillBody() ) );
    body->addSpriteHierarchy( skeleton->node( 0 ), skeleton->node( 1 ), skeleton->node( 0 ),
                              StrongHandle<lumo2d::SpriteHierarchy>( new lumo2d::SpriteHierarchy() ) );
}

void BM_VerletBodyMngUpdate( benchmark::State& state )
{
    tidewell::VerletBodyMng::Init();
    for ( int i = 0; i < kBodyCount; ++i )
        BuildBody( i );
    tidewell::VerletBodyMng& manager = *tidewell::VerletBodyMng::s_me;
    manager.update( kDt ); // warm-up
    const long before = AllocationCount();
    long steps = 0;
    for ( auto _ : state )
    {
        manager.update( kDt );
        ++steps;
    }
    state.counters["allocs/step"] = double( AllocationCount() - before ) / double( steps );
    state.counters["bodies"] = kBodyCount;
    tidewell::VerletBodyMng::Shutdown();
}
BENCHMARK( BM_VerletBodyMngUpdate )->Unit( benchmark::kMillisecond );

} // namespace

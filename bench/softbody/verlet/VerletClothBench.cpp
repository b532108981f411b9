// One frame of a hanging cloth: the skeleton's step and the group's relaxation over its springs.
// "allocs/frame" counts heap allocations inside the timed loop; the step must make none.

#include "softbody/verlet/VerletConstraintGroup.h"
#include "softbody/verlet/VerletSkeleton.h"
#include "softbody/verlet/VerletSpringConstraint.h"

#include "AllocationCount.h"

#include <benchmark/benchmark.h>

namespace
{

// Builds a square grid of nodes pinned along its top row, joins neighbours with springs, and times
// frames of it. The constructor adds all nodes row by row before linking them, because a spring
// needs both ends to exist. Each frame moves the nodes first and then lets the group pull them
// back towards their spring lengths, both working on the same nodes.
struct Cloth
{
    explicit Cloth( int side )
    {
        for ( int row = 0; row < side; ++row )
            for ( int column = 0; column < side; ++column )
            {
                common::StrongHandle<verlet::Node> node(
                    new verlet::Node( { float( column ), -float( row ) }, { 0.0f, 0.0f }, 1.0f ) );
                node->setGravity( { 0.0f, -10.0f } );
                node->setDamping( { 0.99f, 0.99f } );
                node->setFixed( row == 0 );
                skeleton.addNode( node );
            }
        for ( int row = 0; row < side; ++row )
            for ( int column = 0; column < side; ++column )
            {
                // Matches the order in which the nodes were added. Linking only right and down
                // makes each spring once: with side 8, node 9 links to 10 and 17, and the cloth
                // has 2 x 8 x 7 = 112 springs.
                const int index = row * side + column;
                if ( column + 1 < side )
                    link( index, index + 1 );
                if ( row + 1 < side )
                    link( index, index + side );
            }
    }
    void link( int a, int b )
    {
        // The length 1.0 equals the grid spacing, so the cloth starts with its springs at rest.
        group.addConstraint( common::StrongHandle<verlet::Constraint>( new verlet::SpringConstraint(
            skeleton.node( a ), skeleton.node( b ), 1.0f, -0.1f, 0.1f, 1.0f, 0.5f, 0.0f, false, 0 ) ) );
    }

    verlet::Skeleton skeleton;
    verlet::ConstraintGroup group;
};

void BM_VerletClothFrame( benchmark::State& state )
{
    Cloth cloth( int( state.range( 0 ) ) );
    long allocations = 0;
    long frames = 0;
    for ( auto _ : state )
    {
        // Read around the two calls alone, so allocations by the benchmark loop itself stay out of
        // the figure.
        const long before = AllocationCount();
        cloth.skeleton.solve( 1.0f / 60.0f );
        cloth.group.execute( 2, false );
        allocations += AllocationCount() - before;
        ++frames;
    }
    benchmark::DoNotOptimize( cloth.skeleton.node( 0 )->pos() );
    state.counters["allocs/frame"] = double( allocations ) / double( frames );
    state.counters["springs"] = double( cloth.group.constraintCount() );
}
BENCHMARK( BM_VerletClothFrame )->Arg( 8 )->Arg( 32 );

} // namespace

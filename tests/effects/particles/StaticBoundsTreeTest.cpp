// The bounds tree's hit against a brute-force scan of its boxes, its capacity and its empty
// state.

#include "effects/particles/StaticBoundsTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

using windmere::StaticBoundsTree;

// Tries every box count up to the capacity with 20 random sets each and 100 points per set. The
// fixed seed makes a failing set come back on the next run.
TEST( StaticBoundsTreeTest, HitAgreesWithABruteForceScan )
{
    std::mt19937 rng( 99 );
    std::uniform_real_distribution<float> coord( -1.0f, 1.0f );
    std::uniform_real_distribution<float> size( 0.0f, 0.6f );
    for ( uint32_t boxes = 1; boxes <= StaticBoundsTree::CAPACITY; ++boxes )
        for ( int round = 0; round < 20; ++round )
        {
            StaticBoundsTree tree;
            for ( uint32_t i = 0; i < boxes; ++i )
            {
                const math::v2 min = { coord( rng ), coord( rng ) };
                // Sizes start at 0, so max is never below min, though a box may be nearly flat.
                ASSERT_TRUE( tree.add( i, { min, { min.x + size( rng ), min.y + size( rng ) } } ) );
            }
            // The tree is built here, after the last add and before the first hit.
            tree.sort();
            EXPECT_LE( tree.nodesUsed(), StaticBoundsTree::NODE_CAPACITY );
            for ( int q = 0; q < 100; ++q )
            {
                // Half the points are box corners, to test the edges.
                const glutils::Bounds& some = tree.element( q % boxes ).box;
                // Odd q gives a random point, multiples of 4 a box's min corner, and the other
                // even values its lower right corner.
                const math::v2 p = q % 2 ? math::v2{ coord( rng ), coord( rng ) }
                                         : ( q % 4 ? some.min : math::v2{ some.max.x, some.min.y } );
                bool expected = false;
                for ( uint32_t i = 0; i < boxes; ++i )
                    expected = expected || windmere::BoxContains( tree.element( i ).box, p );
                ASSERT_EQ( tree.hit( p ), expected );
            }
        }
}

TEST( StaticBoundsTreeTest, EightBoxesAtMostAndNoHitWhenEmpty )
{
    StaticBoundsTree tree;
    // Sorting without boxes is allowed and leaves a tree that hits nothing.
    tree.sort();
    EXPECT_FALSE( tree.hit( { 0.0f, 0.0f } ) );
    for ( uint32_t i = 0; i < StaticBoundsTree::CAPACITY; ++i )
        EXPECT_TRUE( tree.add( i, { { float( i ), 0.0f }, { float( i ) + 0.5f, 1.0f } } ) );
    EXPECT_FALSE( tree.add( 8, { { -5.0f, -5.0f }, { 5.0f, 5.0f } } ) );
    tree.sort();
    EXPECT_FALSE( tree.root().isLeaf() );
    EXPECT_GE( tree.depthReached(), 1 );
    // This is the max corner of the last box, so edges count as inside; 7.75 lies beyond its right
    // edge at 7.5.
    EXPECT_TRUE( tree.hit( { 7.5f, 1.0f } ) );
    EXPECT_FALSE( tree.hit( { 7.75f, 0.5f } ) );

    tree.clear();
    EXPECT_EQ( tree.count(), 0u );
    // Box 0 had a corner at this point, so a hit would mean that clear() left old nodes behind.
    EXPECT_FALSE( tree.hit( { 0.0f, 0.0f } ) );
}

} // namespace

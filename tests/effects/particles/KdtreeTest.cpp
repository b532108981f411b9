// The k-d tree against a brute-force scan on random point sets, its leaf and depth rules, and
// small node pools that must never overflow.

#include "effects/particles/Kdtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{

using windmere::Kdtree;

// Indices of the elements of the collected leaves that lie in box, sorted.
std::vector<uint32_t> Collected( Kdtree& tree, const glutils::Bounds& box )
{
    // The tree hands out whole leaves, which may hold points outside the box, so each element is
    // tested again. The tree also reorders its elements. The number given to add identifies a
    // point, and sorting makes the result comparable with the scan.
    std::vector<uint32_t> found;
    const windmere::TreeRangeList& ranges = tree.collect( box );
    for ( uint32_t r = 0; r < ranges.count(); ++r )
        for ( uint32_t i = ranges[r].first; i < ranges[r].first + ranges[r].count; ++i )
            if ( windmere::BoxContains( box, tree.element( i ).pos ) )
                found.push_back( tree.element( i ).index );
    std::sort( found.begin(), found.end() );
    return found;
}

std::vector<uint32_t> BruteForce( const std::vector<math::v2>& points, const glutils::Bounds& box )
{
    // The points are visited in ascending order, so the result is sorted already.
    std::vector<uint32_t> found;
    for ( uint32_t i = 0; i < points.size(); ++i )
        if ( windmere::BoxContains( box, points[i] ) )
            found.push_back( i );
    return found;
}

// Every leaf's elements lie in its box; returns the number of elements below node.
uint32_t CheckLeaves( const Kdtree& tree, const windmere::TreeNode& node )
{
    // A node that is not a leaf has both children, and only leaves own a range of elements. The
    // sum over both sides shows whether a split lost or doubled any.
    if ( !node.isLeaf() )
        return CheckLeaves( tree, *node.left ) + CheckLeaves( tree, *node.right );
    for ( uint32_t i = node.first; i < node.first + node.count; ++i )
        EXPECT_TRUE( windmere::BoxContains( node.box, tree.element( i ).pos ) );
    return node.count;
}

uint32_t LeafElements( const windmere::TreeNode& node )
{
    // Counts without the box check of CheckLeaves, for points with NaN coordinates, which no box
    // can be expected to contain.
    return node.isLeaf() ? node.count : LeafElements( *node.left ) + LeafElements( *node.right );
}

// One tree set-up for the comparison. The node pool may be much too small for the number of
// points; the tree must then keep larger leaves and still find everything.
struct Shape
{
    uint32_t points;
    uint32_t nodes;
    int maxDepth;
    int minLeaf;
    bool clustered; // points on a coarse grid, so many share coordinates
};

TEST( KdtreeTest, CollectedLeavesFindWhatABruteForceScanFinds )
{
    // The edges of the range are included: an empty tree with one node, and 400 points in 3 nodes,
    // which is enough for the root and a single split, since a split takes two nodes.
    const Shape shapes[] = {
        { 0, 1, 15, 5, false },      { 7, 8, 15, 5, false },       { 512, 51, 6, 20, false },
        { 5000, 500, 6, 20, false }, { 3000, 300, 6, 20, true },   { 400, 3, 15, 1, false },
        { 400, 7, 15, 1, true },     { 1000, 1000, 15, 1, false },
    };
    std::mt19937 rng( 1234 );
    std::uniform_real_distribution<float> coord( -2.0f, 2.0f );
    // With 9 values on each axis there are only 81 different places for the clustered points. 3000
    // points then share places many times over, and no split can part equal points by their
    // coordinates.
    std::uniform_int_distribution<int> cell( -4, 4 );
    for ( const Shape& shape : shapes )
    {
        SCOPED_TRACE( shape.points );
        Kdtree tree( shape.points, shape.nodes, shape.maxDepth, shape.minLeaf );
        std::vector<math::v2> points;
        for ( uint32_t i = 0; i < shape.points; ++i )
        {
            const math::v2 p = shape.clustered ? math::v2{ cell( rng ) * 0.5f, cell( rng ) * 0.5f }
                                               : math::v2{ coord( rng ), coord( rng ) };
            points.push_back( p );
            ASSERT_TRUE( tree.add( i, p ) );
        }
        // The tree is full at this point. The extra point must be refused without being counted,
        // which the total from CheckLeaves confirms.
        EXPECT_FALSE( tree.add( shape.points, { 0.0f, 0.0f } ) );
        tree.sort();
        EXPECT_LE( tree.nodesUsed(), tree.nodeCapacity() );
        EXPECT_EQ( CheckLeaves( tree, tree.root() ), shape.points );

        for ( int q = 0; q < 200; ++q )
        {
            const math::v2 a = { coord( rng ), coord( rng ) };
            const math::v2 b = { coord( rng ), coord( rng ) };
            // The two random corners are sorted on each axis, so that the box has its lower corner
            // first.
            const glutils::Bounds box = { { std::min( a.x, b.x ), std::min( a.y, b.y ) },
                                          { std::max( a.x, b.x ), std::max( a.y, b.y ) } };
            ASSERT_EQ( Collected( tree, box ), BruteForce( points, box ) );
        }
        // Boxes whose edges pass through points, and boxes that are one point.
        for ( uint32_t i = 0; i < std::min<uint32_t>( shape.points, 50 ); ++i )
        {
            // A point that lies exactly on a splitting line or a box edge is the likeliest to be
            // missed. The second box has p on its lower x edge and its upper y edge, so both ends
            // of a range are tried.
            const math::v2 p = points[i];
            ASSERT_EQ( Collected( tree, { p, p } ), BruteForce( points, { p, p } ) );
            const glutils::Bounds edge = { { p.x, p.y - 1.0f }, { p.x + 1.0f, p.y } };
            ASSERT_EQ( Collected( tree, edge ), BruteForce( points, edge ) );
        }
    }
}

TEST( KdtreeTest, TwentyPointsOrFewerStayInTheRootLeaf )
{
    Kdtree tree( 512, 51, 6, 20 );
    for ( uint32_t i = 0; i < 20; ++i )
        tree.add( i, { float( i ), float( i % 3 ) } );
    tree.sort();
    EXPECT_TRUE( tree.root().isLeaf() );
    EXPECT_EQ( tree.nodesUsed(), 1u );
    // The box is far from all the points, but the root leaf is returned all the same. Callers must
    // therefore test the elements themselves, as Collected does.
    const windmere::TreeRangeList& ranges = tree.collect( { { 100.0f, 100.0f }, { 101.0f, 101.0f } } );
    ASSERT_EQ( ranges.count(), 1u );
    EXPECT_EQ( ranges[0].count, 20u );

    // The 21st point is one more than a leaf of 20 is left with. Adding after a sort is allowed,
    // and the next sort builds the tree anew.
    tree.add( 20, { 20.0f, 0.0f } );
    tree.sort();
    EXPECT_FALSE( tree.root().isLeaf() );
}

// The depth limit holds for the whole build: once the left branch reaches it, the right child
// of the root stays a leaf.
TEST( KdtreeTest, DepthLimitReachedInOneBranchStopsEveryLaterSplit )
{
    // Leaves could go down to one point and 64 nodes are plenty, so only the depth limit of 1 can
    // end the splitting.
    Kdtree tree( 8, 64, 1, 1 );
    for ( uint32_t i = 0; i < 8; ++i )
        tree.add( i, { float( i ), 0.0f } );
    tree.sort();
    ASSERT_FALSE( tree.root().isLeaf() );
    EXPECT_FALSE( tree.root().left->isLeaf() );
    EXPECT_TRUE( tree.root().left->left->isLeaf() );
    EXPECT_TRUE( tree.root().right->isLeaf() );
    // The root, its two children and the two children of the left one make 5. Without the early
    // stop the right child would have been split too, giving 7.
    EXPECT_EQ( tree.nodesUsed(), 5u );
    EXPECT_EQ( tree.depthReached(), 1 );
}

TEST( KdtreeTest, ClearEmptiesTheTreeAndPointsThatDoNotCompareStayInALeaf )
{
    // Leaves of one point would need far more than 6 nodes for 40 points, so the pool runs out as
    // well during this build.
    Kdtree tree( 64, 6, 15, 1 );
    const float nan = std::nanf( "" );
    // Every second point is NaN, for which each comparison is false. A split that relies on
    // comparing must not lose these 20 points or run past the array because of them.
    for ( uint32_t i = 0; i < 40; ++i )
        tree.add( i, i % 2 ? math::v2{ nan, nan } : math::v2{ float( i ), 1.0f } );
    tree.sort();
    EXPECT_LE( tree.nodesUsed(), 6u );
    EXPECT_EQ( LeafElements( tree.root() ), 40u );

    // After clear one node is still in use, the root as an empty leaf. Sorting and searching must
    // work in that state, and a box around everything finds none of the old points.
    tree.clear();
    EXPECT_EQ( tree.count(), 0u );
    EXPECT_EQ( tree.nodesUsed(), 1u );
    EXPECT_TRUE( tree.root().isLeaf() );
    tree.sort();
    EXPECT_EQ( Collected( tree, { { -1e9f, -1e9f }, { 1e9f, 1e9f } } ).size(), 0u );
}

TEST( KdtreeTest, AZeroNodePoolStillHoldsTheRoot )
{
    // The node pool is raised from 0 to 1 because the root always exists. The room for points
    // stays at 0, so add refuses the first one.
    Kdtree tree( 0, 0, 6, 20 );
    EXPECT_EQ( tree.nodeCapacity(), 1u );
    EXPECT_FALSE( tree.add( 0, { 0.0f, 0.0f } ) );
    tree.sort();
    EXPECT_TRUE( tree.root().isLeaf() );
    EXPECT_EQ( tree.root().count, 0u );
}

} // namespace

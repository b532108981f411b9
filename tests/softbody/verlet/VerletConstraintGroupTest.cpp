// The group's sweep order and strengths, and a rope and a cloth patch stepped against steps
// worked out by hand.

#include "softbody/verlet/VerletConstraintGroup.h"
#include "softbody/verlet/VerletSkeleton.h"
#include "softbody/verlet/VerletSpringConstraint.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using common::StrongHandle;
using verlet::Constraint;
using verlet::ConstraintGroup;
using verlet::Node;

namespace
{

// Appends its name and the strength to a shared trace when executed.
class RecordingConstraint : public Constraint
{
public:
    RecordingConstraint( std::string name, std::vector<std::string>& trace )
        : m_name( std::move( name ) ), m_trace( trace )
    {
    }
    void execute( float strength ) override
    {
        m_trace.push_back( m_name + "@" + std::to_string( strength ) );
    }

private:
    std::string m_name;
    std::vector<std::string>& m_trace;
};

class VerletConstraintGroupTest : public ::testing::Test
{
protected:
    StrongHandle<Constraint> Add( const char* name )
    {
        StrongHandle<Constraint> constraint( new RecordingConstraint( name, m_trace ) );
        m_group.addConstraint( constraint );
        return constraint;
    }
    std::string Run( int count, bool full )
    {
        m_trace.clear();
        m_group.execute( count, full );
        std::string joined;
        for ( const std::string& entry : m_trace )
            joined += entry + " ";
        return joined;
    }

    std::vector<std::string> m_trace;
    ConstraintGroup m_group;
};

TEST_F( VerletConstraintGroupTest, SweepsForwardThenBackwardWithSharedStrength )
{
    Add( "c1" );
    Add( "c2" );
    Add( "c3" );
    EXPECT_EQ( Run( 3, false ), "c1@0.250000 c2@0.250000 c3@0.250000 c3@0.250000 c2@0.250000 c1@0.250000 "
                                "c1@0.250000 c2@0.250000 c3@0.250000 c3@0.250000 c2@0.250000 c1@0.250000 " );
}

TEST_F( VerletConstraintGroupTest, CountsRoundUpToPassesAndFullRunsAtOne )
{
    Add( "a" );
    const StrongHandle<Constraint> off = Add( "off" );
    off->setEnabled( false );
    Add( "a" ); // a duplicate runs twice per sweep
    const struct
    {
        int count;
        bool full;
        const char* trace;
    } cases[] = {
        { 0, false, "" },
        { -1, false, "" },
        { INT_MIN, false, "" },
        { 1, false, "a@0.500000 a@0.500000 a@0.500000 a@0.500000 " },
        { 2, false, "a@0.500000 a@0.500000 a@0.500000 a@0.500000 " },
        { 1, true, "a@1.000000 a@1.000000 a@1.000000 a@1.000000 " },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( Run( c.count, c.full ), c.trace ) << c.count;
    m_trace.clear();
    off->execute( 1.0f ); // a direct execute ignores the flag
    EXPECT_EQ( m_trace.size(), 1u );
    EXPECT_FALSE( m_group.constraint( 3 ) );
    EXPECT_EQ( m_group.constraint( 1 ).get(), off.get() );
}

// A rope hanging from a fixed node: top (0, 0), then (0, -1) and (0, -2), springs of length 1
// with a wide band, gravity -10 and dt 0.1, relaxed by Execute( 2 ) (strength 0.5, two sweeps).
struct Rope
{
    explicit Rope( float x )
    {
        for ( int index = 0; index < 3; ++index )
        {
            StrongHandle<Node> node( new Node( { x, -float( index ) }, { 0.0f, 0.0f }, 1.0f ) );
            node->setGravity( { 0.0f, -10.0f } );
            skeleton.addNode( node );
        }
        skeleton.node( 0 )->setFixed( true );
        for ( int index = 0; index < 2; ++index )
            group.addConstraint( Spring( skeleton.node( index ), skeleton.node( index + 1 ), 1.0f ) );
    }
    static StrongHandle<Constraint> Spring( const StrongHandle<Node>& a, const StrongHandle<Node>& b,
                                            float length )
    {
        return StrongHandle<Constraint>(
            new verlet::SpringConstraint( a, b, length, -1.0f, 1.0f, 1.0f, 0.5f, 0.0f, false, 0 ) );
    }
    void step()
    {
        skeleton.solve( 0.1f );
        group.execute( 2, false );
    }

    verlet::Skeleton skeleton;
    ConstraintGroup group;
};

// By hand, step 1: the free nodes fall 0.1 to -1.1 and -2.1; forward: the top spring (1.1)
// lifts the middle by 0.05 to -1.05, the lower spring (1.05) closes by 0.025 evenly: -1.0625
// and -2.0875; backward: the lower one (1.025) to -1.06875 and -2.08125, the top (1.06875)
// lifts the middle to -1.034375. Step 2: inertia -0.034375 and -0.08125 plus -0.1 give -1.16875
// and -2.2625, then -1.084375; -1.12890625 and -2.21796875; -1.151171875 and -2.195703125;
// -1.0755859375.
const float kRopeMiddle[] = { -1.034375f, -1.0755859375f };
const float kRopeEnd[] = { -2.08125f, -2.195703125f };

TEST( VerletRopeTest, MatchesTwoStepsWorkedByHand )
{
    Rope rope( 0.0f );
    for ( int step = 0; step < 2; ++step )
    {
        rope.step();
        EXPECT_EQ( rope.skeleton.node( 0 )->pos().y, 0.0f );
        EXPECT_NEAR( rope.skeleton.node( 1 )->pos().y, kRopeMiddle[step], 1e-5f ) << step;
        EXPECT_NEAR( rope.skeleton.node( 2 )->pos().y, kRopeEnd[step], 1e-5f ) << step;
        EXPECT_EQ( rope.skeleton.node( 2 )->pos().x, 0.0f );
    }
}

// A cloth patch: two such ropes 2 apart, their free rows tied by springs of length 2 that hold
// while the columns fall alike, plus one diagonal of the top cell that only slackens (band up to
// its rest length). Each column must follow the rope worked out above.
TEST( VerletRopeTest, ClothPatchColumnsFollowTheRope )
{
    Rope left( 0.0f );
    Rope right( 2.0f );
    ConstraintGroup cloth;
    for ( ConstraintGroup* column : { &left.group, &right.group } )
        for ( int index = 0; index < column->constraintCount(); ++index )
            cloth.addConstraint( column->constraint( index ) );
    for ( int row = 1; row < 3; ++row )
        cloth.addConstraint( Rope::Spring( left.skeleton.node( row ), right.skeleton.node( row ), 2.0f ) );
    cloth.addConstraint( StrongHandle<Constraint>(
        new verlet::SpringConstraint( left.skeleton.node( 0 ), right.skeleton.node( 1 ), 3.0f, -3.0f, 0.0f,
                                      0.0f, 0.5f, 0.0f, false, 0 ) ) );
    for ( int step = 0; step < 2; ++step )
    {
        left.skeleton.solve( 0.1f );
        right.skeleton.solve( 0.1f );
        cloth.execute( 2, false );
        for ( const Rope* column : { &left, &right } )
        {
            EXPECT_NEAR( column->skeleton.node( 1 )->pos().y, kRopeMiddle[step], 1e-5f ) << step;
            EXPECT_NEAR( column->skeleton.node( 2 )->pos().y, kRopeEnd[step], 1e-5f ) << step;
        }
        EXPECT_EQ( right.skeleton.node( 1 )->pos().x, 2.0f );
    }
}

} // namespace

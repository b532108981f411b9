// Binding a vertex array to skeleton joints: placement, the influence list and its weights, the
// rest words, scaling and the refusals.

#include "softbody/AnimSkeleton.h"
#include "SkinnedArrays.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <vector>

using namespace skinned_arrays;
using tidewell::AnimSkeleton;

namespace
{

// Binds small vertex arrays to joints and checks the resulting tables against hand-computed
// numbers. The usual path is setVertexBuffer() with the array and its placement, then addJoint(),
// then create(), which makes the rest copy and the command table. The w of a rest record is not a
// plain float: its high 16 bits are a command index and its low 16 bits the vertex's own w.
// Command 0 stands for unbound vertices, so bound ones count from 1.
constexpr float kPi = std::numbers::pi_v<float>;

struct JointSpec
{
    math::v2 position;
    float radius;
};

TEST( AnimSkeletonTest, CreatePlacesVerticesScaledTurnedThenMoved )
{
    AnimSkeleton skeleton;
    // (1, 1) is scaled to (2, 1), turned a quarter to (-1, 2) and moved to (9, 2). Turning last
    // would give (-1, 12) instead.
    skeleton.setVertexBuffer( MakeArray( { { 1, 1, 7, 5 } } ), { 10, 0 }, kPi / 2, { 2, 1 }, nullptr );
    ASSERT_TRUE( skeleton.create() );

    const Record rest = At( skeleton.getRestVertexBuffer(), 0 );
    EXPECT_NEAR( rest.pos.x, 9.0f, 1e-5f );
    EXPECT_NEAR( rest.pos.y, 2.0f, 1e-5f );
    // z takes no part in the placement, so it is compared exactly.
    EXPECT_EQ( rest.pos.z, 7.0f );
    // Without joints the vertex is unbound: command 0, its own w in the low bits.
    EXPECT_EQ( CommandOf( skeleton.getRestVertexBuffer(), 0 ), 0 );
    EXPECT_EQ( tidewell_anim::PackRestWord( 0, 5.0f ), 5u );
    // create() puts the command for unbound vertices in the table even when there are no joints.
    EXPECT_EQ( skeleton.getCommands().size(), 1u );
    EXPECT_EQ( rest.col.y, 0.5f );
}

TEST( AnimSkeletonTest, WeightsOfTheInfluencingJoints )
{
    // The expected weights are inverse distances divided by their sum. Distances 10 and 30 give
    // 1/10 to 1/30, or 3 to 1, hence 0.75 and 0.25. Distances 10, 20, 20 and 40 give 4:2:2:1,
    // hence the ninths.
    struct Case
    {
        const char* name;
        std::vector<JointSpec> joints;
        std::vector<float> weights; // per joint, for the vertex at the origin
    };
    // At most four joints influence a vertex. In the last case the distances are 10, 20, 20, 40
    // and 5: the joint at 40 drops out and the other inverses stand 2:1:1:4, which gives 0.25,
    // 0.125, 0.125 and 0.5.
    const Case cases[] = {
        { "outside every radius: the nearest alone", { { { 50, 0 }, 10 }, { { 0, 30 }, 10 } }, { 0, 1 } },
        { "two joints on opposite sides", { { { 10, 0 }, 100 }, { { -30, 0 }, 100 } }, { 0.75f, 0.25f } },
        { "the farther joint behind the nearer one is pruned",
          { { { 10, 0 }, 100 }, { { 30, 0 }, 100 } },
          { 1, 0 } },
        { "four joints",
          { { { 10, 0 }, 100 }, { { 0, 20 }, 100 }, { { -20, 0 }, 100 }, { { 0, -40 }, 100 } },
          { 4.0f / 9, 2.0f / 9, 2.0f / 9, 1.0f / 9 } },
        { "a farther fifth joint is not bound",
          { { { 10, 0 }, 100 },
            { { 0, 20 }, 100 },
            { { -20, 0 }, 100 },
            { { 0, -40 }, 100 },
            { { 50, 50 }, 100 } },
          { 4.0f / 9, 2.0f / 9, 2.0f / 9, 1.0f / 9, 0 } },
        { "a nearer fifth joint pushes the farthest out",
          { { { 10, 0 }, 100 },
            { { 0, 20 }, 100 },
            { { -20, 0 }, 100 },
            { { 0, -40 }, 100 },
            { { 0, -5 }, 100 } },
          { 0.25f, 0.125f, 0.125f, 0, 0.5f } },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.name );
        AnimSkeleton skeleton;
        skeleton.setVertexBuffer( MakeArray( { { 0, 0, 0, 0 } } ), { 0, 0 }, 0, { 1, 1 }, nullptr );
        for ( const JointSpec& joint : c.joints )
            skeleton.addJoint( joint.position, 0, joint.radius );
        ASSERT_TRUE( skeleton.create() );
        // An unbound joint reads as weight 0, so pruned and pushed-out joints are checked here as
        // well.
        for ( size_t j = 0; j < c.weights.size(); ++j )
            EXPECT_NEAR( skeleton.getVertexWeight( 0, int( j ) ), c.weights[j], 1e-6f ) << "joint " << j;

        // The vertex's command carries the same joints and weights.
        ASSERT_EQ( CommandOf( skeleton.getRestVertexBuffer(), 0 ), 1 );
        // The only vertex is also the first one bound, so its command is 1.
        const tidewell_anim::Command& command = skeleton.getCommands()[1];
        // An entry is the joint number plus 1, because 0 marks the end of a list shorter than
        // four.
        for ( int e = 0; e < 4 && command.indices[e] > 0; ++e )
            EXPECT_EQ( command.weights[e], skeleton.getVertexWeight( 0, command.indices[e] - 1 ) );
    }
}

TEST( AnimSkeletonTest, EveryBoundVertexGetsItsOwnCommandAndKeepsItsW )
{
    AnimSkeleton skeleton;
    // 70000.5 does not fit in 16 bits: truncated to 70000, it keeps 4464.
    skeleton.setVertexBuffer( MakeArray( { { 0, 0, 0, 3 }, { 1, 0, 0, 70000.5f }, { 2, 0, 0, -1 } } ),
                              { 0, 0 }, 0, { 1, 1 }, nullptr );
    // The radius of 5 takes in all three vertices, at distances 0, 1 and 2. Their commands and
    // command 0 make four.
    skeleton.addJoint( { 0, 0 }, 0, 5 );
    ASSERT_TRUE( skeleton.create() );
    ASSERT_EQ( skeleton.getCommands().size(), 4u );
    const ArrayHandle& rest = skeleton.getRestVertexBuffer();
    for ( int i = 0; i < 3; ++i )
        EXPECT_EQ( CommandOf( rest, i ), i + 1 );
    // w is truncated and only its low 16 bits are kept, so the command bits stay intact.
    EXPECT_EQ( tidewell_anim::PackRestWord( 2, 70000.5f ), ( 2u << 16 ) | ( 70000u & 0xFFFFu ) );
    // Without the mask, the sign bits of -1 would overwrite command 3.
    EXPECT_EQ( tidewell_anim::PackRestWord( 3, -1.0f ), ( 3u << 16 ) | 0xFFFFu );
    // NaN and 1e20 have no int value, and converting them directly is undefined in C++. They must
    // give 0 in the low bits and leave the command alone.
    EXPECT_EQ( tidewell_anim::PackRestWord( 1, std::numeric_limits<float>::quiet_NaN() ), 1u << 16 );
    EXPECT_EQ( tidewell_anim::PackRestWord( 1, 1e20f ), 1u << 16 );
}

TEST( AnimSkeletonTest, InverseBindMatrixUndoesTheJointFrame )
{
    AnimSkeleton skeleton;
    skeleton.setVertexBuffer( MakeArray( { { 0, 0, 0, 0 } } ), { 0, 0 }, 0, { 1, 1 }, nullptr );
    skeleton.addJoint( { 3, -2 }, 0.7f, 10 );
    ASSERT_TRUE( skeleton.create() );
    // The frame turns (1, 0) by the angle and moves it by the position; its inverse brings it back.
    const math::matrix3x3 frame = tidewell_anim::JointFrame( 0.7f, { 3, -2 } );
    // Points are row vectors: a dot product with a column gives one coordinate, and the third
    // component of 1 brings in the translation.
    const math::v3 p = { 1, 0, 1 };
    const math::v3 placed = { dot( p, frame.columns[0] ), dot( p, frame.columns[1] ), 1 };
    EXPECT_NEAR( placed.x, std::cos( 0.7f ) + 3, 1e-6f );
    EXPECT_NEAR( placed.y, std::sin( 0.7f ) - 2, 1e-6f );
    const math::matrix3x3& inverse = skeleton.getJoint( 0 ).inverseBind;
    EXPECT_NEAR( dot( placed, inverse.columns[0] ), 1.0f, 1e-5f );
    EXPECT_NEAR( dot( placed, inverse.columns[1] ), 0.0f, 1e-5f );
}

TEST( AnimSkeletonTest, ScaleMovesTheRestPoseAndMirrorsJointAngles )
{
    AnimSkeleton skeleton;
    skeleton.setVertexBuffer( MakeArray( { { 4, 2, 0, 0 } } ), { 0, 0 }, 0, { 1, 1 }, nullptr );
    skeleton.addJoint( { 3, 1 }, 0.3f, 10 );
    skeleton.addJoint( { 1, 1 }, -0.5f, 10 );
    ASSERT_TRUE( skeleton.create() );
    // The scaling is about the point (1, 1): the vertex's x becomes 1 + (4 - 1) * -1 = -2 and its
    // y 1 + (2 - 1) * 2 = 3. The rest copy already exists at this point and has to follow.
    ASSERT_TRUE( skeleton.scale( { 1, 1 }, { -1, 2 } ) );

    const Record rest = At( skeleton.getRestVertexBuffer(), 0 );
    EXPECT_EQ( rest.pos.x, -2.0f );
    EXPECT_EQ( rest.pos.y, 3.0f );
    EXPECT_EQ( skeleton.getJoint( 0 ).position.x, -1.0f );
    EXPECT_EQ( skeleton.getJoint( 0 ).position.y, 1.0f );
    // The joint's direction (cos, sin) is multiplied by the factors and read back with atan2. For
    // 0.3 that is (-0.955, 0.591), an angle of about 2.59.
    const float angle0 = std::atan2( 2 * std::sin( 0.3f ), -std::cos( 0.3f ) );
    EXPECT_NEAR( skeleton.getJoint( 0 ).angle, angle0, 1e-6f );
    const float angle1 = std::atan2( 2 * std::sin( -0.5f ), -std::cos( -0.5f ) );
    EXPECT_NEAR( skeleton.getJoint( 1 ).angle, angle1, 1e-6f );
    // Zero factors leave no direction: the angle stays.
    ASSERT_TRUE( skeleton.scale( { 0, 0 }, { 0, 0 } ) );
    EXPECT_NEAR( skeleton.getJoint( 1 ).angle, angle1, 1e-6f );
}

TEST( AnimSkeletonTest, RefusesWithoutVerticesOrWithTooManyToBind )
{
    AnimSkeleton empty;
    EXPECT_FALSE( empty.create() );
    EXPECT_FALSE( empty.scale( { 0, 0 }, { 1, 1 } ) );
    EXPECT_EQ( empty.getVertexCount(), 0 );

    // One bound vertex more than the command word can address.
    ArrayHandle many( new lumo2d::NBufferedVertexArray( 0, AnimSkeleton::kMaxBoundVertices + 1, nullptr,
                                                        zon::VertexArraySpec::POSITION_4F,
                                                        zon::USAGE_READ_BACK ) );
    ASSERT_TRUE( many->setCount( many->getCapacity() ) );
    AnimSkeleton skeleton;
    skeleton.setVertexBuffer( many, { 0, 0 }, 0, { 1, 1 }, nullptr );
    EXPECT_TRUE( skeleton.create() ); // no joints: nothing is bound
    skeleton.addJoint( { 0, 0 }, 0, 1 );
    // The limit applies once there is a joint. 32767 bound vertices would need command 32767, one
    // past the last index of 32766.
    EXPECT_FALSE( skeleton.create() );
    EXPECT_EQ( skeleton.getCommands().size(), 1u );
    // The skeleton reads this same array, so shrinking it here reaches the next create() without
    // another setVertexBuffer().
    ASSERT_TRUE( many->setCount( AnimSkeleton::kMaxBoundVertices ) );
    EXPECT_TRUE( skeleton.create() );
    // 32766 bound vertices and command 0 fill the table exactly.
    EXPECT_EQ( skeleton.getCommands().size(), size_t( tidewell_anim::kMaxCommands ) );
    EXPECT_EQ( CommandOf( skeleton.getRestVertexBuffer(), AnimSkeleton::kMaxBoundVertices - 1 ),
               tidewell_anim::kMaxCommands - 1 );
}

} // namespace

/*
 * Drives the matrix stacks through GL-style calls and compares the results with matrices built
 * directly, or with the flags kept on each stack entry. A call changes the top of whichever stack
 * the current mode selects, so tests set the mode before they load or push. State matrices are
 * read back through a helper that asks for one matrix and one operation. The stack tests also
 * capture stderr, because a refused push or pop reports there and leaves the stack as it was.
 */
#include "render/zon/GlMatricies.h"
#include "core/maths/MathsExpect.h"

#include <numbers>
#include <string>

using namespace zon;

namespace
{
const math::matrix kP = math::matrix::Frustum( -1, 2, -1, 1, 1, 10 );
const math::matrix kM( { 1, 2, 0, 0 }, { 0, 1, 3, 0 }, { 4, 0, 1, 0 }, { 5, 6, 7, 1 } );

math::matrix State( GlMatricies& m, StateMatrix which, StateMatrixOp op )
{
    math::matrix out;
    m.getStateMatrix( out, which, op );
    return out;
}
} // namespace

TEST( GlMatriciesTest, StateMatricesCombineTransposeAndInvert )
{
    GlMatricies m;
    m.matrixMode( PROJECTION );
    m.loadMatrix( kP );
    m.matrixMode( MODELVIEW );
    m.loadMatrix( kM );

    ExpectMatrixNear( State( m, MODELVIEW_PROJECTION_MATRIX, MATRIX_PLAIN ), kP * kM );
    ExpectMatrixNear( State( m, MODELVIEW_PROJECTION_MATRIX, MATRIX_TRANSPOSE ), ( kP * kM ).transpose() );
    // Inverse times original must give identity. The explicit tolerance of 1e-4 leaves room for
    // the rounding that the inversion and the product add up.
    ExpectMatrixNear( State( m, MODELVIEW_PROJECTION_MATRIX, MATRIX_INVERSE ) * ( kP * kM ),
                      math::matrix::IDENTITY, 1e-4f );
    ExpectMatrixNear( State( m, PROJECTION_MATRIX, MATRIX_INVERSE_TRANSPOSE ), kP.inverse().transpose() );
    ExpectMatrixNear( State( m, MODELVIEW_MATRIX, MATRIX_INVERSE ), kM.inverse() );
    ExpectMatrixNear( State( m, TEXTURE_MATRIX, MATRIX_PLAIN ), math::matrix::IDENTITY );
    // An enum value cast from a bare 4 is expected to answer with identity.
    ExpectMatrixNear( State( m, StateMatrix( 4 ), MATRIX_PLAIN ), math::matrix::IDENTITY );
}

TEST( GlMatriciesTest, RigidTopsStayRigidUntilScaled )
{
    GlMatricies m;
    // Held by reference, so each check below sees the entry as the latest call left it.
    const TransformStack& stack = m.getStack( MODELVIEW );
    m.translate( 1, 2, 3 );
    m.rotate( 0.7f, 0, 0, 1 );
    EXPECT_TRUE( stack.top().rigid );
    // Translating and rotating leave the cached inverse stale. The next line asks for the inverse,
    // which computes it and marks it valid.
    EXPECT_FALSE( stack.top().inverseValid );
    ExpectMatrixNear( State( m, MODELVIEW_MATRIX, MATRIX_INVERSE ) * stack.top().matrix,
                      math::matrix::IDENTITY );
    EXPECT_TRUE( stack.top().inverseValid );

    m.scale( 2, 2, 2 );
    EXPECT_FALSE( stack.top().rigid );
    // The general inverse undoes the scale, which the rigid inverse would not.
    ExpectMatrixNear( State( m, MODELVIEW_MATRIX, MATRIX_INVERSE ) * stack.top().matrix,
                      math::matrix::IDENTITY );

    m.loadIdentity();
    EXPECT_TRUE( stack.top().rigid );
    // The factor is itself a rotation and a translation, yet the flag drops: it follows which call
    // was made, not the values in the matrix.
    m.multMatrix( RotateZThenTranslate( 0.3f, { 1, 0, 0 } ) );
    EXPECT_FALSE( stack.top().rigid );
}

TEST( GlMatriciesTest, RotateAndTranslateFollowTheirFormulas )
{
    GlMatricies m;
    m.translate( 1, 2, 3 );
    m.rotate( std::numbers::pi_v<float> / 2, 0, 0, 1 );
    // The later call acts on the vertex first: (1,0,0) rotates to (0,1,0), then adding (1,2,3)
    // gives (1,3,3).
    const math::matrix& top = m.getStack( MODELVIEW ).top().matrix;
    // x turns into y, then the translation applies.
    ExpectV4Near( top * math::v4{ 1, 0, 0, 1 }, { 1, 3, 3, 1 } );
    // The axis is not normalised: a doubled axis scales the off-diagonal terms.
    GlMatricies doubled;
    // The sine of a quarter turn is 1, and multiplied by the axis length 2 it gives the 2 expected
    // in m[1].
    doubled.rotate( std::numbers::pi_v<float> / 2, 0, 0, 2 );
    EXPECT_NEAR( doubled.getStack( MODELVIEW ).top().matrix.m[1], 2.0f, 1e-6f );
}

TEST( GlMatriciesTest, PushCopiesTheTopAndPopRestoresIt )
{
    GlMatricies m;
    m.translate( 1, 0, 0 );
    m.pushMatrix();
    EXPECT_EQ( m.getStack( MODELVIEW ).getDepth(), 2 );
    m.scale( 3, 3, 3 );
    m.popMatrix();
    // Only the translation made before the push is left. The rigid flag comes back with the
    // matrix, although the scale had cleared it.
    ExpectMatrixNear( m.getStack( MODELVIEW ).top().matrix, RotateZThenTranslate( 0, { 1, 0, 0 } ) );
    EXPECT_TRUE( m.getStack( MODELVIEW ).top().rigid );

    m.matrixMode( 7 ); // not a mode: ignored
    EXPECT_EQ( m.getMatrixMode(), MODELVIEW );
}

TEST( GlMatriciesTest, StacksRefusePushesPastTheirDepthAndPopsOfTheirBase )
{
    const struct
    {
        MatrixMode mode;
        int depth;
        const char* name;
    } stacks[] = {
        { MODELVIEW, 32, "model-view" }, { PROJECTION, 8, "projection" }, { TEXTURE, 4, "texture" } };
    for ( const auto& s : stacks )
    {
        GlMatricies m;
        m.matrixMode( s.mode );
        // Counts from 1 because a new stack already holds its base entry: 31 pushes fill the 32
        // model-view entries.
        for ( int push = 1; push < s.depth; ++push )
            m.pushMatrix();
        // Marks the top entry, so that the check of m[12] after the refused push shows that the
        // entry was not overwritten.
        m.translate( 5, 0, 0 );
        testing::internal::CaptureStderr();
        m.pushMatrix();
        EXPECT_EQ( testing::internal::GetCapturedStderr(), std::string( s.name ) + " matrix stack is full (" +
                                                               std::to_string( s.depth ) +
                                                               " entries): push ignored\n" );
        EXPECT_EQ( m.getStack( s.mode ).getDepth(), s.depth );
        EXPECT_EQ( m.getStack( s.mode ).top().matrix.m[12], 5.0f );

        // Goes down to the base entry, which the next pop must leave in place.
        for ( int pop = 1; pop < s.depth; ++pop )
            m.popMatrix();
        testing::internal::CaptureStderr();
        m.popMatrix();
        EXPECT_EQ( testing::internal::GetCapturedStderr(),
                   std::string( s.name ) + " matrix stack holds one entry: pop ignored\n" );
        EXPECT_EQ( m.getStack( s.mode ).getDepth(), 1 );
    }
}

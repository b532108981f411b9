/*
 * Checks the 4x4 matrix against values worked out by hand: storage order, products, projections,
 * camera frames, inverses, planar shadows and the test for a proper coordinate frame. Vectors are
 * columns, so the right factor of a product acts first and the translation sits in elements 12 to
 * 14. Most expected results are compared within a small tolerance, and exactly where no rounding
 * is accepted. The frame check leaves its reason in a text that is read by a separate static call,
 * so that call must follow the check it explains.
 */
#include "core/maths/Matrix.h"

#include "core/maths/MathsExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using math::matrix;
using math::v3;
using math::v4;

namespace
{
const float kHalfPi = 1.5707963f;
// NaN compares unequal to everything, itself included, so it slips past checks written as a simple
// comparison.
const float kNan = std::numeric_limits<float>::quiet_NaN();

// A matrix with distinct entries in every element, to catch swapped indices.
const matrix kGeneral( { 2, 1, 0, 0.5f }, { -1, 3, 1, 0 }, { 0, 2, 4, 1 }, { 5, -2, 3, 1 } );
} // namespace

TEST( Matrix, StorageIsColumnByColumn )
{
    const matrix m( { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 9, 10, 11, 12 }, { 13, 14, 15, 16 } );
    // Element k lies in row k % 4 of column k / 4, so row 1 of column 3 is 3 * 4 + 1 = 13.
    for ( int k = 0; k < 16; ++k )
        EXPECT_EQ( m.m[k], float( k + 1 ) );
    EXPECT_EQ( m.at( 1, 3 ), 14.0f ); // row 1, column 3 is element 13
}

TEST( Matrix, ProductAppliesTheRightFactorFirst )
{
    const matrix rotate = RotateZThenTranslate( kHalfPi, { 0, 0, 0 } );
    const matrix translate = RotateZThenTranslate( 0, { 1, 2, 3 } );
    // Rotating (1, 0, 0) gives (0, 1, 0); translating then gives (1, 3, 3).
    ExpectV4Near( ( translate * rotate ) * v4{ 1, 0, 0, 1 }, { 1, 3, 3, 1 } );
    // Here the move comes first: (1, 0, 0) becomes (2, 2, 3), and the quarter turn makes that (-2,
    // 2, 3).
    ExpectV4Near( ( rotate * translate ) * v4{ 1, 0, 0, 1 }, { -2, 2, 3, 1 } );
    // Element (r, c) is row r of the left times column c of the right.
    const matrix product = kGeneral * kGeneral.transpose();
    // Column 1 of the transpose is row 1 of kGeneral, so this is row 0, (2, -1, 0, 5), times row
    // 1, (1, 3, 2, -2): 2 - 3 + 0 - 10 = -11.
    EXPECT_FLOAT_EQ( product.at( 0, 1 ), 2 * 1 + -1 * 3 + 0 * 2 + 5 * -2 );
    ExpectMatrixNear( matrix::IDENTITY * kGeneral, kGeneral );
}

TEST( Matrix, Transpose )
{
    const matrix t = kGeneral.transpose();
    for ( int r = 0; r < 4; ++r )
        for ( int c = 0; c < 4; ++c )
            EXPECT_EQ( t.at( r, c ), kGeneral.at( c, r ) );
    // Transposing only moves elements, so the round trip has to be exact.
    ExpectMatrixNear( t.transpose(), kGeneral, 0 );
}

TEST( Matrix, OrthoMapsTheBoxToClipSpace )
{
    struct Case_s
    {
        v4 point;
        v4 clip;
    };
    const Case_s cases[] = {
        { { 640, 360, 0, 1 }, { 0, 0, 0.5f, 1 } },
        { { 0, 0, -1, 1 }, { -1, -1, 1, 1 } },   // near plane maps to depth 1
        { { 1280, 720, 1, 1 }, { 1, 1, 0, 1 } }, // far plane to depth 0
    };
    // The arguments are left, right, bottom, top, near and far. Depth runs backwards here, as (1 -
    // z) / 2: z = -1 gives 1, z = 0 gives 0.5 and z = 1 gives 0. Code that sets up a depth test
    // must match that direction.
    const matrix ortho = matrix::Ortho( 0, 1280, 0, 720, -1, 1 );
    for ( const Case_s& c : cases )
        ExpectV4Near( ortho * c.point, c.clip );
    ExpectMatrixNear( matrix::Ortho( v3{ 0, 0, -1 }, v3{ 1280, 720, 1 } ), ortho, 0 );
}

TEST( Matrix, FrustumProjectsTheNearAndFarPlanes )
{
    // Elements 11 and 15 make the clip w equal to -z, so the divide shrinks distant points. The
    // far plane is ten times as far as the near one, so its corner is at (20, 10) instead of (2,
    // 1). Depth after the divide goes from -1 at the near plane to 1 at the far plane, unlike the
    // 1 to 0 of Ortho.
    const matrix frustum = matrix::Frustum( -2, 2, -1, 1, 1, 10 );
    EXPECT_EQ( frustum.m[11], -1.0f );
    EXPECT_EQ( frustum.m[15], 0.0f );
    const v4 nearCorner = frustum * v4{ -2, -1, -1, 1 };
    ExpectV4Near( nearCorner * ( 1.0f / nearCorner.w ), { -1, -1, -1, 1 } );
    const v4 farCorner = frustum * v4{ 20, 10, -10, 1 };
    ExpectV4Near( farCorner * ( 1.0f / farCorner.w ), { 1, 1, 1, 1 } );
}

TEST( Matrix, LookAtBuildsTheCameraFrame )
{
    // LookAt returns the camera's own frame in the world, with the eye as its translation, and not
    // the view matrix. Looking from z = 5 to the origin is already down -z, so no rotation is
    // left.
    const matrix straight = matrix::LookAt( { 0, 0, 5, 1 }, { 0, 0, 0, 1 }, { 0, 1, 0, 0 } );
    ExpectMatrixNear( straight, RotateZThenTranslate( 0, { 0, 0, 5 } ) );

    // The view matrix puts the target straight ahead, down -z, at the eye distance.
    const v4 eye{ 3, 4, -2, 1 };
    const v4 target{ 1, 1, 4, 1 };
    const matrix camera = matrix::LookAt( eye, target, { 0, 1, 0, 0 } );
    EXPECT_TRUE( camera.isCoordSys( 1e-5f ) ) << matrix::getCoordSysError();
    // Inverting the frame gives the view matrix. The target is (-2, -3, 6) from the eye, and the
    // root of 4 + 9 + 36 is 7, hence z = -7.
    const matrix view = camera.inverse1();
    ExpectV4Near( view * target, { 0, 0, -7, 1 } );
    ExpectV4Near( view * eye, { 0, 0, 0, 1 } );
    EXPECT_GT( camera.column( 1 ).y, 0.0f ); // up stays up

    struct Case_s
    {
        v4 eye;
        v4 target;
        v4 up;
    };
    const Case_s degenerate[] = {
        { { 0, 5, 0, 1 }, { 0, 0, 0, 1 }, { 0, 1, 0, 0 } },   // up along the viewing direction
        { { 1, 2, 3, 1 }, { 1, -2, 3, 1 }, { 0, -1, 0, 0 } }, // up opposite to it
        { { 1, 2, 3, 1 }, { 1, 2, 3, 1 }, { 0, 0, 1, 0 } },   // eye on the target
    };
    // With no usable up or viewing direction, the rotation is free, but the frame must still be a
    // proper one placed at the eye.
    for ( const Case_s& c : degenerate )
    {
        const matrix frame = matrix::LookAt( c.eye, c.target, c.up );
        EXPECT_TRUE( frame.isCoordSys( 1e-5f ) ) << matrix::getCoordSysError();
        ExpectV4Near( frame.column( 3 ), c.eye );
    }
}

TEST( Matrix, InverseTimesMatrixIsIdentity )
{
    const matrix cases[] = {
        matrix::IDENTITY,
        kGeneral,
        RotateZThenTranslate( 0.7f, { 1, -2, 3 } ),
        matrix( { 0, 1, 0, 0 }, { 1, 0, 0, 0 }, { 0, 0, 0, 1 },
                { 0, 0, 1, 0 } ), // zero pivots need row swaps
        matrix::Frustum( -1, 1, -1, 1, 1, 100 ),
        matrix::Ortho( 0, 1280, 0, 720, -1, 1 ),
    };
    for ( const matrix& m : cases )
    {
        const matrix inverse = m.inverse();
        // Both orders are checked, with a frustum among the cases, so the general inverse cannot
        // rely on a last row of 0, 0, 0, 1.
        ExpectMatrixNear( m * inverse, matrix::IDENTITY );
        ExpectMatrixNear( inverse * m, matrix::IDENTITY );
    }
}

TEST( Matrix, InverseOfASingularMatrixIsIdentity )
{
    const matrix singular[] = {
        matrix::ZERO,
        matrix( { 1, 2, 3, 4 }, { 0, 0, 0, 0 }, { 5, 6, 7, 8 }, { 0, 0, 0, 1 } ), // zero column
        matrix( { 1, 2, 3, 4 }, { 2, 4, 6, 8 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 } ), // dependent columns
        matrix( { kNan, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } ),
    };
    // The fallback is exactly the identity, so a caller cannot tell from the result alone whether
    // the matrix was singular.
    for ( const matrix& m : singular )
        ExpectMatrixNear( m.inverse(), matrix::IDENTITY, 0 );
}

TEST( Matrix, RigidInverse )
{
    const matrix transform = RotateZThenTranslate( kHalfPi, { 1, 2, 3 } );
    // These tests give inverse1 only frames made of a rotation and a translation, and for those it
    // has to agree with the general inverse.
    ExpectMatrixNear( transform.inverse1() * transform, matrix::IDENTITY );
    ExpectMatrixNear( transform * transform.inverse1(), matrix::IDENTITY );
    ExpectMatrixNear( transform.inverse1(), transform.inverse() );
}

TEST( Matrix, UpperLeftInverseAndDeterminant )
{
    // The upper left 3x3 part is triangular, so its determinant is 2 * 3 * 4 = 24; neither the 1
    // off the diagonal nor the translation counts.
    const matrix scaled( { 2, 0, 0, 0 }, { 0, 3, 0, 0 }, { 1, 0, 4, 0 }, { 7, 8, 9, 1 } );
    EXPECT_FLOAT_EQ( scaled.determinant3(), 24.0f );
    matrix upperLeft = scaled;
    // inverse3 ignores the translation, so it has to be cleared here too, or the product would
    // carry a moved origin and not be the identity.
    upperLeft.m[12] = upperLeft.m[13] = upperLeft.m[14] = 0;
    ExpectMatrixNear( scaled.inverse3() * upperLeft, matrix::IDENTITY );
    EXPECT_EQ( scaled.inverse3().m[12], 0.0f ); // translation dropped

    const matrix flat( { 1, 2, 3, 0 }, { 2, 4, 6, 0 }, { 0, 0, 1, 0 }, { 7, 8, 9, 1 } );
    // The second column is twice the first. The fallback is the whole identity, so the translation
    // (7, 8, 9) is gone as well.
    EXPECT_EQ( flat.determinant3(), 0.0f );
    ExpectMatrixNear( flat.inverse3(), matrix::IDENTITY, 0 );
}

TEST( Matrix, ShadowFlattensPointsOntoThePlane )
{
    const v4 ground{ 0, 1, 0, 0 }; // the plane y = 0
    const v4 pointLight{ 2, 10, 1, 1 };
    const v4 sunlight{ 1, 3, 0, 0 }; // a direction: parallel projection
    for ( v4 light : { pointLight, sunlight } )
    {
        const matrix shadow = matrix::Shadow( ground, light );
        const v4 projected = shadow * v4{ 1, 2, 3, 1 };
        // A point is on the plane when its dot product with the plane is 0. That holds for any
        // scale of w, so no divide is needed yet.
        EXPECT_NEAR( math::dot( ground, projected ), 0.0f, 1e-5f );
    }
    // Under a point light the shadow of (1, 2, 3) lies on the line from the light through it.
    const v4 shadowPoint = matrix::Shadow( ground, pointLight ) * v4{ 1, 2, 3, 1 };
    // From the light (2, 10, 1) through (1, 2, 3) the step is (-1, -8, 2). Height 0 is reached
    // after 10 / 8 = 1.25 steps, at x = 2 - 1.25 = 0.75 and z = 1 + 2.5 = 3.5.
    ExpectV4Near( shadowPoint * ( 1.0f / shadowPoint.w ), { 0.75f, 0, 3.5f, 1 } );
}

TEST( Matrix, CoordSysCheckNamesTheFirstFailure )
{
    struct Case_s
    {
        matrix m;
        const char* error; // empty when the frame passes
    };
    // Each failing matrix is an otherwise plain frame with one thing changed. The leaning y axis
    // (0.6, 0.8, 0) keeps length 1, so only its angle to x is wrong.
    const Case_s cases[] = {
        { RotateZThenTranslate( 0.3f, { 4, 5, 6 } ), "" },
        { matrix( { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, kNan, 1, 0 }, { 0, 0, 0, 1 } ), "MAT_Z_NAN" },
        { matrix( { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, -1, 0 }, { 0, 0, 0, 1 } ), "NOT_RIGHT_HANDED" },
        { matrix( { 2, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } ), "X_NOT_UNIT_LENGTH" },
        { matrix( { 1, 0, 0, 0 }, { 0.6f, 0.8f, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } ),
          "XY_NOT_PERPENDICULAR" },
        { matrix( { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 2 } ), "WW_NOT_1" },
        { matrix( { 0.8f, 0, 0, 0.6f }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } ),
          "LAST_ROW_NOT_0001" },
    };
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( c.m.isCoordSys( 1e-4f ), c.error[0] == 0 ) << c.error;
        // The text belongs to the latest check, and a frame that passes must leave it empty. Both
        // classes have to report the same text.
        EXPECT_EQ( matrix::getCoordSysError(), c.error );
        EXPECT_EQ( math::math_matrix::GetCoordSysError(), c.error );
    }
}

TEST( Matrix, FixedCoordSysRepairsASkewedFrame )
{
    // The x and z axes are too long, and y leans 0.5 towards x. The repair scales the axes to
    // length 1, takes the lean out of y and keeps the translation (1, 2, 3).
    const matrix skewed( { 2, 0, 0, 0 }, { 0.5f, 1, 0, 0 }, { 0, 0, 3, 0 }, { 1, 2, 3, 1 } );
    const matrix fixed = skewed.fixedCoordSys();
    EXPECT_TRUE( fixed.isCoordSys( 1e-5f ) ) << matrix::getCoordSysError();
    ExpectMatrixNear( fixed, RotateZThenTranslate( 0, { 1, 2, 3 } ) );
}

/*
 * Applies GL-style matrix operations to whichever of three stacks matrixMode chose last, and reads
 * results back for shaders or other callers. Operations go through m_current, while getStateMatrix
 * names its stack itself and so does not depend on the mode.
 */
#include "render/zon/GlMatricies.h"

#include <cmath>

namespace zon
{

// The table follows the MatrixMode values, so its order must change with them; m_current matches
// the initial m_mode, MODELVIEW.
GlMatricies::GlMatricies() : m_stacks{ &m_projection, &m_modelView, &m_texture }, m_current( &m_modelView )
{
}

void GlMatricies::matrixMode( int mode )
{
    if ( mode < PROJECTION || mode > TEXTURE )
        return;
    m_mode = mode;
    m_current = m_stacks[mode];
}

void GlMatricies::scale( float x, float y, float z )
{
    // Passes false, unlike translate and rotate, because a scaling is not a rigid motion.
    m_current->multiply( math::matrix( { x, 0, 0, 0 }, { 0, y, 0, 0 }, { 0, 0, z, 0 }, { 0, 0, 0, 1 } ),
                         false );
}

void GlMatricies::translate( float x, float y, float z )
{
    math::matrix m = math::matrix::IDENTITY;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    m_current->multiply( m, true );
}

void GlMatricies::rotate( float angle, float x, float y, float z )
{
    // The axis must have length 1 for a true rotation. A quarter turn about (0, 0, 1) has c = 0, s
    // = 1, t = 1, so the first group is (0, 1, 0, 0) and the second (-1, 0, 0, 0).
    const float c = std::cos( angle );
    const float s = std::sin( angle );
    const float t = 1.0f - c;
    const math::matrix m( { x * x * t + c, x * y * t + z * s, x * z * t - y * s, 0 },
                          { y * x * t - z * s, y * y * t + c, y * z * t + x * s, 0 },
                          { x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0 }, { 0, 0, 0, 1 } );
    m_current->multiply( m, true );
}

void GlMatricies::getStateMatrix( math::matrix& out, StateMatrix which, StateMatrixOp op )
{
    const bool inverse = op == MATRIX_INVERSE || op == MATRIX_INVERSE_TRANSPOSE;
    switch ( which )
    {
    case MODELVIEW_MATRIX:
    case PROJECTION_MATRIX:
    case TEXTURE_MATRIX:
    {
        TransformStack& stack = which == MODELVIEW_MATRIX    ? m_modelView
                                : which == PROJECTION_MATRIX ? m_projection
                                                             : m_texture;
        out = inverse ? stack.inverse() : stack.top().matrix;
        break;
    }
    case MODELVIEW_PROJECTION_MATRIX:
        // The inverse of a product is the product of the inverses in reverse order, hence
        // model-view first here and projection first below.
        out = inverse ? m_modelView.inverse() * m_projection.inverse()
                      : m_projection.top().matrix * m_modelView.top().matrix;
        break;
    default:
        out = math::matrix::IDENTITY;
        return;
    }
    if ( op == MATRIX_TRANSPOSE || op == MATRIX_INVERSE_TRANSPOSE )
        out = out.transpose();
}

} // namespace zon

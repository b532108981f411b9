#pragma once
// The wrapper's three matrix stacks (model-view 32 entries, projection 8, texture 4) and the
// GL-style operations on the current one.

#include "render/zon/TransformStack.h"

namespace zon
{

enum StateMatrix : int
{
    MODELVIEW_MATRIX = 0,
    PROJECTION_MATRIX = 1,
    TEXTURE_MATRIX = 2,
    MODELVIEW_PROJECTION_MATRIX = 3, // projection top * model-view top
};

enum StateMatrixOp : int
{
    MATRIX_PLAIN = 0,
    MATRIX_TRANSPOSE = 1,
    MATRIX_INVERSE = 2,
    MATRIX_INVERSE_TRANSPOSE = 3,
};

// Matrix modes.
enum MatrixMode
{
    PROJECTION = 0,
    MODELVIEW = 1,
    TEXTURE = 2,
};

class GlMatricies
{
public:
    GlMatricies();
    GlMatricies( const GlMatricies& ) = delete;
    GlMatricies& operator=( const GlMatricies& ) = delete;

    // Modes outside 0 to 2 are ignored.
    void matrixMode( int mode );
    int getMatrixMode() const { return m_mode; }
    TransformStack& getStack( MatrixMode mode ) { return *m_stacks[mode]; }

    void pushMatrix() { m_current->push(); }
    void popMatrix() { m_current->pop(); }
    void loadIdentity() { m_current->loadIdentity(); }
    void loadMatrix( const math::matrix& m ) { m_current->loadMatrix( m ); }
    void multMatrix( const math::matrix& m ) { m_current->multiply( m, false ); }
    void scale( float x, float y, float z );
    // Keeps a rigid top rigid.
    void translate( float x, float y, float z );
    // angle in radians about the axis (x, y, z), which is not normalised; keeps a rigid top rigid.
    void rotate( float angle, float x, float y, float z );

    // The chosen matrix; the identity for a which outside StateMatrix.
    void getStateMatrix( math::matrix& out, StateMatrix which, StateMatrixOp op );

private:
    TransformStack* m_stacks[3]; // by matrix mode
    TransformStack* m_current;
    int m_mode = MODELVIEW;
    TransformStack m_modelView{ 32, "model-view" };
    TransformStack m_projection{ 8, "projection" };
    TransformStack m_texture{ 4, "texture" };
};

} // namespace zon

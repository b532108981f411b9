/*
 * Keeps a fixed-capacity stack of matrices, each with a cached inverse. Changing the top marks its
 * inverse stale, and inverse() works it out again only when asked, picking the routine by whether
 * the matrix is still known to be rigid.
 */
#include "render/zon/TransformStack.h"

#include <cstdio>

namespace zon
{

TransformStack::TransformStack( int capacity, const char* name ) : m_entries( capacity ), m_name( name )
{
}

void TransformStack::push()
{
    if ( m_depth == getCapacity() )
    {
        std::fprintf( stderr, "%s matrix stack is full (%d entries): push ignored\n", m_name, getCapacity() );
        return;
    }
    // Copies before raising the depth, while top() is still the old entry. A valid cached inverse
    // comes along with the copy.
    m_entries[m_depth] = top();
    ++m_depth;
}

void TransformStack::pop()
{
    if ( m_depth == 1 )
    {
        std::fprintf( stderr, "%s matrix stack holds one entry: pop ignored\n", m_name );
        return;
    }
    --m_depth;
}

void TransformStack::loadIdentity()
{
    Elem& elem = top();
    elem.matrix = math::matrix::IDENTITY;
    elem.inverse = math::matrix::IDENTITY;
    elem.inverseValid = true;
    elem.rigid = true;
    elem.level = m_depth - 1;
}

void TransformStack::loadMatrix( const math::matrix& m )
{
    Elem& elem = top();
    elem.matrix = m;
    elem.inverseValid = false;
    // Nothing is known about a loaded matrix, so the general inverse is used.
    elem.rigid = false;
    elem.level = m_depth - 1;
}

void TransformStack::multiply( const math::matrix& m, bool keepRigid )
{
    Elem& elem = top();
    elem.matrix = elem.matrix * m;
    elem.inverseValid = false;
    // Once lost, rigidity does not come back by multiplying, so pass keepRigid only when m is
    // rigid itself.
    elem.rigid = elem.rigid && keepRigid;
    elem.level = m_depth - 1;
}

const math::matrix& TransformStack::inverse()
{
    Elem& elem = top();
    if ( !elem.inverseValid )
    {
        elem.inverse = elem.rigid ? elem.matrix.inverse1() : elem.matrix.inverse();
        elem.inverseValid = true;
        elem.level = m_depth - 1;
    }
    return elem.inverse;
}

} // namespace zon

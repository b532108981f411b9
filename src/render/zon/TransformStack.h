#pragma once
// A fixed-depth stack of matrices. Each entry caches its inverse, computed on first request
// after a write, and knows whether it is a rigid transform (rotation plus translation) so the
// cheap inverse applies. A push past the last entry or a pop of the only entry is refused with
// one line on standard error.

#include "core/maths/Matrix.h"

#include <vector>

namespace zon
{

class TransformStack
{
public:
    struct Elem
    {
        math::matrix matrix = math::matrix::IDENTITY;
        math::matrix inverse = math::matrix::IDENTITY;
        bool inverseValid = true;
        int level = 0; // depth minus one when last written
        bool rigid = true;
    };

    // name appears in refusal messages.
    TransformStack( int capacity, const char* name );

    int getDepth() const { return m_depth; }
    int getCapacity() const { return int( m_entries.size() ); }
    bool isFull() const { return m_depth == getCapacity(); }
    Elem& top() { return m_entries[m_depth - 1]; }
    const Elem& top() const { return m_entries[m_depth - 1]; }

    void push();
    void pop();

    void loadIdentity();
    void loadMatrix( const math::matrix& m );
    // top = top * m; keepRigid leaves the rigid flag as it was, else it is cleared.
    void multiply( const math::matrix& m, bool keepRigid );
    // The top's inverse, computed and cached when it is not valid.
    const math::matrix& inverse();

private:
    std::vector<Elem> m_entries; // full from construction
    int m_depth = 1;             // entries in use
    const char* m_name;          // static text
};

} // namespace zon

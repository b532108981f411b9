#pragma once
// N elements of T stored inline and constructed with the array. The count is fixed at
// N; indexes are trusted.

#include "Core/Common/Types.h"

namespace kel
{

template <typename T, s32 N> class FixedArray_c
{
    static_assert( N > 0 );

public:
    T& operator[]( s32 index ) { return m_Items[index]; }
    const T& operator[]( s32 index ) const { return m_Items[index]; }
    static constexpr s32 Size() { return N; }
    T* Begin() { return m_Items; }
    const T* Begin() const { return m_Items; }
    T* End() { return m_Items + N; }
    const T* End() const { return m_Items + N; }
    T* begin() { return m_Items; }
    const T* begin() const { return m_Items; }
    T* end() { return m_Items + N; }
    const T* end() const { return m_Items + N; }

private:
    T m_Items[N] = {}; // the elements, value-initialised
};

} // namespace kel

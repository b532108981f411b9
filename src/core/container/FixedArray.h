#pragma once
// N elements of T stored inline and constructed with the array. The count is fixed at
// N; indexes are trusted.

#include "core/common/Types.h"

namespace kel
{

template <typename T, s32 N> class FixedArray_c
{
    static_assert( N > 0 );

public:
    T& operator[]( s32 index ) { return m_items[index]; }
    const T& operator[]( s32 index ) const { return m_items[index]; }
    static constexpr s32 Size() { return N; }
    T* Begin() { return m_items; }
    const T* Begin() const { return m_items; }
    T* End() { return m_items + N; }
    const T* End() const { return m_items + N; }
    T* begin() { return m_items; }
    const T* begin() const { return m_items; }
    T* end() { return m_items + N; }
    const T* end() const { return m_items + N; }

private:
    T m_items[N] = {}; // the elements, value-initialised
};

} // namespace kel

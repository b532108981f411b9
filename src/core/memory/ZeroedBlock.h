#pragma once
// A block of bytes that starts zeroed and whose pages take no memory until something writes them,
// so a store sized for its worst case costs only the part that is used. Large blocks are mapped
// straight from the system, which hands out fresh zero pages and takes them back on release; the
// C library heap would zero recycled memory by writing it. Small blocks, and every block in a
// sanitized build (where the sanitizers watch the heap), come from calloc.

#include "core/common/Types.h"

#include <cstddef>

namespace kel
{

class ZeroedBlock_c
{
public:
    ZeroedBlock_c() = default;
    // Throws std::bad_alloc, as new does, when the bytes cannot be had. A block of 0 bytes still
    // has an address.
    explicit ZeroedBlock_c( size_t bytes );
    ~ZeroedBlock_c();
    ZeroedBlock_c( ZeroedBlock_c&& other ) noexcept;
    ZeroedBlock_c& operator=( ZeroedBlock_c&& other ) noexcept;
    ZeroedBlock_c( const ZeroedBlock_c& ) = delete;
    ZeroedBlock_c& operator=( const ZeroedBlock_c& ) = delete;

    u8* Begin() { return m_bytes; }
    const u8* Begin() const { return m_bytes; }

private:
    void Release();

    u8* m_bytes = nullptr;
    size_t m_mappedBytes = 0; // the length of the mapping; 0 for a block from calloc
};

} // namespace kel

#pragma once
// A block of bytes that starts zeroed, taken from the C library's calloc. For a large block that
// hands out fresh pages, which take no memory until something writes them, so a store sized for
// its worst case costs only the part that is used.

#include "core/common/Types.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace kel
{

class ZeroedBlock_c
{
public:
    ZeroedBlock_c() = default;
    // Throws std::bad_alloc, as new does, when the bytes cannot be had. A block of 0 bytes still
    // has an address.
    explicit ZeroedBlock_c( size_t bytes )
        : m_bytes( static_cast<u8*>( std::calloc( bytes > 0 ? bytes : 1, 1 ) ) )
    {
        if ( !m_bytes )
            throw std::bad_alloc();
    }

    u8* Begin() { return m_bytes.get(); }
    const u8* Begin() const { return m_bytes.get(); }

private:
    struct Free
    {
        void operator()( u8* bytes ) const { std::free( bytes ); }
    };
    std::unique_ptr<u8, Free> m_bytes;
};

} // namespace kel

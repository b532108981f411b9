/*
 * Obtains zeroed bytes by mmap or calloc and records which in m_mappedBytes, so that Release can
 * pair each block with its own way of freeing. Moves therefore carry pointer and length together
 * and leave the source empty.
 */
#include "core/memory/ZeroedBlock.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace kel
{

ZeroedBlock_c::ZeroedBlock_c( size_t bytes )
{
#if !defined( LANTERN_SANITIZED )
    // Below this a block comes from calloc: a mapping costs a system call and a whole page.
    constexpr size_t kMappedBlockBytes = 256 * 1024;
    if ( bytes >= kMappedBlockBytes )
    {
        void* mapped = mmap( nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0 );
        // mmap reports failure with MAP_FAILED, not null.
        if ( mapped == MAP_FAILED )
            throw std::bad_alloc();
        m_bytes = static_cast<u8*>( mapped );
        m_mappedBytes = bytes;
        return;
    }
#endif
    // calloc may return null for 0 bytes, which would look like failure below.
    m_bytes = static_cast<u8*>( std::calloc( bytes > 0 ? bytes : 1, 1 ) );
    if ( !m_bytes )
        throw std::bad_alloc();
}

ZeroedBlock_c::~ZeroedBlock_c()
{
    Release();
}

ZeroedBlock_c::ZeroedBlock_c( ZeroedBlock_c&& other ) noexcept
    : m_bytes( std::exchange( other.m_bytes, nullptr ) ),
      m_mappedBytes( std::exchange( other.m_mappedBytes, 0 ) )
{
}

ZeroedBlock_c& ZeroedBlock_c::operator=( ZeroedBlock_c&& other ) noexcept
{
    // On self-assignment, Release would free the very block being kept.
    if ( this != &other )
    {
        Release();
        m_bytes = std::exchange( other.m_bytes, nullptr );
        m_mappedBytes = std::exchange( other.m_mappedBytes, 0 );
    }
    return *this;
}

void ZeroedBlock_c::Release()
{
    // An empty or moved-from block has length 0 and reaches free, which ignores null.
    if ( m_mappedBytes > 0 )
        munmap( m_bytes, m_mappedBytes );
    else
        std::free( m_bytes );
    m_bytes = nullptr;
    m_mappedBytes = 0;
}

} // namespace kel

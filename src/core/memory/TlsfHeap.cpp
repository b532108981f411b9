/*
 * Adapts the pool functions to the allocator interface. The constructor tries to lay a pool over
 * the caller's memory; if that fails, m_pool stays null and allocations return null instead of
 * touching the memory.
 */
#include "core/memory/TlsfHeap.h"

namespace kel
{

TlsfHeap_c::TlsfHeap_c( void* memory, size_t sizeBytes )
    : m_pool( tlsf_create( memory, sizeBytes ) ), m_baseAddress( memory ), m_sizeBytes( sizeBytes )
{
}

TlsfHeap_c::~TlsfHeap_c()
{
    if ( m_pool != nullptr )
        tlsf_destroy( m_pool );
}

void* TlsfHeap_c::Alloc( u32 size )
{
    // A plain tlsf_malloc would promise only 4-byte alignment.
    return AllocAligned( size, kTlsfHeapAlignment );
}

void TlsfHeap_c::Free( void* block )
{
    if ( m_pool != nullptr )
        tlsf_free( m_pool, block );
}

void* TlsfHeap_c::AllocAligned( u32 size, u32 alignment )
{
    return m_pool != nullptr ? tlsf_memalign( m_pool, alignment, size ) : nullptr;
}

void* TlsfHeap_c::Realloc( void* block, u32 newSize, u32 )
{
    return m_pool != nullptr ? tlsf_realloc( m_pool, block, newSize ) : nullptr;
}

u32 TlsfHeap_c::GetBlockSize( void* block )
{
    // Read from the word before the data, so no pool is needed: 20 usable bytes report as 24.
    return block != nullptr ? u32( tlsf_block_size( block ) + kTlsfBlockOverhead ) : 0;
}

u64 TlsfHeap_c::GetFreeBytes()
{
    return m_pool != nullptr ? tlsf_bytes_free( m_pool ) : 0;
}

TlsfHeap_c* MakeTlsfHeap( void* memory, size_t sizeBytes )
{
    TlsfHeap_c* heap = new TlsfHeap_c( memory, sizeBytes );
    if ( heap->HasPool() )
        return heap;
    // Deletes only the wrapper; the memory stays the caller's.
    delete heap;
    return nullptr;
}

} // namespace kel

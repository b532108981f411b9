/*
 * Forwards allocation to the C library, picking malloc or posix_memalign by alignment; free
 * accepts blocks from either.
 */
#include "core/support/Heap.h"

#include <bit>
#include <cstdlib>

namespace framework
{

void* Heap::malloc( std::size_t size )
{
    return std::malloc( size );
}

void* Heap::memalign( std::size_t alignment, std::size_t size )
{
    if ( !std::has_single_bit( alignment ) )
        return nullptr;
    // malloc already meets these alignments, and posix_memalign rejects ones smaller than a
    // pointer.
    if ( alignment <= alignof( std::max_align_t ) )
        return std::malloc( size );
    void* block = nullptr;
    if ( posix_memalign( &block, alignment, size ) != 0 )
        return nullptr;
    return block;
}

void Heap::free( void* block )
{
    if ( block != nullptr )
        std::free( block );
}

} // namespace framework

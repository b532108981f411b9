#pragma once
// C entry points over the C library heap, handed to the decompression and sound-decoding
// libraries. kel_memalign honours its alignment (a power of two); every block, aligned
// or not, may go to either free function.

#include <cstddef>

extern "C"
{
    void* kel_malloc( size_t size );
    // Zero-filled; null when count * size overflows.
    void* kel_calloc( size_t count, size_t size );
    void* kel_realloc( void* block, size_t size );
    // Null when the alignment is not a power of two.
    void* kel_memalign( size_t alignment, size_t size );
    void kel_free( void* block );
    void kel_alignedfree( void* block );
}

/*
 * Forwards to the C library heap, so blocks from plain, zeroed, resized and aligned requests can
 * all be released with free.
 */
#include "core/memory/KelAlloc.h"

#include <bit>
#include <cstdlib>
#include <cstring>

extern "C"
{

    void* kel_malloc( size_t size )
    {
        return malloc( size );
    }

    void* kel_calloc( size_t count, size_t size )
    {
        size_t total;
        // Checked before allocating, since a wrapped product would yield a block smaller than the
        // caller expects.
        if ( __builtin_mul_overflow( count, size, &total ) )
            return nullptr;
        void* block = malloc( total );
        if ( block != nullptr )
            memset( block, 0, total );
        return block;
    }

    // When growing fails, the result is null and the old block remains valid and the caller's to
    // free.
    void* kel_realloc( void* block, size_t size )
    {
        return realloc( block, size );
    }

    void* kel_memalign( size_t alignment, size_t size )
    {
        // Zero has no bit set, so it is refused too.
        if ( !std::has_single_bit( alignment ) )
            return nullptr;
        // malloc already gives the fundamental alignment; posix_memalign needs at least a pointer's.
        if ( alignment <= alignof( std::max_align_t ) )
            return malloc( size );
        void* block = nullptr;
        if ( posix_memalign( &block, alignment, size ) != 0 )
            return nullptr;
        return block;
    }

    void kel_free( void* block )
    {
        free( block );
    }

    void kel_alignedfree( void* block )
    {
        free( block );
    }
}

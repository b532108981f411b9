#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> g_allocations = 0;
} // namespace

long AllocationCount()
{
    return g_allocations.load();
}

// The replacements below pair malloc with free, which GCC cannot see through once inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new( size_t size )
{
    g_allocations.fetch_add( 1, std::memory_order_relaxed );
    if ( void* block = std::malloc( size ? size : 1 ) )
        return block;
    throw std::bad_alloc();
}
void operator delete( void* block ) noexcept
{
    std::free( block );
}
void operator delete( void* block, size_t ) noexcept
{
    std::free( block );
}

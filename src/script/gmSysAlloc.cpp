#include "script/gmSysAlloc.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <malloc.h>
#include <sys/mman.h>

namespace
{
int s_allowed = -1;     // allocations left before the scheduled failure, -1 for none
bool s_lasting = false; // the failure repeats until turned off

// Blocks of at least this size start on a huge-page boundary and ask for huge pages, so that
// touching them takes a page fault per 2 MiB instead of one per 4 KiB page.
const size_t HUGE_PAGE_BYTES = size_t( 2 ) << 20;

void* Checked( void* memory )
{
    if ( memory == nullptr )
    {
        throw std::bad_alloc();
    }
    return memory;
}

void FailWhenDue()
{
    if ( s_allowed < 0 )
    {
        return;
    }
    if ( s_allowed > 0 )
    {
        --s_allowed;
        return;
    }
    s_allowed = s_lasting ? 0 : -1;
    throw std::bad_alloc();
}

// A block of at least HUGE_PAGE_BYTES in whole huge pages; null when the C library has none.
void* AllocHuge( size_t bytes )
{
    size_t rounded = ( bytes + HUGE_PAGE_BYTES - 1 ) & ~( HUGE_PAGE_BYTES - 1 );
    void* memory = std::aligned_alloc( HUGE_PAGE_BYTES, rounded );
    if ( memory != nullptr )
    {
        madvise( memory, rounded, MADV_HUGEPAGE );
    }
    return memory;
}
} // namespace

void* gmSysAlloc( size_t bytes )
{
    FailWhenDue();
    return Checked( bytes >= HUGE_PAGE_BYTES ? AllocHuge( bytes ) : std::malloc( bytes ) );
}

void* gmSysAllocZeroed( size_t bytes )
{
    FailWhenDue();
    if ( bytes >= HUGE_PAGE_BYTES )
    {
        return std::memset( Checked( AllocHuge( bytes ) ), 0, bytes );
    }
    return Checked( std::calloc( 1, bytes ) );
}

void* gmSysRealloc( void* memory, size_t bytes )
{
    FailWhenDue();
    size_t usable = memory != nullptr ? malloc_usable_size( memory ) : 0;
    if ( bytes < HUGE_PAGE_BYTES || bytes <= usable )
    {
        return Checked( std::realloc( memory, bytes ) );
    }
    // Grown into a new huge-page block rather than in place, where the pages would stay small.
    void* moved = Checked( AllocHuge( bytes ) );
    if ( memory != nullptr )
    {
        std::memcpy( moved, memory, usable );
        std::free( memory );
    }
    return moved;
}

void gmFailAllocationAfter( int a_allowed, bool a_lasting )
{
    s_allowed = a_allowed;
    s_lasting = a_lasting;
}

bool gmAllocationFailurePending()
{
    return s_allowed >= 0;
}

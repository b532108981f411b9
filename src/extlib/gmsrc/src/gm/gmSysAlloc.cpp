/*
 * Wraps malloc, calloc and realloc so that a null result becomes std::bad_alloc, with a countdown
 * that can make a later allocation fail on purpose.
 */
#include "gm/gmSysAlloc.h"

#include <cstdlib>
#include <new>

namespace
{
int s_allowed = -1; // allocations left before the scheduled failure, -1 for none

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
    // With 2 set, two allocations pass and the third throws, leaving -1 so that later ones pass.
    if ( s_allowed >= 0 && s_allowed-- == 0 )
    {
        throw std::bad_alloc();
    }
}
} // namespace

void* gmSysAlloc( size_t bytes )
{
    FailWhenDue();
    return Checked( std::malloc( bytes ) );
}

void* gmSysAllocZeroed( size_t bytes )
{
    FailWhenDue();
    return Checked( std::calloc( 1, bytes ) );
}

void* gmSysRealloc( void* memory, size_t bytes )
{
    FailWhenDue();
    return Checked( std::realloc( memory, bytes ) );
}

void gmFailAllocationAfter( int a_allowed )
{
    s_allowed = a_allowed;
}

bool gmAllocationFailurePending()
{
    return s_allowed >= 0;
}

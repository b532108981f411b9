// Heap blocks of the machine: blocks of 2 MiB and more (placed on huge pages) come zeroed where
// asked, and keep their bytes when a block grows into that size or beyond it, or shrinks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "script/gmSysAlloc.h"

namespace
{
const size_t MIB = size_t( 1 ) << 20;

bool AllBytes( const void* memory, size_t bytes, unsigned char value )
{
    const unsigned char* byte = static_cast<const unsigned char*>( memory );
    for ( size_t index = 0; index < bytes; ++index )
    {
        if ( byte[index] != value )
        {
            return false;
        }
    }
    return true;
}
} // namespace

TEST( gmSysAlloc, LargeBlocksZeroedAndKeptThroughResizes )
{
    const size_t sizes[] = { 2 * MIB, 3 * MIB + 40 };
    for ( size_t bytes : sizes )
    {
        void* zeroed = gmSysAllocZeroed( bytes );
        EXPECT_TRUE( AllBytes( zeroed, bytes, 0 ) ) << bytes;
        std::free( zeroed );
    }

    // From small to huge, huge to larger huge, then shrunk: the kept part survives each step.
    const size_t steps[] = { MIB, 2 * MIB + 48, 4 * MIB + 48, 8 * MIB + 48, 3 * MIB };
    size_t kept = 0;
    void* block = nullptr;
    for ( size_t bytes : steps )
    {
        block = gmSysRealloc( block, bytes );
        EXPECT_TRUE( AllBytes( block, kept < bytes ? kept : bytes, 0x5a ) ) << bytes;
        std::memset( block, 0x5a, bytes );
        kept = bytes;
    }
    std::free( block );
}

/*
 * Requests are routed by size to a small chain, the shared medium chain or a heap block of their
 * own, and a header just before the returned memory records which, so freeing needs only the
 * pointer. A lookup table turns sizes into classes. Outside sanitized builds, a chain is asked for
 * a new element only when the class's free list is empty. Large blocks sit on a doubly linked
 * list, so one can be unlinked without a search.
 */
#include "script/gmMemFixedSet.h"

#include <cstring>

namespace
{
const int s_smallBlockElements[gmMemFixedSet::SMALL_CLASS_COUNT] = { 64, 64, 128, 64, 64, 32, 32, 16, 16 };
// One heap block of the medium chain: a huge page.
const unsigned int MEDIUM_BLOCK_BYTES = 2u << 20;
} // namespace

constexpr gmMemFixedSet::ClassTable gmMemFixedSet::MakeClassTable()
{
    ClassTable table = {};
    const int small[] = { 8, 16, 20, 24, 32, 64, 128, 256, 512 };
    int count = 0;
    for ( int bytes : small )
    {
        table.m_bytes[count++] = bytes;
    }
    // Four classes from one power of two to the next: 640, 768, 896, 1024, 1280, ...
    for ( int power = LARGEST_SMALL_CLASS; power < LARGEST_CLASS; power *= 2 )
    {
        // Each pass ends on the next power: 512 gives 128 * 5 = 640 up to 128 * 8 = 1024. The five
        // powers from 512 to 8192 fill the twenty medium classes.
        for ( int quarter = 5; quarter <= 8; ++quarter )
        {
            table.m_bytes[count++] = power / 4 * quarter;
        }
    }
    for ( int index = 0; index < CLASS_COUNT; ++index )
    {
        // Class 20 gives (20 + 8 + 7) & ~7 = 32, the same element size as class 24.
        table.m_elementBytes[index] =
            ( unsigned( table.m_bytes[index] ) + unsigned( sizeof( Header ) ) + 7 ) & ~7u;
    }
    int index = 0;
    for ( int step = 0; step <= LARGEST_SMALL_CLASS / 4; ++step )
    {
        while ( table.m_bytes[index] < step * 4 )
        {
            ++index;
        }
        table.m_small[step] = static_cast<unsigned char>( index );
    }
    // index carries on from the small pass at the 512-byte class. A 700-byte request reads entry
    // (700 + 127) >> 7 = 6 and gets class 768.
    for ( int step = 0; step <= LARGEST_CLASS / 128; ++step )
    {
        while ( table.m_bytes[index] < step * 128 )
        {
            ++index;
        }
        table.m_medium[step] = static_cast<unsigned char>( index );
    }
    return table;
}

// Built at compile time, so the table is ready even for allocations made by constructors of static
// objects.
constinit const gmMemFixedSet::ClassTable gmMemFixedSet::s_classes = MakeClassTable();

gmMemFixedSet::gmMemFixedSet() : m_medium( MEDIUM_BLOCK_BYTES )
{
    for ( int index = 0; index < SMALL_CLASS_COUNT; ++index )
    {
        m_small[index] =
            new gmMemChain( s_classes.m_elementBytes[index], unsigned( s_smallBlockElements[index] ) );
    }
}

gmMemFixedSet::~gmMemFixedSet()
{
    ResetAndFreeMemory();
    for ( gmMemChain* chain : m_small )
    {
        delete chain;
    }
}

int gmMemFixedSet::CountedBytes( int size )
{
    if ( size > LARGEST_SMALL_CLASS )
    {
        return size;
    }
    // Negative sizes count as zero, and so as 8 bytes; without the clamp the table index could go
    // negative.
    return s_classes.m_bytes[ClassIndex( size < 0 ? 0 : size )];
}

#if !defined( LANTERN_SANITIZED )
void* gmMemFixedSet::CarveElement( gmuint index )
{
    if ( index < gmuint( SMALL_CLASS_COUNT ) )
    {
        return m_small[index]->Alloc();
    }
    return m_medium.AllocBytes( s_classes.m_elementBytes[index], 8 );
}
#endif

void* gmMemFixedSet::AllocCountedZeroed( int realSize, int countedBytes )
{
    if ( unsigned( realSize ) > unsigned( LARGEST_CLASS ) )
    {
        return AllocLarge( realSize, countedBytes, true );
    }
    // Recycled elements still hold old contents, so they are cleared here.
    return std::memset( AllocCounted( realSize, countedBytes ), 0, size_t( realSize ) );
}

void* gmMemFixedSet::AllocLarge( int realSize, int countedBytes, bool zeroed )
{
    GM_ASSERT( realSize >= 0 );
    // The C library hands out fresh zeroed pages for calloc without writing them.
    size_t bytes = sizeof( LargeBlock ) + sizeof( Header ) + size_t( realSize );
    LargeBlock* block = static_cast<LargeBlock*>( zeroed ? gmSysAllocZeroed( bytes ) : gmSysAlloc( bytes ) );
    block->m_size = size_t( realSize );
    block->m_previous = nullptr;
    block->m_next = m_large;
    if ( m_large != nullptr )
    {
        m_large->m_previous = block;
    }
    m_large = block;
    m_largeBytes += block->m_size;
    Header* header = reinterpret_cast<Header*>( block + 1 );
    header->m_class = LARGE;
    header->m_counted = countedBytes;
    m_memUsed += countedBytes;
    return header + 1;
}

void* gmMemFixedSet::ReallocCountedZeroed( void* memory, int keptBytes, int realSize, int countedBytes )
{
    Header* header = static_cast<Header*>( memory ) - 1;
    if ( header->m_class != LARGE || realSize <= LARGEST_CLASS )
    {
        void* moved = AllocCountedZeroed( realSize, countedBytes );
        std::memcpy( moved, memory, size_t( keptBytes < realSize ? keptBytes : realSize ) );
        // Freed only after the copy; this takes off the old count, as the allocation above already
        // added the new one.
        Free( memory );
        return moved;
    }
    LargeBlock* block = reinterpret_cast<LargeBlock*>( header ) - 1;
    size_t bytes = sizeof( LargeBlock ) + sizeof( Header ) + size_t( realSize );
    LargeBlock* moved = static_cast<LargeBlock*>( gmSysRealloc( block, bytes ) );
    // The block may have moved, so its neighbours, or the list head, must be pointed at the new
    // address.
    if ( moved->m_previous != nullptr )
    {
        moved->m_previous->m_next = moved;
    }
    else
    {
        m_large = moved;
    }
    if ( moved->m_next != nullptr )
    {
        moved->m_next->m_previous = moved;
    }
    // Unsigned wraparound makes shrinking work: going from 30000 to 20000 takes 10000 off the
    // total. m_size must still be the old size here.
    m_largeBytes += size_t( realSize ) - moved->m_size;
    moved->m_size = size_t( realSize );
    header = reinterpret_cast<Header*>( moved + 1 );
    m_memUsed += countedBytes - header->m_counted;
    header->m_counted = countedBytes;
    if ( keptBytes < realSize )
    {
        // Clears from keptBytes, not from the old size, so old bytes past the kept part are zeroed
        // too.
        std::memset( reinterpret_cast<char*>( header + 1 ) + keptBytes, 0, size_t( realSize - keptBytes ) );
    }
    return header + 1;
}

void gmMemFixedSet::FreeLarge( Header* header )
{
    LargeBlock* block = reinterpret_cast<LargeBlock*>( header ) - 1;
    if ( block->m_previous != nullptr )
    {
        block->m_previous->m_next = block->m_next;
    }
    else
    {
        m_large = block->m_next;
    }
    if ( block->m_next != nullptr )
    {
        block->m_next->m_previous = block->m_previous;
    }
    // Free has already taken the counted bytes off m_memUsed, so only this total is left to
    // adjust.
    m_largeBytes -= block->m_size;
    std::free( block );
}

void gmMemFixedSet::Reset()
{
#if !defined( LANTERN_SANITIZED )
    for ( gmMemChain* chain : m_small )
    {
        chain->Reset();
    }
    m_medium.Reset();
    for ( FreeElement*& list : m_free )
    {
        list = nullptr;
    }
#endif
    while ( m_large != nullptr )
    {
        LargeBlock* next = m_large->m_next;
        std::free( m_large );
        m_large = next;
    }
    m_largeBytes = 0;
    m_memUsed = 0;
}

void gmMemFixedSet::ResetAndFreeMemory()
{
    // Reset goes first: it frees the large blocks, which belong to no chain, and drops the free
    // lists before the memory they point into is released.
    Reset();
    for ( gmMemChain* chain : m_small )
    {
        chain->ResetAndFreeMemory();
    }
    m_medium.ResetAndFreeMemory();
}

void gmMemFixedSet::Presize( const int* kib )
{
    for ( int index = 0; index < SMALL_CLASS_COUNT; ++index )
    {
        m_small[index]->Presize( kib[index] );
    }
}

unsigned int gmMemFixedSet::GetSystemMemUsed() const
{
    // Chains report every block they hold, handed out or not; large blocks report requested bytes
    // without their headers.
    unsigned int bytes = unsigned( m_largeBytes ) + m_medium.GetSystemMemUsed();
    for ( const gmMemChain* chain : m_small )
    {
        bytes += chain->GetSystemMemUsed();
    }
    return bytes;
}

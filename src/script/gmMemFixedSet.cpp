#include "script/gmMemFixedSet.h"

#include <cstdlib>
#include <cstring>

#include "script/gmSysAlloc.h"

namespace
{
const int s_classSizes[gmMemFixedSet::CLASS_COUNT] = { 8, 16, 20, 24, 32, 64, 128, 256, 512 };
const int s_classBlockElements[gmMemFixedSet::CLASS_COUNT] = { 64, 64, 128, 64, 64, 32, 32, 16, 16 };

int ClassIndex( int size )
{
    for ( int index = 0; index < gmMemFixedSet::CLASS_COUNT; ++index )
    {
        if ( size <= s_classSizes[index] )
        {
            return index;
        }
    }
    return -1;
}
} // namespace

gmMemFixedSet::gmMemFixedSet()
{
    for ( int index = 0; index < CLASS_COUNT; ++index )
    {
        // Element sizes stay multiples of 8 so that every handed-out pointer is 8-byte aligned.
        unsigned int elementSize = ( unsigned int )( ( s_classSizes[index] + sizeof( Header ) + 7 ) & ~7u );
        m_classes[index] = new gmMemFixed( elementSize, s_classBlockElements[index] );
    }
}

gmMemFixedSet::~gmMemFixedSet()
{
    ResetAndFreeMemory();
    for ( gmMemFixed* pool : m_classes )
    {
        delete pool;
    }
}

int gmMemFixedSet::CountedBytes( int size )
{
    int index = ClassIndex( size );
    return index < 0 ? size : s_classSizes[index];
}

void* gmMemFixedSet::AllocCounted( int realSize, int countedBytes )
{
    return Allocate( realSize, countedBytes, false );
}

void* gmMemFixedSet::AllocCountedZeroed( int realSize, int countedBytes )
{
    return Allocate( realSize, countedBytes, true );
}

void* gmMemFixedSet::Allocate( int realSize, int countedBytes, bool zeroed )
{
    GM_ASSERT( realSize >= 0 );
    Header* header;
    int index = ClassIndex( realSize );
    if ( index >= 0 )
    {
        header = static_cast<Header*>( m_classes[index]->Alloc() );
        header->m_class = gmuint( index );
        if ( zeroed )
        {
            std::memset( header + 1, 0, size_t( realSize ) );
        }
    }
    else
    {
        // The C library hands out fresh zeroed pages for calloc without writing them.
        size_t bytes = sizeof( LargeBlock ) + sizeof( Header ) + size_t( realSize );
        LargeBlock* block =
            static_cast<LargeBlock*>( zeroed ? gmSysAllocZeroed( bytes ) : gmSysAlloc( bytes ) );
        block->m_size = size_t( realSize );
        block->m_previous = nullptr;
        block->m_next = m_large;
        if ( m_large != nullptr )
        {
            m_large->m_previous = block;
        }
        m_large = block;
        m_largeBytes += block->m_size;
        header = reinterpret_cast<Header*>( block + 1 );
        header->m_class = LARGE;
    }
    header->m_counted = countedBytes;
    m_memUsed += countedBytes;
    return header + 1;
}

void* gmMemFixedSet::ReallocCountedZeroed( void* memory, int keptBytes, int realSize, int countedBytes )
{
    Header* header = static_cast<Header*>( memory ) - 1;
    if ( header->m_class != LARGE || ClassIndex( realSize ) >= 0 )
    {
        void* moved = AllocCountedZeroed( realSize, countedBytes );
        std::memcpy( moved, memory, size_t( keptBytes < realSize ? keptBytes : realSize ) );
        Free( memory );
        return moved;
    }
    LargeBlock* block = reinterpret_cast<LargeBlock*>( header ) - 1;
    size_t bytes = sizeof( LargeBlock ) + sizeof( Header ) + size_t( realSize );
    LargeBlock* moved = static_cast<LargeBlock*>( gmSysRealloc( block, bytes ) );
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
    m_largeBytes += size_t( realSize ) - moved->m_size;
    moved->m_size = size_t( realSize );
    header = reinterpret_cast<Header*>( moved + 1 );
    m_memUsed += countedBytes - header->m_counted;
    header->m_counted = countedBytes;
    if ( keptBytes < realSize )
    {
        std::memset( reinterpret_cast<char*>( header + 1 ) + keptBytes, 0, size_t( realSize - keptBytes ) );
    }
    return header + 1;
}

void gmMemFixedSet::Free( void* memory )
{
    if ( memory == nullptr )
    {
        return;
    }
    Header* header = static_cast<Header*>( memory ) - 1;
    m_memUsed -= header->m_counted;
    if ( header->m_class != LARGE )
    {
        m_classes[header->m_class]->Free( header );
        return;
    }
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
    m_largeBytes -= block->m_size;
    std::free( block );
}

void gmMemFixedSet::Reset()
{
    for ( gmMemFixed* pool : m_classes )
    {
        pool->Reset();
    }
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
    Reset();
    for ( gmMemFixed* pool : m_classes )
    {
        pool->ResetAndFreeMemory();
    }
}

void gmMemFixedSet::Presize( const int* kib )
{
    for ( int index = 0; index < CLASS_COUNT; ++index )
    {
        m_classes[index]->Presize( kib[index] );
    }
}

unsigned int gmMemFixedSet::GetSystemMemUsed() const
{
    unsigned int bytes = ( unsigned int )m_largeBytes;
    for ( const gmMemFixed* pool : m_classes )
    {
        bytes += pool->GetSystemMemUsed();
    }
    return bytes;
}

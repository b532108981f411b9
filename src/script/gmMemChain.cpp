/*
 * Storage grows as a linked list of equal blocks, each a header followed directly by its data.
 * AllocBytes serves from the current block, moves to the next, or has AppendBlock add one; Presize
 * appends without choosing a current block. The pool class adds a free list threaded through chain
 * memory.
 */
#include "script/gmMemChain.h"

#include <cstdlib>

#include "script/gmSysAlloc.h"

gmMemChain::gmMemChain( unsigned int elementSize, unsigned int elementsPerBlock )
    : m_elementSize( elementSize ), m_blockDataSize( elementSize * elementsPerBlock )
{
}

gmMemChain::gmMemChain( unsigned int blockBytes )
    : m_elementSize( 1 ), m_blockDataSize( blockBytes - unsigned( sizeof( Block ) ) )
{
}

gmMemChain::Block* gmMemChain::AppendBlock()
{
    Block* block = static_cast<Block*>( gmSysAlloc( sizeof( Block ) + m_blockDataSize ) );
    block->m_dataStart = reinterpret_cast<char*>( block + 1 );
    block->m_dataEnd = block->m_dataStart + m_blockDataSize;
    block->m_position = block->m_dataStart;
    block->m_next = nullptr;
    block->m_previous = m_last;
    if ( m_last != nullptr )
    {
        m_last->m_next = block;
    }
    else
    {
        m_first = block;
    }
    m_last = block;
    ++m_blockCount;
    return block;
}

void* gmMemChain::AllocBytes( unsigned int size, unsigned int alignment )
{
    GM_ASSERT( size <= m_blockDataSize );
    for ( ;; )
    {
        if ( m_current != nullptr )
        {
            // Rounds up to a multiple of alignment: with 8, address 13 gives 20 & ~7 = 16.
            gmuptr aligned = ( reinterpret_cast<gmuptr>( m_current->m_position ) + alignment - 1 ) &
                             ~gmuptr( alignment - 1 );
            char* position = reinterpret_cast<char*>( aligned );
            if ( position + size <= m_current->m_dataEnd )
            {
                m_current->m_position = position + size;
                return position;
            }
        }
        if ( m_current != nullptr && m_current->m_next != nullptr )
        {
            m_current = m_current->m_next;
            // Reset rewinds only the first block, so later ones still hold old positions and are
            // rewound on entry.
            m_current->m_position = m_current->m_dataStart;
        }
        else if ( m_current == nullptr && m_first != nullptr )
        {
            // Presize can leave blocks in the list while none is current.
            m_current = m_first;
            m_current->m_position = m_current->m_dataStart;
        }
        else
        {
            m_current = AppendBlock();
        }
    }
}

void gmMemChain::Reset()
{
    m_current = m_first;
    if ( m_current != nullptr )
    {
        m_current->m_position = m_current->m_dataStart;
    }
}

void gmMemChain::ResetAndFreeMemory()
{
    Block* block = m_first;
    while ( block != nullptr )
    {
        Block* next = block->m_next;
        std::free( block );
        block = next;
    }
    m_first = m_last = m_current = nullptr;
    m_blockCount = 0;
}

void gmMemChain::Presize( int kib )
{
    if ( m_blockDataSize == 0 || kib < 0 )
    {
        return;
    }
    // For 1024-byte blocks, 4 KiB gives 5120 / 1024 = 5 blocks in total, counting those already
    // held.
    unsigned int wanted = ( unsigned int )( kib * 1024 + 1024 ) / m_blockDataSize;
    while ( m_blockCount < wanted )
    {
        AppendBlock();
    }
}

// Outside sanitized builds a freed element stores the list link in its own bytes, so it must be at
// least pointer-sized.
gmMemFixed::gmMemFixed( unsigned int elementSize, unsigned int elementsPerBlock )
    : m_chain( elementSize < sizeof( FreeElement ) ? sizeof( FreeElement ) : elementSize, elementsPerBlock )
{
}

#if defined( LANTERN_SANITIZED )

void* gmMemFixed::Alloc()
{
    return gmSysAlloc( m_chain.GetElementSize() );
}
void gmMemFixed::Free( void* element ) { std::free( element ); }
void gmMemFixed::Reset() {}
void gmMemFixed::ResetAndFreeMemory() {}

#else

void gmMemFixed::Reset()
{
    // Freed elements lie in memory the chain will hand out again; keeping the list would give one
    // element to two owners.
    m_free = nullptr;
    m_chain.Reset();
}

void gmMemFixed::ResetAndFreeMemory()
{
    m_free = nullptr;
    m_chain.ResetAndFreeMemory();
}

#endif

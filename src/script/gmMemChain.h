// Chained block allocator: a list of blocks, each holding element size x elements per block
// bytes, handed out by bumping a position. Nothing is freed singly; Reset rewinds to the first
// block and keeps every block for reuse.
#pragma once

#include "script/gmConfig.h"

class gmMemChain
{
public:
    gmMemChain( unsigned int elementSize, unsigned int elementsPerBlock );
    // Blocks of blockBytes heap bytes each, their header included, for AllocBytes.
    explicit gmMemChain( unsigned int blockBytes );
    gmMemChain( const gmMemChain& ) = delete;
    gmMemChain& operator=( const gmMemChain& ) = delete;
    ~gmMemChain() { ResetAndFreeMemory(); }

    void* Alloc() { return AllocBytes( m_elementSize, 8 ); }
    void* Alloc( unsigned int count ) { return AllocBytes( m_elementSize * count, 8 ); }
    // Size bytes at the given alignment (a power of two).
    void* AllocBytes( unsigned int size, unsigned int alignment );
    void Reset();
    void ResetAndFreeMemory();
    // Makes sure blocks for (kib x 1024 + 1024) bytes exist, rounded down to whole blocks.
    void Presize( int kib );
    // Bytes of block data held.
    unsigned int GetSystemMemUsed() const { return m_blockCount * m_blockDataSize; }
    unsigned int GetElementSize() const { return m_elementSize; }

private:
    struct Block
    {
        Block* m_next;         // next block of the chain
        Block* m_previous;     // previous block
        char* m_dataStart;     // first data byte
        char* m_dataEnd;       // one past the last data byte
        char* m_position;      // next free byte
    };

    Block* AppendBlock();

    unsigned int m_elementSize;     // bytes per element
    unsigned int m_blockDataSize;   // bytes of data per block
    Block* m_first = nullptr;       // first block
    Block* m_last = nullptr;        // last block
    Block* m_current = nullptr;     // block being handed out
    unsigned int m_blockCount = 0;  // blocks held
};

// A pool of equal-sized elements: a free list in front of a chained block allocator. Sanitized
// builds take each element from the C heap instead so that the sanitizers see reuse.
class gmMemFixed
{
public:
    gmMemFixed( unsigned int elementSize, unsigned int elementsPerBlock );

#if defined( LANTERN_SANITIZED )
    void* Alloc();
    void Free( void* element );
#else
    void* Alloc()
    {
        if ( m_free != nullptr )
        {
            FreeElement* element = m_free;
            m_free = element->m_next;
            return element;
        }
        return m_chain.Alloc();
    }
    void Free( void* element )
    {
        FreeElement* freed = static_cast<FreeElement*>( element );
        freed->m_next = m_free;
        m_free = freed;
    }
#endif
    void Reset();
    void ResetAndFreeMemory();
    void Presize( int kib ) { m_chain.Presize( kib ); }
    unsigned int GetSystemMemUsed() const { return m_chain.GetSystemMemUsed(); }

private:
    struct FreeElement
    {
        FreeElement* m_next;
    };

    gmMemChain m_chain;                  // element storage
    [[maybe_unused]] FreeElement* m_free = nullptr;   // freed elements, reused first (unused when sanitized)
};

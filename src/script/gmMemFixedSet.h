// Size-class allocator: nine classes from 8 to 512 bytes, each a free list in front of a chained
// block allocator; larger requests get their own heap block. Every allocation carries an 8-byte
// header (class index and counted bytes), so callers get 8-byte aligned memory. The running total
// of counted bytes is the machine's size-class figure: the class size of the nominal request, so
// the figure is the same whatever the host's pointer width.
#pragma once

#include <cstddef>

#include "script/gmMemChain.h"

class gmMemFixedSet
{
public:
    static const int CLASS_COUNT = 9;

    gmMemFixedSet();
    gmMemFixedSet( const gmMemFixedSet& ) = delete;
    gmMemFixedSet& operator=( const gmMemFixedSet& ) = delete;
    ~gmMemFixedSet();

    // Bytes counted for a request of this size: its class size, or the size itself above 512.
    static int CountedBytes( int size );

    void* Alloc( int size ) { return AllocCounted( size, CountedBytes( size ) ); }
    // realSize bytes of memory, counted as countedBytes (from CountedBytes of the nominal size,
    // or 0 for memory that has no nominal counterpart).
    void* AllocCounted( int realSize, int countedBytes );
    // The same, filled with zero bytes.
    void* AllocCountedZeroed( int realSize, int countedBytes );
    // Memory from this set resized to realSize bytes: the first keptBytes stay, the rest are zero,
    // and it is now counted as countedBytes. It may move; a large block grows in place where the
    // C library can, without touching the pages it keeps.
    void* ReallocCountedZeroed( void* memory, int keptBytes, int realSize, int countedBytes );
    void Free( void* memory );
    void Reset();
    void ResetAndFreeMemory();
    // One size in KiB per class.
    void Presize( const int* kib );
    int GetMemUsed() const { return m_memUsed; }
    unsigned int GetSystemMemUsed() const;

private:
    struct Header
    {
        gmuint m_class;    // class index, or LARGE
        gmint m_counted;   // bytes added to m_memUsed
    };
    struct LargeBlock
    {
        LargeBlock* m_next;       // list of large blocks
        LargeBlock* m_previous;
        size_t m_size;            // requested bytes
        size_t m_pad;             // keeps the header that follows 8-byte aligned
    };
    static const gmuint LARGE = 0xffffffffu;

    void* Allocate( int realSize, int countedBytes, bool zeroed );

    gmMemFixed* m_classes[CLASS_COUNT];   // one pool per class, elements = class size + header
    LargeBlock* m_large = nullptr;        // blocks above 512 bytes
    size_t m_largeBytes = 0;              // bytes held in large blocks
    int m_memUsed = 0;                    // counted bytes handed out
};

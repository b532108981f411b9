// Size-class allocator: nine small classes from 8 to 512 bytes, each a free list in front of its own
// chained block allocator, and twenty medium classes from 640 bytes to 16 KiB (four a power of two),
// free lists in front of one chain of 2 MiB blocks; larger requests get their own heap block. Every
// allocation carries an 8-byte header (class index and counted bytes), so callers get 8-byte
// aligned memory. The running total of counted bytes is the machine's size-class figure: the small
// class size of the nominal request, or the request itself above 512 bytes, so the figure is the
// same whatever the host's pointer width. Sanitized builds take each class element from the C heap
// so that the sanitizers see reuse.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "script/gmMemChain.h"
#include "script/gmSysAlloc.h"

class gmMemFixedSet
{
public:
    static const int SMALL_CLASS_COUNT = 9;
    static const int CLASS_COUNT = SMALL_CLASS_COUNT + 20;
    static const int LARGEST_SMALL_CLASS = 512;
    static const int LARGEST_CLASS = 16384;

    gmMemFixedSet();
    gmMemFixedSet( const gmMemFixedSet& ) = delete;
    gmMemFixedSet& operator=( const gmMemFixedSet& ) = delete;
    ~gmMemFixedSet();

    // Bytes counted for a request of this size: its small class size, or the size itself above 512.
    static int CountedBytes( int size );

    void* Alloc( int size ) { return AllocCounted( size, CountedBytes( size ) ); }
    // realSize bytes of memory, counted as countedBytes (from CountedBytes of the nominal size,
    // or 0 for memory that has no nominal counterpart).
    void* AllocCounted( int realSize, int countedBytes )
    {
        if ( unsigned( realSize ) > unsigned( LARGEST_CLASS ) )
        {
            return AllocLarge( realSize, countedBytes, false );
        }
        gmuint index = ClassIndex( realSize );
        Header* header = static_cast<Header*>( TakeElement( index ) );
        header->m_class = index;
        header->m_counted = countedBytes;
        m_memUsed += countedBytes;
        return header + 1;
    }
    // The same, filled with zero bytes.
    void* AllocCountedZeroed( int realSize, int countedBytes );
    // Memory from this set resized to realSize bytes: the first keptBytes stay, the rest are zero,
    // and it is now counted as countedBytes. It may move; a large block grows in place where the
    // C library can, without touching the pages it keeps.
    void* ReallocCountedZeroed( void* memory, int keptBytes, int realSize, int countedBytes );
    void Free( void* memory )
    {
        if ( memory == nullptr )
        {
            return;
        }
        Header* header = static_cast<Header*>( memory ) - 1;
        m_memUsed -= header->m_counted;
        if ( header->m_class == LARGE )
        {
            FreeLarge( header );
            return;
        }
        GiveElement( header->m_class, header );
    }
    void Reset();
    void ResetAndFreeMemory();
    // One size in KiB per small class.
    void Presize( const int* kib );
    int GetMemUsed() const { return m_memUsed; }
    unsigned int GetSystemMemUsed() const;

private:
    struct Header
    {
        gmuint m_class;  // class index, or LARGE
        gmint m_counted; // bytes added to m_memUsed
    };
    struct LargeBlock
    {
        LargeBlock* m_next; // list of large blocks
        LargeBlock* m_previous;
        size_t m_size; // requested bytes
        size_t m_pad;  // keeps the header that follows 8-byte aligned
    };
    struct FreeElement
    {
        FreeElement* m_next;
    };
    // Class sizes and the class of each request size, small ones by 4 bytes, medium ones by 128.
    struct ClassTable
    {
        int m_bytes[CLASS_COUNT];
        unsigned int m_elementBytes[CLASS_COUNT]; // class size and header, a multiple of 8
        unsigned char m_small[LARGEST_SMALL_CLASS / 4 + 1];
        unsigned char m_medium[LARGEST_CLASS / 128 + 1];
    };
    static const gmuint LARGE = 0xffffffffu;
    static const ClassTable s_classes;

    static constexpr ClassTable MakeClassTable();

    static gmuint ClassIndex( int size )
    {
        return size <= LARGEST_SMALL_CLASS ? s_classes.m_small[( size + 3 ) >> 2]
                                           : s_classes.m_medium[( size + 127 ) >> 7];
    }

#if defined( LANTERN_SANITIZED )
    void* TakeElement( gmuint index )
    {
        return gmSysAlloc( s_classes.m_elementBytes[index] );
    }
    void GiveElement( gmuint, void* element )
    {
        std::free( element );
    }
#else
    void* TakeElement( gmuint index )
    {
        FreeElement* element = m_free[index];
        if ( element != nullptr )
        {
            m_free[index] = element->m_next;
            return element;
        }
        return CarveElement( index );
    }
    void GiveElement( gmuint index, void* element )
    {
        FreeElement* freed = static_cast<FreeElement*>( element );
        freed->m_next = m_free[index];
        m_free[index] = freed;
    }
    void* CarveElement( gmuint index );
#endif
    void* AllocLarge( int realSize, int countedBytes, bool zeroed );
    void FreeLarge( Header* header );

    gmMemChain* m_small[SMALL_CLASS_COUNT]; // storage of each small class
    gmMemChain m_medium;                    // storage of every medium class
    [[maybe_unused]] FreeElement* m_free[CLASS_COUNT] =
        {};                        // freed elements, reused first (unused when sanitized)
    LargeBlock* m_large = nullptr; // blocks above LARGEST_CLASS
    size_t m_largeBytes = 0;       // bytes held in large blocks
    int m_memUsed = 0;             // counted bytes handed out
};

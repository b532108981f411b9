// Index
// [SECTION] Layout: pool record, block header fields, size classes
// [SECTION] Block and list operations
// [SECTION] Public functions
// [SECTION] Walking and checking

#include "core/memory/Tlsf.h"

#include "core/common/Types.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace kel
{
namespace
{

// [SECTION] Layout: pool record, block header fields, size classes

constexpr u32 kSecondLevelShift = 5;
constexpr u32 kSecondLevelCount = 1u << kSecondLevelShift; // classes per first level
constexpr u32 kFirstLevelCount = 24;                       // levels cover sizes below 2^30
constexpr u32 kSmallBlockShift = 7;                        // sizes below 128 all sit in level 0
constexpr u32 kSmallBlockSize = 1u << kSmallBlockShift;
constexpr u32 kSizeGranule = 4;       // every block size is a multiple of this
constexpr u32 kMaxRequest = 1u << 30; // requests must stay below this

// Block header fields, as byte offsets from the header start. Blocks are named by the
// offset of their header from the pool.
constexpr u32 kPrevPhysicalField = 0; // previous block in memory; valid only while that one is free
constexpr u32 kSizeField = 4;         // usable size | kFreeBit | kPrevFreeBit
constexpr u32 kNextFreeField = 8;     // free-list links; valid only while this block is free
constexpr u32 kPrevFreeField = 12;
constexpr u32 kHeaderBytes = 16;
constexpr u32 kSizeWordBytes = kTlsfBlockOverhead;
constexpr u32 kDataOffset = kSizeField + kSizeWordBytes;     // data starts after the size word
constexpr u32 kMinBlockSize = kHeaderBytes - kSizeWordBytes; // the links plus the next back link

constexpr u32 kFreeBit = 1;
constexpr u32 kPrevFreeBit = 2;
constexpr u32 kFlagBits = kFreeBit | kPrevFreeBit;

// Offset of the pool's null block, which ends every free list.
constexpr u32 kNullBlock = 0;

struct Pool_s
{
    u32 nullBlock[4];                               // a header whose links point at itself
    u32 freeBytes;                                  // usable bytes of every listed block
    u32 firstLevelMap;                              // bit f: some list of level f is non-empty
    u32 secondLevelMaps[kFirstLevelCount];          // bit s of word f: list (f, s) is non-empty
    u32 heads[kFirstLevelCount][kSecondLevelCount]; // first free block of each class, or kNullBlock
};
static_assert( sizeof( Pool_s ) == 3192 );

// The first block's header starts 4 bytes before the pool's end: its back link, never
// used since nothing precedes the block, overlaps the last list head.
constexpr u32 kFirstBlock = sizeof( Pool_s ) - kSizeWordBytes;
constexpr size_t kOverheadBytes = sizeof( Pool_s ) + 2 * kSizeWordBytes;

struct Class_s
{
    u32 firstLevel;
    u32 secondLevel;
};

Class_s MapInsert( u32 size )
{
    if ( size < kSmallBlockSize )
        return { 0, size / kSizeGranule };
    u32 top = u32( std::bit_width( size ) ) - 1;
    return { top - ( kSmallBlockShift - 1 ), ( size >> ( top - kSecondLevelShift ) ) ^ kSecondLevelCount };
}

// Rounds the size up to the next class boundary first, so any block of the class fits.
Class_s MapSearch( u32 size )
{
    if ( size >= kSecondLevelCount )
    {
        u32 top = u32( std::bit_width( size ) ) - 1;
        size += ( 1u << ( top - kSecondLevelShift ) ) - 1;
    }
    return MapInsert( size );
}

// The block size that serves a request: 0 when the request is refused.
u32 AdjustRequest( size_t size )
{
    if ( size == 0 || size >= kMaxRequest )
        return 0;
    u32 rounded = ( u32( size ) + kSizeGranule - 1 ) & ~( kSizeGranule - 1 );
    return std::max( rounded, kMinBlockSize );
}

uintptr_t AlignUp( uintptr_t value, uintptr_t alignment )
{
    return ( value + alignment - 1 ) & ~( alignment - 1 );
}

// [SECTION] Block and list operations

// Header fields are read and written as bytes: headers overlap the neighbouring block's
// data, so they are never C++ objects of their own.
class Heap_c
{
public:
    explicit Heap_c( tlsf_t pool )
        : m_pool( *static_cast<Pool_s*>( pool ) ), m_base( static_cast<u8*>( pool ) )
    {
    }

    u32 Load( u32 block, u32 field ) const
    {
        u32 value;
        std::memcpy( &value, m_base + block + field, sizeof( value ) );
        return value;
    }
    void Store( u32 block, u32 field, u32 value )
    {
        std::memcpy( m_base + block + field, &value, sizeof( value ) );
    }

    u32 Size( u32 block ) const { return Load( block, kSizeField ) & ~kFlagBits; }
    bool IsFree( u32 block ) const { return Load( block, kSizeField ) & kFreeBit; }
    bool IsPrevFree( u32 block ) const { return Load( block, kSizeField ) & kPrevFreeBit; }
    void SetSize( u32 block, u32 size )
    {
        Store( block, kSizeField, size | ( Load( block, kSizeField ) & kFlagBits ) );
    }
    void SetFlag( u32 block, u32 flag ) { Store( block, kSizeField, Load( block, kSizeField ) | flag ); }
    void ClearFlag( u32 block, u32 flag ) { Store( block, kSizeField, Load( block, kSizeField ) & ~flag ); }

    u32 Next( u32 block ) const { return block + Size( block ) + kSizeWordBytes; }
    void* Data( u32 block ) const { return m_base + block + kDataOffset; }
    u32 FromData( const void* data ) const
    {
        return u32( static_cast<const u8*>( data ) - m_base ) - kDataOffset;
    }

    // Points the next block's back link at this one and returns the next block.
    u32 LinkNext( u32 block )
    {
        u32 next = Next( block );
        Store( next, kPrevPhysicalField, block );
        return next;
    }
    void MarkFree( u32 block )
    {
        SetFlag( LinkNext( block ), kPrevFreeBit );
        SetFlag( block, kFreeBit );
    }
    void MarkUsed( u32 block )
    {
        ClearFlag( Next( block ), kPrevFreeBit );
        ClearFlag( block, kFreeBit );
    }

    void Remove( u32 block, Class_s c )
    {
        u32 previous = Load( block, kPrevFreeField );
        u32 next = Load( block, kNextFreeField );
        Store( next, kPrevFreeField, previous );
        Store( previous, kNextFreeField, next );
        u32& head = m_pool.heads[c.firstLevel][c.secondLevel];
        if ( head == block )
        {
            head = next;
            if ( next == kNullBlock )
            {
                m_pool.secondLevelMaps[c.firstLevel] &= ~( 1u << c.secondLevel );
                if ( m_pool.secondLevelMaps[c.firstLevel] == 0 )
                    m_pool.firstLevelMap &= ~( 1u << c.firstLevel );
            }
        }
        AddFreeBytes( 0u - Size( block ) );
    }
    void Insert( u32 block, Class_s c )
    {
        u32& head = m_pool.heads[c.firstLevel][c.secondLevel];
        Store( block, kNextFreeField, head );
        Store( block, kPrevFreeField, kNullBlock );
        Store( head, kPrevFreeField, block );
        head = block;
        m_pool.firstLevelMap |= 1u << c.firstLevel;
        m_pool.secondLevelMaps[c.firstLevel] |= 1u << c.secondLevel;
        AddFreeBytes( Size( block ) );
    }
    // Only the thread that owns the pool writes the counter; GetFreeBytes may read it from
    // any thread without a lock, so every access is a relaxed atomic one (plain moves on x86).
    u32 FreeBytes() const
    {
        return std::atomic_ref<u32>( m_pool.freeBytes ).load( std::memory_order_relaxed );
    }
    void AddFreeBytes( u32 delta )
    {
        std::atomic_ref<u32>( m_pool.freeBytes ).store( FreeBytes() + delta, std::memory_order_relaxed );
    }
    void RemoveBlock( u32 block ) { Remove( block, MapInsert( Size( block ) ) ); }
    void InsertBlock( u32 block ) { Insert( block, MapInsert( Size( block ) ) ); }

    // Takes a free block of at least size bytes off its list; kNullBlock when there is none.
    u32 LocateFree( u32 size )
    {
        Class_s c = MapSearch( size );
        if ( c.firstLevel >= kFirstLevelCount )
            return kNullBlock;
        u32 secondMap = m_pool.secondLevelMaps[c.firstLevel] & ( ~0u << c.secondLevel );
        if ( secondMap == 0 )
        {
            u32 firstMap = m_pool.firstLevelMap & ( ~0u << ( c.firstLevel + 1 ) );
            if ( firstMap == 0 )
                return kNullBlock;
            c.firstLevel = u32( std::countr_zero( firstMap ) );
            secondMap = m_pool.secondLevelMaps[c.firstLevel];
        }
        c.secondLevel = u32( std::countr_zero( secondMap ) );
        u32 block = m_pool.heads[c.firstLevel][c.secondLevel];
        Remove( block, c );
        return block;
    }

    bool CanSplit( u32 block, u32 size ) const { return Size( block ) >= size + kHeaderBytes; }

    // Cuts the block to size; the rest becomes a free block (flags otherwise clear), not listed.
    u32 Split( u32 block, u32 size )
    {
        u32 rest = block + size + kSizeWordBytes;
        Store( rest, kSizeField, Size( block ) - size - kSizeWordBytes );
        SetSize( block, size );
        MarkFree( rest );
        return rest;
    }
    // Grows previous over its physical successor block.
    void Absorb( u32 previous, u32 block )
    {
        SetSize( previous, Size( previous ) + Size( block ) + kSizeWordBytes );
        LinkNext( previous );
    }
    u32 MergePrevious( u32 block )
    {
        if ( !IsPrevFree( block ) )
            return block;
        u32 previous = Load( block, kPrevPhysicalField );
        RemoveBlock( previous );
        Absorb( previous, block );
        return previous;
    }
    u32 MergeNext( u32 block )
    {
        u32 next = Next( block );
        if ( IsFree( next ) )
        {
            RemoveBlock( next );
            Absorb( block, next );
        }
        return block;
    }

    // Free, unlisted block: lists its tail beyond size when the tail can be a block.
    void TrimFree( u32 block, u32 size )
    {
        if ( !CanSplit( block, size ) )
            return;
        u32 rest = Split( block, size );
        Store( rest, kPrevPhysicalField, block );
        SetFlag( rest, kPrevFreeBit );
        InsertBlock( rest );
    }
    // Used block: lists its tail beyond size, merged with a free successor.
    void TrimUsed( u32 block, u32 size )
    {
        if ( !CanSplit( block, size ) )
            return;
        InsertBlock( MergeNext( Split( block, size ) ) );
    }
    // Free, unlisted block: lists its first gap bytes as a block of their own and returns
    // the block that starts gap bytes further on.
    u32 TrimFreeLeading( u32 block, u32 gap )
    {
        if ( !CanSplit( block, gap ) )
            return block;
        u32 rest = Split( block, gap - kSizeWordBytes );
        Store( rest, kPrevPhysicalField, block );
        SetFlag( rest, kPrevFreeBit );
        InsertBlock( block );
        return rest;
    }
    void* PrepareUsed( u32 block, u32 size )
    {
        TrimFree( block, size );
        MarkUsed( block );
        return Data( block );
    }

    Pool_s& m_pool;
    u8* m_base;
};

} // namespace

// [SECTION] Public functions

tlsf_t tlsf_create( void* memory, size_t bytes )
{
    if ( memory == nullptr || reinterpret_cast<uintptr_t>( memory ) % kSizeGranule != 0 ||
         bytes < kOverheadBytes )
        return nullptr;
    size_t usable = ( bytes - kOverheadBytes ) & ~size_t( kSizeGranule - 1 );
    if ( usable < kMinBlockSize || usable >= kMaxRequest )
        return nullptr;
    Pool_s* pool = new ( memory ) Pool_s{};
    Heap_c heap( pool );
    heap.Store( kFirstBlock, kSizeField, u32( usable ) | kFreeBit );
    heap.InsertBlock( kFirstBlock );
    u32 closing = heap.LinkNext( kFirstBlock );
    heap.Store( closing, kSizeField, kPrevFreeBit );
    return pool;
}

void tlsf_destroy( tlsf_t )
{
}

void* tlsf_malloc( tlsf_t pool, size_t size )
{
    u32 adjusted = AdjustRequest( size );
    if ( adjusted == 0 )
        return nullptr;
    Heap_c heap( pool );
    u32 block = heap.LocateFree( adjusted );
    if ( block == kNullBlock )
        return nullptr;
    return heap.PrepareUsed( block, adjusted );
}

void* tlsf_memalign( tlsf_t pool, size_t alignment, size_t size )
{
    if ( !std::has_single_bit( alignment ) && alignment != 0 )
        return nullptr;
    if ( alignment <= kSizeGranule )
        return tlsf_malloc( pool, size );
    u32 adjusted = AdjustRequest( size );
    if ( adjusted == 0 || alignment >= kMaxRequest )
        return nullptr;
    // Room for the request, any gap up to the alignment, and a gap block of its own.
    u64 searchSize = AlignUp( u64( adjusted ) + alignment + kHeaderBytes, alignment );
    if ( searchSize >= kMaxRequest )
        return nullptr;
    Heap_c heap( pool );
    u32 block = heap.LocateFree( u32( searchSize ) );
    if ( block == kNullBlock )
        return nullptr;
    uintptr_t data = reinterpret_cast<uintptr_t>( heap.Data( block ) );
    uintptr_t aligned = AlignUp( data, alignment );
    uintptr_t gap = aligned - data;
    // A gap must be able to hold a free block: move on to the next aligned spot.
    if ( gap != 0 && gap < kHeaderBytes )
    {
        uintptr_t step = std::max<uintptr_t>( kHeaderBytes - gap, alignment );
        aligned = AlignUp( aligned + step, alignment );
        gap = aligned - data;
    }
    if ( gap != 0 )
        block = heap.TrimFreeLeading( block, u32( gap ) );
    return heap.PrepareUsed( block, adjusted );
}

void tlsf_free( tlsf_t pool, void* data )
{
    if ( data == nullptr )
        return;
    Heap_c heap( pool );
    u32 block = heap.FromData( data );
    heap.MarkFree( block );
    block = heap.MergePrevious( block );
    block = heap.MergeNext( block );
    heap.InsertBlock( block );
}

void* tlsf_realloc( tlsf_t pool, void* data, size_t size )
{
    if ( data != nullptr && size == 0 )
    {
        tlsf_free( pool, data );
        return nullptr;
    }
    if ( data == nullptr )
        return tlsf_memalign( pool, kTlsfHeapAlignment, size );
    u32 adjusted = AdjustRequest( size );
    if ( adjusted == 0 )
        return nullptr;
    Heap_c heap( pool );
    u32 block = heap.FromData( data );
    u32 current = heap.Size( block );
    u32 next = heap.Next( block );
    bool fitsWithNext = heap.IsFree( next ) && adjusted <= current + heap.Size( next ) + kSizeWordBytes;
    if ( adjusted > current && !fitsWithNext )
    {
        void* moved = tlsf_memalign( pool, kTlsfHeapAlignment, size );
        if ( moved != nullptr )
        {
            std::memcpy( moved, data, std::min<size_t>( current, size ) );
            tlsf_free( pool, data );
        }
        return moved;
    }
    if ( adjusted > current )
    {
        heap.MergeNext( block );
        heap.MarkUsed( block );
    }
    heap.TrimUsed( block, adjusted );
    return data;
}

size_t tlsf_bytes_free( tlsf_t pool )
{
    return Heap_c( pool ).FreeBytes();
}

size_t tlsf_block_size( void* data )
{
    if ( data == nullptr )
        return 0;
    u32 sizeWord;
    std::memcpy( &sizeWord, static_cast<u8*>( data ) - kSizeWordBytes, sizeof( sizeWord ) );
    return sizeWord & ~kFlagBits;
}

size_t tlsf_overhead()
{
    return kOverheadBytes;
}

// [SECTION] Walking and checking

void tlsf_walk_heap( tlsf_t pool, tlsf_walker walker, void* user )
{
    Heap_c heap( pool );
    for ( u32 block = kFirstBlock; heap.Size( block ) != 0; block = heap.Next( block ) )
        walker( heap.Data( block ), heap.Size( block ), !heap.IsFree( block ), user );
}

int tlsf_check_heap( tlsf_t pool )
{
    Heap_c heap( pool );
    const Pool_s& p = heap.m_pool;
    constexpr u32 kMaxBlockCount = kMaxRequest / kHeaderBytes; // bounds a list walk over a cycle
    int faults = 0;
    u64 listedBytes = 0;
    u32 listedCount = 0;
    for ( u32 first = 0; first < kFirstLevelCount; ++first )
    {
        u32 secondMap = p.secondLevelMaps[first];
        bool firstBit = ( p.firstLevelMap >> first ) & 1;
        faults += firstBit != ( secondMap != 0 );
        for ( u32 second = 0; second < kSecondLevelCount; ++second )
        {
            u32 block = p.heads[first][second];
            bool secondBit = ( secondMap >> second ) & 1;
            if ( secondBit != ( block != kNullBlock ) )
            {
                ++faults;
                continue;
            }
            u32 previous = kNullBlock;
            for ( ; block != kNullBlock; block = heap.Load( block, kNextFreeField ) )
            {
                if ( ++listedCount > kMaxBlockCount )
                    return faults + 1;
                u32 next = heap.Next( block );
                Class_s c = MapInsert( heap.Size( block ) );
                faults += !heap.IsFree( block );
                faults += heap.IsPrevFree( block ); // would have been merged
                faults += heap.IsFree( next );
                faults += !heap.IsPrevFree( next );
                faults += heap.Load( next, kPrevPhysicalField ) != block;
                faults += heap.Size( block ) < kMinBlockSize;
                faults += c.firstLevel != first || c.secondLevel != second;
                faults += heap.Load( block, kPrevFreeField ) != previous;
                listedBytes += heap.Size( block );
                previous = block;
            }
        }
    }
    faults += listedBytes != heap.FreeBytes();

    u64 freeBytes = 0;
    u32 freeCount = 0;
    u32 block = kFirstBlock;
    faults += heap.IsPrevFree( block );
    for ( ; heap.Size( block ) != 0; block = heap.Next( block ) )
    {
        u32 next = heap.Next( block );
        faults += heap.IsFree( block ) != heap.IsPrevFree( next );
        if ( heap.IsFree( block ) )
        {
            freeBytes += heap.Size( block );
            ++freeCount;
        }
    }
    faults += heap.IsFree( block );
    faults += freeBytes != listedBytes || freeCount != listedCount;
    return faults;
}

} // namespace kel

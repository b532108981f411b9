#pragma once
// Two-level segregated-fit heap laid over one caller-given block of memory. The pool
// (bitmaps, list heads, counter) sits in the block's first bytes; every block header and
// free-list link is a 32-bit offset from the pool, so a used block costs 4 bytes (its size
// word) on any pointer width. Allocation and release are constant time. Not thread-safe.

#include <cstddef>

namespace kel
{

typedef void* tlsf_t; // the pool at the start of the managed memory

// Alignment of TlsfHeap_c::Alloc, also kept by a block that tlsf_realloc moves or makes.
constexpr size_t kTlsfHeapAlignment = 16;
// What a used block costs: the size word in front of its data.
constexpr size_t kTlsfBlockOverhead = 4;

// Lays a pool over memory (4-byte aligned) of that many bytes. Null when the memory is not
// aligned or leaves fewer than 12 or at least 2^30 usable bytes after tlsf_overhead.
tlsf_t tlsf_create( void* memory, size_t bytes );
// Does nothing: the memory stays the caller's.
void tlsf_destroy( tlsf_t pool );

// Null for 0 bytes, 2^30 bytes and more, or when no free block is large enough.
void* tlsf_malloc( tlsf_t pool, size_t size );
// As tlsf_malloc with the data aligned to a power of two; null for other alignments.
void* tlsf_memalign( tlsf_t pool, size_t alignment, size_t size );
// Nothing for null.
void tlsf_free( tlsf_t pool, void* block );
// Size 0 frees and returns null; a null block gets a new one; a request of 2^30 bytes and
// more returns null and leaves the block alone. Grows into a free successor in place, else
// moves (null and the old block intact when that fails). Shrinking stays in place.
void* tlsf_realloc( tlsf_t pool, void* block, size_t size );

// Sum of the usable sizes of all free blocks.
size_t tlsf_bytes_free( tlsf_t pool );
// Usable size of a block (0 for null).
size_t tlsf_block_size( void* block );
// Bytes of the memory that never serve requests: the pool plus two size words (3200).
size_t tlsf_overhead();

typedef void ( *tlsf_walker )( void* data, size_t size, bool used, void* user );
// Visits every block in address order, the closing block excepted.
void tlsf_walk_heap( tlsf_t pool, tlsf_walker walker, void* user );
// Checks the bitmaps against the lists, every free block's flags, merge state, size class
// and list links, the free-bytes counter, and every block against its physical neighbour.
// Returns the number of faults found: 0 when the heap is consistent.
int tlsf_check_heap( tlsf_t pool );

} // namespace kel

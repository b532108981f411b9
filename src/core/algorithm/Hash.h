#pragma once
// The engine's hash functions: 32-bit FNV-1 over text or bytes, and Robert Jenkins'
// 32-bit integer hash for spreading integer keys. Every FNV-1 user in the engine
// starts from kFnvOffsetBasis, so a name hashes the same wherever it is hashed.

#include "core/common/Types.h"

#include <cstddef>

namespace kel
{

constexpr u32 kFnvOffsetBasis = 0x811c9dc5u;
constexpr u32 kFnvPrime = 16777619u;

// FNV-1 of a zero-terminated text, continuing from hash; bytes are taken as unsigned.
constexpr u32 Hash( const char* text, u32 hash = kFnvOffsetBasis )
{
    for ( ; *text != '\0'; ++text )
        hash = ( hash * kFnvPrime ) ^ u32( static_cast<unsigned char>( *text ) );
    return hash;
}

// FNV-1 of length bytes, continuing from hash.
u32 Hash( const void* bytes, size_t length, u32 hash = kFnvOffsetBasis );
// The same for characters, so Hash( text, length ) never reads length as a start hash.
inline u32 Hash( const char* bytes, size_t length, u32 hash = kFnvOffsetBasis )
{
    return Hash( static_cast<const void*>( bytes ), length, hash );
}

// Robert Jenkins' 32-bit integer hash: six add, XOR and shift steps.
constexpr u32 IntegerHash( u32 key )
{
    key = ( key + 0x7ed55d16u ) + ( key << 12 );
    key = ( key ^ 0xc761c23cu ) ^ ( key >> 19 );
    key = ( key + 0x165667b1u ) + ( key << 5 );
    key = ( key + 0xd3a2646cu ) ^ ( key << 9 );
    key = ( key + 0xfd7046c5u ) + ( key << 3 );
    key = ( key ^ 0xb55a4f09u ) ^ ( key >> 16 );
    return key;
}

} // namespace kel

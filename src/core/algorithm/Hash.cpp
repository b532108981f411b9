/*
 * Folds bytes into a running hash, so two chained calls equal one over both parts.
 */
#include "core/algorithm/Hash.h"

namespace kel
{

u32 Hash( const void* bytes, size_t length, u32 hash )
{
    const unsigned char* byte = static_cast<const unsigned char*>( bytes );
    for ( size_t i = 0; i < length; ++i )
        hash = ( hash * kFnvPrime ) ^ u32( byte[i] );
    return hash;
}

} // namespace kel

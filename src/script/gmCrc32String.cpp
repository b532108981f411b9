/*
 * Wraps zlib's crc32, started from 0, over the text without its terminator.
 */
#include "script/gmCrc32String.h"

#include <cstring>

#include <zlib.h>

unsigned int gmCrc32String( const char* a_text )
{
    return unsigned( crc32( 0L, reinterpret_cast<const Bytef*>( a_text ), uInt( std::strlen( a_text ) ) ) );
}

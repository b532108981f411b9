// Unescaping of outside text. The first input byte picks the output size (0 to 63) and
// the UTF-8 flag; the output buffer is allocated at exactly that size so any write past
// it is caught. Escaping the rest without the flag and unescaping it must give it back.

#include "core/common/String.h"
#include "core/common/StringEscape.h"

#include <cstdint>
#include <cstring>
#include <memory>

using namespace kel;

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 )
        return 0;
    s32 outSize = data[0] & 63;
    bool utf8 = ( data[0] & 64 ) != 0;
    const char* begin = reinterpret_cast<const char*>( data + 1 );
    const char* end = reinterpret_cast<const char*>( data + size );

    std::unique_ptr<char[]> out( new char[size_t( outSize )] );
    s32 written = UnescapeString( out.get(), outSize, begin, end, utf8 );
    if ( outSize == 0 ? written != 0 : written < 1 || written > outSize || out[written - 1] != 0 )
        __builtin_trap();

    String_c escaped;
    EscapeString( escaped, begin, end, false );
    s32 length = s32( end - begin );
    std::unique_ptr<char[]> back( new char[size_t( length ) + 1] );
    written = UnescapeString( back.get(), length + 1, escaped.Begin(), escaped.End(), false );
    if ( written != length + 1 || std::memcmp( back.get(), begin, size_t( length ) ) != 0 )
        __builtin_trap();
    return 0;
}

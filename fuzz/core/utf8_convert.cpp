// UTF-8 conversion of outside bytes. Decoding must move forward and stay inside the
// input; every code read as a 16-bit pair must encode within an exact-size buffer and
// decode back to itself; escaping and unescaping with the UTF-8 flag must stay in bounds.

#include "core/common/String.h"
#include "core/common/StringEscape.h"
#include "core/common/Utf8.h"

#include <cstdint>
#include <memory>

using namespace kel;

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    const char* begin = reinterpret_cast<const char*>( data );
    const char* end = begin + size;
    for ( const char* text = begin; text < end; )
    {
        const char* before = text;
        CharMultiByteToWChar( text, end );
        if ( text <= before || text > end )
            __builtin_trap();
    }

    size_t codeCount = size / 2;
    std::unique_ptr<char[]> encoded( new char[codeCount * 3] );
    char* out = encoded.get();
    char* outEnd = encoded.get() + codeCount * 3;
    for ( size_t i = 0; i < codeCount; ++i )
        CharWCharToMultiByte( u16( data[2 * i] | data[2 * i + 1] << 8 ), out, outEnd );
    const char* text = encoded.get();
    for ( size_t i = 0; i < codeCount; ++i )
    {
        if ( CharMultiByteToWChar( text, out ) != u16( data[2 * i] | data[2 * i + 1] << 8 ) )
            __builtin_trap();
    }
    if ( text != out )
        __builtin_trap();

    // Too little room: the encoder must stop at the end it is given.
    if ( codeCount > 0 )
    {
        size_t room = data[0] % ( codeCount * 3 );
        std::unique_ptr<char[]> tight( new char[room] );
        char* cursor = tight.get();
        for ( size_t i = 0; i < codeCount; ++i )
            CharWCharToMultiByte( u16( data[2 * i] | data[2 * i + 1] << 8 ), cursor, tight.get() + room );
    }

    String_c escaped;
    EscapeString( escaped, begin, end, true );
    std::unique_ptr<char[]> back( new char[size + 1] );
    UnescapeString( back.get(), s32( size + 1 ), escaped.Begin(), escaped.End(), true );
    return 0;
}

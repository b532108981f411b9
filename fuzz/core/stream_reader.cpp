// Typed and string reads of outside bytes through a StreamReader_c over a memory stream.
// The first bytes script the reads (one operation and one argument byte each); the stream
// is the whole input. Reads must stay inside the stream and the buffers, keep the position
// within the stream, and terminate every string they fill.

#include "core/common/String.h"
#include "core/file/MemStream.h"
#include "core/file/StreamReader.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace kel;

// Runs a small read script against a reader whose stream starts at byte 0 of the same input, so
// the reads also pass over the script's own bytes. Byte 0 picks the starting byte order, then each
// operation and argument pair drives one case on the shared reader, so position and byte order
// carry over from one step to the next.
extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    // Byte 0 is read unconditionally below, and the upper bound keeps the casts of size to int and
    // s32 exact.
    if ( size == 0 || size > 1 << 20 )
        return 0;
    MemStream_c stream( data, int( size ), false );
    StreamReader_c reader( stream, EndianType_e( data[0] & 3 ) );
    const size_t scriptLength = std::min<size_t>( size, 64 );
    // With 64 or more bytes i runs 1, 3 ... 61, at most 31 operations; an input of one or two
    // bytes runs none.
    for ( size_t i = 1; i + 1 < scriptLength; i += 2 )
    {
        const uint8_t argument = data[i + 1];
        switch ( data[i] % 12 )
        {
        case 0:
            reader.ReadShort();
            reader.ReadUInt();
            reader.ReadDouble();
            break;
        case 1:
            reader.ReadChar();
            reader.ReadBool();
            reader.ReadInt64();
            break;
        case 2:
        {
            // Between 1 and 16 bytes, so there is room for a terminator: argument 37 gives 6. The
            // 'x' fill means that a zero found afterwards was written by the read.
            std::vector<char> buffer( argument % 16 + 1, 'x' );
            reader.ReadString( buffer.data(), unsigned( buffer.size() ) );
            if ( !std::memchr( buffer.data(), 0, buffer.size() ) )
                __builtin_trap();
            break;
        }
        case 3:
        {
            String_c text( "before" );
            reader.ReadString( &text );
            // An untouched "before" is exempt because its 6 characters can exceed a tiny input,
            // such as one of 3 bytes.
            if ( text.length() > s32( size ) && std::strcmp( text.c_str(), "before" ) != 0 )
                __builtin_trap();
            break;
        }
        case 4:
        {
            char buffer[256];
            reader.ReadShortString( buffer );
            if ( !std::memchr( buffer, 0, sizeof( buffer ) ) )
                __builtin_trap();
            break;
        }
        case 5:
        {
            String_c text;
            reader.ReadShortString( &text );
            break;
        }
        case 6:
        {
            // Sized for the widest element, so the short and float reads of the same count fit in
            // the same storage.
            std::vector<u64> elements( argument );
            reader.ReadUInt64Array( elements.data(), argument );
            reader.ReadShortArray( reinterpret_cast<s16*>( elements.data() ), argument );
            reader.ReadFloatArray( reinterpret_cast<float*>( elements.data() ), argument );
            break;
        }
        case 7:
            reader.Seek( argument );
            break;
        case 8:
            // The signed cast lets the script go backwards too: 200 becomes -56.
            reader.Skip( int8_t( argument ) );
            break;
        case 9:
            reader.RelativeSeek( int8_t( argument ) );
            break;
        case 10:
            reader.SetSrcEndianType( EndianType_e( argument & 3 ) );
            break;
        case 11:
        {
            std::vector<char> bytes( argument );
            reader.ReadCharArray( bytes.data(), argument );
            if ( const void* at = reader.GetCurrentAddr() )
            {
                // One past the last byte is allowed, since a reader at the end points there.
                if ( at < data || at > data + size )
                    __builtin_trap();
            }
            break;
        }
        }
        // Checked after every operation, so a trap points at the step that moved the position out;
        // a position equal to size is the end and is valid.
        if ( reader.GetCurrentPos() < 0 || reader.GetCurrentPos() > s64( size ) )
            __builtin_trap();
    }
    return 0;
}

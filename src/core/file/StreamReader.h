#pragma once
// Typed reader over a stream in a chosen source byte order. The good flag starts true and
// latches the first failed typed read; reads after that return 0 or false without reading
// (single-byte reads still read). The byte-order decision is made once, in
// SetSrcEndianType, by choosing the six width-specific reading operations.

#include "core/file/Stream.h"

namespace kel
{

class String_c;

class StreamReader_c
{
public:
    // The stream is used only if it is readable.
    StreamReader_c( Stream_c& stream, EndianType_e sourceOrder );

    StreamReader_c& SetSrcEndianType( EndianType_e type );

    bool IsStreamReadable() const { return m_stream != nullptr; }
    bool IsStreamSeekable() const { return m_stream && m_good && m_stream->IsSeekable(); }
    bool IsValid() const { return m_good && m_stream; }

    // Moves n bytes on; clears good when there is no stream or good is already false.
    bool Skip( int n ) const;
    // Need a seekable stream and good; true when the stream reached the position.
    bool Seek( s64 pos ) const;
    bool RelativeSeek( s64 delta ) const;
    s64 GetCurrentPos() const { return m_stream ? m_stream->GetCurrentPos() : 0; }
    s64 GetLength() const { return m_stream ? m_stream->GetLength() : 0; }
    // The stream's memory at the current position, null when it exposes none.
    const void* GetCurrentAddr() const;

    // True only when good holds and exactly n bytes arrived; otherwise clears good.
    bool ReadData( void* dst, int n ) const;

    // One byte straight from the stream, whatever good says; a short read clears good.
    char ReadChar() const { return char( ReadRawByte() ); }
    u8 ReadByte() const { return ReadRawByte(); }
    bool ReadBool() const { return ReadRawByte() != 0; }
    // 0 without reading when good is false; 0 and good cleared when the read falls short.
    s16 ReadShort() const { return ReadScalar<s16>( m_read2 ); }
    u16 ReadUShort() const { return ReadScalar<u16>( m_read2 ); }
    s32 ReadInt() const { return ReadScalar<s32>( m_read4 ); }
    u32 ReadUInt() const { return ReadScalar<u32>( m_read4 ); }
    float ReadFloat() const { return ReadScalar<float>( m_read4 ); }
    s64 ReadInt64() const { return ReadScalar<s64>( m_read8 ); }
    u64 ReadUInt64() const { return ReadScalar<u64>( m_read8 ); }
    double ReadDouble() const { return ReadScalar<double>( m_read8 ); }

    // count elements; false without reading when good is false.
    bool ReadCharArray( char* dst, int count ) const { return ReadData( dst, count ); }
    bool ReadByteArray( u8* dst, int count ) const { return ReadData( dst, count ); }
    bool ReadShortArray( s16* dst, int count ) const { return ReadArray( m_readArray2, dst, count ); }
    bool ReadUShortArray( u16* dst, int count ) const { return ReadArray( m_readArray2, dst, count ); }
    bool ReadIntArray( s32* dst, int count ) const { return ReadArray( m_readArray4, dst, count ); }
    bool ReadUIntArray( u32* dst, int count ) const { return ReadArray( m_readArray4, dst, count ); }
    bool ReadFloatArray( float* dst, int count ) const { return ReadArray( m_readArray4, dst, count ); }
    bool ReadInt64Array( s64* dst, int count ) const { return ReadArray( m_readArray8, dst, count ); }
    bool ReadUInt64Array( u64* dst, int count ) const { return ReadArray( m_readArray8, dst, count ); }
    bool ReadDoubleArray( double* dst, int count ) const { return ReadArray( m_readArray8, dst, count ); }

    // A 32-bit length, then the bytes. The buffer (size at least 1) gets at most size - 1 of
    // them and a NUL; the rest stay in the stream. A length of 0 gives the empty string; a
    // length beyond the rest of the stream reads nothing and clears good.
    bool ReadString( char* buffer, unsigned size ) const;
    // As above; a length of 0 leaves the string unchanged.
    bool ReadString( String_c* string ) const;
    // A one-byte length, then the bytes. The buffer must hold 256 bytes.
    bool ReadShortString( char* buffer ) const;
    // As above; a length of 0 leaves the string unchanged.
    bool ReadShortString( String_c* string ) const;

    // Reads one value of the operation's width into out; true when all its bytes arrived.
    typedef bool ( *ReadValue_t )( Stream_c& stream, void* out );
    // Reads count elements into dst; true when all arrived.
    typedef bool ( *ReadArray_t )( Stream_c& stream, void* dst, int count );

private:
    u8 ReadRawByte() const;
    // Bytes left between the position and the end.
    s64 GetRemaining() const { return GetLength() - GetCurrentPos(); }

    template <typename T> T ReadScalar( ReadValue_t read ) const
    {
        static_assert( sizeof( T ) == 2 || sizeof( T ) == 4 || sizeof( T ) == 8 );
        T value{};
        if ( !m_good )
            return T( 0 );
        m_good = m_stream && read( *m_stream, &value );
        return m_good ? value : T( 0 );
    }

    bool ReadArray( ReadArray_t read, void* dst, int count ) const
    {
        if ( !m_good )
            return false;
        m_good = m_stream && dst && read( *m_stream, dst, count );
        return m_good;
    }

    Stream_c* m_stream;       // null when the stream given was not readable
    EndianType_e m_hostOrder; // always kEndianLittle
    EndianType_e m_srcOrder;  // kEndianBig or kEndianLittle
    bool m_swap;              // source order differs from the host's
    mutable bool m_good;      // no typed read has failed
    ReadValue_t m_read2;      // 2-byte value in the source order
    ReadValue_t m_read4;      // 4-byte value
    ReadValue_t m_read8;      // 8-byte value
    ReadArray_t m_readArray2; // array of 2-byte elements
    ReadArray_t m_readArray4; // array of 4-byte elements
    ReadArray_t m_readArray8; // array of 8-byte elements
};

} // namespace kel

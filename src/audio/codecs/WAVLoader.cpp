/*
 * Reads uncompressed WAV files with a fixed header layout and turns them into 16-bit PCM. Open
 * reads and validates the header, which sets the format fields that Load depends on. The length
 * always counts 16-bit output, so 8-bit files occupy half of it on disk. Load accepts only whole
 * sounds and drops the stream after reading, so it can succeed once per Open.
 */
#include "audio/codecs/WAVLoader.h"

#include <cstring>

namespace kel
{

namespace
{
// Assembles little-endian bytes one by one, so neither alignment nor host byte order matters:
// 0x44, 0xAC gives 44100.
u16 ReadU16( const u8* bytes )
{
    return u16( bytes[0] | bytes[1] << 8 );
}

u32 ReadU32( const u8* bytes )
{
    return u32( bytes[0] ) | u32( bytes[1] ) << 8 | u32( bytes[2] ) << 16 | u32( bytes[3] ) << 24;
}

bool HasTag( const u8* bytes, const char* tag )
{
    return std::memcmp( bytes, tag, 4 ) == 0;
}
} // namespace

bool WAVLoader_c::Open( Stream_c* stream )
{
    m_stream.reset( stream );
    if ( !m_stream || m_stream->Read( m_header, kHeaderSize ) != kHeaderSize || !ValidateHeader( m_header ) )
        return false;
    // The data must be in the file.
    return s64( kHeaderSize ) + m_length / 2 * m_bytesPerSample <= m_stream->GetLength();
}

// The data tag must directly follow a 16-byte format block; files with other chunks between them
// are refused. Fields are set only after every check has passed.
bool WAVLoader_c::ValidateHeader( const u8* header )
{
    if ( !HasTag( header, "RIFF" ) || !HasTag( header + 8, "WAVE" ) || !HasTag( header + 12, "fmt " ) ||
         !HasTag( header + 36, "data" ) || ReadU16( header + 20 ) != 1 )
        return false;
    const int channels = ReadU16( header + 22 );
    const u32 sampleRate = ReadU32( header + 24 );
    const int bits = ReadU16( header + 34 );
    const u32 frameSize = u32( channels ) * u32( bits / 8 );
    const u32 length = ReadU32( header + 40 );
    if ( ( channels != 1 && channels != 2 ) || ( bits != 8 && bits != 16 ) || sampleRate == 0 ||
         sampleRate > 0x7fffffff || length < frameSize ||
         u64( length ) * 16 / u32( bits ) > u64( kMaxLength ) )
        return false;
    m_channels = channels;
    m_sampleRate = int( sampleRate );
    m_bytesPerSample = bits / 8;
    // For 8-bit stereo, 1001 data bytes are cut to 1000 and become a length of 2000.
    m_length = int( ( length - length % frameSize ) / u32( m_bytesPerSample ) * 2 ); // whole frames only
    m_dataFormat = kPcmFormat;
    return true;
}

bool WAVLoader_c::Load( bool streaming )
{
    m_streaming = streaming;
    if ( streaming || !m_stream )
        return false;
    const int fileBytes = m_length / 2 * m_bytesPerSample;
    m_data.resize( size_t( m_length ) );
    // 8-bit data is read into the second half and widened from the front.
    u8* read = m_data.data() + ( m_length - fileBytes );
    const bool whole = m_stream->Read( read, fileBytes ) == fileBytes;
    m_stream.reset();
    if ( !whole )
    {
        m_data.clear();
        return false;
    }
    if ( m_bytesPerSample == 1 )
        for ( int i = 0; i < fileBytes; ++i )
        {
            // Maps 0 to -32768, 128 to 0 and 255 to 32512. Each byte is read before its pair is
            // written, and writing never overtakes the unread bytes.
            const u16 sample = u16( ( int( read[i] ) - 128 ) * 256 );
            m_data[size_t( i ) * 2] = u8( sample & 0xff );
            m_data[size_t( i ) * 2 + 1] = u8( sample >> 8 );
        }
    return true;
}

int WAVLoader_c::UpdateStreamBufferData( int size, int position, int index )
{
    if ( !m_stream || m_bytesPerSample != 2 || position < 0 || !IsStreamRequestValid( size, index ) )
        return 0;
    // Positions count from the first data byte, so the header size is added.
    m_stream->Seek( s64( position ) + kHeaderSize, kSeekStart );
    return m_stream->Read( GetStreamingBuffer( index ), size ) == size ? 1 : 0;
}

} // namespace kel

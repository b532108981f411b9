/*
 * Decodes Ogg Vorbis to 16-bit PCM by letting vorbisfile read the codec's stream through four
 * callbacks. Open must succeed first, as it creates the decoder that the other steps use. A whole
 * load then decodes everything and closes the decoder, while a streaming load keeps it open so
 * that each refill continues where the last one ended. The stream stays owned by the codec
 * throughout and has to outlive the decoder.
 */
#include "audio/codecs/OGGLoader.h"

#include "core/memory/Memory.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace kel
{

namespace
{
constexpr int kLittleEndian = 0;
constexpr int kSampleBytes = 2;
constexpr int kSigned = 1;
constexpr int kDecodeChunk = 0x10000; // bytes the whole-file decode grows by

// Follows the fread convention of returning items, not bytes. A failed read gives 0, which looks
// the same as the end of the stream, and the request is capped because Read takes an int.
size_t OggRead( void* buffer, size_t size, size_t count, void* source )
{
    const size_t bytes = std::min( size * count, size_t( INT_MAX ) );
    const int read = static_cast<Stream_c*>( source )->Read( buffer, int( bytes ) );
    return read > 0 ? size_t( read ) / std::max( size, size_t( 1 ) ) : 0;
}

// 0 when the stream is at the asked position afterwards, -1 (the decoder's failure) otherwise.
int OggSeek( void* source, ogg_int64_t offset, int whence )
{
    Stream_c* stream = static_cast<Stream_c*>( source );
    // Works out the absolute position the seek should reach, so that the result can be compared
    // with it. Seeking by -100 from the end of a 5000-byte stream must land on 4900.
    s64 target = offset;
    if ( whence == SEEK_CUR )
        target += stream->GetCurrentPos();
    else if ( whence == SEEK_END )
        target += stream->GetLength();
    else if ( whence != SEEK_SET )
        return -1;
    // The cast relies on FileSeekMethod_e having the same values as the SEEK_ constants.
    return stream->Seek( offset, FileSeekMethod_e( whence ) ) == target ? 0 : -1;
}

// The codec owns the stream.
int OggClose( void* )
{
    return 0;
}

long OggTell( void* source )
{
    return long( static_cast<Stream_c*>( source )->GetCurrentPos() );
}

int Decode( OggVorbis_File* vorbis, u8* out, int bytes )
{
    int section = 0;
    return int( ov_read( vorbis, reinterpret_cast<char*>( out ), bytes, kLittleEndian, kSampleBytes, kSigned,
                         &section ) );
}
} // namespace

OGGLoader_c::~OGGLoader_c()
{
    // Runs before the base class destroys the stream, so the decoder never holds a dangling
    // pointer to it.
    CloseDecoder();
}

void OGGLoader_c::CloseDecoder()
{
    if ( !m_vorbis )
        return;
    ov_clear( m_vorbis );
    delete m_vorbis;
    m_vorbis = nullptr;
}

bool OGGLoader_c::Open( Stream_c* stream )
{
    // Ownership is taken before anything can fail, so the caller never has to free the stream.
    m_stream.reset( stream );
    if ( !m_stream )
        return false;
    m_vorbis = new OggVorbis_File();
    const ov_callbacks callbacks = { OggRead, OggSeek, OggClose, OggTell };
    if ( ov_open_callbacks( m_stream.get(), m_vorbis, nullptr, 0, callbacks ) != 0 )
    {
        // A failed open has cleared the decoder already.
        delete m_vorbis;
        m_vorbis = nullptr;
        return false;
    }
    const vorbis_info* info = ov_info( m_vorbis, -1 );
    if ( !info || ( info->channels != 1 && info->channels != 2 ) || info->rate <= 0 || info->rate > INT_MAX )
    {
        CloseDecoder();
        return false;
    }
    m_channels = info->channels;
    m_sampleRate = int( info->rate );
    const ogg_int64_t samples = ov_pcm_total( m_vorbis, -1 );
    const ogg_int64_t frameSize = m_channels * kSampleBytes;
    // Dividing the limit instead of multiplying the sample count avoids overflow. Stereo frames
    // are 4 bytes, so 44100 samples give 176400 bytes and more than 67108864 samples give 0. The
    // negative result of a failed total also becomes 0.
    m_length = samples > 0 && samples <= kMaxLength / frameSize ? int( samples * frameSize ) : 0;
    m_dataFormat = kPcmFormat;
    return true;
}

bool OGGLoader_c::Load( bool streaming )
{
    m_streaming = streaming;
    if ( !m_vorbis )
        return false;
    if ( streaming )
        return AllocateStreamingBuffers();
    int done = 0;
    int holes = 0;
    // The buffer grows to 65536, 131072, then 262144 bytes and so on, capped at m_length. With a
    // length of 0 the loop never runs and the load fails.
    while ( done < m_length )
    {
        // Grows as the data arrives, so a header announcing much more costs nothing.
        if ( size_t( done ) == m_data.size() )
            m_data.resize( size_t( std::min( m_length, done + std::max( done, kDecodeChunk ) ) ) );
        // One call may return fewer bytes than asked, hence the loop. Holes are retried up to
        // kMaxHoles times; the next one, another error or the end stops decoding and keeps what
        // has arrived.
        const int read = Decode( m_vorbis, m_data.data() + done, int( m_data.size() ) - done );
        if ( read == OV_HOLE && ++holes <= kMaxHoles )
            continue;
        if ( read <= 0 )
            break;
        done += read;
    }
    CloseDecoder();
    const int frameSize = m_channels * kSampleBytes;
    // Drops a partial last frame: 1002 stereo bytes become 1000, or 250 samples per channel.
    m_length = done - done % frameSize;
    m_data.resize( size_t( m_length ) );
    m_data.shrink_to_fit();
    m_numberOfSamples = m_length / frameSize;
    return m_length > 0;
}

bool OGGLoader_c::AllocateStreamingBuffers()
{
    // Releasing first keeps a repeated call from leaking. If an allocation fails, a buffer already
    // made stays in its slot until the next release or the destructor.
    ReleaseStreamingBuffers();
    for ( u8*& buffer : m_streamingBuffers )
    {
        buffer = static_cast<u8*>( Memory_c::AllocAligned( kStreamingBufferSize, 16 ) );
        if ( !buffer )
            return false;
    }
    m_streamingBufferSize = kStreamingBufferSize;
    return true;
}

int OGGLoader_c::UpdateStreamBufferData( int size, int position, int index )
{
    if ( !m_vorbis || !IsStreamRequestValid( size, index ) )
        return 0;
    // Position 0 means a fresh start; any other position is ignored and decoding simply continues.
    if ( ov_seekable( m_vorbis ) && position == 0 )
        ov_time_seek( m_vorbis, 0 );
    u8* buffer = GetStreamingBuffer( index );
    int done = 0;
    bool rewound = false; // a rewind with no data since: a second end means there is none
    while ( done < size )
    {
        const int read = Decode( m_vorbis, buffer + done, size - done );
        if ( read < 0 )
            return done;
        if ( read > 0 )
        {
            done += read;
            rewound = false;
            continue;
        }
        // A looping sound shorter than the buffer can rewind several times in one refill: 10000
        // bytes fill 32768 as three full copies and 2768 bytes more. The rewound flag prevents an
        // endless loop when the sound yields no data.
        if ( !IsLooping() || rewound || ov_pcm_seek( m_vorbis, 0 ) != 0 )
        {
            std::memset( buffer + done, 0, size_t( size - done ) );
            return 0;
        }
        rewound = true;
    }
    return size;
}

} // namespace kel

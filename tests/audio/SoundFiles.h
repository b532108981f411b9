#pragma once
// Sound files made in memory for the tests: WAV files with a chosen header and Ogg Vorbis files
// encoded from a sine, with the Ogg pages' granule positions open to change.

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The fields of a canonical 44-byte WAV header; dataSize -1 means the bytes given.
struct WavHeader_s
{
    std::string riff = "RIFF";
    std::string wave = "WAVE";
    std::string fmt = "fmt ";
    std::string data = "data";
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 22050;
    uint16_t bits = 16;
    int64_t dataSize = -1;
};

inline void AppendLittle( std::string& out, uint64_t value, int bytes )
{
    for ( int i = 0; i < bytes; ++i )
        out += char( value >> ( 8 * i ) & 0xff );
}

inline std::string MakeWav( const WavHeader_s& header, const std::string& samples )
{
    std::string file = header.riff;
    AppendLittle( file, 36 + samples.size(), 4 );
    file += header.wave + header.fmt;
    AppendLittle( file, 16, 4 );
    AppendLittle( file, header.format, 2 );
    AppendLittle( file, header.channels, 2 );
    AppendLittle( file, header.sampleRate, 4 );
    AppendLittle( file, uint64_t( header.sampleRate ) * header.channels * header.bits / 8, 4 );
    AppendLittle( file, header.channels * header.bits / 8, 2 );
    AppendLittle( file, header.bits, 2 );
    file += header.data;
    AppendLittle( file, header.dataSize < 0 ? samples.size() : uint64_t( header.dataSize ), 4 );
    return file + samples;
}

// count bytes counting up from first, as sample data that shows where each byte came from.
inline std::string RampBytes( size_t count, int first = 0 )
{
    std::string bytes( count, 0 );
    for ( size_t i = 0; i < count; ++i )
        bytes[i] = char( first + int( i ) );
    return bytes;
}

// The value of channel c of frame i of the test sine (amplitude 0.5; the right channel at
// twice the frequency).
inline float SineSample( int64_t i, int c, int sampleRate )
{
    const double frequency = 440.0 * ( c + 1 );
    return float( 0.5 * std::sin( 2.0 * M_PI * frequency * double( i ) / sampleRate ) );
}

// The pages of an Ogg Vorbis encoding of frames frames of the test sine.
inline std::vector<std::string> EncodeSinePages( int channels, int sampleRate, int frames )
{
    std::vector<std::string> pages;
    vorbis_info info;
    vorbis_info_init( &info );
    vorbis_encode_init_vbr( &info, channels, sampleRate, 0.6f );
    vorbis_comment comment;
    vorbis_comment_init( &comment );
    vorbis_dsp_state dsp;
    vorbis_analysis_init( &dsp, &info );
    vorbis_block block;
    vorbis_block_init( &dsp, &block );
    ogg_stream_state stream;
    ogg_stream_init( &stream, 7 );
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout( &dsp, &comment, &header, &commentHeader, &codeHeader );
    ogg_stream_packetin( &stream, &header );
    ogg_stream_packetin( &stream, &commentHeader );
    ogg_stream_packetin( &stream, &codeHeader );
    ogg_page page;
    auto keep = [&pages, &page]
    {
        pages.push_back( std::string( reinterpret_cast<char*>( page.header ), size_t( page.header_len ) ) +
                         std::string( reinterpret_cast<char*>( page.body ), size_t( page.body_len ) ) );
    };
    while ( ogg_stream_flush( &stream, &page ) )
        keep();
    const auto drain = [&]
    {
        ogg_packet packet;
        while ( vorbis_analysis_blockout( &dsp, &block ) == 1 )
        {
            vorbis_analysis( &block, nullptr );
            vorbis_bitrate_addblock( &block );
            while ( vorbis_bitrate_flushpacket( &dsp, &packet ) )
            {
                ogg_stream_packetin( &stream, &packet );
                while ( ogg_stream_pageout( &stream, &page ) )
                    keep();
            }
        }
    };
    for ( int start = 0; start < frames; start += 1024 )
    {
        const int count = std::min( 1024, frames - start );
        float** buffer = vorbis_analysis_buffer( &dsp, count );
        for ( int c = 0; c < channels; ++c )
            for ( int i = 0; i < count; ++i )
                buffer[c][i] = SineSample( start + i, c, sampleRate );
        vorbis_analysis_wrote( &dsp, count );
        drain();
    }
    vorbis_analysis_wrote( &dsp, 0 );
    drain();
    while ( ogg_stream_flush( &stream, &page ) )
        keep();
    ogg_stream_clear( &stream );
    vorbis_block_clear( &block );
    vorbis_dsp_clear( &dsp );
    vorbis_comment_clear( &comment );
    vorbis_info_clear( &info );
    return pages;
}

inline std::string JoinPages( const std::vector<std::string>& pages )
{
    std::string file;
    for ( const std::string& page : pages )
        file += page;
    return file;
}

inline std::string MakeOgg( int channels, int sampleRate, int frames )
{
    return JoinPages( EncodeSinePages( channels, sampleRate, frames ) );
}

// The page with its granule position replaced and its checksum made again.
inline std::string WithGranule( const std::string& page, int64_t granule )
{
    std::string changed = page;
    for ( int i = 0; i < 8; ++i )
        changed[6 + i] = char( uint64_t( granule ) >> ( 8 * i ) & 0xff );
    ogg_page view;
    view.header = reinterpret_cast<unsigned char*>( changed.data() );
    view.header_len = 27 + static_cast<unsigned char>( changed[26] );
    view.body = view.header + view.header_len;
    view.body_len = long( changed.size() ) - view.header_len;
    ogg_page_checksum_set( &view );
    return changed;
}

// PCM as 16-bit little-endian samples, the way the decoder hands it out.
inline std::vector<int16_t> AsSamples( const uint8_t* bytes, int length )
{
    std::vector<int16_t> samples( size_t( length / 2 ) );
    std::memcpy( samples.data(), bytes, samples.size() * 2 );
    return samples;
}

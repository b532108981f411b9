/*
 * Checks a WAV loader that takes 8-bit and 16-bit PCM and hands out 16-bit samples. Each test
 * builds a header and sample bytes in memory, opens them through OpenOver, loads the sound whole
 * and compares the result byte for byte, which works because PCM is lossless. Headers the loader
 * cannot play must already fail in Open, while a request to stream fails later, in Load.
 */
#include "audio/codecs/WAVLoader.h"

#include "audio/SoundFiles.h"
#include "core/file/MemStream.h"

#include <gtest/gtest.h>

#include <string>

using namespace kel;

namespace
{
// A loader opened over a copy of file; the stream is the loader's.
bool OpenOver( WAVLoader_c& loader, const std::string& file )
{
    // Open gets its own array because file is mostly a temporary that ends with the calling
    // statement, before Load runs.
    char* bytes = new char[file.size()];
    std::memcpy( bytes, file.data(), file.size() );
    return loader.Open( new MemStream_c( bytes, int( file.size() ), true ) );
}
} // namespace

TEST( WAVLoaderTest, LoadsSixteenBitMonoAndStereoWhole )
{
    struct Case_s
    {
        uint16_t channels;
        uint32_t sampleRate;
    };
    for ( const Case_s& c : { Case_s{ 1, 22050 }, Case_s{ 2, 44100 } } )
    {
        WavHeader_s header;
        header.channels = c.channels;
        header.sampleRate = c.sampleRate;
        // 400 bytes are 200 mono frames or 100 stereo frames, so both cases end on a whole frame.
        const std::string samples = RampBytes( 400 );
        WAVLoader_c loader;
        ASSERT_TRUE( OpenOver( loader, MakeWav( header, samples ) ) );
        ASSERT_TRUE( loader.Load( false ) );
        EXPECT_EQ( loader.GetChannels(), c.channels );
        EXPECT_EQ( loader.GetSampleRate(), int( c.sampleRate ) );
        EXPECT_EQ( loader.GetDataFormat(), Codec_c::kPcmFormat );
        ASSERT_EQ( loader.GetLength(), 400 );
        EXPECT_EQ( std::string( reinterpret_cast<const char*>( loader.GetData() ), 400 ), samples );
        EXPECT_FALSE( loader.IsStreaming() );
    }
}

// Only the canonical header over 8- or 16-bit PCM of one or two channels whose data lies in the
// file opens; everything else fails cleanly.
TEST( WAVLoaderTest, RefusesHeadersItCannotPlay )
{
    struct Case_s
    {
        const char* what;
        // Lambdas without captures convert to a plain function pointer, which keeps the table a
        // simple array.
        void ( *change )( WavHeader_s& );
    };
    // Each row spoils one field of a header that otherwise opens, so a refusal can be traced to
    // that field. 402 is one sample more than the 400 bytes present. With 0xfffffffe, adding the
    // 44 header bytes in 32 bits would wrap to 42 and seem to fit in the file.
    const Case_s cases[] = {
        { "RIFF tag", []( WavHeader_s& h ) { h.riff = "RIFX"; } },
        { "WAVE tag", []( WavHeader_s& h ) { h.wave = "AVI "; } },
        { "fmt tag", []( WavHeader_s& h ) { h.fmt = "LIST"; } },
        { "data tag", []( WavHeader_s& h ) { h.data = "fact"; } },
        { "float format", []( WavHeader_s& h ) { h.format = 3; } },
        { "24-bit", []( WavHeader_s& h ) { h.bits = 24; } },
        { "no channels", []( WavHeader_s& h ) { h.channels = 0; } },
        { "three channels", []( WavHeader_s& h ) { h.channels = 3; } },
        { "rate 0", []( WavHeader_s& h ) { h.sampleRate = 0; } },
        { "data past the file", []( WavHeader_s& h ) { h.dataSize = 402; } },
        { "data size near 4 GiB", []( WavHeader_s& h ) { h.dataSize = 0xfffffffe; } },
        { "no data", []( WavHeader_s& h ) { h.dataSize = 0; } },
    };
    for ( const Case_s& c : cases )
    {
        // A fresh header for each row keeps the changes from adding up.
        WavHeader_s header;
        c.change( header );
        WAVLoader_c loader;
        EXPECT_FALSE( OpenOver( loader, MakeWav( header, RampBytes( 400 ) ) ) ) << c.what;
    }
    WAVLoader_c shortFile;
    // The canonical header takes 44 bytes, so 43 cut off its last one.
    EXPECT_FALSE( OpenOver( shortFile, MakeWav( WavHeader_s(), "" ).substr( 0, 43 ) ) );
}

// An 8-bit file (unsigned samples) decodes to the 16-bit samples of its 16-bit twin: v becomes
// (v - 128) x 256, so 0, 128 and 255 become -32768, 0 and 32512. A stereo file keeps whole
// frames only.
TEST( WAVLoaderTest, EightBitFilesDecodeToTheirSixteenBitTwin )
{
    const std::string eightBit = { char( 0 ),   char( 1 ),   char( 127 ), char( 128 ),
                                   char( 129 ), char( 255 ), char( 64 ) };
    std::string twin;
    // The cast to uint8_t comes first because char may be signed, which would turn 255 into -1.
    // For 255 the sum is 127 * 256 = 32512, or 0x7f00, stored low byte first as 00 7f.
    for ( const char v : eightBit )
        AppendLittle( twin, uint16_t( int16_t( ( int( uint8_t( v ) ) - 128 ) * 256 ) ), 2 );
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // literal.
    EXPECT_EQ( twin.substr( 0, 2 ), std::string( "\x00\x80", 2 ) );  // -32768
    // Offset 10 is the sixth sample, the one made from 255.
    EXPECT_EQ( twin.substr( 10, 2 ), std::string( "\x00\x7f", 2 ) ); // 32512
    struct Case_s
    {
        uint16_t channels;
        size_t samples; // whole frames of the 7 bytes
    };
    // In stereo the 7 bytes hold three whole frames, so 6 samples remain and the last byte is
    // dropped.
    for ( const Case_s& c : { Case_s{ 1, 7 }, Case_s{ 2, 6 } } )
    {
        WavHeader_s header;
        header.channels = c.channels;
        header.bits = 8;
        WAVLoader_c loader;
        ASSERT_TRUE( OpenOver( loader, MakeWav( header, eightBit ) ) );
        ASSERT_TRUE( loader.Load( false ) );
        EXPECT_EQ( loader.GetDataFormat(), Codec_c::kPcmFormat );
        EXPECT_EQ( loader.GetChannels(), c.channels );
        // The length counts the widened samples: 14 bytes for mono, 12 for stereo, twice what was
        // read from the file.
        ASSERT_EQ( loader.GetLength(), int( c.samples * 2 ) );
        EXPECT_EQ( std::string( reinterpret_cast<const char*>( loader.GetData() ), c.samples * 2 ),
                   twin.substr( 0, c.samples * 2 ) );

        header.bits = 16;
        WAVLoader_c sixteen;
        ASSERT_TRUE( OpenOver( sixteen, MakeWav( header, twin.substr( 0, c.samples * 2 ) ) ) );
        ASSERT_TRUE( sixteen.Load( false ) );
        EXPECT_EQ( std::string( reinterpret_cast<const char*>( sixteen.GetData() ), c.samples * 2 ),
                   std::string( reinterpret_cast<const char*>( loader.GetData() ), c.samples * 2 ) );
    }
    // The data must lie in the file as 8-bit bytes.
    WavHeader_s past;
    // The header announces 8 bytes while 7 follow it.
    past.bits = 8;
    past.dataSize = 8;
    WAVLoader_c loader;
    EXPECT_FALSE( OpenOver( loader, MakeWav( past, eightBit ) ) );
}

TEST( WAVLoaderTest, KeepsWholeFramesAndIgnoresBytesAfterTheData )
{
    WavHeader_s header;
    header.channels = 2;
    header.dataSize = 10; // two and a half frames
    WAVLoader_c loader;
    ASSERT_TRUE( OpenOver( loader, MakeWav( header, RampBytes( 64 ) ) ) );
    ASSERT_TRUE( loader.Load( false ) );
    // A stereo frame takes 4 bytes, so 10 bytes give two frames, or 8 bytes. The other bytes of
    // the 64 in the file are left out.
    EXPECT_EQ( loader.GetLength(), 8 );
    EXPECT_EQ( std::string( reinterpret_cast<const char*>( loader.GetData() ), 8 ), RampBytes( 8 ) );
}

TEST( WAVLoaderTest, DoesNotStream )
{
    WAVLoader_c loader;
    ASSERT_TRUE( OpenOver( loader, MakeWav( WavHeader_s(), RampBytes( 64 ) ) ) );
    // Open accepts the file; it is the streamed Load that fails, and it leaves no buffer to fill.
    EXPECT_FALSE( loader.Load( true ) );
    EXPECT_EQ( loader.GetStreamingBuffer( 0 ), nullptr );
    EXPECT_EQ( loader.UpdateStreamBufferData( 16, 0, 0 ), 0 );
}

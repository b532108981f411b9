/*
 * Checks an Ogg Vorbis loader both ways it can run: Load( false ) decodes the sound into one
 * block, Load( true ) sets up buffers that UpdateStreamBufferData then fills one at a time. The
 * test files are made in memory, cut or damaged where a test needs it, and reach Open through
 * OpenOver. Vorbis is lossy, so whole decodes are measured against the source sine with SineError,
 * while streamed parts must equal the samples DecodeWhole gives for the same file. Open has to
 * come before Load, and Load before samples or buffers are read.
 */
#include "audio/codecs/OGGLoader.h"

#include "audio/SoundFiles.h"
#include "core/file/MemStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kel;

namespace
{
constexpr int kRate = 22050;

// Opens loader over a heap copy of file. The copy matters because callers often pass a temporary
// string, which is gone by the time Load reads the stream. Neither the array nor the stream is
// freed here; both are passed on with the call.
bool OpenOver( OGGLoader_c& loader, const std::string& file )
{
    char* bytes = new char[file.size()];
    std::memcpy( bytes, file.data(), file.size() );
    return loader.Open( new MemStream_c( bytes, int( file.size() ), true ) );
}

// Root mean square distance of the decoded frames from the sine, full scale 1.
double SineError( const std::vector<int16_t>& samples, int channels, int firstFrame = 0 )
{
    // With no samples the result is 0 / 0, a NaN, which fails the EXPECT_LT of the callers instead
    // of passing as a perfect match.
    double sum = 0.0;
    const size_t frames = samples.size() / size_t( channels );
    for ( size_t i = 0; i < frames; ++i )
        for ( int c = 0; c < channels; ++c )
        {
            // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0. Samples are
            // interleaved, so in stereo frame 3, channel 1 is samples[7].
            const double error = samples[i * size_t( channels ) + size_t( c )] / 32768.0 -
                                 SineSample( firstFrame + int64_t( i ), c, kRate );
            sum += error * error;
        }
    return std::sqrt( sum / double( frames * size_t( channels ) ) );
}

// The whole decoded sound of file.
std::vector<int16_t> DecodeWhole( const std::string& file )
{
    OGGLoader_c loader;
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE( OpenOver( loader, file ) );
    EXPECT_TRUE( loader.Load( false ) );
    return AsSamples( loader.GetData(), loader.GetLength() );
}
} // namespace

TEST( OGGLoaderTest, DecodesAWholeFileCloseToItsSource )
{
    for ( int channels : { 1, 2 } )
    {
        OGGLoader_c loader;
        ASSERT_TRUE( OpenOver( loader, MakeOgg( channels, kRate, 5000 ) ) );
        EXPECT_EQ( loader.GetChannels(), channels );
        EXPECT_EQ( loader.GetSampleRate(), kRate );
        // The length is in bytes and known before Load: 10000 for mono, 20000 for stereo.
        EXPECT_EQ( loader.GetLength(), 5000 * channels * 2 );
        ASSERT_TRUE( loader.Load( false ) );
        EXPECT_EQ( loader.GetNumberOfSamples(), 5000 );
        EXPECT_LT( SineError( AsSamples( loader.GetData(), loader.GetLength() ), channels ), 0.02 )
            << channels;
    }
}

TEST( OGGLoaderTest, RefusesWhatIsNotVorbis )
{
    OGGLoader_c garbage;
    EXPECT_FALSE( OpenOver( garbage, std::string( 4000, 'x' ) ) );
    OGGLoader_c empty;
    EXPECT_FALSE( OpenOver( empty, "" ) );
    OGGLoader_c headerOnly;
    // An Ogg page header is at least 27 bytes long, so 20 bytes end inside the first one.
    EXPECT_FALSE( OpenOver( headerOnly, MakeOgg( 1, kRate, 5000 ).substr( 0, 20 ) ) );
}

// A last page announcing far more samples than the file holds: the decode stops at the end
// and keeps what it got.
TEST( OGGLoaderTest, StopsAtAnEarlyEndOfStream )
{
    std::vector<std::string> pages = EncodeSinePages( 1, kRate, 150000 );
    ASSERT_GT( pages.size(), 3u );
    // The granule position of the last page gives the total frame count, so Open expects 1000000
    // mono frames, or 2000000 bytes, although only 150000 frames were encoded.
    pages.back() = WithGranule( pages.back(), 1000000 );
    OGGLoader_c loader;
    ASSERT_TRUE( OpenOver( loader, JoinPages( pages ) ) );
    ASSERT_GT( loader.GetLength(), 800000 * 2 );
    ASSERT_TRUE( loader.Load( false ) );
    // Load brings the length down from the announced 2000000 bytes to what was decoded, about
    // 300000.
    EXPECT_GE( loader.GetLength(), 140000 * 2 );
    EXPECT_LT( loader.GetLength(), 800000 * 2 );
    EXPECT_EQ( loader.GetNumberOfSamples(), loader.GetLength() / 2 );
    EXPECT_LT( SineError( AsSamples( loader.GetData(), 50000 * 2 ), 1 ), 0.02 );
}

TEST( OGGLoaderTest, RefusesAbsurdLengthsWholeButStillStreams )
{
    std::vector<std::string> pages = EncodeSinePages( 2, kRate, 100000 );
    // 2^40 stereo frames of four bytes make 2^42 bytes, more than a 32-bit length can count. The
    // length then reads 0 and a whole load is refused without leaving a data pointer.
    pages.back() = WithGranule( pages.back(), int64_t( 1 ) << 40 );
    const std::string file = JoinPages( pages );
    OGGLoader_c whole;
    ASSERT_TRUE( OpenOver( whole, file ) );
    EXPECT_EQ( whole.GetLength(), 0 );
    EXPECT_FALSE( whole.Load( false ) );
    EXPECT_EQ( whole.GetData(), nullptr );
    OGGLoader_c streamed;
    ASSERT_TRUE( OpenOver( streamed, file ) );
    ASSERT_TRUE( streamed.Load( true ) );
    // Streaming fills one buffer at a time and does not need the total, so the same file still
    // delivers a full request.
    EXPECT_EQ( streamed.UpdateStreamBufferData( 4096, 0, 0 ), 4096 );
}

// Damage in a middle page gives a hole; the decode skips it, goes forwards only and ends.
TEST( OGGLoaderTest, SurvivesDamagedPages )
{
    std::vector<std::string> pages = EncodeSinePages( 1, kRate, 400000 );
    ASSERT_GT( pages.size(), 5u );
    // The remainder keeps the offsets inside the page, whatever its size. Ogg pages carry a
    // checksum, so the altered page no longer matches its own.
    for ( size_t at : { size_t( 30 ), size_t( 200 ), size_t( 600 ) } )
        pages[4][at % pages[4].size()] ^= 0x5a;
    OGGLoader_c loader;
    ASSERT_TRUE( OpenOver( loader, JoinPages( pages ) ) );
    ASSERT_TRUE( loader.Load( false ) );
    EXPECT_GT( loader.GetLength(), 300000 * 2 ); // it decodes on past the damage
    EXPECT_LE( loader.GetLength(), 400000 * 2 );
}

TEST( OGGLoaderTest, StreamingRestartsAtPositionZero )
{
    const std::string file = MakeOgg( 2, kRate, 40000 );
    const std::vector<int16_t> whole = DecodeWhole( file );
    OGGLoader_c loader;
    ASSERT_TRUE( OpenOver( loader, file ) );
    ASSERT_TRUE( loader.Load( true ) );
    ASSERT_EQ( loader.GetStreamingBufferSize(), Codec_c::kStreamingBufferSize );
    ASSERT_NE( loader.GetStreamingBuffer( 1 ), nullptr );
    EXPECT_EQ( reinterpret_cast<uintptr_t>( loader.GetStreamingBuffer( 0 ) ) % 16, 0u );
    const int size = Codec_c::kStreamingBufferSize;
    // Sizes are in bytes and samples take two, so one buffer holds this many samples, both
    // channels counted.
    const size_t half = size_t( size ) / 2;
    ASSERT_EQ( loader.UpdateStreamBufferData( size, 0, 0 ), size );
    // Any position but 0 means read on: position 1 delivers the samples from half up to 2 * half,
    // not those from offset 1.
    ASSERT_EQ( loader.UpdateStreamBufferData( size, 1, 1 ), size );
    EXPECT_EQ( AsSamples( loader.GetStreamingBuffer( 1 ), size ),
               std::vector<int16_t>( whole.begin() + long( half ), whole.begin() + long( 2 * half ) ) );
    // Position 0 rewinds the decoder whichever buffer is asked for, so buffer 1 now holds the
    // opening samples.
    ASSERT_EQ( loader.UpdateStreamBufferData( size, 0, 1 ), size );
    EXPECT_EQ( AsSamples( loader.GetStreamingBuffer( 1 ), size ),
               std::vector<int16_t>( whole.begin(), whole.begin() + long( half ) ) );
}

TEST( OGGLoaderTest, StreamingAtTheEndLoopsOrStops )
{
    const std::string file = MakeOgg( 1, kRate, 3000 ); // 6000 bytes
    const std::vector<int16_t> whole = DecodeWhole( file );
    const int size = Codec_c::kStreamingBufferSize;
    OGGLoader_c looping;
    ASSERT_TRUE( OpenOver( looping, file ) );
    ASSERT_TRUE( looping.Load( true ) );
    looping.SetLooping( true );
    ASSERT_EQ( looping.UpdateStreamBufferData( size, 0, 0 ), size );
    const std::vector<int16_t> wrapped = AsSamples( looping.GetStreamingBuffer( 0 ), size );
    // The 3000 samples repeat inside one buffer without a gap: wrapped[3000] is whole[0] again.
    for ( size_t i = 0; i < wrapped.size(); ++i )
        ASSERT_EQ( wrapped[i], whole[i % whole.size()] ) << i;

    OGGLoader_c once;
    ASSERT_TRUE( OpenOver( once, file ) );
    ASSERT_TRUE( once.Load( true ) );
    // The filler shows that the zeros found after the sound were written by the call and were not
    // there before.
    std::memset( once.GetStreamingBuffer( 0 ), 0x33, size_t( size ) );
    // A result of 0 means the end was met, not that the buffer is empty: the last 3000 samples are
    // in it, followed by silence.
    EXPECT_EQ( once.UpdateStreamBufferData( size, 0, 0 ), 0 );
    const std::vector<int16_t> last = AsSamples( once.GetStreamingBuffer( 0 ), size );
    EXPECT_EQ( std::vector<int16_t>( last.begin(), last.begin() + long( whole.size() ) ), whole );
    EXPECT_EQ( std::count( last.begin() + long( whole.size() ), last.end(), 0 ),
               long( last.size() - whole.size() ) );
    EXPECT_EQ( once.UpdateStreamBufferData( size, 1, 1 ), 0 );
}

TEST( OGGLoaderTest, StreamRequestsOutsideTheBuffersGiveNothing )
{
    OGGLoader_c loader;
    ASSERT_TRUE( OpenOver( loader, MakeOgg( 1, kRate, 3000 ) ) );
    EXPECT_EQ( loader.UpdateStreamBufferData( 64, 0, 0 ), 0 ); // no buffers yet
    ASSERT_TRUE( loader.Load( true ) );
    // The pairs are an index past the last buffer, a negative index, an empty request and one that
    // is a single sample larger than a buffer.
    for ( auto [size, index] : { std::pair{ 64, 2 }, std::pair{ 64, -1 }, std::pair{ 0, 0 },
                                 std::pair{ Codec_c::kStreamingBufferSize + 2, 0 } } )
        EXPECT_EQ( loader.UpdateStreamBufferData( size, 0, index ), 0 ) << size << " " << index;
}

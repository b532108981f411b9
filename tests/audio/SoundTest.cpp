/*
 * Loads sounds from files written below memory:sounds and checks what a Sound_c reports, with a
 * codec and without one. SetUp makes the file system and its directory before each test. Put then
 * stores bytes built by the WAV and Ogg helpers, and a TestSound_c loads them by name, so a file
 * has to be put before the load that should find it.
 */
#include "audio/Sound.h"

#include "audio/SoundFiles.h"
#include "core/file/FileSystem.h"
#include "core/file/FileSystemFiles.h"

#include <gtest/gtest.h>

using namespace kel;

namespace
{
// Adds just a fixed id to Sound_c, so the tests run the base class's own loading and getters.
class TestSound_c : public Sound_c
{
public:
    s32 GetId() const override { return -1; }
};

class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_files = FileSystem_c::Create();
        ASSERT_TRUE( m_files->CreateDirectoryTree( "memory:sounds" ) );
    }

    void Put( const char* name, const std::string& bytes )
    {
        // A failed ASSERT_TRUE returns from Put alone: the calling test is marked as failed but
        // still runs on.
        ASSERT_TRUE( WriteFile( *m_files, name, bytes ) );
    }

    FileSystem_c* m_files = nullptr;
};
} // namespace

// The codec follows the lower-cased extension; other extensions and none do not load.
TEST_F( SoundTest, PicksTheCodecByExtension )
{
    const std::string wav = MakeWav( WavHeader_s(), RampBytes( 200 ) );
    const std::string ogg = MakeOgg( 1, 22050, 3000 );
    struct Case_s
    {
        const char* name;
        const std::string& bytes;
        bool loads;
        int length;
    };
    // Lengths are in bytes of 16-bit PCM: 3000 mono frames give 6000, and the WAV keeps its 200
    // sample bytes. The last two rows put one format's bytes under the other's extension, which
    // must fail.
    const Case_s cases[] = {
        { "memory:sounds/a.wav", wav, true, 200 },  { "memory:sounds/b.WAV", wav, true, 200 },
        { "memory:sounds/c.ogg", ogg, true, 6000 }, { "memory:sounds/d.OGG", ogg, true, 6000 },
        { "memory:sounds/e.mp3", wav, false, 0 },   { "memory:sounds/f", wav, false, 0 },
        { "memory:sounds/g.ogg", wav, false, 0 },   { "memory:sounds/h.wav", ogg, false, 0 },
    };
    for ( const Case_s& c : cases )
    {
        Put( c.name, c.bytes );
        TestSound_c sound;
        EXPECT_EQ( sound.Load( c.name ), c.loads ) << c.name;
        EXPECT_EQ( sound.GetLength(), c.length ) << c.name;
        EXPECT_EQ( sound.GetFileName().c_str(), std::string( c.loads ? c.name : "" ) );
    }
    TestSound_c missing;
    EXPECT_FALSE( missing.Load( "memory:sounds/none.wav" ) );
    EXPECT_FALSE( missing.Load( nullptr, false ) );
}

TEST_F( SoundTest, GettersFollowTheCodecAndAreEmptyWithoutOne )
{
    TestSound_c sound;
    EXPECT_EQ( sound.GetData(), nullptr );
    EXPECT_EQ( sound.GetSampleRate(), 0 );
    EXPECT_EQ( sound.UpdateStreamBufferData( 64, 0, 0 ), 0 );
    // Without a codec the looping flag does not stick, while the volume still reads as 1.
    sound.SetLooping( true );
    EXPECT_FALSE( sound.IsLooping() );
    EXPECT_EQ( sound.GetVolume(), 1.0f );

    Put( "memory:sounds/music.ogg", MakeOgg( 2, 44100, 20000 ) );
    ASSERT_TRUE( sound.LoadStreaming( "memory:sounds/music.ogg" ) );
    EXPECT_TRUE( sound.IsStreaming() );
    EXPECT_EQ( sound.GetChannels(), 2 );
    EXPECT_EQ( sound.GetSampleRate(), 44100 );
    EXPECT_EQ( sound.GetDataFormat(), 1 );
    EXPECT_EQ( sound.GetStreamingBufferSize(), 0x8000 );
    EXPECT_NE( sound.GetStreamingBuffers( 1 ), nullptr );
    EXPECT_EQ( sound.GetStreamingBuffers( 2 ), nullptr );
    sound.SetLooping( true );
    EXPECT_TRUE( sound.IsLooping() );
    // 20000 stereo frames are 80000 bytes, more than 0x8000 (32768), so one read can fill the
    // whole buffer.
    EXPECT_EQ( sound.UpdateStreamBufferData( 0x8000, 0, 1 ), 0x8000 );
    sound.ReleaseResources();
    EXPECT_FALSE( sound.IsStreaming() );
    EXPECT_EQ( sound.GetStreamingBuffers( 0 ), nullptr );
}

// Streamed sounds playing on the OpenAL device (OpenAL Soft's null backend, in real time).

#include "ALDeviceFixture.h"

#include "audio/SoundFiles.h"
#include "core/common/Platform.h"
#include "core/file/FileSystemFiles.h"

#include <chrono>

using kel::Voice_c;

namespace
{
class ALStreamTest : public ALDeviceFixture
{
protected:
    // Runs audio passes for the given real time.
    void PassFor( std::chrono::milliseconds time )
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while ( std::chrono::steady_clock::now() < end )
        {
            Pass();
            kel::Platform_c::SleepThread( 2000 );
        }
    }
};
} // namespace

// A track loaded again while it plays gets its own decoder and buffers, so both voices keep
// two buffers queued through their refills (0x8000 bytes are 186 ms here).
TEST_F( ALStreamTest, ATrackLoadedTwiceWhilePlayingStreamsOnBothVoices )
{
    ASSERT_TRUE( WriteFile( *m_files, "memory:BGM_twice.ogg", MakeOgg( 2, 44100, 88200 ) ) );
    auto first = m_device->GetSound( "memory:BGM_twice.ogg", true, false );
    ASSERT_TRUE( first );
    Voice_c* early = m_device->PlaySound( first.Get(), false, 1.0f, 0.0f, 1.0f, 1.0f );
    ASSERT_NE( early, nullptr );
    Flush();
    PassFor( std::chrono::milliseconds( 250 ) );
    auto second = m_device->GetSound( "memory:BGM_twice.ogg", true, false );
    ASSERT_TRUE( second );
    EXPECT_NE( second.Get(), first.Get() );
    Voice_c* late = m_device->PlaySound( second.Get(), false, 1.0f, 0.0f, 1.0f, 1.0f );
    ASSERT_NE( late, nullptr );
    Flush();
    PassFor( std::chrono::milliseconds( 500 ) );
    for ( Voice_c* voice : { early, late } )
    {
        EXPECT_EQ( voice->GetStatus(), kel::kVoicePlaying );
        EXPECT_EQ( SourceInt( voice, AL_SOURCE_STATE ), AL_PLAYING );
        EXPECT_EQ( SourceInt( voice, AL_BUFFERS_QUEUED ), 2 );
    }
}

// The real audio thread against the fake backend: start and stop, idling, and a game thread
// that plays, changes and stops sounds every frame while the audio thread runs.

#include "audio/FakeAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace kel
{
namespace
{

// Each device is destroyed at the end of its loop body, when its thread may hardly have begun. A
// stop request lost that early would show as a hang, and 20 rounds give the timing a chance to
// vary.
TEST( AudioThreadTest, AShutdownRightAfterTheStartEndsTheThread )
{
    for ( int i = 0; i < 20; ++i )
    {
        std::unique_ptr<FakeAudioDevice_c> device( FakeAudioDevice_c::Create( true ) );
        EXPECT_TRUE( device->IsRunning() );
    }
}

TEST( AudioThreadTest, AnIdleThreadWaitsInsteadOfSpinning )
{
    std::unique_ptr<FakeAudioDevice_c> device( FakeAudioDevice_c::Create( true ) );
    std::this_thread::sleep_for( std::chrono::milliseconds( 200 ) );
    // Read once, so both limits judge the same number while the thread goes on counting.
    const int passes = device->m_passes.load();
    EXPECT_GT( passes, 5 );
    EXPECT_LT( passes, 1000 ); // about one pass per 2 ms
}

TEST( AudioThreadTest, GameThreadAndAudioThreadShareVoicesSafely )
{
    std::unique_ptr<FakeAudioDevice_c> device( FakeAudioDevice_c::Create( true ) );
    IntrusivePtr_c<Sound_c> sound( new FakeSound_c );
    IntrusivePtr_c<Sound_c> stream( new FakeSound_c( true ) );
    static_cast<FakeSound_c*>( stream.Get() )->m_streamBytes = 1 << 20;
    using Vector3 = AudioDevice_c::Vector3_t;

    for ( int frame = 0; frame < 300; ++frame )
    {
        // For the first 100 frames the voices ask for bus 1 before the test has added it, and
        // afterwards with it there.
        if ( frame == 100 )
            device->AddBus( new FakeBus_c( 1 ) );
        // Frames 0, 3, 6 and so on play the stream, the others the plain sound. A null voice is
        // accepted.
        Voice_c* voice = device->PlaySound( frame % 3 ? sound.Get() : stream.Get(), false, 0.5f, 0, 1, 1 );
        if ( voice )
        {
            voice->SetBusById( 1 );
            voice->SetPosition( Vector3( float( frame ), 0, 0 ) );
            voice->SetTargetVolume( 0.0f, 20 );
            voice->SetPanPositioned( frame % 2 == 0 );
        }
        for ( int i = 0; i < AudioDevice_c::kVoiceCount; ++i )
        {
            FakeVoice_c* fake = device->Fake( i );
            // The chosen slots move down by one each frame: 0, 7, 14 in frame 0, then 6, 13 in
            // frame 1.
            if ( fake->IsPlaying() && ( i + frame ) % 7 == 0 )
                fake->Stop();
            // Asked again because the voice may just have been stopped.
            if ( fake->IsPlaying() && ( i + frame ) % 5 == 0 )
                fake->m_hardwareActive = false;
            if ( fake->IsPlaying() )
                fake->m_playedBuffers = 1;
            // The results are dropped; the calls matter as reads made while the audio thread works
            // on the same voices.
            fake->GetVolume();
            fake->GetPosition();
            fake->GetInstanceNumber();
            fake->HasFinished();
        }
        device->IsSoundPlaying( sound.Get() );
        device->GetSoundInstanceCount( stream.Get() );
        device->Set3DListener( Vector3( 0, 0, float( frame ) ), Vector3(), Vector3( 0, 0, 1 ), Vector3( 0, 1, 0 ) );
        device->Set3DSettings( 6000, 1, 2000 );
        device->GetDebugLine( frame % AudioDevice_c::kVoiceCount );
        device->Update( 0.016f );
        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
    }

    device->StopSound( sound.Get() );
    device->StopSound( stream.Get() );
    for ( int i = 0; i < AudioDevice_c::kVoiceCount; ++i )
        device->GetVoice( i )->Stop();
    // The time limit turns a voice that never ends into a failed check instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
    while ( ( device->GetSoundInstanceCount( sound.Get() ) || device->GetSoundInstanceCount( stream.Get() ) ) &&
            std::chrono::steady_clock::now() < deadline )
    {
        device->Update( 0.016f );
        std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
    }
    EXPECT_EQ( device->GetSoundInstanceCount( sound.Get() ), 0 );
    // The device has to go before the counts are read, since only then are the two local pointers
    // the sole holders left.
    device.reset();
    EXPECT_EQ( sound->GetReferenceCount(), 1 );
    EXPECT_EQ( stream->GetReferenceCount(), 1 );
}

} // namespace
} // namespace kel

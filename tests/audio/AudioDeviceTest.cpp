// The device's voices, hand-over, listener and overlay lines on the fake backend, with the
// passes run by hand.

#include "audio/FakeAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kel
{
namespace
{

using Vector3 = AudioDevice_c::Vector3_t;

// A command waits in the buffer being written until Update hands it over, and takes effect in the
// SystemUpdate after that. The voice's status therefore lags the calls, and the test checks it
// between the steps.
TEST( AudioDeviceTest, CommandsRunOneHandOverAfterTheyAreWritten )
{
    std::unique_ptr<FakeAudioDevice_c> device( FakeAudioDevice_c::Create( false ) );
    IntrusivePtr_c<Sound_c> sound( new FakeSound_c );
    Voice_c* voice = device->PlaySound( sound.Get(), false, 1, 0, 1, 1 );
    ASSERT_NE( voice, nullptr );
    // PlaySound has reserved the voice, but its bind command is still in the buffer being written,
    // so the status stays at allocated.
    device->SystemUpdate(); // executes the empty buffer 1
    EXPECT_EQ( voice->GetStatus(), kVoiceAllocated );

    device->Update( 0.0f );
    voice->Pause();          // written after the hand-over: waits for the next one
    device->Update( 0.0f );  // the audio thread has not finished: nothing handed over
    // Runs what the first Update handed over, the bind and start. The pause is still queued,
    // because the second Update came before this pass.
    device->SystemUpdate();
    EXPECT_TRUE( voice->IsPlaying() );
    device->SystemUpdate(); // nothing new submitted
    EXPECT_TRUE( voice->IsPlaying() );
    device->Frame();
    EXPECT_TRUE( voice->IsPaused() );
}

TEST( AudioDeviceTest, VoicesRunOutAndComeBack )
{
    std::unique_ptr<FakeAudioDevice_c> device( FakeAudioDevice_c::Create( false ) );
    device->SystemUpdate();
    IntrusivePtr_c<Sound_c> sound( new FakeSound_c );
    // A null sound takes no voice: the loop below still gets voice 0 first.
    EXPECT_EQ( device->PlaySound( nullptr, false, 1, 0, 1, 1 ), nullptr );
    for ( int i = 0; i < AudioDevice_c::kVoiceCount; ++i )
        ASSERT_EQ( device->PlaySound( sound.Get(), false, 1, 0, 1, 1 ), device->GetVoice( i ) );
    EXPECT_EQ( device->PlaySound( sound.Get(), false, 1, 0, 1, 1 ), nullptr );
    device->Frame();
    EXPECT_EQ( device->GetSoundInstanceCount( sound.Get() ), 64 );

    // Ending a sound takes two passes to free its voice: the first marks it finished, the second
    // available. PlaySound refuses in between, with the other 63 voices still busy.
    device->Fake( 9 )->m_hardwareActive = false;
    device->SystemUpdate(); // finished
    EXPECT_EQ( device->PlaySound( sound.Get(), false, 1, 0, 1, 1 ), nullptr );
    device->SystemUpdate(); // available
    EXPECT_EQ( device->PlaySound( sound.Get(), false, 1, 0, 1, 1 ), device->GetVoice( 9 ) );
}

TEST( AudioDeviceTest, StopSoundStopsOnlyPlayingVoicesOfThatSound )
{
    std::unique_ptr<FakeAudioDevice_c> device( FakeAudioDevice_c::Create( false ) );
    device->SystemUpdate();
    IntrusivePtr_c<Sound_c> sound( new FakeSound_c );
    IntrusivePtr_c<Sound_c> other( new FakeSound_c );
    Voice_c* playing = device->PlaySound( sound.Get(), false, 1, 0, 1, 1 );
    Voice_c* paused = device->PlaySound( sound.Get(), false, 1, 0, 1, 1 );
    Voice_c* prepared = device->PlaySound( sound.Get(), true, 1, 0, 1, 1 );
    Voice_c* otherVoice = device->PlaySound( other.Get(), false, 1, 0, 1, 1 );
    // Queued behind the voice's own start in the same buffer, so one Frame both starts and pauses
    // it.
    paused->Pause();
    device->Frame();
    EXPECT_TRUE( device->IsSoundPlaying( sound.Get() ) );
    EXPECT_FALSE( device->IsSoundPlaying( nullptr ) );

    EXPECT_TRUE( device->StopSound( sound.Get() ) );
    device->Frame();
    EXPECT_EQ( playing->GetStatus(), kVoiceFinished );
    EXPECT_TRUE( paused->IsPaused() );
    EXPECT_EQ( prepared->GetStatus(), kVoiceAllocated );
    EXPECT_TRUE( otherVoice->IsPlaying() );
    EXPECT_FALSE( device->IsSoundPlaying( sound.Get() ) );
    // The paused and the prepared voice still hold the sound. The stopped one let go of it in
    // CmdStop and no longer counts.
    EXPECT_EQ( device->GetSoundInstanceCount( sound.Get() ), 2 );
}

TEST( AudioDeviceTest, TheListenerRightVectorIsUpCrossForward )
{
    std::unique_ptr<FakeAudioDevice_c> device( FakeAudioDevice_c::Create( false ) );
    // A reference, so the later checks read the vector as Set3DListener leaves it.
    const Vector3& right = device->GetListenerRight();
    EXPECT_EQ( right.x, 1.0f );
    EXPECT_EQ( right.y, 0.0f );
    EXPECT_EQ( right.z, 0.0f );

    // Up (0, 3, 0) cross forward (0, 0, 2) is (6, 0, 0), which has to be normalised to give 1.
    // Swapping the operands would give -1.
    device->Set3DListener( Vector3( 0, 0, 700 ), Vector3(), Vector3( 0, 0, 2 ), Vector3( 0, 3, 0 ) );
    EXPECT_EQ( device->GetListenerPosition().z, 700.0f );
    EXPECT_FLOAT_EQ( right.x, 1.0f );

    // Up along forward has no right vector: the last one stays.
    device->Set3DListener( Vector3(), Vector3(), Vector3( 1, 0, 0 ), Vector3( 2, 0, 0 ) );
    // The cross product of parallel vectors is zero, and dividing by its length would give NaN.
    // The forward vector is still updated.
    EXPECT_TRUE( std::isfinite( right.x ) );
    EXPECT_FLOAT_EQ( right.x, 1.0f );
    EXPECT_EQ( device->GetListenerForward().x, 1.0f );
}

TEST( AudioDeviceTest, SettingsHaveTheirDefaults )
{
    std::unique_ptr<FakeAudioDevice_c> device( FakeAudioDevice_c::Create( false ) );
    EXPECT_EQ( device->GetMaxDistance(), 2000.0f );
    EXPECT_EQ( device->GetRollOff(), 2.0f );
    EXPECT_EQ( device->GetReference(), 1.0f );
    EXPECT_EQ( device->GetFallOffMode(), kFallOffLinear );
    EXPECT_FLOAT_EQ( device->GetSpeedOfSound(), 343.3f );
    EXPECT_EQ( device->GetDopplerFactor(), 1.0f );
    EXPECT_EQ( device->GetMasterVolume(), 1.0f );
    // The maximum distance comes first and the reference distance last.
    device->Set3DSettings( 6000, 1, 2000 );
    EXPECT_EQ( device->GetMaxDistance(), 6000.0f );
    EXPECT_EQ( device->GetReference(), 2000.0f );
}

TEST( AudioDeviceTest, OverlayLinesNameTheStatusAndTheSound )
{
    std::unique_ptr<FakeAudioDevice_c> device( FakeAudioDevice_c::Create( false ) );
    device->SystemUpdate();
    EXPECT_STREQ( device->GetDebugLine( 0 ).c_str(), "[00] Available" );
    IntrusivePtr_c<Sound_c> sound( new FakeSound_c );
    device->PlaySound( sound.Get(), true, 1, 0, 1, 1 );
    // The sound is bound by the audio pass, so the line has no sound part until Frame has run.
    // After that the separator appears, with an empty name for this sound.
    EXPECT_STREQ( device->GetDebugLine( 0 ).c_str(), "[00] Allocated" );
    device->Frame();
    EXPECT_STREQ( device->GetDebugLine( 0 ).c_str(), "[00] Allocated - " );
    EXPECT_STREQ( device->GetDebugLine( 63 ).c_str(), "[63] Available" );
    EXPECT_STREQ( AudioDevice_c::GetStatusName( kVoicePendingCB ), "PendingCB" );
    EXPECT_STREQ( AudioDevice_c::GetStatusName( 8 ), "" );
}

TEST( AudioDeviceTest, TheAuxiliaryVoiceTakesItsOwnCommands )
{
    std::unique_ptr<FakeAudioDevice_c> device( FakeAudioDevice_c::Create( false ) );
    device->SystemUpdate();
    EXPECT_EQ( device->CreateAuxillaryVoice( 4, 5, 6 ), device->Auxiliary() );
    // The voice passed in does not matter here: null still queues a Stop for the auxiliary voice,
    // after the bind.
    device->DestroyAuxillaryVoice( nullptr );
    device->Frame();
    EXPECT_EQ( device->Auxiliary()->TakeLog(), ( std::vector<std::string>{ "BindAuxillary 4 5 6", "Stop" } ) );
}

} // namespace
} // namespace kel

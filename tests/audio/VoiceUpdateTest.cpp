// The voice's per-pass state machine and fades, on an engine clock moved by hand.

#include "audio/FakeAudio.h"
#include "core/engine/TestEngine.h"

#include <gtest/gtest.h>

namespace kel
{
namespace
{

// Gives each test an engine with a hand-moved clock and a device on it. Advance changes the time,
// SystemUpdate runs one pass without handing over new commands, and Frame hands over what was
// queued and runs a pass as well.
class VoiceUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_engine = TestEngine_c::Start();
        m_device = FakeAudioDevice_c::Create( false ); // the engine owns it
        m_device->SystemUpdate();
        m_sound = new FakeSound_c;
    }
    void TearDown() override
    {
        // Drops the fixture's reference before the engine goes. Destroying the engine takes the
        // device with it, so m_device and its voices are invalid afterwards.
        m_sound = nullptr;
        Engine_c::Destroy();
    }

    // Plays the sound on voice 0 and runs the frame that starts it.
    FakeVoice_c* Play( Sound_c* sound )
    {
        Voice_c* voice = m_device->PlaySound( sound, false, 1, 0, 1, 1 );
        // Callers rely on getting voice 0, so a test that plays more than once must first have
        // made that voice available again.
        EXPECT_EQ( voice, m_device->GetVoice( 0 ) );
        m_device->Frame();
        return m_device->Fake( 0 );
    }

    TestEngine_c* m_engine = nullptr;
    FakeAudioDevice_c* m_device = nullptr;
    IntrusivePtr_c<Sound_c> m_sound;
};

TEST_F( VoiceUpdateTest, FadesAreLinearAndASetVolumeEndsThem )
{
    FakeVoice_c* voice = Play( m_sound.Get() );
    voice->SetTargetVolume( 0.0f, 1000 );
    // Starts the fade while the clock stands still. From 1 to 0 over 1000 ms, each step of 250
    // then takes off 0.25.
    m_device->Frame();
    for ( float expected : { 0.75f, 0.5f, 0.25f } )
    {
        m_engine->Advance( 250 );
        m_device->SystemUpdate();
        EXPECT_FLOAT_EQ( voice->GetVolume(), expected );
    }
    // Set in the middle of the fade: if the fade were still active, the next 250 ms would move the
    // volume away from 0.8.
    voice->SetVolume( 0.8f );
    m_device->Frame();
    m_engine->Advance( 250 );
    m_device->SystemUpdate();
    EXPECT_FLOAT_EQ( voice->GetVolume(), 0.8f );
    EXPECT_TRUE( voice->IsPlaying() );
}

TEST_F( VoiceUpdateTest, AFadeOutStopsOnceQuiet )
{
    FakeVoice_c* voice = Play( m_sound.Get() );
    voice->SetFadeOutTime( 100.0f );
    m_device->Frame();
    voice->Stop(); // a fade to 0, then the stop
    // The flag is set by the call itself, before any frame has run the queued commands.
    EXPECT_TRUE( voice->GetStopAfterFade() );
    m_device->Frame();
    m_engine->Advance( 50 );
    m_device->SystemUpdate();
    EXPECT_TRUE( voice->IsPlaying() );
    // Completes the 100 ms. The pass that brings the volume to 0 does not yet stop the voice; the
    // one after it does.
    m_engine->Advance( 50 );
    m_device->SystemUpdate(); // volume reaches 0
    m_device->SystemUpdate(); // stop
    EXPECT_EQ( voice->GetStatus(), kVoiceStopped );
}

TEST_F( VoiceUpdateTest, EndedVoicesComeBackTwoPassesLater )
{
    // The two ways to end: a queued Stop, or the fake hardware going inactive with no command at
    // all. Both must take the same path back.
    struct Case
    {
        const char* name;
        void ( *end )( FakeVoice_c* );
    };
    const Case cases[] = {
        { "stopped", []( FakeVoice_c* v ) { v->Stop(); } },
        { "played to the end", []( FakeVoice_c* v ) { v->m_hardwareActive = false; } },
    };
    for ( const Case& c : cases )
    {
        FakeVoice_c* voice = Play( m_sound.Get() );
        const int instance = voice->GetInstanceNumber();
        c.end( voice );
        m_device->Frame();
        EXPECT_EQ( voice->GetStatus(), kVoiceFinished ) << c.name;
        EXPECT_TRUE( voice->HasFinished() );
        EXPECT_EQ( voice->GetSound(), nullptr );
        // The number changes when the voice ends, so one remembered from the earlier play no
        // longer matches. The next round of the loop then plays on the same voice.
        EXPECT_NE( voice->GetInstanceNumber(), instance );
        m_device->SystemUpdate();
        EXPECT_TRUE( voice->IsAvailable() ) << c.name;
    }
    // Just the fixture's reference is left: both plays have released the sound.
    EXPECT_EQ( m_sound->GetReferenceCount(), 1 );
}

TEST_F( VoiceUpdateTest, AFinishedCallbackRunsAtTheHandOver )
{
    FakeVoice_c* voice = Play( m_sound.Get() );
    Voice_c* called = nullptr;
    // The lambda captures nothing; the address of called travels as the data pointer and must stay
    // valid until the callback has run.
    voice->SetFinishedCallback( []( void* data, Voice_c* v ) { *static_cast<Voice_c**>( data ) = v; }, &called );
    voice->Stop();
    m_device->Frame();
    m_device->SystemUpdate();
    // With a callback set, the pass that would free the voice parks it in this state instead.
    // Update then makes the call, frees the voice and clears the callback.
    EXPECT_EQ( voice->GetStatus(), kVoicePendingCB );
    EXPECT_EQ( called, nullptr );
    m_device->Update( 0.0f );
    EXPECT_EQ( called, voice );
    EXPECT_TRUE( voice->IsAvailable() );
    EXPECT_FALSE( voice->HasFinishedCallback() );
}

TEST_F( VoiceUpdateTest, AStopBeforeTheStartStillFreesTheVoice )
{
    // The sound is prepared but not started, and both the play and the stop are carried out by the
    // same Frame. The voice must finish although it was not playing.
    Voice_c* voice = m_device->PlaySound( m_sound.Get(), true, 1, 0, 1, 1 );
    voice->Stop();
    m_device->Frame();
    EXPECT_EQ( voice->GetStatus(), kVoiceFinished );
    m_device->SystemUpdate();
    EXPECT_TRUE( voice->IsAvailable() );
}

TEST_F( VoiceUpdateTest, APlayingVoiceWithoutASoundStops )
{
    FakeVoice_c* voice = m_device->Fake( 0 );
    // Sets the state directly, without a command or a sound, and the next pass must answer with a
    // single Stop.
    voice->SetStatus( kVoicePlaying );
    m_device->SystemUpdate();
    EXPECT_EQ( voice->TakeLog(), std::vector<std::string>{ "Stop" } );
}

TEST_F( VoiceUpdateTest, StreamsRefillPlayedBuffersAndStopAtTheirEnd )
{
    IntrusivePtr_c<Sound_c> stream( new FakeSound_c( true ) ); // four 16-byte buffers
    FakeVoice_c* voice = Play( stream.Get() );
    // Two played buffers of 16 bytes are refilled in one pass, which makes the read count 32.
    voice->m_playedBuffers = 2;
    m_device->SystemUpdate();
    EXPECT_EQ( voice->GetStreamReadCount(), 32 );
    EXPECT_TRUE( voice->IsPlaying() );
    voice->m_playedBuffers = 3; // the third read finds the end
    m_device->SystemUpdate();
    EXPECT_EQ( voice->GetStatus(), kVoiceStopped );
    // Stopping at the end of the stream leaves no buffers pending.
    EXPECT_EQ( voice->GetPendingStreamBuffers(), 0 );
}

TEST_F( VoiceUpdateTest, AStolenVoiceIsNeverAllocatedAgain )
{
    FakeVoice_c* voice = Play( m_sound.Get() );
    voice->Steal();
    m_device->Frame();
    EXPECT_EQ( voice->GetStatus(), kVoiceStolen );
    // An ended voice would be available after this further pass; a stolen one must still be passed
    // over by AllocateVoice.
    m_device->SystemUpdate();
    EXPECT_NE( m_device->AllocateVoice( m_sound.Get() ), voice );
}

TEST_F( VoiceUpdateTest, TheSystemVolumesScaleTheGain )
{
    FakeVoice_c* voice = Play( m_sound.Get() );
    voice->SetAuxillaryVolume( 0.5f );
    m_device->Frame();
    m_device->SetMasterVolume( 0.5f );
    m_device->SetOneShotVolume( 0.5f );
    m_device->SetStreamingVolume( 2.0f ); // clamped to 1
    // The auxiliary, master and one-shot volumes each give 0.5, so 1.0 becomes 0.5 * 0.5 * 0.5 =
    // 0.125. The device volumes count at once, with no Frame after setting them.
    EXPECT_FLOAT_EQ( voice->ApplySystemVolumes( 1.0f ), 0.125f );
    EXPECT_EQ( m_device->GetStreamingVolume(), 1.0f );
}

} // namespace
} // namespace kel

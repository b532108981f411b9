// The command stream end to end: game-thread writers, the hand-over, the executor and the
// fake backend voice.

#include "audio/AudioCommand.h"
#include "audio/AudioCommandBuffer.h"
#include "audio/FakeAudio.h"

#include <gtest/gtest.h>

#include <memory>

namespace kel
{
namespace
{

using Vector3 = Voice_c::Vector3_t;
using Log = std::vector<std::string>;

// Starts each test with a sound prepared on voice 0 and an empty log. Calls on the voice queue
// commands; Frame hands them over and runs them, so effects are checked after it.
class VoiceCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_device.reset( FakeAudioDevice_c::Create( false ) );
        m_device->SystemUpdate(); // the first pass executes the empty buffer 1
        m_sound = new FakeSound_c;
        // The true leaves the voice prepared but not started. Frame runs the queued commands, and
        // TakeLog then empties the log so that a test sees just its own entries.
        m_device->PlaySound( m_sound.Get(), true, 1, 0, 1, 1 );
        m_device->Frame();
        m_voice = m_device->Fake( 0 );
        m_voice->TakeLog();
    }
    void TearDown() override
    {
        // The device goes first, while m_sound still holds the sound, so whatever the device's
        // voices and commands hold is released before the last reference. m_voice points into the
        // device and must not be used after this.
        m_device.reset();
        m_sound = nullptr;
    }

    std::unique_ptr<FakeAudioDevice_c> m_device;
    // Belongs to the device and is valid as long as m_device is.
    FakeVoice_c* m_voice = nullptr;
    IntrusivePtr_c<Sound_c> m_sound; // prepared on voice 0
};

// Sends the commands in a single frame, so a writer and executor that disagree on a command's size
// would upset the ones behind it. Where a value is written twice, the later write must win.
TEST_F( VoiceCommandTest, EveryWriterReachesItsOperation )
{
    IntrusivePtr_c<Sound_c> sound( new FakeSound_c );
    VoiceFilter_c filter;
    filter.type = kFilterHighPass;
    filter.a = 0.5f;

    // Start each vector and filter object at a different offset from its alignment.
    m_voice->Bind( sound.Get(), true, 0.5f, -0.25f, 1.5f, 0.75f );
    m_voice->SetPosition( Vector3( 1, 2, 3 ) );
    m_voice->SetFilterEnabled( 2, true );
    m_voice->SetVelocity( Vector3( 4, 5, 6 ) );
    m_voice->SetFilter( 0, filter, true );
    m_voice->SetPan( 0.5f );
    m_voice->SetFilter( 0, kFilterLowPass, 0.1f, 0.2f, 0.3f, false );
    m_voice->SetPosition( Vector3( 7, 8, 9 ) );
    m_voice->SetFadeOutTime( 250.0f );
    m_voice->SetAuxillaryVolume( 0.25f );
    m_voice->SetSpeed( 0.5f );
    m_voice->KeyOff();
    m_voice->SubmitBuffer( "pcm", 3 );
    m_voice->Start();
    m_voice->Pause();
    m_voice->Resume();
    m_device->Auxiliary()->BindAuxillary( 1, 2, 3 );
    m_device->Frame();

    // The log holds operations in the order they ran. Position, velocity, pan, speed and the other
    // plain values leave no entry, so the getters below check those. Filter 0 appears twice
    // because it was set twice, first enabled and then disabled.
    EXPECT_EQ( m_voice->TakeLog(), ( Log{ "Bind", "FilterEnabled 2 1", "FilterEnabled 0 1", "FilterEnabled 0 0",
                                          "KeyOff", "SubmitBuffer pcm", "Start", "Pause", "Resume" } ) );
    EXPECT_EQ( m_device->Auxiliary()->TakeLog(), Log{ "BindAuxillary 1 2 3" } );
    EXPECT_EQ( m_voice->GetPosition().z, 9.0f );
    EXPECT_EQ( m_voice->GetVelocity().y, 5.0f );
    EXPECT_EQ( m_voice->GetFilter( 0 ).type, kFilterLowPass );
    EXPECT_EQ( m_voice->GetFilter( 0 ).c, 0.3f );
    EXPECT_EQ( m_voice->GetPan(), 0.5f );
    EXPECT_EQ( m_voice->GetFadeOutTime(), 250.0f );
    EXPECT_EQ( m_voice->GetAuxillaryVolume(), 0.25f );
    EXPECT_EQ( m_voice->GetSpeed(), 0.5f );
    // No SetVolume was queued, so this 0.5 comes from Bind.
    EXPECT_EQ( m_voice->GetVolume(), 0.5f );
    EXPECT_TRUE( m_voice->IsPlaying() );
}

TEST_F( VoiceCommandTest, ValuesAreClamped )
{
    // Pairs a writer with the getter that reads its value back. The lambdas capture nothing, which
    // lets them convert to these plain function pointers.
    struct Case
    {
        void ( *write )( Voice_c&, float );
        float value;
        float ( *read )( const Voice_c& );
        float expected;
    };
    const auto pan = []( Voice_c& v, float x ) { v.SetPan( x ); };
    const auto speed = []( Voice_c& v, float x ) { v.SetSpeed( x ); };
    const auto volume = []( Voice_c& v, float x ) { v.SetVolume( x ); };
    const auto auxiliary = []( Voice_c& v, float x ) { v.SetAuxillaryVolume( x ); };
    const auto getPan = []( const Voice_c& v ) { return v.GetPan(); };
    const auto getSpeed = []( const Voice_c& v ) { return v.GetSpeed(); };
    const auto getVolume = []( const Voice_c& v ) { return v.GetVolume(); };
    const auto getAuxiliary = []( const Voice_c& v ) { return v.GetAuxillaryVolume(); };
    // Pan is held to -1..1, speed to 0..2 and volume to 0..1; for the auxiliary volume just the
    // upper limit of 1 is tried. The volume row with 4 has to stay the last volume row, because
    // the target volume checked after the loop comes from it.
    const Case cases[] = {
        { pan, 2.0f, getPan, 1.0f },           { pan, -3.0f, getPan, -1.0f },
        { speed, 3.0f, getSpeed, 2.0f },       { speed, -1.0f, getSpeed, 0.0f },
        { volume, -1.0f, getVolume, 0.0f },    { volume, 4.0f, getVolume, 1.0f },
        { auxiliary, 1.5f, getAuxiliary, 1.0f },
    };
    for ( const Case& c : cases )
    {
        c.write( *m_voice, c.value );
        // The write is merely queued until this frame runs it, so reading earlier would give the
        // old value.
        m_device->Frame();
        EXPECT_EQ( c.read( *m_voice ), c.expected ) << c.value;
    }
    // A clamped volume is also the target: no fade starts towards an out-of-range value.
    EXPECT_EQ( m_voice->GetTargetVolume(), 1.0f );
}

TEST_F( VoiceCommandTest, OnlyFilterZeroIsUsed )
{
    // Writes to filters 1 to 3 must leave no trace: no log entry, and no change to filter 0
    // either, which is why the second loop starts at 0.
    for ( int index = 1; index < 4; ++index )
        m_voice->SetFilter( index, kFilterBandPass, 9, 9, 9, true );
    m_device->Frame();
    EXPECT_TRUE( m_voice->TakeLog().empty() );
    for ( int index = 0; index < 4; ++index )
        EXPECT_EQ( m_voice->GetFilter( index ).type, kFilterOff );
    EXPECT_STREQ( VoiceFilter_c::GetNameFromType( kFilterBandPass ).c_str(), "BandPass" );
    // A type number without a name gives an empty string.
    EXPECT_STREQ( VoiceFilter_c::GetNameFromType( 4 ).c_str(), "" );
}

TEST_F( VoiceCommandTest, OpcodesAboveTheEndCostOneWord )
{
    // The raw words go into the same buffer that Start writes to, so they are read just before it.
    // Skipping more than one word for either of them would swallow part of the Start command.
    AudioCommandBuffer_c* buffer = m_device->GetWriteBuffer();
    buffer->PushWord( 25 );
    buffer->PushWord( 0xFFFFFFFF );
    m_voice->Start();
    m_device->Frame();
    EXPECT_EQ( m_voice->TakeLog(), Log{ "Start" } );
}

TEST_F( VoiceCommandTest, CommandsForAVoiceThatDoesNotExistAreDropped )
{
    AudioCommandBuffer_c* buffer = m_device->GetWriteBuffer();
    // A command is laid out as opcode, voice number and then its operands. Voice 65 does not
    // exist, so the pan is dropped, and the Start queued behind it must still run.
    buffer->PushWord( kCmdSetPan );
    buffer->PushWord( 65 );
    buffer->PushFloat( 0.5f );
    m_voice->Start();
    m_device->Frame();
    EXPECT_EQ( m_voice->TakeLog(), Log{ "Start" } );
}

TEST_F( VoiceCommandTest, ACarriedSoundLivesUntilItsCommandRuns )
{
    // The raw pointer does not count as a reference. It stays usable after holder is cleared
    // because first the command and then the voice keeps the sound alive.
    FakeSound_c* sound = new FakeSound_c;
    IntrusivePtr_c<Sound_c> holder( sound );
    m_voice->Bind( sound, false, 1, 0, 1, 1 );
    holder = nullptr; // only the queued command holds it now
    EXPECT_EQ( sound->GetReferenceCount(), 1 );
    m_device->Frame();
    // The count stays at 1 across the frame: the command's reference passes to the voice, with
    // none added and none left behind.
    EXPECT_EQ( sound->GetReferenceCount(), 1 ); // moved to the voice
    EXPECT_EQ( m_voice->GetSound().Get(), sound );
    EXPECT_EQ( m_device->GetSoundInstanceCount( sound ), 1 );
}

TEST_F( VoiceCommandTest, ACarriedBusIsDroppedOnceExecuted )
{
    IntrusivePtr_c<Bus_c> bus( new FakeBus_c( 3 ) );
    m_voice->SetBus( bus.Get() );
    // One reference is the local pointer's and the other the queued command's. Once the command
    // has run, the count is back to 1, so the voice keeps no counted reference.
    EXPECT_EQ( bus->GetReferenceCount(), 2 );
    m_device->Frame();
    EXPECT_EQ( bus->GetReferenceCount(), 1 );
}

TEST_F( VoiceCommandTest, BindSetBusByIdAndStartInOneFramePlayThroughTheBus )
{
    FakeBus_c* bus = new FakeBus_c( 7 );
    // The test keeps just a raw pointer to the bus, so it relies on the device holding it from
    // here on.
    m_device->AddBus( bus );
    IntrusivePtr_c<Sound_c> sound( new FakeSound_c );
    m_voice->Bind( sound.Get(), true, 1, 0, 1, 1 );
    m_voice->SetBusById( 7 );
    m_voice->Start();
    m_voice->SetBusById( 8 ); // no such bus: the voice keeps bus 7
    m_device->Frame();
    EXPECT_EQ( m_voice->TakeLog(), ( Log{ "Bind", "Start" } ) );
    EXPECT_EQ( m_voice->GetBus(), bus );
    // The voice joins once, although two bus changes were queued: the one for the unknown id 8 has
    // no effect.
    EXPECT_EQ( bus->m_joined, 1 );

    m_voice->Stop();
    m_device->Frame(); // stopped
    m_device->Frame(); // reset: the bus lets go of the voice
    EXPECT_EQ( bus->m_left, 1 );
    EXPECT_EQ( m_voice->GetBus(), nullptr );
}

TEST( VoiceCommandShutdownTest, CommandsStillQueuedAtShutdownDropTheirReferences )
{
    // Uses no fixture because the test itself must delete the device. Frame is not called, so the
    // commands are still waiting at that point and have to give up the sound and the bus without
    // being run. A final count of 1 is the local pointer alone.
    FakeAudioDevice_c* device = FakeAudioDevice_c::Create( false );
    IntrusivePtr_c<Sound_c> sound( new FakeSound_c );
    IntrusivePtr_c<Bus_c> bus( new FakeBus_c( 1 ) );
    device->PlaySound( sound.Get(), false, 1, 0, 1, 1 );
    device->GetVoice( 1 )->SetBus( bus.Get() );
    device->GetVoice( 1 )->SubmitBuffer( "abc", 3 );
    delete device;
    EXPECT_EQ( sound->GetReferenceCount(), 1 );
    EXPECT_EQ( bus->GetReferenceCount(), 1 );
}

} // namespace
} // namespace kel

// The OpenAL device and its voices on OpenAL Soft's null backend, read back from OpenAL.

#include "ALDeviceFixture.h"

#include "audio/Reverb.h"
#include "audio/SoundFiles.h"
#include "audio/openal/ALExtProvider.h"
#include "audio/openal/ALReverbBus.h"
#include "core/common/Platform.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using kel::Voice_c;

namespace
{

// Adds a timed wait to the shared device fixture. No audio thread runs, so a voice changes its
// status only when a test passes, and a wait has to keep passing.
class ALAudioDeviceTest : public ALDeviceFixture
{
protected:
    // Passes until the voice's status is status, at most two seconds of real time.
    bool PassUntil( Voice_c* voice, kel::VoiceStatus_e status )
    {
        // The steady clock is used because it cannot jump when the system time is set.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 2 );
        while ( voice->GetStatus() != status && std::chrono::steady_clock::now() < end )
        {
            Pass();
            // The null backend plays in real time, so the sleep lets the sound move on between
            // passes instead of spinning.
            kel::Platform_c::SleepThread( 2000 );
        }
        // Asked once more after the loop, so a status reached by the very last pass still counts;
        // on a timeout this gives false.
        return voice->GetStatus() == status;
    }
};

} // namespace

TEST_F( ALAudioDeviceTest, PannedVoicesSitAroundTheListenerAtTheReferenceDistance )
{
    // The arguments show up again on each source below: maximum distance 6000, rolloff 1 and
    // reference distance 2000.
    m_device->Set3DSettings( 6000.0f, 1.0f, 2000.0f );
    m_device->Set3DListener( Vector3_t( 5, 7, 700 ), Vector3_t( 1, 2, 3 ), Vector3_t( 0, 0, 1 ), Vector3_t( 0, 1, 0 ) );
    {
        kel::ALScopedLock_c lock;
        // OpenAL gives six floats, the forward vector and then the up vector. Forward arrives with
        // its z negated, so ( 0, 0, 1 ) reads back as ( 0, 0, -1 ).
        float orientation[6] = {};
        alGetListenerfv( AL_ORIENTATION, orientation );
        EXPECT_EQ( std::vector<float>( orientation, orientation + 6 ), ( std::vector<float>{ 0, 0, -1, 0, 1, 0 } ) );
    }
    auto sound = m_device->GetSound( WriteWav( "pan.wav", 2205 ).c_str(), false, true );
    ASSERT_TRUE( sound );
    // The expected place is the listener's position plus 2000 units: along x for full pan, 5 +
    // 2000 = 2005 or 5 - 2000 = -1995, and along z for the centre, 700 + 2000 = 2700.
    const struct
    {
        float pan;
        Vector3_t expected;
    } cases[] = {
        { 1.0f, Vector3_t( 2005, 7, 700 ) },
        { -1.0f, Vector3_t( -1995, 7, 700 ) },
        { 0.0f, Vector3_t( 5, 7, 2700 ) },
    };
    for ( const auto& c : cases )
    {
        // The second argument defers the start, so the source can be read back without having to
        // play.
        Voice_c* voice = m_device->PlaySound( sound.Get(), true, 1.0f, c.pan, 1.0f, 1.0f );
        ASSERT_NE( voice, nullptr );
        Flush();
        const Vector3_t position = SourceVector( voice, AL_POSITION );
        EXPECT_NEAR( position.x, c.expected.x, 0.01f ) << "pan " << c.pan;
        EXPECT_NEAR( position.y, c.expected.y, 0.01f ) << "pan " << c.pan;
        EXPECT_NEAR( position.z, c.expected.z, 0.01f ) << "pan " << c.pan;
        const Vector3_t velocity = SourceVector( voice, AL_VELOCITY );
        // This is the z of the listener's own velocity, so the two do not move apart along that
        // axis.
        EXPECT_EQ( velocity.z, 3.0f );
        EXPECT_EQ( SourceFloat( voice, AL_REFERENCE_DISTANCE ), 2000.0f );
        EXPECT_EQ( SourceFloat( voice, AL_MAX_DISTANCE ), 6000.0f );
        EXPECT_EQ( SourceFloat( voice, AL_ROLLOFF_FACTOR ), 1.0f );
        EXPECT_EQ( SourceInt( voice, AL_LOOPING ), AL_TRUE );
        voice->Stop();
    }
    Flush();
}

TEST_F( ALAudioDeviceTest, GainIsVolumeTimesAuxiliaryAndSystemVolumes )
{
    auto sound = m_device->GetSound( WriteWav( "gain.wav", 2205 ).c_str(), false, false );
    ASSERT_TRUE( sound );
    // Volume 0.5 times auxiliary volume 0.8 gives the gain of 0.4. The pitch of 3 is limited to 2.
    Voice_c* voice = m_device->PlaySound( sound.Get(), true, 0.5f, 0.0f, 3.0f, 0.8f );
    ASSERT_NE( voice, nullptr );
    Flush();
    EXPECT_FLOAT_EQ( SourceFloat( voice, AL_GAIN ), 0.4f );
    EXPECT_FLOAT_EQ( SourceFloat( voice, AL_PITCH ), 2.0f );
    EXPECT_EQ( voice->GetStatus(), kel::kVoiceAllocated ); // deferred: bound, not started

    // A changed auxiliary volume applies at once; so does the master volume at the next set.
    voice->SetAuxillaryVolume( 0.25f );
    Pass();
    // 0.5 * 0.25, with the master volume still at its full value.
    EXPECT_FLOAT_EQ( SourceFloat( voice, AL_GAIN ), 0.125f );
    m_device->SetMasterVolume( 0.5f );
    voice->SetVolume( 1.0f );
    Pass();
    // 1.0 * 0.25 * 0.5 happens to give the same number as before; without the master volume it
    // would be 0.25.
    EXPECT_FLOAT_EQ( SourceFloat( voice, AL_GAIN ), 0.125f );
}

TEST_F( ALAudioDeviceTest, AShortSoundPlaysToTheEndAndItsVoiceComesFree )
{
    auto sound = m_device->GetSound( WriteWav( "short.wav", 1102 ).c_str(), false, false ); // 50 ms
    ASSERT_TRUE( sound );
    Voice_c* voice = m_device->PlaySound( sound.Get(), false, 1.0f, 0.0f, 1.0f, 1.0f );
    ASSERT_NE( voice, nullptr );
    Flush();
    EXPECT_EQ( voice->GetStatus(), kel::kVoicePlaying );
    EXPECT_EQ( SourceInt( voice, AL_LOOPING ), AL_FALSE );
    EXPECT_TRUE( PassUntil( voice, kel::kVoiceAvailable ) );
    EXPECT_TRUE( voice->HasFinished() );
    EXPECT_FALSE( voice->GetSound() );
    // The finished voice has let go of its buffer. OpenAL refuses to delete a buffer that is still
    // attached to a source.
    EXPECT_EQ( SourceInt( voice, AL_BUFFER ), 0 );
}

TEST_F( ALAudioDeviceTest, ALoopingSoundPlaysUntilStopped )
{
    auto sound = m_device->GetSound( WriteWav( "loop.wav", 441 ).c_str(), false, true ); // 20 ms
    ASSERT_TRUE( sound );
    Voice_c* voice = m_device->PlaySound( sound.Get(), false, 1.0f, 0.0f, 1.0f, 1.0f );
    ASSERT_NE( voice, nullptr );
    Flush();
    // This uses up the full two seconds, about a hundred rounds of the sound, and the status must
    // not turn to finished in that time.
    EXPECT_FALSE( PassUntil( voice, kel::kVoiceFinished ) ) << "past its end many times over";
    voice->Stop();
    Pass();
    EXPECT_EQ( voice->GetStatus(), kel::kVoiceFinished ); // stopped, then reset in the same pass
    Pass();
    EXPECT_EQ( voice->GetStatus(), kel::kVoiceAvailable );
}

TEST_F( ALAudioDeviceTest, VoicesSendThroughTheFirstReverbBusOfTheirId )
{
    kel::ReverbDesc_c desc;
    desc.room = -1000.0f;
    auto first = m_device->CreateReverbBus( 3, desc );
    // A second bus under the same id must not replace the first, neither in FindBus nor for a
    // voice that asks for id 3.
    auto second = m_device->CreateReverbBus( 3, desc );
    ASSERT_TRUE( first && second );
    const auto* bus = static_cast<kel::ALReverbBus_c*>( first.Get() );
    ASSERT_TRUE( m_device->GetExtProvider()->IsEfxSupported() );
    EXPECT_NE( bus->GetSlot(), 0u );
    EXPECT_NE( bus->GetEffect(), 0u );
    float gain = 0.0f;
    m_device->GetExtProvider()->alGetEffectf( bus->GetEffect(), AL_REVERB_GAIN, &gain );
    // A room level of -1000 on a scale from -10000 to 0 gives ( -1000 + 10000 ) / 10000 = 0.9.
    EXPECT_FLOAT_EQ( gain, 0.9f );
    EXPECT_EQ( m_device->FindBus( 3 ), first.Get() );

    auto sound = m_device->GetSound( WriteWav( "wet.wav", 2205 ).c_str(), false, true );
    ASSERT_TRUE( sound );
    Voice_c* voice = m_device->PlaySound( sound.Get(), true, 1.0f, 0.0f, 1.0f, 1.0f );
    ASSERT_NE( voice, nullptr );
    // The bus is chosen while the voice is still held back, so it is in place when the sound
    // starts.
    voice->SetBusById( 3 );
    voice->Start();
    Flush();
    EXPECT_EQ( voice->GetStatus(), kel::kVoicePlaying );
    EXPECT_EQ( voice->GetBus(), first.Get() );
    voice->SetBusById( 9 ); // no such bus: the voice keeps its own
    voice->Stop();
    Pass();
    EXPECT_EQ( voice->GetBus(), nullptr ); // the reset left the bus
    EXPECT_TRUE( kel::ALCall( [] {} ) );
}

TEST_F( ALAudioDeviceTest, AuxiliaryPacketsWaitWhileAllFourBuffersAreQueued )
{
    Voice_c* voice = m_device->CreateAuxillaryVoice( 0, 0, 0 );
    ASSERT_NE( voice, nullptr );
    const std::vector<int16_t> second( 11025, 0x1000 ); // one second at 11025 Hz
    // Six packets of one second each: four go into the source's queue and two stay with the voice.
    for ( int i = 0; i < 6; ++i )
        voice->SubmitBuffer( second.data(), int( second.size() * 2 ) );
    Flush();
    const auto* auxiliary = static_cast<kel::ALVoice_c*>( voice );
    EXPECT_EQ( SourceInt( voice, AL_BUFFERS_QUEUED ), 4 );
    EXPECT_EQ( SourceInt( voice, AL_SOURCE_STATE ), AL_PLAYING );
    EXPECT_EQ( auxiliary->GetPacketCount(), 2u );
    Pass();
    // The first packet lasts a second and this pass follows at once, so no buffer has come free
    // and the count must not move.
    EXPECT_EQ( auxiliary->GetPacketCount(), 2u );
}

TEST_F( ALAudioDeviceTest, AStreamQueuesTwoBuffersBeforeItStartsAndRefillsThemUntilItEnds )
{
    const std::string ogg = MakeOgg( 2, 22050, 22050 ); // one second: two and a half buffers
    kel::Stream_c* stream = m_files->OpenForWrite( "memory:BGM_Test.ogg", false, kel::kShareExclusive );
    ASSERT_NE( stream, nullptr );
    ASSERT_EQ( stream->Write( ogg.data(), int( ogg.size() ) ), int( ogg.size() ) );
    delete stream;
    auto sound = m_device->GetSound( "memory:BGM_Test.ogg", true, false );
    ASSERT_TRUE( sound && sound->IsStreaming() );
    // The sound is deferred, so its buffers fill before it starts. Pitch 2 plays the one second in
    // half a second, well inside the three-second limit below.
    Voice_c* voice = m_device->PlaySound( sound.Get(), true, 1.0f, 0.0f, 2.0f, 1.0f );
    ASSERT_NE( voice, nullptr );
    Flush();
    EXPECT_EQ( SourceInt( voice, AL_BUFFERS_QUEUED ), 2 );
    EXPECT_NE( SourceInt( voice, AL_SOURCE_STATE ), AL_PLAYING );
    // The count is in bytes, and both full buffers have been read before playback.
    EXPECT_EQ( voice->GetStreamReadCount(), 2 * sound->GetStreamingBufferSize() );

    voice->Start();
    Pass();
    EXPECT_EQ( voice->GetStatus(), kel::kVoicePlaying );
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 3 );
    // The highest count is kept because the loop runs on until the voice is free again, when its
    // own count need not be the final one.
    int mostReads = 0;
    while ( voice->GetStatus() != kel::kVoiceAvailable && std::chrono::steady_clock::now() < end )
    {
        Pass();
        mostReads = std::max( mostReads, voice->GetStreamReadCount() );
        kel::Platform_c::SleepThread( 2000 );
    }
    // The third read gets only half a buffer. It meets the end and adds one to the count instead
    // of a number of bytes.
    EXPECT_EQ( mostReads, 2 * sound->GetStreamingBufferSize() + 1 ) << "two buffers, then the read that met the end";
    EXPECT_EQ( voice->GetStatus(), kel::kVoiceAvailable );
    EXPECT_EQ( SourceInt( voice, AL_BUFFERS_QUEUED ), 0 );
}

// OpenAL reads its backend list once per process, so this runs in a fresh one.
TEST( ALAudioDeviceWithoutOpenAL, CreateGivesNullAndLeavesNoDevice )
{
    // In this style the child process starts the test program anew instead of just forking, so
    // OpenAL has not read its settings yet.
    GTEST_FLAG_SET( death_test_style, "threadsafe" );
    EXPECT_EXIT(
        {
            setenv( "ALSOFT_DRIVERS", "no-such-backend", 1 );
            const bool none = kel::AudioDevice_c::Create() == nullptr && kel::AudioDevice_c::Get() == nullptr;
            std::exit( none ? 0 : 1 );
        },
        ::testing::ExitedWithCode( 0 ), "" );
}

// OpenAL sounds on OpenAL Soft's null backend (ALSOFT_DRIVERS=null for this executable).

#include "audio/openal/ALSound.h"

#include "audio/SoundFiles.h"
#include "audio/openal/ALLock.h"
#include "core/file/FileSystem.h"
#include "core/file/FileSystemFiles.h"
#include "core/resource/ResourceSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace kel;

namespace
{
// Sets up what a sound needs to load: a current OpenAL context, a resource class registered for
// sounds, and a mono WAV, a stereo WAV and an Ogg track on the RAM disk. The tests then load these
// files directly or through Acquire and read the buffers back from OpenAL.
class ALSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver choice that is already in the environment.
        setenv( "ALSOFT_DRIVERS", "null", 0 );
        m_device = alcOpenDevice( nullptr );
        ASSERT_NE( m_device, nullptr ) << "no OpenAL device";
        m_context = alcCreateContext( m_device, nullptr );
        ASSERT_NE( m_context, nullptr );
        alcMakeContextCurrent( m_context );
        // The class id is static and outlives the test, while the resource system is new for each
        // one. It is therefore registered again here and set back to -1 in TearDown.
        ALSound_c::SetClassId( m_resources->RegisterResourceClass( ALSound_c::kClassName ) );
        FileSystem_c* files = FileSystem_c::Create();
        ASSERT_TRUE( files->CreateDirectoryTree( "memory:dataplat" ) );
        WavHeader_s stereo;
        stereo.channels = 2;
        stereo.sampleRate = 44100;
        ASSERT_TRUE(
            WriteFile( *files, "memory:dataplat/mono.wav", MakeWav( WavHeader_s(), RampBytes( 800 ) ) ) );
        ASSERT_TRUE( WriteFile( *files, "memory:dataplat/stereo.wav", MakeWav( stereo, RampBytes( 800 ) ) ) );
        ASSERT_TRUE( WriteFile( *files, "memory:dataplat/BGM.ogg", MakeOgg( 2, 22050, 40000 ) ) );
    }

    void TearDown() override
    {
        // Resources go while the context is still current, because sounds that remain can delete
        // their OpenAL buffers only then.
        m_resources->Shutdown();
        m_resources.reset();
        ALSound_c::SetClassId( -1 );
        alcMakeContextCurrent( nullptr );
        // SetUp may have stopped at one of its assertions, so either handle can still be null.
        if ( m_context )
            alcDestroyContext( m_context );
        if ( m_device )
            alcCloseDevice( m_device );
    }

    static ALint BufferValue( u32 buffer, ALenum what )
    {
        ALScopedLock_c lock;
        // None of the values the tests expect is -1, so a failed read shows up as a mismatch.
        ALint value = -1;
        alGetBufferi( buffer, what, &value );
        return value;
    }

    // Created with the fixture object, so it exists before SetUp registers the sound class.
    std::unique_ptr<ResourceSystem_c> m_resources{ ResourceSystem_c::Create() };
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
};
} // namespace

TEST_F( ALSoundTest, UploadsAWholeSoundIntoOneBuffer )
{
    struct Case_s
    {
        const char* name;
        ALint channels;
        ALint frequency;
    };
    for ( const Case_s& c : { Case_s{ "memory:dataplat/mono.wav", 1, 22050 },
                              Case_s{ "memory:dataplat/stereo.wav", 2, 44100 } } )
    {
        // Made directly rather than through Acquire, so no sound shared under the same name can
        // stand in for it.
        IntrusivePtr_c<ALSound_c> sound( new ALSound_c );
        ASSERT_TRUE( sound->Load( c.name ) ) << c.name;
        const u32 buffer = sound->GetBuffer( 0 );
        ASSERT_NE( buffer, 0u );
        // 0 is never the name of a real buffer. A whole sound fills the first one and leaves the
        // second unused.
        EXPECT_EQ( sound->GetBuffer( 1 ), 0u );
        EXPECT_EQ( BufferValue( buffer, AL_CHANNELS ), c.channels );
        EXPECT_EQ( BufferValue( buffer, AL_BITS ), 16 );
        EXPECT_EQ( BufferValue( buffer, AL_FREQUENCY ), c.frequency );
        // 800 bytes of sample data, 400 mono frames or 200 stereo ones; the WAV header is not
        // uploaded.
        EXPECT_EQ( BufferValue( buffer, AL_SIZE ), 800 );
        sound->ReleaseResources();
        EXPECT_EQ( sound->GetBuffer( 0 ), 0u );
        // Asks OpenAL itself, so it proves that the buffer was deleted and not just forgotten by
        // the sound.
        EXPECT_FALSE( alIsBuffer( buffer ) );
    }
}

TEST_F( ALSoundTest, AcquireSharesWholeSoundsAndFailsCleanly )
{
    IntrusivePtr_c<Sound_c> first = ALSound_c::Acquire( "memory:dataplat/mono.wav", false, true );
    ASSERT_TRUE( first );
    EXPECT_TRUE( first->IsLooping() );
    // Acquire finds the sound that is already loaded and returns the same object, but still
    // applies the new looping flag to it, which changes it for the first holder too.
    IntrusivePtr_c<Sound_c> second = ALSound_c::Acquire( "memory:dataplat/mono.wav", false, false );
    EXPECT_EQ( second.Get(), first.Get() );
    EXPECT_FALSE( first->IsLooping() ); // looping belongs to the shared sound
    // A missing file gives a null pointer, whether it was asked for whole or streamed.
    EXPECT_FALSE( ALSound_c::Acquire( "memory:dataplat/none.wav", false, false ) );
    EXPECT_FALSE( ALSound_c::Acquire( "memory:dataplat/none.ogg", true, false ) );
    EXPECT_FALSE( ALSound_c::Acquire( "memory:dataplat/mono.wav", true, false ) ); // WAV does not stream
}

// A track loaded again while it plays gets its own decoder and buffers: reading one does not
// move the other.
TEST_F( ALSoundTest, EachStreamedLoadDecodesOnItsOwn )
{
    IntrusivePtr_c<Sound_c> first = ALSound_c::Acquire( "memory:dataplat/BGM.ogg", true, false );
    IntrusivePtr_c<Sound_c> second = ALSound_c::Acquire( "memory:dataplat/BGM.ogg", true, true );
    ASSERT_TRUE( first && second );
    ASSERT_NE( first.Get(), second.Get() );
    // The second load asked for looping. As streamed sounds are separate objects, the first keeps
    // its own setting.
    EXPECT_FALSE( first->IsLooping() );
    const auto* firstAL = static_cast<ALSound_c*>( first.Get() );
    const auto* secondAL = static_cast<ALSound_c*>( second.Get() );
    // Each buffer of the first sound must exist and differ from both buffers of the second.
    for ( int i = 0; i < ALSound_c::kBufferCount; ++i )
    {
        EXPECT_NE( firstAL->GetBuffer( i ), 0u );
        EXPECT_NE( firstAL->GetBuffer( i ), secondAL->GetBuffer( 0 ) );
        EXPECT_NE( firstAL->GetBuffer( i ), secondAL->GetBuffer( 1 ) );
    }
    const int size = first->GetStreamingBufferSize();
    ASSERT_EQ( first->UpdateStreamBufferData( size, 0, 0 ), size );
    ASSERT_EQ( first->UpdateStreamBufferData( size, 1, 1 ), size );
    // The first sound is already two buffers into the track here, yet the second one begins with
    // the opening samples.
    ASSERT_EQ( second->UpdateStreamBufferData( size, 0, 0 ), size );
    EXPECT_EQ( AsSamples( second->GetStreamingBuffers( 0 ), size ),
               AsSamples( first->GetStreamingBuffers( 0 ), size ) );
    // Copied before the second sound reads on, so the comparison is with what the first had
    // decoded by then.
    const std::vector<int16_t> secondPart = AsSamples( first->GetStreamingBuffers( 1 ), size );
    ASSERT_EQ( second->UpdateStreamBufferData( size, 1, 1 ), size );
    EXPECT_EQ( AsSamples( second->GetStreamingBuffers( 1 ), size ), secondPart );
}

// The OpenAL device with its audio thread on OpenAL Soft's null backend, while the game thread
// makes OpenAL calls of its own.

#include "audio/Reverb.h"
#include "audio/Sound.h"
#include "audio/Voice.h"
#include "audio/openal/ALAudioDevice.h"
#include "audio/openal/ALLock.h"
#include "audio/openal/ALSound.h"
#include "core/common/Platform.h"
#include "core/file/FileSystem.h"
#include "core/resource/ResourceSystem.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// OpenAL keeps one error state per context, which the threads using that context share, so an
// error raised here could be picked up by a check on the audio thread. The test raises one error
// in each of 200 frames and then expects all the looping voices to be playing still.
TEST( ALThreadTest, GameThreadOpenALErrorsNeverReachTheAudioThreadsChecks )
{
    // Set before the device is created, since OpenAL Soft chooses its backend while it starts up.
    setenv( "ALSOFT_DRIVERS", "null", 1 );
    kel::FileSystem_c* files = kel::FileSystem_c::Create();
    kel::ResourceSystem_c* resources = kel::ResourceSystem_c::Create();
    // One second of 16-bit mono at 22050 Hz, played looping.
    std::string wav;
    // Writes the tag, then the low bytes of the value with the lowest first, as RIFF wants. An
    // empty tag adds the number alone: 22050 is 0x5622 and gives 22 56 00 00.
    const auto append = [&wav]( const char* tag, uint32_t value, int bytes ) {
        wav += tag;
        for ( int i = 0; i < bytes; ++i )
            wav += char( value >> ( 8 * i ) & 0xff );
    };
    // The RIFF size leaves out its own 8-byte chunk header: 36 further header bytes and 44100 of
    // samples.
    append( "RIFF", 36 + 44100, 4 );
    append( "WAVEfmt ", 16, 4 );
    append( "", 1, 2 );
    append( "", 1, 2 );
    append( "", 22050, 4 );
    append( "", 44100, 4 );
    append( "", 2, 2 );
    append( "", 16, 2 );
    append( "data", 44100, 4 );
    wav += std::string( 44100, '\x10' );
    kel::Stream_c* stream = files->OpenForWrite( "memory:thread.wav", false, kel::kShareExclusive );
    ASSERT_NE( stream, nullptr );
    stream->Write( wav.data(), int( wav.size() ) );
    // Ends the exclusive write before the device opens the file.
    delete stream;

    kel::AudioDevice_c* device = kel::AudioDevice_c::Create();
    ASSERT_NE( device, nullptr );
    auto sound = device->GetSound( "memory:thread.wav", false, true );
    ASSERT_TRUE( sound );
    device->CreateReverbBus( 1, kel::ReverbDesc_c() );
    std::vector<kel::Voice_c*> voices;
    for ( int frame = 0; frame < 200; ++frame )
    {
        // One voice starts per frame, so starts and failing calls overlap.
        if ( frame < kel::AudioDevice_c::kVoiceCount )
        {
            kel::Voice_c* voice = device->PlaySound( sound.Get(), true, 1.0f, 0.0f, 1.0f, 1.0f );
            ASSERT_NE( voice, nullptr );
            voice->SetBusById( 1 );
            voice->Start();
            voices.push_back( voice );
        }
        // A failing call of the game thread, made the way every OpenAL call is made.
        EXPECT_FALSE( kel::ALCall( [] { alSourcePlay( 0xdeadbeef ); } ) );
        device->Set3DListener( { float( frame ), 0, 700 }, {}, { 0, 0, 1 }, { 0, 1, 0 } );
        device->Update( 0.0f );
        kel::Platform_c::SleepThread( 1000 );
    }
    for ( int pass = 0; pass < 100; ++pass )
    {
        device->Update( 0.0f );
        kel::Platform_c::SleepThread( 1000 );
    }
    for ( kel::Voice_c* voice : voices )
        EXPECT_EQ( voice->GetStatus(), kel::kVoicePlaying ) << "voice " << voice->GetIndex();
    sound = nullptr;
    resources->Shutdown();
    device->Shutdown();
    delete device;
    delete resources;
    kel::ALSound_c::SetClassId( -1 );
}

#pragma once
// An OpenAL audio device on OpenAL Soft's null backend with no audio thread: each Pass hands
// the written commands over and runs one audio pass on the test's thread. Sounds are WAV
// files on the RAM disk.

#include "audio/Voice.h"
#include "audio/openal/ALAudioDevice.h"
#include "audio/openal/ALLock.h"
#include "audio/openal/ALSound.h"
#include "audio/openal/ALVoice.h"
#include "core/file/FileSystem.h"
#include "core/resource/ResourceSystem.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

class PassedALAudioDevice_c : public kel::ALAudioDevice_c
{
public:
    PassedALAudioDevice_c() { m_startsThread = false; }
};

class ALDeviceFixture : public ::testing::Test
{
protected:
    using Vector3_t = kel::AudioDevice_c::Vector3_t;

    void SetUp() override
    {
        setenv( "ALSOFT_DRIVERS", "null", 1 );
        m_files = kel::FileSystem_c::Create();
        m_resources = kel::ResourceSystem_c::Create();
        m_device = new PassedALAudioDevice_c();
        ASSERT_TRUE( m_device->Initialise() );
    }
    void TearDown() override
    {
        m_resources->Shutdown();
        m_device->Shutdown();
        delete m_device;
        delete m_resources;
        kel::ALSound_c::SetClassId( -1 );
    }

    // Hands over what was written and runs one audio pass.
    void Pass()
    {
        m_device->Update( 0.0f );
        m_device->SystemUpdate();
    }
    // Enough passes for commands written now to have run, also before the first hand-over.
    void Flush()
    {
        Pass();
        Pass();
    }

    // A 16-bit mono WAV of frames samples of a square wave at 22050 Hz, on the RAM disk.
    std::string WriteWav( const char* name, int frames )
    {
        std::string bytes = "RIFF";
        const auto little = [&bytes]( uint32_t value, int count ) {
            for ( int i = 0; i < count; ++i )
                bytes += char( value >> ( 8 * i ) & 0xff );
        };
        little( 36 + frames * 2, 4 );
        bytes += "WAVEfmt ";
        little( 16, 4 );
        little( 1, 2 );
        little( 1, 2 );
        little( 22050, 4 );
        little( 44100, 4 );
        little( 2, 2 );
        little( 16, 2 );
        bytes += "data";
        little( frames * 2, 4 );
        for ( int i = 0; i < frames; ++i )
            little( ( i / 25 ) % 2 != 0 ? 0x2000 : 0xe000, 2 );
        const std::string path = std::string( "memory:" ) + name;
        kel::Stream_c* stream = m_files->OpenForWrite( path.c_str(), false, kel::kShareExclusive );
        EXPECT_NE( stream, nullptr ) << path;
        if ( stream != nullptr )
        {
            EXPECT_EQ( stream->Write( bytes.data(), int( bytes.size() ) ), int( bytes.size() ) );
            stream->Close();
            delete stream;
        }
        return path;
    }

    static ALuint Source( kel::Voice_c* voice ) { return static_cast<kel::ALVoice_c*>( voice )->GetSource(); }
    static float SourceFloat( kel::Voice_c* voice, ALenum what )
    {
        kel::ALScopedLock_c lock;
        float value = -1.0f;
        alGetSourcef( Source( voice ), what, &value );
        return value;
    }
    static ALint SourceInt( kel::Voice_c* voice, ALenum what )
    {
        kel::ALScopedLock_c lock;
        ALint value = -1;
        alGetSourcei( Source( voice ), what, &value );
        return value;
    }
    static Vector3_t SourceVector( kel::Voice_c* voice, ALenum what )
    {
        kel::ALScopedLock_c lock;
        Vector3_t value;
        alGetSource3f( Source( voice ), what, &value.x, &value.y, &value.z );
        return value;
    }

    kel::FileSystem_c* m_files = nullptr;
    kel::ResourceSystem_c* m_resources = nullptr;
    PassedALAudioDevice_c* m_device = nullptr;
};

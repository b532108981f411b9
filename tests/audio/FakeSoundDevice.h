#pragma once
// An audio device for script sound player tests: the fake backend's voices, sounds that record
// how they were asked for, and no audio thread: Pass hands the queued commands over and runs
// one audio pass on the calling thread.

#include "audio/FakeAudio.h"

#include <string>
#include <vector>

class FakeSoundDevice : public kel::AudioDevice_c
{
public:
    struct Load_s
    {
        std::string path;
        bool streamed;
        bool looping;
    };

    FakeSoundDevice()
    {
        for ( int i = 0; i < kVoiceCount; ++i )
            m_voices[i] = new kel::FakeVoice_c( i );
        m_startsThread = false;
        Initialise();
        SystemUpdate(); // the first pass finishes the empty buffer, so the first Pass hands over
    }

    kel::IntrusivePtr_c<kel::Sound_c> GetSound( const char* name, bool streamed, bool looping ) override
    {
        loads.push_back( { name, streamed, looping } );
        if ( failLoads )
            return nullptr;
        return kel::IntrusivePtr_c<kel::Sound_c>( new kel::FakeSound_c( streamed ) );
    }
    kel::IntrusivePtr_c<kel::Reverb_c> CreateReverb( const kel::ReverbDesc_c& ) override { return {}; }
    kel::IntrusivePtr_c<kel::ReverbBus_c> CreateReverbBus( int, const kel::ReverbDesc_c& ) override
    {
        return {};
    }

    // Hands the queued commands over and runs one audio pass.
    void Pass()
    {
        Update( 0.0f );
        SystemUpdate();
    }
    kel::FakeVoice_c& voice( int index ) const
    {
        return *static_cast<kel::FakeVoice_c*>( GetVoice( index ) );
    }

    std::vector<Load_s> loads;
    bool failLoads = false;
};

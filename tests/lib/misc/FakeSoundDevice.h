#pragma once
// An audio device for script sound player tests: 64 voices that play by setting their status,
// sounds that are never decoded, and no audio thread: Pass hands the queued commands over and
// runs one audio pass on the calling thread.

#include "Audio/AudioDevice.h"
#include "Audio/Reverb.h"
#include "Audio/Sound.h"
#include "Audio/Voice.h"

#include <string>
#include <vector>

class FakeSound : public kel::Sound_c
{
public:
    explicit FakeSound( bool streamed ) : m_streamed( streamed ) {}
    kel::s32 GetId() const override { return 0; }
    bool IsStreaming() const override { return m_streamed; }

private:
    bool m_streamed;
};

class FakeVoice : public kel::Voice_c
{
public:
    using kel::Voice_c::Voice_c;

    void CmdStart() override { SetStatus( kel::kVoicePlaying ); }
    void CmdKeyOff() override {}
    void CmdStop() override { SetStatus( kel::kVoiceStopped ); }
    void CmdPause() override
    {
        if ( GetStatus() == kel::kVoicePlaying )
            SetStatus( kel::kVoicePaused );
    }
    void CmdResume() override { SetStatus( kel::kVoicePlaying ); }
    void CmdBind( kel::Sound_c* sound, bool deferStart, float volume, float pan, float speed,
                  float auxiliaryVolume ) override
    {
        SetSound( sound );
        m_targetVolume = volume;
        m_fadeStartVolume = volume;
        m_fadeEndTime = 0;
        CmdSetVolume( volume );
        CmdSetPan( pan );
        CmdSetSpeed( speed );
        CmdSetAuxillaryVolume( auxiliaryVolume );
        if ( !deferStart )
            CmdStart();
    }
    void CmdBindAuxillary( int, int, int ) override {}
    void CmdSubmitBuffer( const void*, int ) override {}
    void CmdSetFilterEnabled( int, bool ) override {}
    void CmdSetBusById( int busId ) override
    {
        busIds.push_back( busId );
        kel::Voice_c::CmdSetBusById( busId );
    }
    bool IsHardwareVoiceActive() override { return !playedToEnd; }
    void UpdatePosition() override {}

    bool playedToEnd = false; // set by a test: the sound has ended
    std::vector<int> busIds;  // every SetBusById executed
};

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
            m_voices[i] = new FakeVoice( i );
        m_startsThread = false;
        Initialise();
        SystemUpdate(); // the first pass finishes the empty buffer, so the first Pass hands over
    }

    kel::IntrusivePtr_c<kel::Sound_c> GetSound( const char* name, bool streamed, bool looping ) override
    {
        loads.push_back( { name, streamed, looping } );
        if ( failLoads )
            return nullptr;
        return kel::IntrusivePtr_c<kel::Sound_c>( new FakeSound( streamed ) );
    }
    kel::IntrusivePtr_c<kel::Reverb_c> CreateReverb( const kel::ReverbDesc_c& ) override { return nullptr; }
    kel::IntrusivePtr_c<kel::ReverbBus_c> CreateReverbBus( int, const kel::ReverbDesc_c& ) override
    {
        return nullptr;
    }

    // Hands the queued commands over and runs one audio pass.
    void Pass()
    {
        Update( 0.0f );
        SystemUpdate();
    }
    FakeVoice& voice( int index ) const { return *static_cast<FakeVoice*>( GetVoice( index ) ); }

    std::vector<Load_s> loads;
    bool failLoads = false;
};

/*
 * Replaces the backend under AudioDevice_c, leaving the queue and the passes to the base class. A
 * test queues commands through the device or a voice, Update hands them over, and SystemUpdate
 * runs them as Cmd calls, which log themselves and move the voice's status. The test plays the
 * hardware's part by clearing m_hardwareActive or raising m_playedBuffers, which a later pass
 * picks up. As passes may run on the device's own thread, those members are atomic and the log is
 * locked.
 */
#pragma once
// A fake audio backend: voices that record their backend commands and play a sound until the
// test says it ended, a device that makes 64 of them (with or without its thread) and a sound
// that is streamed or whole at will.

#include "audio/AudioDevice.h"
#include "audio/Reverb.h"
#include "audio/Sound.h"
#include "audio/Voice.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace kel
{

class FakeSound_c : public Sound_c
{
public:
    explicit FakeSound_c( bool streaming = false ) : m_streaming( streaming ) {}

    s32 GetId() const override { return 0; }
    bool IsStreaming() const override { return m_streaming; }
    int GetStreamingBufferSize() const override { return m_streaming ? 16 : 0; }
    // Full buffers until the stream has given streamBytes.
    int UpdateStreamBufferData( int size, int position, [[maybe_unused]] int index ) override
    {
        // Whole buffers or nothing: with 16-byte buffers and 64 bytes, positions 0, 16, 32 and 48
        // give 16 and position 64 gives 0. The data itself is not written.
        return position + size <= m_streamBytes ? size : 0;
    }

    int m_streamBytes = 64;

private:
    bool m_streaming;
};

class FakeVoice_c : public Voice_c
{
public:
    explicit FakeVoice_c( int index ) : Voice_c( index ) {}

    void CmdStart() override { Log( "Start" ), SetStatus( kVoicePlaying ); }
    void CmdKeyOff() override { Log( "KeyOff" ); }
    void CmdStop() override
    {
        Log( "Stop" );
        SetStatus( kVoiceStopped );
        // Letting go of the sound takes the voice out of the device's instance count for it.
        SetSound( nullptr );
    }
    void CmdPause() override { Log( "Pause" ), SetStatus( kVoicePaused ); }
    void CmdResume() override { Log( "Resume" ), SetStatus( kVoicePlaying ); }
    void CmdBind( Sound_c* sound, bool deferStart, float volume, float pan, float speed,
                  float auxiliaryVolume ) override
    {
        Log( "Bind" );
        SetSound( sound );
        // Binding null clears the sound and stops here, without settings, start or active
        // hardware.
        if ( !sound )
            return;
        ExecuteSetVolume( volume );
        CmdSetAuxillaryVolume( auxiliaryVolume );
        CmdSetSpeed( speed );
        CmdSetPan( pan );
        // Set before the start, and for a deferred start too, so that a later pass does not take
        // the new sound for one that has ended.
        m_hardwareActive = true;
        if ( !deferStart )
            CmdStart();
    }
    void CmdBindAuxillary( int format, int a, int b ) override
    {
        Log( "BindAuxillary " + std::to_string( format ) + " " + std::to_string( a ) + " " + std::to_string( b ) );
    }
    void CmdSubmitBuffer( const void* data, int size ) override
    {
        // The data is logged as text of the given size, so it needs no terminating zero.
        Log( "SubmitBuffer " + std::string( static_cast<const char*>( data ), size_t( size ) ) );
    }
    void CmdSetFilterEnabled( int index, bool enabled ) override
    {
        Log( "FilterEnabled " + std::to_string( index ) + " " + std::to_string( enabled ) );
    }
    bool IsHardwareVoiceActive() override { return m_hardwareActive; }
    void UpdatePosition() override {}
    bool StreamNeedsUpdate() override
    {
        // exchange reads and clears in one step, so a buffer the test adds meanwhile is neither
        // lost nor counted twice.
        m_pendingStreamBuffers += m_playedBuffers.exchange( 0 );
        return Voice_c::StreamNeedsUpdate();
    }

    // The backend commands executed so far, oldest first.
    std::vector<std::string> TakeLog()
    {
        std::lock_guard<std::mutex> lock( m_logLock );
        std::vector<std::string> log;
        // The swap empties the log, so the next call returns just what was logged since.
        log.swap( m_log );
        return log;
    }

    std::atomic<bool> m_hardwareActive = false; // false: a whole sound has played to its end
    std::atomic<int> m_playedBuffers = 0;       // stream buffers the next pass finds played

private:
    void Log( const std::string& entry )
    {
        std::lock_guard<std::mutex> lock( m_logLock );
        m_log.push_back( entry );
    }

    std::mutex m_logLock;
    std::vector<std::string> m_log;
};

class FakeBus_c : public Bus_c
{
public:
    explicit FakeBus_c( int busId ) : Bus_c( busId ) {}
    int GetType() const override { return 1; }
    void SetBus( Voice_c* ) override { ++m_joined; }
    void ClearBus( Voice_c* ) override { ++m_left; }

    int m_joined = 0;
    int m_left = 0;
};

class FakeAudioDevice_c : public AudioDevice_c
{
public:
    // Without a thread, passes run only through SystemUpdate.
    static FakeAudioDevice_c* Create( bool threaded )
    {
        FakeAudioDevice_c* device = new FakeAudioDevice_c;
        device->m_startsThread = threaded;
        for ( int i = 0; i < kVoiceCount; ++i )
            device->m_voices[i] = new FakeVoice_c( i );
        // The voices have to be in place first, because Initialise may start the thread that runs
        // passes over them.
        device->Initialise();
        device->m_auxiliaryVoice = new FakeVoice_c( kAuxiliaryVoiceIndex );
        return device;
    }
    ~FakeAudioDevice_c() override
    {
        // Runs while this class's SystemUpdate and m_passes still exist, and before the auxiliary
        // voice is deleted.
        Shutdown();
        delete m_auxiliaryVoice.load();
    }

    IntrusivePtr_c<Sound_c> GetSound( const char*, bool streamed, bool ) override
    {
        return IntrusivePtr_c<Sound_c>( new FakeSound_c( streamed ) );
    }
    IntrusivePtr_c<Reverb_c> CreateReverb( const ReverbDesc_c& ) override { return {}; }
    IntrusivePtr_c<ReverbBus_c> CreateReverbBus( int, const ReverbDesc_c& ) override { return {}; }
    bool SystemUpdate() override
    {
        // Relaxed is enough for a bare count; no other data is published through it.
        m_passes.fetch_add( 1, std::memory_order_relaxed );
        return AudioDevice_c::SystemUpdate();
    }

    // The cast holds because Create fills the slots with FakeVoice_c objects.
    FakeVoice_c* Fake( int index ) const { return static_cast<FakeVoice_c*>( GetVoice( index ) ); }
    FakeVoice_c* Auxiliary() const { return static_cast<FakeVoice_c*>( m_auxiliaryVoice.load() ); }
    // One frame: the hand-over, then one audio pass.
    void Frame()
    {
        Update( 0.0f );
        SystemUpdate();
    }

    std::atomic<int> m_passes = 0;

private:
    FakeAudioDevice_c() = default;
};

} // namespace kel

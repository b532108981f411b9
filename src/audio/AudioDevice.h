#pragma once
// The engine's audio system: 64 voices and one auxiliary voice, the 3D listener, the distance
// settings, three system volumes, the reverb buses and a debug overlay. Voice work runs on the
// audio thread "AudioUpdateThread", which executes one command buffer while the game thread
// fills the other; the per-frame Update hands the filled buffer over when the audio thread has
// finished its last one, never waiting. The backend (OpenAL) implements the factories and the
// voices; Create makes it.
//
// One recursive lock, the backend lock, serialises every backend call: the audio thread holds
// it for each command and each voice update, and game-thread code takes it (LockBackend)
// around its own backend calls, the settings and the bus list.

#include "core/common/Platform.h"
#include "core/common/Types.h"
#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "core/engine/EngineSystem.h"
#include "core/maths/Vector3.h"
#include "core/threading/ManualResetEvent.h"

#include <atomic>
#include <mutex>

namespace kel
{

class AudioCommandBuffer_c;
class Bus_c;
class ConfigVariable_c;
class Font_c;
class Reverb_c;
class ReverbBus_c;
class ReverbDesc_c;
class Sound_c;
class String_c;
class Voice_c;

enum FallOff_e : int
{
    kFallOffLinear = 1,
    kFallOffExponent = 2,
};

class AudioDevice_c : public TEngineSystem_c<AudioDevice_c>
{
public:
    typedef sce::Vectormath::Scalar::Aos::Vector3 Vector3_t;
    typedef std::unique_lock<std::recursive_mutex> BackendLock_t;

    static constexpr int kVoiceCount = 64;
    static constexpr int kAuxiliaryVoiceIndex = kVoiceCount; // the auxiliary voice's command operand
    static constexpr u32 kThreadStackSize = 0x80000;         // bytes: room for Vorbis decoding
    static constexpr TimeoutMS_t kPassWaitMs = 2;            // idle wait for a hand-over per pass
    static constexpr const char* kThreadName = "AudioUpdateThread";
    static constexpr const char* kFontName = "Fonts/Courier New_10.fnt";

    // Makes the OpenAL device and initialises it; null (and no singleton) when it fails.
    static AudioDevice_c* Create();

    // Hands the write buffer to the audio thread when it has finished the previous one, after
    // running the finished callbacks of the voices waiting for them (game thread).
    void Update( float seconds ) override;
    // Stops and joins the audio thread, executes what is still queued (so carried references
    // are dropped), deletes the buffers and voices and releases the buses and the font.
    void Shutdown() override;
    ~AudioDevice_c() override;

    virtual IntrusivePtr_c<Sound_c> GetSound( const char* name, bool streamed, bool looping ) = 0;
    // A free voice with its Bind queued; null for a null sound or when all 64 are busy.
    virtual Voice_c* PlaySound( Sound_c* sound, bool deferStart, float volume, float pan, float speed,
                                float auxiliaryVolume );
    // Queues Stop on every Playing voice of the sound; true.
    virtual bool StopSound( Sound_c* sound );
    virtual Voice_c* CreateAuxillaryVoice( int format, int a, int b );
    virtual void DestroyAuxillaryVoice( Voice_c* voice );
    virtual IntrusivePtr_c<Reverb_c> CreateReverb( const ReverbDesc_c& description ) = 0;
    virtual IntrusivePtr_c<ReverbBus_c> CreateReverbBus( int busId, const ReverbDesc_c& description ) = 0;
    virtual bool IsSoundPlaying( const Sound_c* sound ) const;
    virtual void SetMasterVolume( float volume );
    virtual void SetOneShotVolume( float volume );
    virtual void SetStreamingVolume( float volume );
    virtual void Set3DSettings( float maxDistance, float rollOff, float reference );
    // Stores the listener; right := normalise(up x forward), unchanged when up and forward
    // are parallel.
    virtual void Set3DListener( const Vector3_t& position, const Vector3_t& velocity, const Vector3_t& forward,
                                const Vector3_t& up );
    virtual void SetFallOffMode( FallOff_e mode );
    virtual float GetMasterVolume() const;
    virtual float GetOneShotVolume() const;
    virtual float GetStreamingVolume() const;
    virtual const Vector3_t& GetListenerPosition() const { return m_listenerPosition; }
    virtual const Vector3_t& GetListenerVelocity() const { return m_listenerVelocity; }
    virtual const Vector3_t& GetListenerForward() const { return m_listenerForward; }
    virtual const Vector3_t& GetListenerUp() const { return m_listenerUp; }
    virtual const Vector3_t& GetListenerRight() const { return m_listenerRight; }
    virtual float GetMaxDistance() const;
    virtual float GetRollOff() const;
    virtual float GetReference() const;
    virtual float GetSpeedOfSound() const { return m_speedOfSound; }
    virtual float GetDopplerFactor() const { return m_dopplerFactor; }
    // Voices whose current sound is this one, whatever their status.
    virtual int GetSoundInstanceCount( const Sound_c* sound ) const;
    // The base part, run by the backend after it has made the 64 voices: the "ShowVoices"
    // variable, the debug font, the command buffers, the audio thread and the engine
    // registration.
    virtual bool Initialise();
    // The first Available voice in index order, now Allocated; null when none.
    virtual Voice_c* AllocateVoice( Sound_c* sound );
    // One audio-thread pass: the submitted buffer's commands, then every voice's Update.
    virtual bool SystemUpdate();

    void SetSpeedOfSound( float speed ) { m_speedOfSound = speed; }
    void SetDopplerFactor( float factor ) { m_dopplerFactor = factor; }
    FallOff_e GetFallOffMode() const { return m_fallOffMode.load( std::memory_order_relaxed ); }

    // Draws one line per voice while "ShowVoices" is on (game thread).
    void RenderDebug() const;
    // Voice i's overlay line: "[%.2d] %s - %s" with the status and sound file names, or
    // "[%.2d] %s" for a voice with no sound.
    String_c GetDebugLine( int index ) const;
    static const char* GetStatusName( int status );

    // Appends a bus to the bus list, which holds it until Shutdown.
    void AddBus( Bus_c* bus );
    // The first listed bus with that id, null when none (backend lock held).
    Bus_c* FindBus( int busId ) const;
    BackendLock_t LockBackend() const { return BackendLock_t( m_backendLock ); }

    Voice_c* GetVoice( int index ) const;
    // The voice a command names: 0..63 or the auxiliary voice; null otherwise.
    Voice_c* GetCommandVoice( u32 index ) const;
    AudioCommandBuffer_c* GetWriteBuffer() const { return m_commandBuffers[m_writeIndex]; }
    bool IsRunning() const { return m_running.load( std::memory_order_acquire ); }

protected:
    AudioDevice_c();

    // Executes the submitted buffer, when one was handed over (audio thread).
    void ExecuteCommandBuffer();
    // Runs every command of the buffer, then resets it.
    void ExecuteBuffer( AudioCommandBuffer_c& buffer );

    Voice_c* m_voices[kVoiceCount] = {};  // owned; made by the backend
    // Owned; made by the backend after Initialise, so published to the running thread.
    std::atomic<Voice_c*> m_auxiliaryVoice = nullptr;
    // False keeps Initialise from starting the audio thread: passes then run only when
    // SystemUpdate is called (tests).
    bool m_startsThread = true;

private:
    static void AudioUpdateThread( void* device );
    void ExecuteCommand( u32 opcode, AudioCommandBuffer_c& buffer );

    AudioCommandBuffer_c* m_commandBuffers[2] = {};
    int m_writeIndex = 0;   // the buffer the game thread appends to
    int m_executeIndex = 1; // the buffer the audio thread executes next
    Vector_c<IntrusivePtr_c<Bus_c>> m_buses; // every reverb bus made; backend lock
    ManualResetEvent_c m_executed{ false };  // set by the audio thread when a buffer is done
    ManualResetEvent_c m_submitted{ true };  // set by the game thread when it hands one over
    Platform_c::ThreadHandle_t m_thread = nullptr;
    std::atomic<bool> m_running = false;
    Vector3_t m_listenerPosition;            // listener: backend lock
    Vector3_t m_listenerVelocity;
    Vector3_t m_listenerForward;
    Vector3_t m_listenerUp;
    Vector3_t m_listenerRight;
    std::atomic<FallOff_e> m_fallOffMode = kFallOffLinear;
    std::atomic<float> m_maxDistance = 2000.0f;
    std::atomic<float> m_rollOff = 2.0f;
    std::atomic<float> m_reference = 1.0f;
    float m_speedOfSound = 343.3f;
    float m_dopplerFactor = 1.0f;
    std::atomic<float> m_masterVolume = 1.0f;    // 0..1
    std::atomic<float> m_oneShotVolume = 1.0f;   // 0..1
    std::atomic<float> m_streamingVolume = 1.0f; // 0..1
    ConfigVariable_c* m_showVoices = nullptr;    // "Audio/ShowVoices"
    IntrusivePtr_c<Font_c> m_debugFont;
    mutable std::recursive_mutex m_backendLock;
};

} // namespace kel

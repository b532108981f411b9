#pragma once
// One playing sound. On the game thread a voice's writers only append commands to the
// device's write buffer and its queries read fields the audio thread writes (atomics); on the
// audio thread the command executor calls the Cmd operations and the device calls Update once
// per pass, which advances fades, refills streams and detects the end of playback. The
// backend voice supplies the abstract operations. The sound, bus, effects, callback, position
// and velocity change only under the device's backend lock.

#include "core/common/String.h"
#include "core/common/Types.h"
#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "core/maths/Vector3.h"

#include <atomic>

namespace kel
{

class Bus_c;
class Effect_c;
class Sound_c;

enum VoiceStatus_e : int
{
    kVoiceAvailable = 0,
    kVoiceAllocated = 1,
    kVoicePlaying = 2,
    kVoiceStopped = 3,
    kVoicePaused = 4,
    kVoiceFinished = 5,
    kVoicePendingCB = 6,
    kVoiceStolen = 7,
};

enum FilterType_e : int
{
    kFilterOff = 0,
    kFilterLowPass = 1,
    kFilterHighPass = 2,
    kFilterBandPass = 3,
};

class VoiceFilter_c
{
public:
    // "Off", "LowPass", "HighPass", "BandPass"; empty for any other type.
    static String_c GetNameFromType( int type );

    bool enabled = false;
    FilterType_e type = kFilterOff;
    float a = 1.0f;
    float b = 1.0f;
    float c = 1.0f;
};

class Voice_c
{
public:
    typedef sce::Vectormath::Scalar::Aos::Vector3 Vector3_t;
    typedef void ( *FinishedCallback_t )( void* data, Voice_c* voice );

    static constexpr int kFilterCount = 4;

    // The voice's index in the device (its command operand); Reset runs at construction.
    explicit Voice_c( int index );
    Voice_c( const Voice_c& ) = delete;
    Voice_c& operator=( const Voice_c& ) = delete;
    virtual ~Voice_c();

    // Command operations (audio thread).
    virtual void CmdStart() = 0;
    virtual void CmdKeyOff() = 0;
    virtual void CmdStop() = 0;
    virtual void CmdPause() = 0;
    virtual void CmdResume() = 0;
    virtual void CmdBind( Sound_c* sound, bool deferStart, float volume, float pan, float speed,
                          float auxiliaryVolume ) = 0;
    virtual void CmdBindAuxillary( int format, int a, int b ) = 0;
    virtual void CmdSubmitBuffer( const void* data, int size ) = 0;
    virtual void CmdSetFadeOutTime( float milliseconds );
    virtual void CmdApplyEffect( Effect_c* effect );
    virtual void CmdSetBus( Bus_c* bus );
    virtual void CmdSetBusById( int busId );
    virtual void CmdClearAllBuses();
    virtual void CmdSetFilter( int index, int type, float a, float b, float c, bool enabled );
    virtual void CmdSetFilter( int index, const VoiceFilter_c& filter, bool enabled );
    virtual void CmdSetFilterEnabled( int index, bool enabled ) = 0;
    virtual void CmdSetPosition( const Vector3_t& position );
    virtual void CmdSetVelocity( const Vector3_t& velocity );
    virtual void CmdSetTargetVolume( float volume, u32 milliseconds );
    virtual void CmdSetVolume( float volume );
    virtual void CmdSetAuxillaryVolume( float volume );
    virtual void CmdSetPan( float pan );
    virtual void CmdSteal();
    virtual void CmdSetSpeed( float speed );
    // True while the backend still plays the bound sound.
    virtual bool IsHardwareVoiceActive() = 0;
    virtual void Reset();
    virtual void AdjustFadeTypes();
    // Refills one played stream buffer; false at the end of a non-looping stream or on failure.
    virtual bool ReadStream();
    virtual void UpdateStream();
    virtual void UpdateAuxillary() {}
    virtual bool StreamNeedsUpdate();
    // Gain over distance (fall-off mode, roll-off and the device's distances); not used by
    // the backend, which attenuates by itself.
    virtual float CalculateGain( float distance );
    virtual void UpdatePosition() = 0;

    // The per-pass state machine (audio thread).
    void Update();
    // The set-volume command: target and fade start := volume (clamped), no fade, then
    // CmdSetVolume; ends a running fade.
    void ExecuteSetVolume( float volume );
    // Gain times the sound's volume, the auxiliary volume, the master volume and the
    // streaming or one-shot volume.
    float ApplySystemVolumes( float gain ) const;
    void SetFilterParams( int index, int type, float a, float b, float c );
    // Takes the sound, reads two stream buffers for a streamed one, then places the voice.
    bool Prebuffer( Sound_c* sound );

    // Writers (game thread): each appends one command to the device's write buffer.
    void Bind( Sound_c* sound, bool deferStart, float volume, float pan, float speed, float auxiliaryVolume );
    void BindAuxillary( int format, int a, int b );
    // Copies size bytes into a block the command carries (freed once executed).
    void SubmitBuffer( const void* data, int size );
    void Start();
    void KeyOff();
    // With a fade-out time above 0: fades to 0 and then stops; otherwise stops at once.
    void Stop();
    void Pause();
    void Resume();
    void SetFadeOutTime( float milliseconds );
    void SetVolume( float volume );
    void SetAuxillaryVolume( float volume );
    void SetPan( float pan );
    void SetTargetVolume( float volume, u32 milliseconds );
    void SetPosition( const Vector3_t& position );
    void SetVelocity( const Vector3_t& velocity );
    void SetFilter( int index, int type, float a, float b, float c, bool enabled );
    void SetFilter( int index, const VoiceFilter_c& filter, bool enabled );
    void SetFilterEnabled( int index, bool enabled );
    void Steal();
    void SetSpeed( float speed );
    void ApplyEffect( Effect_c* effect );
    void SetBus( Bus_c* bus );
    void SetBusById( int busId );
    void ClearAllBuses();

    // Queries (any thread; a value may be from just before a concurrent change).
    VoiceStatus_e GetStatus() const { return m_status.load( std::memory_order_acquire ); }
    bool IsPlaying() const { return GetStatus() == kVoicePlaying; }
    bool IsAvailable() const { return GetStatus() == kVoiceAvailable; }
    bool IsPaused() const { return GetStatus() == kVoicePaused; }
    bool HasFinished() const { return m_hasFinished.load( std::memory_order_relaxed ); }
    float GetVolume() const { return m_volume.load( std::memory_order_relaxed ); }
    int GetInstanceNumber() const { return m_instanceNumber.load( std::memory_order_acquire ); }
    int GetIndex() const { return m_index; }
    // A new reference to the bound sound (null when none).
    IntrusivePtr_c<Sound_c> GetSound() const;
    // Whether the bound sound is this one (null matches a voice with no sound).
    bool HasSound( const Sound_c* sound ) const { return m_soundId.load( std::memory_order_acquire ) == sound; }
    Vector3_t GetPosition() const;
    bool IsPanPositioned() const { return m_panPositioned.load( std::memory_order_relaxed ); }
    void SetPanPositioned( bool on ) { m_panPositioned.store( on, std::memory_order_relaxed ); }
    void SetFinishedCallback( FinishedCallback_t callback, void* data );
    // Runs and clears the finished callback (game thread, at the hand-over).
    void RunFinishedCallback();

    // Finished sets has finished; Allocated and Playing clear it; Allocated also takes the
    // next instance number.
    void SetStatus( VoiceStatus_e status );

    // Fields the backend reads and writes on the audio thread.
    float GetTargetVolume() const { return m_targetVolume; }
    float GetAuxillaryVolume() const { return m_auxiliaryVolume; }
    float GetPan() const { return m_pan; }
    float GetSpeed() const { return m_speed; }
    float GetFadeOutTime() const { return m_fadeOutTime.load( std::memory_order_relaxed ); }
    bool GetStopAfterFade() const { return m_stopAfterFade.load( std::memory_order_relaxed ); }
    const VoiceFilter_c& GetFilter( int index ) const { return m_filters[index]; }
    Bus_c* GetBus() const { return m_bus.Get(); }
    int GetEffectCount() const { return m_effects.Size(); }
    const Vector3_t& GetVelocity() const { return m_velocity; }
    int GetStreamReadCount() const { return m_streamReadCount; }
    int GetPendingStreamBuffers() const { return m_pendingStreamBuffers; }
    bool HasFinishedCallback() const;

    static int GetLastInstanceUID() { return s_instanceUID.load( std::memory_order_relaxed ); }

protected:
    // The bound sound; the backend binds and releases it under the backend lock.
    Sound_c* GetSoundPointer() const { return m_sound.Get(); }
    void SetSound( Sound_c* sound );
    void SetFinishedCallbackUnlocked( FinishedCallback_t callback, void* data );

    float m_targetVolume = 1.0f;
    float m_fadeStartVolume = 1.0f;
    float m_auxiliaryVolume = 1.0f;   // 0..1; the script player's sound-group volume
    u32 m_fadeStartTime = 0;          // engine milliseconds
    u32 m_fadeEndTime = 0;
    float m_pan = 0.0f;               // -1 left .. 1 right
    float m_speed = 1.0f;             // 0..2, 1 normal pitch
    int m_pendingStreamBuffers = 0;   // played and not yet refilled
    int m_streamBufferIndex = 0;      // 0 or 1, the sound's streaming buffer to fill next
    Vector3_t m_position;
    Vector3_t m_velocity;
    int m_streamReadCount = 0;        // 0: the next read restarts the stream
    bool m_auxiliaryActive = false;

    // Volume := v clamped to 0..1 (for the backend's CmdSetVolume).
    void StoreVolume( float volume );
    // Auxiliary volume := v clamped to 0..1.
    void StoreAuxillaryVolume( float volume );
    void StoreSpeed( float speed );

private:
    void PushOpcode( u32 opcode ) const;
    void FinishPlayback();

    static std::atomic<int> s_instanceUID; // the last instance number given

    const int m_index; // in the device: 0..63, or the auxiliary voice's index
    std::atomic<VoiceStatus_e> m_status = kVoiceAvailable;
    std::atomic<float> m_volume = 1.0f;          // current, 0..1
    std::atomic<float> m_fadeOutTime = 0.0f;     // milliseconds; 0 stops at once
    std::atomic<bool> m_stopAfterFade = false;
    std::atomic<bool> m_panPositioned = true;    // placed around the listener by pan
    std::atomic<const Sound_c*> m_soundId = nullptr; // the bound sound, for comparisons only
    std::atomic<int> m_instanceNumber = 0;
    std::atomic<bool> m_hasFinished = false;
    IntrusivePtr_c<Sound_c> m_sound;
    void* m_callbackData = nullptr;
    FinishedCallback_t m_callback = nullptr;
    VoiceFilter_c m_filters[kFilterCount];
    Vector_c<IntrusivePtr_c<Effect_c>> m_effects; // emptied by Reset; nothing adds to it
    IntrusivePtr_c<Bus_c> m_bus;
};

} // namespace kel

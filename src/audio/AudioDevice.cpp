/*
 * Hands out voices from a fixed pool and keeps the state shared by the game and audio threads.
 * Playing a sound reserves a voice at once and leaves the rest to the voice's queued commands,
 * which are later matched back to voices by index. Single settings are relaxed atomics, since each
 * stands alone, while the listener vectors and the bus list change under the backend lock.
 * Initialise must come before commands are queued, and Shutdown undoes it in an order that keeps
 * voices alive until the last command has run.
 */
#include "audio/AudioDevice.h"

#include "audio/AudioCommandBuffer.h"
#include "audio/Bus.h"
#include "audio/Sound.h"
#include "audio/Voice.h"
#include "core/config/ConfigSystem.h"
#include "core/resource/ResourceSystem.h"
#include "graphics/util/Font.h"

#include <algorithm>

namespace kel
{

AudioDevice_c::AudioDevice_c()
{
    // Sets a usable right vector from the start: up (0, 1, 0) x forward (0, 0, 1) = (1, 0, 0).
    AudioDevice_c::Set3DListener( Vector3_t( 0, 0, 0 ), Vector3_t( 0, 0, 0 ), Vector3_t( 0, 0, 1 ),
                                  Vector3_t( 0, 1, 0 ) );
}

AudioDevice_c::~AudioDevice_c()
{
    // Does little after an earlier Shutdown, which leaves the thread, buffer and voice pointers
    // null and the bus list empty.
    AudioDevice_c::Shutdown();
}

bool AudioDevice_c::Initialise()
{
    if ( ConfigSystem_c* config = ConfigSystem_c::Get() )
        m_showVoices = config->AddBoolVariable( "ShowVoices", "Audio", false, true, true );
    if ( ResourceSystem_c* resources = ResourceSystem_c::Get() )
        m_debugFont = resources->LoadPtr<Font_c>( kFontName, false );
    // Both buffers must exist before the thread starts, as it may look at them at once.
    m_commandBuffers[0] = new AudioCommandBuffer_c;
    m_commandBuffers[1] = new AudioCommandBuffer_c;
    if ( m_startsThread )
    {
        // Set before the thread starts, so a Shutdown right after start still ends it.
        m_running.store( true, std::memory_order_release );
        m_thread = Platform_c::CreateThread( kThreadName, &AudioDevice_c::AudioUpdateThread, this, kThreadStackSize,
                                             Platform_c::KEL_THREAD_PRIORITY_TIME_CRITICAL, 2 );
        if ( !m_thread )
            m_running.store( false, std::memory_order_release );
    }
    RegisterSystem( true );
    return true;
}

void AudioDevice_c::Shutdown()
{
    m_running.store( false, std::memory_order_release );
    if ( m_thread )
    {
        // After the join no audio thread touches the buffers, so this thread can execute them
        // itself.
        Platform_c::JoinThread( m_thread );
        m_thread = nullptr;
    }
    for ( AudioCommandBuffer_c*& buffer : m_commandBuffers )
    {
        // Runs before the voices are deleted, because the commands refer to them.
        if ( buffer )
            ExecuteBuffer( *buffer );
        delete buffer;
        buffer = nullptr;
    }
    for ( Voice_c*& voice : m_voices )
    {
        delete voice;
        voice = nullptr;
    }
    {
        BackendLock_t lock = LockBackend();
        m_buses.Clear();
    }
    m_debugFont = nullptr;
}

Voice_c* AudioDevice_c::GetVoice( int index ) const
{
    return index >= 0 && index < kVoiceCount ? m_voices[index] : nullptr;
}

Voice_c* AudioDevice_c::GetCommandVoice( u32 index ) const
{
    // The acquire load makes the voice's construction visible to the thread that sees its pointer.
    // Index 64 is answered here, as GetVoice gives null for it.
    return index == u32( kAuxiliaryVoiceIndex ) ? m_auxiliaryVoice.load( std::memory_order_acquire )
                                                : GetVoice( int( index ) );
}

Voice_c* AudioDevice_c::PlaySound( Sound_c* sound, bool deferStart, float volume, float pan, float speed,
                                   float auxiliaryVolume )
{
    if ( !sound )
        return nullptr;
    // The voice is already marked Allocated when Bind is queued, so a second PlaySound cannot pick
    // it before the audio thread has run the command.
    Voice_c* voice = AllocateVoice( sound );
    if ( voice )
        voice->Bind( sound, deferStart, volume, pan, speed, auxiliaryVolume );
    return voice;
}

Voice_c* AudioDevice_c::AllocateVoice( [[maybe_unused]] Sound_c* sound )
{
    for ( Voice_c* voice : m_voices )
    {
        if ( voice && voice->IsAvailable() )
        {
            voice->SetStatus( kVoiceAllocated );
            return voice;
        }
    }
    return nullptr;
}

// One sound may be playing on several voices, so the scan does not stop at the first match. The
// result is true even when nothing was playing.
bool AudioDevice_c::StopSound( Sound_c* sound )
{
    for ( Voice_c* voice : m_voices )
        if ( voice && voice->HasSound( sound ) && voice->IsPlaying() )
            voice->Stop();
    return true;
}

bool AudioDevice_c::IsSoundPlaying( const Sound_c* sound ) const
{
    if ( !sound )
        return false;
    return std::any_of( std::begin( m_voices ), std::end( m_voices ), [sound]( const Voice_c* voice ) {
        return voice && voice->HasSound( sound ) && voice->IsPlaying();
    } );
}

int AudioDevice_c::GetSoundInstanceCount( const Sound_c* sound ) const
{
    return int( std::count_if( std::begin( m_voices ), std::end( m_voices ), [sound]( const Voice_c* voice ) {
        return voice && voice->HasSound( sound );
    } ) );
}

// There is a single auxiliary voice, so a repeated call binds the same one again. The result is
// null until the backend has published it.
Voice_c* AudioDevice_c::CreateAuxillaryVoice( int format, int a, int b )
{
    Voice_c* auxiliary = m_auxiliaryVoice.load( std::memory_order_acquire );
    if ( auxiliary )
        auxiliary->BindAuxillary( format, a, b );
    return auxiliary;
}

// Only stops the voice and ignores the argument; the object stays for the next
// CreateAuxillaryVoice.
void AudioDevice_c::DestroyAuxillaryVoice( [[maybe_unused]] Voice_c* voice )
{
    if ( Voice_c* auxiliary = m_auxiliaryVoice.load( std::memory_order_acquire ) )
        auxiliary->Stop();
}

void AudioDevice_c::SetMasterVolume( float volume )
{
    // Out-of-range volumes are clamped: 1.5 is stored as 1 and -0.2 as 0.
    m_masterVolume.store( std::clamp( volume, 0.0f, 1.0f ), std::memory_order_relaxed );
}

void AudioDevice_c::SetOneShotVolume( float volume )
{
    m_oneShotVolume.store( std::clamp( volume, 0.0f, 1.0f ), std::memory_order_relaxed );
}

void AudioDevice_c::SetStreamingVolume( float volume )
{
    m_streamingVolume.store( std::clamp( volume, 0.0f, 1.0f ), std::memory_order_relaxed );
}

float AudioDevice_c::GetMasterVolume() const
{
    return m_masterVolume.load( std::memory_order_relaxed );
}

float AudioDevice_c::GetOneShotVolume() const
{
    return m_oneShotVolume.load( std::memory_order_relaxed );
}

float AudioDevice_c::GetStreamingVolume() const
{
    return m_streamingVolume.load( std::memory_order_relaxed );
}

// These are three separate stores, so a reader on another thread may briefly combine a new
// distance with an old roll-off.
void AudioDevice_c::Set3DSettings( float maxDistance, float rollOff, float reference )
{
    m_maxDistance.store( maxDistance, std::memory_order_relaxed );
    m_rollOff.store( rollOff, std::memory_order_relaxed );
    m_reference.store( reference, std::memory_order_relaxed );
}

float AudioDevice_c::GetMaxDistance() const
{
    return m_maxDistance.load( std::memory_order_relaxed );
}

float AudioDevice_c::GetRollOff() const
{
    return m_rollOff.load( std::memory_order_relaxed );
}

float AudioDevice_c::GetReference() const
{
    return m_reference.load( std::memory_order_relaxed );
}

void AudioDevice_c::SetFallOffMode( FallOff_e mode )
{
    m_fallOffMode.store( mode, std::memory_order_relaxed );
}

void AudioDevice_c::Set3DListener( const Vector3_t& position, const Vector3_t& velocity, const Vector3_t& forward,
                                   const Vector3_t& up )
{
    BackendLock_t lock = LockBackend();
    m_listenerPosition = position;
    m_listenerVelocity = velocity;
    m_listenerForward = forward;
    m_listenerUp = up;
    const Vector3_t right = sce::Vectormath::Scalar::Aos::cross( up, forward );
    const float size = sce::Vectormath::Scalar::Aos::length( right );
    // A zero length would divide by zero, so the last good right vector stays. With up (0, 2, 0)
    // and forward (0, 0, 1) the cross product has length 2 and is scaled back to (1, 0, 0).
    if ( size > 0.0f && std::isfinite( size ) )
        m_listenerRight = right * ( 1.0f / size );
}

// The bus must not be null, since FindBus dereferences each entry.
void AudioDevice_c::AddBus( Bus_c* bus )
{
    BackendLock_t lock = LockBackend();
    m_buses.PushBack( IntrusivePtr_c<Bus_c>( bus ) );
}

// With duplicate ids the bus added first wins. The returned pointer carries no reference of its
// own and relies on the list's. The lock is recursive, so a caller may already hold it.
Bus_c* AudioDevice_c::FindBus( int busId ) const
{
    BackendLock_t lock = LockBackend();
    for ( const IntrusivePtr_c<Bus_c>& bus : m_buses )
        if ( bus->GetBusId() == busId )
            return bus.Get();
    return nullptr;
}

} // namespace kel

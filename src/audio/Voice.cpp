/*
 * Runs the backend-independent part of a playing voice: its status, volume fades, gain and stream
 * reading. Update drives it: a playing voice is checked for its end, faded and refilled, while a
 * stopped one is reset, becomes finished and, one update later, waits for its callback or is
 * available again. The Cmd methods store values that these steps or a backend use. Status, volume
 * and the instance number are atomics, while the sound, position and callback have accessors that
 * take the backend lock.
 */
#include "audio/Voice.h"

#include "audio/AudioDevice.h"
#include "audio/Bus.h"
#include "audio/Effect.h"
#include "audio/Sound.h"
#include "core/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace kel
{

std::atomic<int> Voice_c::s_instanceUID = 0;

namespace
{

// Without an engine the clock stands at 0, so a timed fade makes no progress.
u32 Now()
{
    const Engine_c* engine = Engine_c::Get();
    return engine ? engine->GetMilliseconds() : 0;
}

} // namespace

String_c VoiceFilter_c::GetNameFromType( int type )
{
    static const char* const kNames[] = { "Off", "LowPass", "HighPass", "BandPass" };
    return type >= 0 && type < 4 ? String_c( kNames[type] ) : String_c();
}

Voice_c::Voice_c( int index ) : m_index( index )
{
    // Named with its class so that the base version runs, since a derived part is not built yet
    // during this constructor.
    Voice_c::Reset();
}

Voice_c::~Voice_c() = default;

// m_sound holds the reference; m_soundId mirrors the address in an atomic, which can be read
// without touching the intrusive pointer.
void Voice_c::SetSound( Sound_c* sound )
{
    m_sound = sound;
    m_soundId.store( sound, std::memory_order_release );
}

IntrusivePtr_c<Sound_c> Voice_c::GetSound() const
{
    AudioDevice_c* device = AudioDevice_c::Get();
    if ( !device )
        return m_sound;
    AudioDevice_c::BackendLock_t lock = device->LockBackend();
    // The returned copy takes its reference before the lock is released, so a thread that changes
    // the sound under the same lock cannot free it midway.
    return m_sound;
}

Voice_c::Vector3_t Voice_c::GetPosition() const
{
    AudioDevice_c* device = AudioDevice_c::Get();
    if ( !device )
        return m_position;
    AudioDevice_c::BackendLock_t lock = device->LockBackend();
    return m_position;
}

void Voice_c::SetFinishedCallback( FinishedCallback_t callback, void* data )
{
    AudioDevice_c* device = AudioDevice_c::Get();
    if ( !device )
        return SetFinishedCallbackUnlocked( callback, data );
    AudioDevice_c::BackendLock_t lock = device->LockBackend();
    SetFinishedCallbackUnlocked( callback, data );
}

void Voice_c::SetFinishedCallbackUnlocked( FinishedCallback_t callback, void* data )
{
    m_callback = callback;
    m_callbackData = data;
}

bool Voice_c::HasFinishedCallback() const
{
    return m_callback != nullptr;
}

void Voice_c::RunFinishedCallback()
{
    FinishedCallback_t callback = nullptr;
    void* data = nullptr;
    {
        AudioDevice_c* device = AudioDevice_c::Get();
        AudioDevice_c::BackendLock_t lock = device ? device->LockBackend() : AudioDevice_c::BackendLock_t();
        callback = m_callback;
        data = m_callbackData;
        // The callback is taken and cleared under the lock but called after it is released. It
        // therefore runs once, and a new callback that it registers is not wiped.
        SetFinishedCallbackUnlocked( nullptr, nullptr );
    }
    if ( callback )
        callback( data, this );
}

// The finished flag and instance number are written before the release store of the status, so a
// thread that acquires the new status also sees them. The flag outlasts the finished status and is
// cleared only by allocation or playing. The first allocation gets number 1, since 0 is what Reset
// stores.
void Voice_c::SetStatus( VoiceStatus_e status )
{
    if ( status == kVoiceFinished )
        m_hasFinished.store( true, std::memory_order_relaxed );
    else if ( status == kVoiceAllocated || status == kVoicePlaying )
        m_hasFinished.store( false, std::memory_order_relaxed );
    if ( status == kVoiceAllocated )
        m_instanceNumber.store( s_instanceUID.fetch_add( 1, std::memory_order_relaxed ) + 1,
                                std::memory_order_release );
    m_status.store( status, std::memory_order_release );
}

// Leaves the callback and status alone. Update relies on this: after FinishPlayback it still has
// to find the callback to choose between pending and available.
void Voice_c::Reset()
{
    SetSound( nullptr );
    m_targetVolume = 1.0f;
    m_fadeStartVolume = 1.0f;
    m_volume.store( 1.0f, std::memory_order_relaxed );
    m_auxiliaryVolume = 1.0f;
    m_fadeStartTime = 0;
    m_fadeEndTime = 0;
    m_pan = 0.0f;
    m_speed = 1.0f;
    m_position = Vector3_t();
    m_velocity = Vector3_t();
    m_streamReadCount = 0;
    m_auxiliaryActive = false;
    m_instanceNumber.store( 0, std::memory_order_release );
    m_pendingStreamBuffers = 0;
    m_streamBufferIndex = 0;
    m_fadeOutTime.store( 0.0f, std::memory_order_relaxed );
    m_stopAfterFade.store( false, std::memory_order_relaxed );
    m_panPositioned.store( true, std::memory_order_relaxed );
    m_effects.Clear();
    // Must run while m_bus is still set, so that the bus drops this voice too.
    CmdClearAllBuses();
    m_bus = nullptr;
}

void Voice_c::StoreVolume( float volume )
{
    m_volume.store( std::clamp( volume, 0.0f, 1.0f ), std::memory_order_relaxed );
}

void Voice_c::StoreAuxillaryVolume( float volume )
{
    m_auxiliaryVolume = std::clamp( volume, 0.0f, 1.0f );
}

void Voice_c::StoreSpeed( float speed )
{
    m_speed = std::clamp( speed, 0.0f, 2.0f );
}

void Voice_c::CmdSetFadeOutTime( float milliseconds )
{
    m_fadeOutTime.store( milliseconds, std::memory_order_relaxed );
}

void Voice_c::CmdApplyEffect( [[maybe_unused]] Effect_c* effect ) {}

void Voice_c::CmdSetBus( [[maybe_unused]] Bus_c* bus ) {}

void Voice_c::CmdSetBusById( int busId )
{
    AudioDevice_c* device = AudioDevice_c::Get();
    Bus_c* bus = device ? device->FindBus( busId ) : nullptr;
    // An unknown id leaves the voice on the bus it had.
    if ( !bus )
        return;
    bus->SetBus( this );
    m_bus = bus;
}

void Voice_c::CmdClearAllBuses()
{
    if ( !m_bus )
        return;
    m_bus->ClearBus( this );
    m_bus = nullptr;
}

void Voice_c::CmdSetFilter( int index, int type, float a, float b, float c, bool enabled )
{
    // Only filter 0 can be set through this call; other indices are ignored.
    if ( index != 0 )
        return;
    SetFilterParams( 0, type, a, b, c );
    CmdSetFilterEnabled( 0, enabled );
}

void Voice_c::CmdSetFilter( int index, const VoiceFilter_c& filter, bool enabled )
{
    CmdSetFilter( index, filter.type, filter.a, filter.b, filter.c, enabled );
}

void Voice_c::SetFilterParams( int index, int type, float a, float b, float c )
{
    if ( index < 0 || index >= kFilterCount )
        return;
    VoiceFilter_c& filter = m_filters[index];
    filter.type = FilterType_e( type );
    filter.a = a;
    filter.b = b;
    filter.c = c;
}

void Voice_c::CmdSetPosition( const Vector3_t& position )
{
    m_position = Vector3_t( position.x, position.y, position.z );
}

void Voice_c::CmdSetVelocity( const Vector3_t& velocity )
{
    m_velocity = Vector3_t( velocity.x, velocity.y, velocity.z );
}

void Voice_c::CmdSetTargetVolume( float volume, u32 milliseconds )
{
    const u32 now = Now();
    m_fadeStartTime = now;
    m_fadeEndTime = now + milliseconds;
    m_fadeStartVolume = GetVolume();
    m_targetVolume = std::clamp( volume, 0.0f, 1.0f );
}

void Voice_c::CmdSetVolume( float volume )
{
    StoreVolume( volume );
}

// Moves the target as well, which ends a running fade. With CmdSetVolume alone, the next Update
// would pull a playing voice back towards the old target.
void Voice_c::ExecuteSetVolume( float volume )
{
    m_targetVolume = std::clamp( volume, 0.0f, 1.0f );
    m_fadeStartVolume = m_targetVolume;
    m_fadeEndTime = 0;
    CmdSetVolume( volume );
}

void Voice_c::CmdSetAuxillaryVolume( float volume )
{
    StoreAuxillaryVolume( volume );
}

void Voice_c::CmdSetPan( float pan )
{
    m_pan = std::clamp( pan, -1.0f, 1.0f );
}

// The status is set last so that the voice ends up stolen; Update then leaves it untouched until
// the status changes.
void Voice_c::CmdSteal()
{
    CmdStop();
    Reset();
    SetStatus( kVoiceStolen );
}

void Voice_c::CmdSetSpeed( float speed )
{
    StoreSpeed( speed );
}

float Voice_c::ApplySystemVolumes( float gain ) const
{
    const Sound_c* sound = m_sound.Get();
    const AudioDevice_c* device = AudioDevice_c::Get();
    if ( !sound || !device )
        return gain;
    const float system = sound->IsStreaming() ? device->GetStreamingVolume() : device->GetOneShotVolume();
    // A one-shot at gain 0.5, with master volume 0.5, one-shot volume 0.8 and the other factors 1,
    // comes out at 0.2.
    return gain * sound->GetVolume() * m_auxiliaryVolume * device->GetMasterVolume() * system;
}

float Voice_c::CalculateGain( float distance )
{
    const AudioDevice_c* device = AudioDevice_c::Get();
    if ( !device )
        return 0.0f;
    const float reference = device->GetReference();
    const float maximum = device->GetMaxDistance();
    const float rollOff = device->GetRollOff();
    // The inner max keeps the clamp bounds in order if the maximum lies below the reference.
    // Beyond the maximum the gain stops falling.
    const float d = std::clamp( distance, reference, std::max( reference, maximum ) );
    switch ( device->GetFallOffMode() )
    {
    case kFallOffLinear:
        // With reference 1, maximum 11 and roll-off 1, distance 6 gives 0.5. Equal distances would
        // divide by zero, hence the fixed 1.
        return maximum > reference ? 1.0f - rollOff * ( d - reference ) / ( maximum - reference ) : 1.0f;
    case kFallOffExponent:
        // With reference 2 and roll-off 1, distance 8 gives 0.25.
        return std::pow( d / reference, -rollOff );
    }
    return 0.0f;
}

void Voice_c::FinishPlayback()
{
    Reset();
    SetStatus( kVoiceFinished );
}

void Voice_c::Update()
{
    switch ( GetStatus() )
    {
    case kVoiceFinished:
        SetStatus( m_callback ? kVoicePendingCB : kVoiceAvailable );
        return;
    case kVoiceStopped:
        FinishPlayback();
        return;
    case kVoicePlaying:
        break;
    default:
        return;
    }
    UpdatePosition();
    const Sound_c* sound = m_sound.Get();
    if ( !sound )
        return CmdStop();
    // A one-shot ends when its hardware voice goes quiet; a stream is ended by UpdateStream after
    // a short read.
    if ( !sound->IsStreaming() && !IsHardwareVoiceActive() )
        return FinishPlayback();
    // Tested before the fade step, so the stop comes in the update after the volume has dropped to
    // 0.01 or less.
    if ( GetStopAfterFade() && GetVolume() <= 0.01f )
        return CmdStop();
    AdjustFadeTypes();
    if ( StreamNeedsUpdate() )
        UpdateStream();
}

void Voice_c::AdjustFadeTypes()
{
    const float volume = GetVolume();
    // The exact comparison works because a finished fade assigns the target itself.
    if ( volume == m_targetVolume )
        return;
    const float duration = float( u32( m_fadeEndTime - m_fadeStartTime ) ) * 0.001f;
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps.
    const float elapsed = float( u32( Now() - m_fadeStartTime ) ) * 0.001f;
    // Also catches a duration of 0, which would otherwise divide by zero below.
    if ( elapsed >= duration )
        return CmdSetVolume( m_targetVolume );
    CmdSetVolume( m_fadeStartVolume + ( m_targetVolume - m_fadeStartVolume ) * elapsed / duration );
}

// Every pending count stands for one buffer to refill. A read that comes up short stops the voice
// and drops the remaining refills.
void Voice_c::UpdateStream()
{
    while ( m_pendingStreamBuffers > 0 )
    {
        --m_pendingStreamBuffers;
        if ( !ReadStream() )
        {
            CmdStop();
            m_pendingStreamBuffers = 0;
        }
    }
}

bool Voice_c::StreamNeedsUpdate()
{
    return m_pendingStreamBuffers != 0;
}

bool Voice_c::ReadStream()
{
    Sound_c* sound = m_sound.Get();
    if ( !sound )
        return false;
    const int size = sound->GetStreamingBufferSize();
    const int bytes = sound->UpdateStreamBufferData( size, m_streamReadCount, m_streamBufferIndex );
    m_streamReadCount += bytes;
    // Alternates between buffers 0 and 1.
    m_streamBufferIndex ^= 1;
    return size > 0 && bytes == size;
}

bool Voice_c::Prebuffer( Sound_c* sound )
{
    if ( !sound )
        return false;
    SetSound( sound );
    if ( sound->IsStreaming() )
    {
        // Fills both buffers before playback. The results are ignored, so a sound too short to
        // fill them is still accepted.
        ReadStream();
        ReadStream();
    }
    UpdatePosition();
    return true;
}

} // namespace kel

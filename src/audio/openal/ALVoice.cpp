/*
 * Drives one OpenAL source, fed in one of three ways: a whole sound's single buffer, a streamed
 * sound's two buffers in turn, or submitted packets copied into the voice's own buffers. CmdBind
 * sets the source up and starts it unless told to defer; for a stream, StreamNeedsUpdate then
 * looks for played buffers and ReadStream refills one per call. CmdSubmitBuffer only stores
 * packets, which UpdateAuxillary uploads once CmdBindAuxillary has switched it on. Most steps
 * depend on the one before, so a failed OpenAL call usually ends the method there.
 */
#include "audio/openal/ALVoice.h"

#include "audio/AudioDevice.h"
#include "audio/openal/ALLock.h"
#include "audio/openal/ALSound.h"
#include "core/memory/KelAlloc.h"

#include <cmath>
#include <cstring>

namespace kel
{

namespace
{

constexpr float kHalfPi = 1.5707964f;

ALenum FormatOf( const Sound_c& sound )
{
    return sound.GetChannels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

} // namespace

ALVoice_c::ALVoice_c( int index ) : Voice_c( index )
{
    if ( !ALCall( [&] { alGenSources( 1, &m_source ); } ) )
    {
        // A source of 0 marks a voice that got none; start, pause and stop then do nothing, while
        // volume and speed are only stored.
        m_source = 0;
        return;
    }
    ALCall( [&] { alSourcef( m_source, AL_GAIN, 1.0f ); } );
}

ALVoice_c::~ALVoice_c()
{
    // The buses are left first, while the source that their sends belong to still exists.
    CmdClearAllBuses();
    ALScopedLock_c lock;
    if ( m_source != 0 )
    {
        alSourceStop( m_source );
        // Buffers can be deleted only when no source uses them, so the source lets go of them and
        // is deleted first.
        alSourcei( m_source, AL_BUFFER, 0 );
        alDeleteSources( 1, &m_source );
    }
    if ( m_auxiliaryBuffers[0] != 0 )
        alDeleteBuffers( kAuxiliaryBufferCount, m_auxiliaryBuffers );
    ALClearError();
    // Packets that were never uploaded still own their copies.
    for ( const ALVoicePacket_t& packet : m_packets )
        kel_free( packet.data );
}

ALSound_c* ALVoice_c::BoundSound() const
{
    Sound_c* sound = GetSoundPointer();
    // The id comparison is what makes the static_cast valid; a sound of another class gives null.
    return sound != nullptr && sound->GetId() == ALSound_c::GetClassId() ? static_cast<ALSound_c*>( sound )
                                                                          : nullptr;
}

void ALVoice_c::CmdStart()
{
    if ( m_source == 0 )
        return;
    // The status changes only when OpenAL accepted the call, so it does not run ahead of the
    // source.
    if ( ALCall( [&] { alSourcePlay( m_source ); } ) )
        SetStatus( kVoicePlaying );
}

void ALVoice_c::CmdPause()
{
    if ( m_source == 0 )
        return;
    if ( ALCall( [&] { alSourcePause( m_source ); } ) )
        SetStatus( kVoicePaused );
}

void ALVoice_c::CmdResume()
{
    // Playing a paused source continues from where it paused, so resuming needs no call of its
    // own.
    CmdStart();
}

void ALVoice_c::CmdStop()
{
    // Stopping comes first because it marks the queued buffers as processed, and only processed
    // buffers can be unqueued.
    if ( m_source == 0 || !ALCall( [&] { alSourceStop( m_source ); } ) )
        return;
    SetStatus( kVoiceStopped );
    Sound_c* sound = GetSoundPointer();
    if ( sound != nullptr && sound->IsStreaming() )
    {
        ALint queued = 0;
        if ( !ALCall( [&] { alGetSourcei( m_source, AL_BUFFERS_QUEUED, &queued ); } ) )
            return;
        for ( ALint i = 0; i < queued; ++i )
        {
            // The name is dropped here because the sound keeps its own list of buffers.
            ALuint buffer = 0;
            if ( !ALCall( [&] { alSourceUnqueueBuffers( m_source, 1, &buffer ); } ) )
                return;
        }
    }
    else if ( sound != nullptr && !ALCall( [&] { alSourcei( m_source, AL_BUFFER, 0 ); } ) )
    {
        return;
    }
    m_auxiliaryActive = false;
    // The sound is let go last, when its buffers are off the source; after an early return above
    // it stays bound.
    SetSound( nullptr );
}

void ALVoice_c::CmdSetVolume( float volume )
{
    StoreVolume( volume );
    if ( m_source == 0 )
        return;
    const float gain = ApplySystemVolumes( GetVolume() );
    ALCall( [&] { alSourcef( m_source, AL_GAIN, gain ); } );
}

void ALVoice_c::CmdSetAuxillaryVolume( float volume )
{
    StoreAuxillaryVolume( volume );
    // The source has a single gain, so a change of this volume works it out again through
    // CmdSetVolume.
    CmdSetVolume( GetVolume() );
}

void ALVoice_c::CmdSetSpeed( float speed )
{
    StoreSpeed( speed );
    if ( m_source == 0 )
        return;
    ALCall( [&] { alSourcef( m_source, AL_PITCH, m_speed ); } );
}

bool ALVoice_c::IsHardwareVoiceActive()
{
    ALint state = AL_STOPPED;
    // A paused or never started source counts as active, since only AL_STOPPED is excluded; a
    // failed query counts as inactive.
    return ALCall( [&] { alGetSourcei( m_source, AL_SOURCE_STATE, &state ); } ) && state != AL_STOPPED;
}

// The buffers leave the source before the sound is let go, so a sound whose last holder was
// this voice can delete them.
void ALVoice_c::Reset()
{
    ALCall( [&] { alSourcei( m_source, AL_BUFFER, 0 ); } );
    Voice_c::Reset();
}

void ALVoice_c::CmdBind( Sound_c* sound, bool deferStart, float volume, float pan, float speed,
                         float auxiliaryVolume )
{
    SetSound( sound );
    if ( sound == nullptr )
        return;
    SetFinishedCallbackUnlocked( nullptr, nullptr );
    m_pendingStreamBuffers = 0;
    m_streamReadCount = 0;
    // Looping set by an earlier sound must not stay on for a stream: a looping source does not
    // mark its queued buffers as processed, so they would not be refilled.
    if ( !ALCall( [&] { alSourcei( m_source, AL_LOOPING, AL_FALSE ); } ) )
        return;
    const bool streamed = sound->IsStreaming();
    // OpenAL rejects a new AL_BUFFER on a source that is playing or paused.
    if ( !ALCall( [&] { alSourceStop( m_source ); } ) )
        return;
    if ( streamed )
    {
        // Both buffers are filled before the start, so one can play while the other is refilled.
        PreBufferUpStream();
        PreBufferUpStream();
    }
    else
    {
        const ALSound_c* alSound = BoundSound();
        const ALint buffer = alSound != nullptr ? ALint( alSound->GetBuffer( 0 ) ) : 0;
        if ( !ALCall( [&] { alSourcei( m_source, AL_BUFFER, buffer ); } ) )
            return;
        if ( sound->IsLooping() && !ALCall( [&] { alSourcei( m_source, AL_LOOPING, AL_TRUE ); } ) )
            return;
    }
    AudioDevice_c* device = AudioDevice_c::Get();
    if ( device != nullptr &&
         !ALCall( [&] {
             alSourcef( m_source, AL_MAX_DISTANCE, device->GetMaxDistance() );
             alSourcef( m_source, AL_REFERENCE_DISTANCE, device->GetReference() );
             alSourcef( m_source, AL_ROLLOFF_FACTOR, device->GetRollOff() );
         } ) )
        return;
    // Start and target are equal and the end time is 0, so no fade of the previous sound carries
    // over.
    m_targetVolume = volume;
    m_fadeStartVolume = volume;
    m_fadeEndTime = 0;
    // Volume, speed and position are set before the start, so the first samples already play with
    // them.
    CmdSetAuxillaryVolume( auxiliaryVolume );
    CmdSetVolume( volume );
    CmdSetSpeed( speed );
    CmdSetPan( pan );
    UpdatePosition();
    if ( !deferStart )
        CmdStart();
}

bool ALVoice_c::UploadStreamBuffer( const ALSound_c& sound, ALuint buffer, int index, int bytes )
{
    const u8* data = sound.GetStreamingBuffers( index );
    // OpenAL copies the data, so the streaming buffer can be filled again right after this call.
    return ALCall( [&] { alBufferData( buffer, FormatOf( sound ), data, bytes, sound.GetSampleRate() ); } );
}

void ALVoice_c::PreBufferUpStream()
{
    ALSound_c* sound = BoundSound();
    if ( sound == nullptr )
        return;
    // The same index picks the sound's streaming memory and its OpenAL buffer; it alternates 0, 1,
    // 0.
    const int index = m_streamBufferIndex;
    const ALuint buffer = sound->GetBuffer( index );
    const int bytes = sound->UpdateStreamBufferData( sound->GetStreamingBufferSize(), m_streamReadCount, index );
    if ( !UploadStreamBuffer( *sound, buffer, index, bytes ) ||
         !ALCall( [&] { alSourceQueueBuffers( m_source, 1, &buffer ); } ) )
        return;
    m_streamReadCount += bytes;
    m_streamBufferIndex = ( index + 1 ) % 2;
}

bool ALVoice_c::StreamNeedsUpdate()
{
    const Sound_c* sound = GetSoundPointer();
    if ( sound == nullptr || !sound->IsStreaming() )
        return false;
    ALint processed = 0;
    if ( !ALCall( [&] { alGetSourcei( m_source, AL_BUFFERS_PROCESSED, &processed ); } ) )
        return false;
    m_pendingStreamBuffers += processed;
    return m_pendingStreamBuffers != 0;
}

bool ALVoice_c::ReadStream()
{
    ALSound_c* sound = BoundSound();
    ALint state = 0;
    ALuint buffer = 0;
    // The state is read before the refill, because it tells whether the source had already run out
    // of buffers and stopped.
    if ( sound == nullptr || !ALCall( [&] { alGetSourcei( m_source, AL_SOURCE_STATE, &state ); } ) ||
         !ALCall( [&] { alSourceUnqueueBuffers( m_source, 1, &buffer ); } ) )
        return false;
    const int index = m_streamBufferIndex;
    const int bytes = sound->UpdateStreamBufferData( sound->GetStreamingBufferSize(), m_streamReadCount, index );
    m_streamReadCount += 1;
    // With no data the unqueued buffer is not queued again, so the source plays what is left and
    // stops.
    if ( bytes == 0 || !UploadStreamBuffer( *sound, buffer, index, bytes ) )
        return false;
    m_streamBufferIndex = ( index + 1 ) % 2;
    if ( !ALCall( [&] { alSourceQueueBuffers( m_source, 1, &buffer ); } ) )
        return false;
    // A source that ran dry does not start again when a buffer is queued; it has to be played
    // anew.
    if ( state == AL_STOPPED )
    {
        CmdStart();
        m_pendingStreamBuffers = 0;
    }
    return true;
}

void ALVoice_c::UpdatePosition()
{
    if ( IsPanPositioned() )
    {
        const AudioDevice_c* device = AudioDevice_c::Get();
        Vector3_t listener;
        if ( device == nullptr ||
             !ALCall( [&] { alGetListener3f( AL_POSITION, &listener.x, &listener.y, &listener.z ); } ) )
            return;
        const float reference = device->GetReference();
        // Pan becomes an angle on a circle around the listener: 1 gives 0, fully right; 0 gives a
        // quarter turn, straight ahead; -1 gives a half turn, fully left. The radius is the
        // reference distance, where the clamped distance models do not yet weaken the sound.
        const float angle = ( 1.0f - m_pan ) * kHalfPi;
        const Vector3_t position = listener + device->GetListenerRight() * ( reference * std::cos( angle ) ) +
                                   device->GetListenerForward() * ( reference * std::sin( angle ) );
        if ( !ALCall( [&] { alSource3f( m_source, AL_POSITION, position.x, position.y, position.z ); } ) )
            return;
        // Moving at the listener's own velocity leaves no relative motion, so a panned sound gets
        // no Doppler shift.
        ALCall( [&] {
            Vector3_t velocity;
            alGetListener3f( AL_VELOCITY, &velocity.x, &velocity.y, &velocity.z );
            alSource3f( m_source, AL_VELOCITY, velocity.x, velocity.y, velocity.z );
        } );
        return;
    }
    if ( !ALCall( [&] { alSource3f( m_source, AL_POSITION, m_position.x, m_position.y, m_position.z ); } ) )
        return;
    ALCall( [&] { alSource3f( m_source, AL_VELOCITY, m_velocity.x, m_velocity.y, m_velocity.z ); } );
}

// The four buffers are made once and kept until the voice is deleted.
void ALVoice_c::CmdBindAuxillary( [[maybe_unused]] int format, [[maybe_unused]] int a, [[maybe_unused]] int b )
{
    if ( m_auxiliaryBuffers[0] == 0 &&
         !ALCall( [&] { alGenBuffers( kAuxiliaryBufferCount, m_auxiliaryBuffers ); } ) )
    {
        // The first name stands for the whole set: 0 makes the next call try again.
        m_auxiliaryBuffers[0] = 0;
        return;
    }
    if ( !ALCall( [&] { alSourcei( m_source, AL_LOOPING, AL_FALSE ); } ) )
        return;
    m_nextAuxiliaryBuffer = 0;
    m_auxiliaryActive = true;
}

void ALVoice_c::CmdSubmitBuffer( const void* data, int size )
{
    if ( data == nullptr || size <= 0 )
        return;
    // The packet owns this copy until it is uploaded or the voice is deleted, so the caller may
    // reuse its memory at once. Packets may arrive before the voice is switched on; they wait in
    // order.
    void* copy = kel_malloc( size_t( size ) );
    if ( copy == nullptr )
        return;
    std::memcpy( copy, data, size_t( size ) );
    m_packets.push_back( { size, copy } );
}

void ALVoice_c::UpdateAuxillary()
{
    if ( !m_auxiliaryActive )
        return;
    ALint queued = 0;
    ALint processed = 0;
    if ( !ALCall( [&] {
             alGetSourcei( m_source, AL_BUFFERS_QUEUED, &queued );
             alGetSourcei( m_source, AL_BUFFERS_PROCESSED, &processed );
         } ) )
        return;
    // Every buffer is still waiting or playing, so there is no room for a packet.
    if ( queued == kAuxiliaryBufferCount && processed == 0 )
        return;
    for ( ALint i = 0; i < processed; ++i )
    {
        ALuint buffer = 0;
        if ( !ALCall( [&] { alSourceUnqueueBuffers( m_source, 1, &buffer ); } ) )
            return;
    }
    // Buffers still in use are queued minus processed: with 4 queued and 3 processed, 1 is in use
    // and 3 are free.
    const int freeBuffers = kAuxiliaryBufferCount - ( queued - processed );
    int filled = 0;
    for ( int i = 0; i < freeBuffers && !m_packets.empty(); ++i )
    {
        const ALVoicePacket_t packet = m_packets.front();
        // Buffers are queued in a fixed circle and come back in the same order, so the next one in
        // the circle is a free one.
        const ALuint buffer = m_auxiliaryBuffers[m_nextAuxiliaryBuffer];
        if ( !ALCall( [&] {
                 alBufferData( buffer, AL_FORMAT_MONO16, packet.data, packet.size, kAuxiliarySampleRate );
                 alSourceQueueBuffers( m_source, 1, &buffer );
             } ) )
            return;
        // Reached only after a successful upload; on an error the packet stays at the front with
        // its memory for a later pass.
        m_nextAuxiliaryBuffer = ( m_nextAuxiliaryBuffer + 1 ) % kAuxiliaryBufferCount;
        kel_free( packet.data );
        m_packets.pop_front();
        ++filled;
    }
    // Equal counts mean nothing was left to play, as on the first pass with 0 and 0, so the source
    // must be started; otherwise it is left to run on.
    if ( filled > 0 && queued == processed )
        ALCall( [&] { alSourcePlay( m_source ); } );
}

} // namespace kel

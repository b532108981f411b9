/*
 * Brings OpenAL up and down around the base device. Initialise opens the device and context before
 * it makes voices, because a voice generates its source in its constructor; Shutdown undoes this
 * in reverse, so the auxiliary voice's source is deleted while the context still exists. Where
 * both locks are needed, the backend lock is taken before the OpenAL lock.
 */
#include "audio/openal/ALAudioDevice.h"

#include "audio/openal/ALExtProvider.h"
#include "audio/openal/ALLock.h"
#include "audio/openal/ALReverbBus.h"
#include "audio/openal/ALSound.h"
#include "audio/openal/ALVoice.h"
#include "core/resource/ResourceSystem.h"

#include <AL/al.h>

namespace kel
{

AudioDevice_c* AudioDevice_c::Create()
{
    auto* device = new ALAudioDevice_c();
    if ( !device->Initialise() )
    {
        // The destructor runs Shutdown, which closes whatever part of OpenAL was opened before the
        // failure.
        delete device;
        return nullptr;
    }
    return Get();
}

ALAudioDevice_c::ALAudioDevice_c() = default;

// Also the end of a device whose Initialise failed: the voices go before OpenAL closes.
ALAudioDevice_c::~ALAudioDevice_c()
{
    ALAudioDevice_c::Shutdown();
}

bool ALAudioDevice_c::Initialise()
{
    if ( ResourceSystem_c* resources = ResourceSystem_c::Get() )
    {
        // On -1 the old class id stays; voices compare a sound's id with it before they cast to
        // ALSound_c.
        const s32 classId = resources->RegisterResourceClass( ALSound_c::kClassName );
        if ( classId != -1 )
            ALSound_c::SetClassId( classId );
    }
    {
        ALScopedLock_c lock;
        m_device = alcOpenDevice( nullptr );
        if ( m_device == nullptr )
            return false;
        m_provider = new ALExtProvider();
        // The result goes unchecked because it is also false when only EFX is missing, and
        // playback then goes on dry.
        m_provider->Create( m_device, m_context );
    }
    for ( int i = 0; i < kVoiceCount; ++i )
        m_voices[i] = new ALVoice_c( i );
    if ( !AudioDevice_c::Initialise() )
        return false;
    m_auxiliaryVoice = new ALVoice_c( kAuxiliaryVoiceIndex );
    return true;
}

void ALAudioDevice_c::Shutdown()
{
    AudioDevice_c::Shutdown();
    // Its destructor deletes an OpenAL source, so it has to go before CloseOpenAL.
    delete m_auxiliaryVoice;
    m_auxiliaryVoice = nullptr;
    CloseOpenAL();
}

void ALAudioDevice_c::CloseOpenAL()
{
    ALScopedLock_c lock;
    if ( m_context != nullptr )
    {
        // The order is fixed: a context is made non-current before it is destroyed, and
        // alcCloseDevice fails while the device still has one.
        alcMakeContextCurrent( nullptr );
        alcDestroyContext( m_context );
        m_context = nullptr;
    }
    if ( m_device != nullptr )
    {
        alcCloseDevice( m_device );
        m_device = nullptr;
    }
    delete m_provider;
    m_provider = nullptr;
}

bool ALAudioDevice_c::SystemUpdate()
{
    {
        // Both locks end with this block, before the base pass. A fall-off mode other than the two
        // tested leaves the distance model as it was.
        const BackendLock_t backend = LockBackend();
        ALScopedLock_c lock;
        alcMakeContextCurrent( m_context );
        if ( GetFallOffMode() == kFallOffExponent )
            alDistanceModel( AL_EXPONENT_DISTANCE_CLAMPED );
        else if ( GetFallOffMode() == kFallOffLinear )
            alDistanceModel( AL_LINEAR_DISTANCE_CLAMPED );
    }
    return AudioDevice_c::SystemUpdate();
}

void ALAudioDevice_c::Set3DListener( const Vector3_t& position, const Vector3_t& velocity, const Vector3_t& forward,
                                     const Vector3_t& up )
{
    const BackendLock_t backend = LockBackend();
    AudioDevice_c::Set3DListener( position, velocity, forward, up );
    const ALfloat orientation[6] = { forward.x, forward.y, -forward.z, up.x, up.y, up.z };
    ALCall( [&] { alListener3f( AL_POSITION, position.x, position.y, position.z ); } ) &&
        ALCall( [&] { alListener3f( AL_VELOCITY, velocity.x, velocity.y, velocity.z ); } ) &&
        ALCall( [&] { alListenerfv( AL_ORIENTATION, orientation ); } );
}

IntrusivePtr_c<Sound_c> ALAudioDevice_c::GetSound( const char* name, bool streamed, bool looping )
{
    return ALSound_c::Acquire( name, streamed, looping );
}

IntrusivePtr_c<Reverb_c> ALAudioDevice_c::CreateReverb( const ReverbDesc_c& description )
{
    return IntrusivePtr_c<Reverb_c>( new ALReverb_c( description ) );
}

IntrusivePtr_c<ReverbBus_c> ALAudioDevice_c::CreateReverbBus( int busId, const ReverbDesc_c& description )
{
    IntrusivePtr_c<ReverbBus_c> bus( new ALReverbBus_c( busId, description ) );
    AddBus( bus.Get() );
    return bus;
}

} // namespace kel

/*
 * Gives each bus one slot and effect, shared by the voices on it; joining or leaving changes only
 * the send of the voice's source. The provider is looked up on every use and not stored, because a
 * bus can outlive the device.
 */
#include "audio/openal/ALReverbBus.h"

#include "audio/openal/ALAudioDevice.h"
#include "audio/openal/ALExtProvider.h"
#include "audio/openal/ALLock.h"
#include "audio/openal/ALVoice.h"

namespace kel
{

ALExtProvider* ALReverbBus_c::Provider()
{
    // The cast gives null both when there is no device and when it is of another kind.
    auto* device = dynamic_cast<ALAudioDevice_c*>( AudioDevice_c::Get() );
    return device != nullptr ? device->GetExtProvider() : nullptr;
}

ALReverbBus_c::ALReverbBus_c( int busId, const ReverbDesc_c& description ) : ReverbBus_c( busId )
{
    ALExtProvider* provider = Provider();
    if ( provider == nullptr )
        return;
    provider->CreateAuxEffectSlot( m_slot );
    // The effect must have its type before SetReverb below can write reverb parameters into it.
    provider->CreateEffect( m_effect, AL_EFFECT_REVERB );
    provider->SetEffectGain( m_slot, kSlotGain );
    SetReverb( description );
}

ALReverbBus_c::~ALReverbBus_c()
{
    ALExtProvider* provider = Provider();
    if ( provider == nullptr || !provider->IsEfxSupported() )
        return;
    ALScopedLock_c lock;
    if ( m_effect != 0 )
        provider->alDeleteEffects( 1, &m_effect );
    if ( m_slot != 0 )
        provider->alDeleteAuxiliaryEffectSlots( 1, &m_slot );
    // Drops any error the deletions raised, so that it is not left for a later check.
    ALClearError();
}

void ALReverbBus_c::SetReverb( const ReverbDesc_c& description )
{
    if ( ALExtProvider* provider = Provider() )
        provider->SetReverbProperties( description, m_effect );
}

void ALReverbBus_c::SetBus( Voice_c* voice )
{
    ALExtProvider* provider = Provider();
    if ( provider != nullptr && voice != nullptr )
        provider->SetReverb( m_effect, m_slot, static_cast<ALVoice_c*>( voice )->GetSource() );
}

void ALReverbBus_c::ClearBus( Voice_c* voice )
{
    ALExtProvider* provider = Provider();
    if ( provider != nullptr && voice != nullptr )
        provider->ClearEffect( static_cast<ALVoice_c*>( voice )->GetSource() );
}

} // namespace kel

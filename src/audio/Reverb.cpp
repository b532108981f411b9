/*
 * Forwards both Create calls to the current audio device, so callers need no device pointer but
 * must be ready for an empty result.
 */
#include "audio/Reverb.h"

#include "audio/AudioDevice.h"

namespace kel
{

IntrusivePtr_c<ReverbBus_c> ReverbBus_c::Create( int busId, const ReverbDesc_c& description )
{
    AudioDevice_c* device = AudioDevice_c::Get();
    return device != nullptr ? device->CreateReverbBus( busId, description ) : IntrusivePtr_c<ReverbBus_c>();
}

IntrusivePtr_c<Reverb_c> Reverb_c::Create( const ReverbDesc_c& description )
{
    AudioDevice_c* device = AudioDevice_c::Get();
    return device != nullptr ? device->CreateReverb( description ) : IntrusivePtr_c<Reverb_c>();
}

} // namespace kel

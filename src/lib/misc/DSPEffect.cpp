/*
 * Creates a reverb bus with fixed settings on the audio device and ignores parameters passed
 * later.
 */
#include "lib/misc/DSPEffect.h"

#include "Audio/AudioDevice.h"
#include "Audio/ReverbDesc.h"

namespace dsp_internal
{

void DSP_reverb::init( int busId, [[maybe_unused]] int second )
{
    kel::ReverbDesc_c desc;
    desc.m_room = -1000.0f;
    desc.m_roomHF = 0.0f;
    desc.m_roomRolloffFactor = 0.0f;
    desc.m_decayTime = 1.2f;
    desc.m_decayHFRatio = 1.3f;
    desc.m_reflections = -600.0f;
    desc.m_reflectionsDelay = 0.015f;
    desc.m_reverb = -300.0f;
    desc.m_reverbDelay = 0.022f;
    desc.m_diffusion = 20.0f;
    desc.m_density = 0.0f;
    desc.m_hfReference = 5000.0f;
    // Without an audio device no bus is created and m_bus keeps the value it had.
    if ( kel::AudioDevice_c* device = kel::AudioDevice_c::Get() )
        m_bus = device->CreateReverbBus( busId, desc );
}

// Leaves the bus as init set it up.
void DSP_reverb::setParams( [[maybe_unused]] float* params )
{
}

} // namespace dsp_internal

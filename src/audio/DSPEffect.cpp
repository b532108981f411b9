/*
 * Turns a script's bus id into a reverb bus with one fixed sound; the id is the only thing a
 * caller can vary.
 */
#include "audio/DSPEffect.h"

#include "audio/AudioDevice.h"
#include "audio/Reverb.h"

namespace dsp_internal
{

void DSP_reverb::init( int busId, [[maybe_unused]] int second )
{
    kel::ReverbDesc_c desc;
    desc.room = -1000.0f;
    desc.roomHighFrequency = 0.0f;
    desc.roomRollOffFactor = 0.0f;
    desc.decayTime = 1.2f;
    desc.decayHighFrequencyRatio = 1.3f;
    desc.reflections = -600.0f;
    desc.reflectionsDelay = 0.015f;
    desc.reverb = -300.0f;
    desc.reverbDelay = 0.022f;
    desc.diffusion = 20.0f;
    desc.density = 0.0f;
    desc.highFrequencyReference = 5000.0f;
    // Without a device m_bus keeps what it had, null on a new object, and init reports nothing.
    if ( kel::AudioDevice_c* device = kel::AudioDevice_c::Get() )
        m_bus = device->CreateReverbBus( busId, desc );
}

void DSP_reverb::setParams( [[maybe_unused]] float* params )
{
}

} // namespace dsp_internal

#pragma once
// The scripts' DSP effects. A reverb holds a reverb bus of the audio device, made with a fixed
// description; sounds played with the bus id are then sent through it. The device keeps every bus
// it made until it shuts down, so a bus outlives the effect that asked for it.

#include "audio/Reverb.h"
#include "core/container/IntrusivePtr.h"
#include "core/support/StrongHandledObject.h"

namespace dsp_internal
{

// Base of the script DSP effects.
class GenericDSP : public common::StrongHandledObject<GenericDSP, true, false>
{
};

class DSP_reverb : public GenericDSP
{
public:
    // Asks the audio device, when there is one, for a reverb bus of that id with the fixed
    // description; the second argument is not used.
    virtual void init( int busId, int second );
    // Does nothing.
    virtual void setParams( float* params );

    // The bus, null until init found a device.
    const kel::IntrusivePtr_c<kel::ReverbBus_c>& bus() const { return m_bus; }

private:
    kel::IntrusivePtr_c<kel::ReverbBus_c> m_bus;
};

} // namespace dsp_internal

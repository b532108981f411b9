#pragma once
// A reverb bus on OpenAL: one EFX auxiliary effect slot (gain 0.08) holding one reverb effect
// set from the description. A voice joining the bus attaches the effect to the slot and sends
// its source's auxiliary send 0 to it; leaving disconnects the send. Without EFX the slot and
// effect stay 0 and every operation does nothing.

#include "audio/Reverb.h"

#include <AL/al.h>

namespace kel
{

class ALExtProvider;

class ALReverbBus_c : public ReverbBus_c
{
public:
    static constexpr float kSlotGain = 0.08f;

    // Makes the slot and the effect through the OpenAL device's provider, when there is one.
    ALReverbBus_c( int busId, const ReverbDesc_c& description );
    ~ALReverbBus_c() override;

    // Writes the description into the effect.
    void SetReverb( const ReverbDesc_c& description ) override;
    // Connects the voice's source to the slot (audio thread).
    void SetBus( Voice_c* voice ) override;
    // Disconnects the voice's source (audio thread).
    void ClearBus( Voice_c* voice ) override;

    ALuint GetSlot() const { return m_slot; }
    ALuint GetEffect() const { return m_effect; }

private:
    // The OpenAL device's provider; null when there is no device or it has shut down, as for
    // a bus that a script still holds after the device has gone.
    static ALExtProvider* Provider();

    ALuint m_slot = 0;         // auxiliary effect slot, 0 when not made
    ALuint m_effect = 0;       // reverb effect, 0 when not made
};

// The per-voice reverb effect: nothing applies it on this backend.
class ALReverb_c : public Reverb_c
{
public:
    explicit ALReverb_c( [[maybe_unused]] const ReverbDesc_c& description ) {}
};

} // namespace kel

#pragma once
// Reverb: its description in the units of the I3DL2 reverb model, the reverb bus voices send
// to, and the per-voice reverb effect. The device makes both (CreateReverbBus, CreateReverb).

#include "audio/Bus.h"
#include "audio/Effect.h"
#include "core/common/String.h"
#include "core/container/IntrusivePtr.h"

namespace kel
{

class ReverbDesc_c
{
public:
    String_c name;                   // not used by the backend
    float room = 0.0f;               // millibels
    float roomHighFrequency = 0.0f;  // millibels
    float roomRollOffFactor = 0.0f;  //
    float decayTime = 0.0f;          // seconds
    float decayHighFrequencyRatio = 0.0f;
    float reflections = 0.0f;        // millibels
    float reflectionsDelay = 0.0f;   // seconds
    float reverb = 0.0f;             // millibels
    float reverbDelay = 0.0f;        // seconds
    float diffusion = 0.0f;          // percent
    float density = 0.0f;            // percent
    float highFrequencyReference = 0.0f; // hertz; not used by the backend
};

class ReverbBus_c : public Bus_c
{
public:
    explicit ReverbBus_c( int busId ) : Bus_c( busId ) {}

    int GetType() const override { return 1; }
    virtual void SetReverb( [[maybe_unused]] const ReverbDesc_c& description ) {}

    // The device's CreateReverbBus; null without a device.
    static IntrusivePtr_c<ReverbBus_c> Create( int busId, const ReverbDesc_c& description );
};

class Reverb_c : public Effect_c
{
public:
    int GetType() const override { return 1; }
    virtual void SetReverb( [[maybe_unused]] const ReverbDesc_c& description ) {}

    // The device's CreateReverb; null without a device.
    static IntrusivePtr_c<Reverb_c> Create( const ReverbDesc_c& description );
};

} // namespace kel

#pragma once
// The audio device over OpenAL: opens the default OpenAL device, creates the context through the
// EFX provider, makes 64 voices and the auxiliary voice, applies the distance model and the
// listener, loads sounds as OpenAL sounds and makes reverb buses.

#include "audio/AudioDevice.h"

#include <AL/alc.h>

namespace kel
{

class ALExtProvider;

class ALAudioDevice_c : public AudioDevice_c
{
public:
    ALAudioDevice_c();
    ~ALAudioDevice_c() override;

    // The base Shutdown, then the auxiliary voice, the context and the OpenAL device go.
    void Shutdown() override;
    IntrusivePtr_c<Sound_c> GetSound( const char* name, bool streamed, bool looping ) override;
    IntrusivePtr_c<Reverb_c> CreateReverb( const ReverbDesc_c& description ) override;
    // A new reverb bus, appended to the bus list.
    IntrusivePtr_c<ReverbBus_c> CreateReverbBus( int busId, const ReverbDesc_c& description ) override;
    // The base store, then the OpenAL listener (forward z negated), stopping at the first error.
    void Set3DListener( const Vector3_t& position, const Vector3_t& velocity, const Vector3_t& forward,
                        const Vector3_t& up ) override;
    // Registers the sound class, opens OpenAL and its context, makes the voices and runs the
    // base part; false when there is no OpenAL device.
    bool Initialise() override;
    // Makes the context current and applies the distance model, then the base pass.
    bool SystemUpdate() override;

    // The EFX provider; null before Initialise and after Shutdown.
    ALExtProvider* GetExtProvider() const { return m_provider; }
    ALCcontext* GetContext() const { return m_context; }

private:
    // Destroys the context and closes the device.
    void CloseOpenAL();

    ALCcontext* m_context = nullptr;
    ALCdevice* m_device = nullptr;
    ALExtProvider* m_provider = nullptr; // owned
};

} // namespace kel

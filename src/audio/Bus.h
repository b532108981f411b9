#pragma once
// A mixing bus that voices send to, found by its integer id. The base operations do
// nothing; a backend bus connects and disconnects the voice's output.

#include "audio/AudioResource.h"

namespace kel
{

class Voice_c;

class Bus_c : public AudioResource_c
{
public:
    explicit Bus_c( int busId ) : m_busId( busId ) {}

    // 1 for a reverb bus.
    virtual int GetType() const = 0;
    // Connects the voice to the bus (audio thread).
    virtual void SetBus( [[maybe_unused]] Voice_c* voice ) {}
    // Disconnects the voice (audio thread).
    virtual void ClearBus( [[maybe_unused]] Voice_c* voice ) {}
    virtual void SetSendLevel( [[maybe_unused]] Voice_c* voice, [[maybe_unused]] float a,
                               [[maybe_unused]] float b )
    {
    }

    int GetBusId() const { return m_busId; }

private:
    int m_busId; // the id voices name in SetBusById
};

} // namespace kel

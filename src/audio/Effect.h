#pragma once
// An effect applied to one voice. Nothing on this backend applies one.

#include "audio/AudioResource.h"

namespace kel
{

class Voice_c;

class Effect_c : public AudioResource_c
{
public:
    // 1 for a reverb.
    virtual int GetType() const = 0;
    virtual void ApplyEffect( [[maybe_unused]] Voice_c* voice, [[maybe_unused]] int value ) {}
};

} // namespace kel

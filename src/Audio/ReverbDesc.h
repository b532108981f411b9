#pragma once
// A reverb description in the units of the I3DL2 reverb model: levels in millibels, times in
// seconds, diffusion and density in percent.

#include "Core/Common/String.h"

namespace kel
{

class ReverbDesc_c
{
public:
    String_c m_name;                  // not used by the backend
    float m_room = 0.0f;              // millibels
    float m_roomHF = 0.0f;            // millibels
    float m_roomRolloffFactor = 0.0f;
    float m_decayTime = 0.0f;         // seconds
    float m_decayHFRatio = 0.0f;
    float m_reflections = 0.0f;       // millibels
    float m_reflectionsDelay = 0.0f;  // seconds
    float m_reverb = 0.0f;            // millibels
    float m_reverbDelay = 0.0f;       // seconds
    float m_diffusion = 0.0f;         // percent
    float m_density = 0.0f;           // percent
    float m_hfReference = 0.0f;       // hertz; not used by the backend
};

} // namespace kel

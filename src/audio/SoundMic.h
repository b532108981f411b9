#pragma once
// The mic of the script sound player: the listener position, and a fall-off volume around a
// centre with per-axis inner and outer extents and a full-volume radius around the mic.
// Game thread only.

#include "core/maths/Vector.h"

namespace Simple_Audio
{

class MicManager
{
public:
    MicManager() { reset(); }

    math::v3 micPos() const { return m_micPos; }
    // Mic position := (x, y, 0).
    void setMicPos( math::v3 position ) { m_micPos = { position.x, position.y, 0.0f }; }
    // Fall-off centre := (x, y, 0).
    void setFalloffPos( math::v3 position ) { m_falloffCentre = { position.x, position.y, 0.0f }; }
    // Inner extents from |inner| capped by the current outer ones, then outer extents from
    // |outer| kept at least 0.0001 beyond the new inner ones; z stays flat.
    void setFalloffParams( math::v3 inner, math::v3 outer, float radius );
    void setPanRange( float range );

    // Volume factor 0 .. 1 at p: 1 inside the full-volume radius around the mic, otherwise 1
    // minus the larger of the smoothsteps of p's x and y distances from the fall-off centre
    // between the inner and outer extents.
    float calcVoulmeRap( math::v3 p ) const;

    // The start values: everything at 0, outer extents 1, pan range 1.
    void reset();

private:
    math::v3 m_micPos;
    math::v3 m_inner;
    math::v3 m_outer;
    math::v3 m_falloffCentre;
    float m_fullVolumeRadius;
    float m_panRange; // stored, read by nothing
};

extern MicManager g_mic_mng;

} // namespace Simple_Audio

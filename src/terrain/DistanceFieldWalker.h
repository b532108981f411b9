#pragma once
// Steers along a chosen value of a mapped distance field. The walker holds a strong reference to
// its field, so the field lives as long as the walker does.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "terrain/MappedDistanceField.h"

namespace fluidtest
{

class DistanceFieldWalker : public common::StrongHandledObject<DistanceFieldWalker, true, false>
{
public:
    explicit DistanceFieldWalker( const common::StrongHandle<MappedDistanceField>& field );
    ~DistanceFieldWalker() override;

    // Of dir turned by -maxAngle, -maxAngle + angleStep, ... up to maxAngle (radians), the turned
    // direction t whose probe pos + step x (-t.y, t.x) samples closest to target; ties keep the
    // earlier angle, and dir when no angle is probed (maxAngle negative, NaN or infinite). An
    // angleStep of 0 or less, or NaN, probes -maxAngle alone; at most kMaxProbes angles are probed.
    math::v2 pickNextBestDirToValue( math::v2 pos, math::v2 dir, float step, float target, float maxAngle,
                                     float angleStep ) const;

    const common::StrongHandle<MappedDistanceField>& field() const { return m_field; }

    static constexpr int kMaxProbes = 65536;

private:
    common::StrongHandle<MappedDistanceField> m_field;
};

} // namespace fluidtest

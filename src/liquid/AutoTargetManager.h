#pragma once
// A registry of aim targets that scripts keep up to date: each target is named by its owner
// table and a key string (both by identity; one entry per pair, the first kept) and has a
// position and a type. Searches visit the targets in the order they were added, so ties are
// decided the same way on every run. The owners and keys are script objects that only the
// script type's trace keeps alive; removing targets goes through the caller's barrier first.
// Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "terrain/MappedDistanceField.h"

#include <vector>

class gmTableObject;
class gmStringObject;

namespace tidewell
{

struct AutoTargetManagerItem
{
    gmTableObject* owner;
    gmStringObject* key;
    math::v2 pos;
    int type;
};

class AutoTargetManager : public common::StrongHandledObject<AutoTargetManager, true, false>
{
public:
    struct FindClosestWeightResult
    {
        gmTableObject* owner;
        gmStringObject* key;
        math::v2 pos;  // the target's position
        float len;     // distance from the search position to the target
        float angle;   // direction to the target, radians in [-pi, pi]
        math::v2 dist; // target position minus search position
    };

    ~AutoTargetManager() override;

    // Registers a target; an owner that already has key keeps its entry and this one is dropped.
    void add( gmTableObject* owner, gmStringObject* key, math::v2 pos, int type );
    void removeByOwner( const gmTableObject* owner );
    void clear();
    void setWallCheckDistanceField( const common::StrongHandle<fluidtest::MappedDistanceField>& field );
    void debugDraw() const {}

    // The target of type >= minType not owned by exclude with the largest positive weight
    // ( 1 - b ) x distWeight + ( 1 - g ) x ( 1 - distWeight ), b its place in the band
    // minDist..maxDist and g its turn from angle over angleRange (both 0..1); the first of equal
    // weights wins. With wallCheck, targets behind a wall of the wall field are passed over (no
    // field: no check).
    bool findClosestWeight( FindClosestWeightResult& result, int minType, const gmTableObject* exclude,
                            math::v2 pos, float angle, float minDist, float maxDist, float angleRange,
                            float distWeight, bool wallCheck ) const;
    // The first target (same filters) that the segment pos .. pos + dir x len swept with radius
    // touches; out is its position, or (0, 0) when there is none.
    bool findCapsulePos( math::v2& out, int minType, const gmTableObject* exclude, math::v2 pos, math::v2 dir,
                         float len, float radius, bool wallCheck ) const;

    // In order of addition.
    const std::vector<AutoTargetManagerItem>& targets() const { return m_targets; }

private:
    // Whether a wall of the wall field lies on the way from pos to the target at d from it.
    bool wallHides( math::v2 pos, math::v2 d, float len ) const;

    std::vector<AutoTargetManagerItem> m_targets; // in order of addition
    common::StrongHandle<fluidtest::MappedDistanceField> m_wallField;
};

} // namespace tidewell

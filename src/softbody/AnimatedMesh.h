#pragma once
// The pose side of a skeletal 2D mesh: sprite hierarchies paired by index with the joints of an
// AnimSkeleton give the joints' current positions and angles, and update writes the skeleton's
// rest pose bent by them (linear blend skinning of up to four 3 x 3 matrices per vertex) into a
// drawable vertex array. Updates share one scratch table of skinning matrices, so two must never
// run at once. Main thread only.

#include "display/SpriteHierarchy.h"
#include "softbody/AnimSkeleton.h"

namespace tidewell
{

class AnimatedMesh : public common::StrongHandledObject<AnimatedMesh, true, false>
{
public:
    ~AnimatedMesh() override = default;

    // Stores the skeleton and makes the output from its rest copy as it is now; the skeleton
    // needs vertices (AnimSkeleton::hasVertices). False, changing nothing, when it has none; a
    // null skeleton drops the output.
    bool setSkeleton( common::StrongHandle<AnimSkeleton> skeleton );
    // Joints in use become 0; the handles stay held until overwritten.
    void clearAll() { m_jointCount = 0; }
    // Pairs the next skeleton joint with h; false, adding nothing, at the joint limit.
    bool addJoint( common::StrongHandle<lumo2d::SpriteHierarchy> h );
    // Handle i, below the joint limit, also past the joint count.
    const common::StrongHandle<lumo2d::SpriteHierarchy>& getJoint( int i ) const { return m_joints[i]; }
    unsigned getJointCount() const { return m_jointCount; }

    // Skins the rest pose into the output and uploads it; nothing before the skeleton's Create.
    // Allocates nothing.
    void update();

    int getVertexCount() const;
    // Output vertex i's x and y; (0, 0) outside the filled vertices.
    math::v2 getVertexPos( int i ) const;
    const common::StrongHandle<lumo2d::NBufferedVertexArray>& getVertexBuffer() const { return m_output; }

private:
    // Fills the scratch table: slot 0 and every slot without a mesh joint the identity, slot i + 1
    // the skinning matrix of joint i.
    void buildTransformations() const;

    common::StrongHandle<lumo2d::SpriteHierarchy> m_joints[AnimSkeleton::kMaxJoints];
    unsigned m_jointCount = 0;
    common::StrongHandle<AnimSkeleton> m_skeleton;
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_source; // the rest copy when the skeleton was set
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_output;
};

} // namespace tidewell

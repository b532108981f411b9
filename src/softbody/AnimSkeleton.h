#pragma once
// The bind side of a skeletal 2D mesh: a vertex array placed in the world (scaled, turned, then
// moved), up to 64 joints with a position, an angle and a radius of influence, and the binding
// of every vertex to at most four nearby joints with weights. Create writes the placed bind pose
// into a CPU-only rest copy whose fourth position component packs, as a 32-bit pattern, the
// vertex's blend command index (high 16 bits) with its own w (low 16 bits). Points are row
// vectors multiplied from the left by 3 x 3 matrices; angles are radians. Main thread only.

#include "core/maths/Matrix3x3.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "render/NBufferedVertexArray.h"

#include <cstdint>
#include <vector>

namespace tidewell_anim
{

// How one vertex blends the skinning matrices: slot e takes matrix index indices[e] (joint + 1,
// 0 = none past slot 0) with weights[e].
struct Command
{
    int8_t indices[4];
    float weights[4];
};

// Blend commands a rest word can address; command 0 is the identity.
constexpr int kMaxCommands = 32767;
// Bytes of the 4-float position that every vertex the skeleton bends begins with.
constexpr int kPositionBytes = 4 * sizeof( float );

// The frame of a joint at angle and position: rows (cos, sin, 0), (-sin, cos, 0), (x, y, 1).
math::matrix3x3 JointFrame( float angle, math::v2 position );

// The 32-bit rest word of a command index and a vertex's own w (truncated, low 16 bits kept).
uint32_t PackRestWord( int command, float w );

} // namespace tidewell_anim

namespace tidewell
{

class AnimSkeleton : public common::StrongHandledObject<AnimSkeleton, true, false>
{
public:
    static constexpr unsigned kMaxJoints = 64;

    struct JointVertexInfo
    {
        int joint;
        float distance; // from the placed vertex to the joint
        float weight;
        math::v2 direction; // unit vector from the vertex towards the joint; binding only
    };

    struct Joint
    {
        math::v2 position;
        float radius; // vertices within this distance are influenced
        float angle;
        math::matrix3x3 inverseBind; // inverse of the joint's frame as of the last Create or Scale
    };

    ~AnimSkeleton() override = default;

    // Stores the array and its placement and makes the rest copy (CPU only) on vram, or on the
    // array's own manager when vram is null. A null array drops both.
    void setVertexBuffer( common::StrongHandle<lumo2d::NBufferedVertexArray> vb, math::v2 position,
                          float angle, math::v2 scale, common::StrongHandle<zon::VramManager> vram );
    // True when there is an array whose vertices begin with a 4-float position, and its rest copy.
    bool hasVertices() const;

    // Appends a joint; false, adding nothing, at kMaxJoints.
    bool addJoint( math::v2 position, float angle, float radius );
    // Change record i (below kMaxJoints) only; the bindings follow at the next Create.
    void moveJoint( int i, math::v2 position ) { m_joints[i].position = position; }
    void rotateJoint( int i, float angle ) { m_joints[i].angle = angle; }
    void jointRadius( int i, float radius ) { m_joints[i].radius = radius; }
    // Joints in use become 0; the records keep their values.
    void clearAll() { m_jointCount = 0; }

    int getVertexCount() const;
    // The weight of joint in vertex's infos; 0 when absent or vertex lies outside them.
    float getVertexWeight( int vertex, int joint ) const;

    // Vertices a skeleton with joints can bind: each bound vertex takes one command.
    static constexpr int kMaxBoundVertices = tidewell_anim::kMaxCommands - 1;
    // Binds the vertices and computes the joints' inverse bind matrices. False, changing nothing,
    // without vertices or when joints are set and the array holds more than kMaxBoundVertices.
    bool create();
    // Scales the rest pose and the joints about centre; false, changing nothing, without vertices.
    bool scale( math::v2 centre, math::v2 factor );

    const common::StrongHandle<lumo2d::NBufferedVertexArray>& getVertexBuffer() const
    {
        return m_vertexBuffer;
    }
    const common::StrongHandle<lumo2d::NBufferedVertexArray>& getRestVertexBuffer() const
    {
        return m_restVertexBuffer;
    }
    const std::vector<tidewell_anim::Command>& getCommands() const { return m_commands; }
    unsigned getJointCount() const { return m_jointCount; }
    // Record i, below kMaxJoints, whether in use or not.
    const Joint& getJoint( int i ) const { return m_joints[i]; }

private:
    // Binds placed point p: its joint infos, nearest first, and the command they make.
    void bindVertex( math::v2 p, std::vector<JointVertexInfo>& infos ) const;
    void computeInverseBind( Joint& joint ) const;

    std::vector<tidewell_anim::Command> m_commands;
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_vertexBuffer;
    common::StrongHandle<lumo2d::NBufferedVertexArray> m_restVertexBuffer;
    Joint m_joints[kMaxJoints] = {};
    unsigned m_jointCount = 0;
    std::vector<std::vector<JointVertexInfo>> m_vertexJointInfos;
    math::v2 m_position = {};
    math::v2 m_scale = {};
    float m_angle = 0;
};

} // namespace tidewell

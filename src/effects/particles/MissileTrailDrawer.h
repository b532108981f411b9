#pragma once
// The drawer every missile trail of a frame shares. After lock each queued trail takes a draw
// record and a slot of SLOT_VERTICES vertices in the staging area; drawAll uploads the queued
// slots at once into one of two vertex buffers, which alternate by frame, and draws each trail
// as a triangle strip with the trail program under the caller's blending. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "graphics/ShaderProgram.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/zon/VertexArray.h"
#include "render/zon/VertexLayout.h"
#include "render/zon/VramBufferRef.h"

#include <memory>

namespace windmere
{

struct MissileTrailDrawInfo
{
    int vertexCount;
    math::v4 colour;
};

class MissileTrailDrawer : public common::StrongHandledObject<MissileTrailDrawer, true, false>
{
public:
    // Position x, y, 0, 1; colour 1, 1, 1, 1; texture coordinate side ( 0 left, 1 right ), t, 0, 0.
    using Vertex = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4F_TEXCOORD0_4F;

    static constexpr int MAX_TRAILS = 32;
    static constexpr int SLOT_VERTICES = 128;
    static constexpr int VERTICES = MAX_TRAILS * SLOT_VERTICES;

    // Loads "missiletrail.vpo" and "missiletrail.fpo" and makes both vertex buffers; without a
    // device there are neither and nothing is drawn.
    MissileTrailDrawer();
    ~MissileTrailDrawer() override = default;
    MissileTrailDrawer( const MissileTrailDrawer& ) = delete;
    MissileTrailDrawer& operator=( const MissileTrailDrawer& ) = delete;

    // Empties the queue.
    void lock() { m_queued = 0; }
    // The next draw record and the first vertex of its slot; false, handing out nothing, once
    // MAX_TRAILS trails are queued.
    bool pushTrail( MissileTrailDrawInfo*& info, Vertex*& slot );
    // Draws the queued trails and switches the vertex buffer in use; nothing without the
    // program or a queued trail.
    void drawAll();

    int queuedTrails() const { return m_queued; }
    // Trail 0 .. queuedTrails() - 1.
    const MissileTrailDrawInfo& drawInfo( int trail ) const { return m_drawInfo[trail]; }
    const Vertex* slot( int trail ) const { return &m_staging[trail * SLOT_VERTICES]; }
    int currentSet() const { return m_currentSet; }
    const kel::IntrusivePtr_c<kel::ShaderProgram_c>& program() const { return m_program; }

private:
    struct VertexSet
    {
        common::StrongHandle<zon::VertexBufferRef> buffer;
        common::StrongHandle<zon::VertexArray> array;
    };

    kel::IntrusivePtr_c<kel::ShaderProgram_c> m_program;
    VertexSet m_sets[2];
    std::unique_ptr<Vertex[]> m_staging; // VERTICES
    int m_currentSet = 0;
    MissileTrailDrawInfo m_drawInfo[MAX_TRAILS] = {};
    int m_queued = 0;
};

} // namespace windmere

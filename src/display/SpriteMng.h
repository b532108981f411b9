#pragma once
// Retained scene of one layer: the drawables registered with it, the visible ones, automatic
// depth, and the draw commands of two passes sorted by priority. Each draw walks one pass,
// binding a bindable only when it differs from the previous command's and flushing the shared
// quad stream before every switch. A manager is itself a drawable, so managers nest. Main
// thread only. Runs of static prebuilt meshes can be merged into meshes the manager owns.

#include "core/support/StrongHandle.h"
#include "core/support/WeakHandle.h"
#include "display/BindableObject.h"
#include "display/BufferedVertex.h"
#include "display/DrawableObject.h"
#include "display/ShaderProgram.h"
#include "render/OrthoView.h"
#include "render/zon/VramManager.h"

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace lumo2d
{

class Sprite2DDrawer;

class SpriteMng : public DrawableObject
{
public:
    enum StateFlags : uint32_t
    {
        STATE_SORT_DESCENDING = 1,
        STATE_HAS_HOLES = 2,
        STATE_SCISSOR = 4,
        STATE_DIRTY = 8,
        STATE_AUTO_Z = 16,
    };

    struct DrawCmd
    {
        DrawableObject* drawable;
        // Held so that a bindable dropped from a chain outlives the commands naming it.
        common::StrongHandle<BindableObject> bindable;
        uint32_t priority;
    };

    // Orders handles by the object they hold.
    struct HandleOrder
    {
        template <class T>
        bool operator()( const common::StrongHandle<T>& a, const common::StrongHandle<T>& b ) const
        {
            return std::less<const T*>()( a.get(), b.get() );
        }
    };
    using VertexProgramSet = std::set<common::StrongHandle<cg_internal::VertexProgram>, HandleOrder>;
    using FragmentProgramSet = std::set<common::StrongHandle<cg_internal::FragmentProgram>, HandleOrder>;

    explicit SpriteMng( common::StrongHandle<SpriteMng> parent );
    ~SpriteMng() override;

    int getStrongWrapperType() const override;
    // Draws pass s_rendering_pass; the bindable is not read.
    void draw( BindableObject* bound ) override;
    BindableObject* getInfo() const override;

    void pushObj( common::WeakHandle<DrawableObject> object );
    void removeObj( common::WeakHandle<DrawableObject> object );
    void markDirty() { m_stateFlags |= STATE_DIRTY; }
    // Holds camera and lets the previous one go; drawing does not read it.
    void SetCamera( common::StrongHandle<OrthoView> camera ) { m_camera = std::move( camera ); }

    // Releases the meshes of an earlier merge, then replaces every run of at least two visible
    // static meshes whose depth-writing infos are compatible with one mesh drawn by the merge
    // programs, its vertices transformed into place on the CPU. The mesh takes the slot of the
    // run's first member; the members leave the object list.
    void mergeStaticObj( const common::StrongHandle<zon::VramManager>& vram,
                         const VertexProgramSet& vertexPrograms, const FragmentProgramSet& fragmentPrograms,
                         const common::StrongHandle<cg_internal::VertexProgram>& mergeVertexProgram,
                         const common::StrongHandle<cg_internal::FragmentProgram>& mergeFragmentProgram );
    // The merged meshes leave the object list and are destroyed; their members stay out.
    void clearMergedStaticObj();
    // True when candidate may join the run opened by reference: the same info, or the same
    // render and depth modes with the candidate's programs in the sets.
    static bool checkCompatibility( const BufferedVertexInfo& reference, const BufferedVertexInfo& candidate,
                                    const VertexProgramSet& vertexPrograms,
                                    const FragmentProgramSet& fragmentPrograms );

    static bool SortFuncPriorityAscending( const DrawableObject* a, const DrawableObject* b );
    static bool SortFuncPriorityDescending( const DrawableObject* a, const DrawableObject* b );
    static bool SortFuncDrawAscending( const DrawCmd& a, const DrawCmd& b );
    static bool SortFuncDrawDescending( const DrawCmd& a, const DrawCmd& b );

    static Sprite2DDrawer* _drawer;       // shared quad stream; null until the shell makes it
    static int32_t s_rendering_pass;      // pass drawn by the next draw
    static BindableObject s_bindable_obj; // what every manager returns from getInfo

    std::vector<DrawableObject*> m_objects; // registration order; null slots until compaction
    std::vector<DrawableObject*> m_visible;
    std::vector<DrawCmd> m_commands[2];
    uint32_t m_stateFlags = 0;
    int32_t m_scissor[4] = { 0, 0, 0, 0 }; // x, y, width, height in scene units
    float m_depthStart = 0.0f;
    float m_depthStep = -1.0f;
    float m_depthParam3 = 0.0f;               // stored for scripts only
    common::StrongHandle<OrthoView> m_camera; // stored for scripts only
    // Meshes of the last merge. They are registered by hand, without a manager, so that they
    // hold no reference to this manager that would keep it alive.
    std::vector<common::StrongHandle<BufferedVertex>> m_merged;

private:
    void removeDeletedObjects();
    void updateVisibleObjects();
    void autoZ();
    void prepareRenderingList();
    void drawCommands( const std::vector<DrawCmd>& commands );
    // The shared quad stream's frame reset and flush; nothing without a stream.
    static void startStreamFrame();
    static void flushStream();
};

} // namespace lumo2d

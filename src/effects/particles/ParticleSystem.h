#pragma once
// A CPU particle system for effects: a fixed pool of particle records with a free list, the
// tables that move, animate and draw them, magnets that attract them, collision queries over
// a k-d tree rebuilt every update, and a vertex buffer refilled by every update and drawn as a
// quad list. Systems share their programs and a cache of vertex buffers. Main thread only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Vector.h"
#include "core/support/IntrusiveList.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "display/ShaderProgram.h"
#include "effects/particles/MagnetCollisionList.h"
#include "effects/particles/Particle.h"
#include "effects/particles/ParticleTables.h"
#include "effects/particles/ParticleVertex.h"
#include "graphics/ShaderProgram.h"
#include "render/OrthoView.h"
#include "render/glutils/Bounds.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VertexArray.h"
#include "render/zon/VertexLayout.h"
#include "render/zon/VramBufferRef.h"
#include "render/zon/VramManager.h"

#include <memory>
#include <string>
#include <vector>

namespace lumo2d
{
class SpriteInfo;
} // namespace lumo2d
namespace windmere
{
class Kdtree;
class StaticBoundsTree;
} // namespace windmere

namespace windmere::particles
{

// Which live colliding particles enter the query tree at an update.
enum class QueryPrefetchMode
{
    NONE = 0,   // all of them
    TREE = 1,   // those in a box of the bounds tree, found through the tree
    LINEAR = 2, // those in a box of the bounds tree, found by a scan
};

class ParticleSystem : public common::StrongHandledObject<ParticleSystem, true, false>,
                       public common::IntrusiveList<ParticleSystem, ParticleSystem>::Node
{
public:
    // Requested capacities are clamped to 0 .. MAX_CAPACITY and rounded up to CAPACITY_STEP.
    static constexpr int MAX_CAPACITY = 65536;
    static constexpr int CAPACITY_STEP = 512;
    static constexpr int TEXTURE_SLOTS = 4;
    static constexpr int VERTICES_PER_PARTICLE = 4;
    // Atlas columns and rows are clamped to 1 .. MAX_ATLAS_SIDE, and their product to the frame table.
    static constexpr int MAX_ATLAS_SIDE = Tables::FRAMES;

    // A vertex buffer of capacity particles on one manager, kept in the shared cache.
    class GraphicsResources : public common::StrongHandledObject<GraphicsResources, true, false>
    {
    public:
        GraphicsResources( int capacity, const common::StrongHandle<zon::VramManager>& vram );
        ~GraphicsResources() override = default;

        bool inUse = false;
        int capacity;
        common::StrongHandle<zon::VramManager> vram;
        common::StrongHandle<zon::VertexArraySpec> layout;
        common::StrongHandle<zon::VertexBufferRef> buffer; // capacity x 4 vertices
        common::StrongHandle<zon::VertexArray> array;
    };

    // Phase timers of the update; kept, never reported.
    struct DebugTimer
    {
        void begin();
        void end();

        double start = 0.0;
        double sum = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
        int count = 0;
        int window = 4;
        double average = 0.0;
    };
    struct DebugStats
    {
        DebugTimer flush;
        DebugTimer advance;
        DebugTimer tree;
        DebugTimer write;
        DebugTimer whole = { 0.0, 0.0, 0.0, 0.0, 0, 1, 0.0 };
        int poolSize = 0;
        int boundsElements = 0;
        int boundsDepth = 0;
        int kdElements = 0;
        int live = 0;
    };

    // ---- Core: pool, tables, creation, diagnostics (ParticleSystem.cpp) ----

    // capacity as above; the float is not used; with useTrees the pool gets its query trees.
    ParticleSystem( const char* name, int capacity, float unused, bool useTrees,
                    const common::StrongHandle<zon::VramManager>& vram );
    ~ParticleSystem() override;
    ParticleSystem( const ParticleSystem& ) = delete;
    ParticleSystem& operator=( const ParticleSystem& ) = delete;

    // Built-in animations only, shared programs loaded, pool empty.
    void init();
    // Every slot free (the next creation hands out capacity - 1), collided list empty, the
    // died-from-age flag cleared.
    void clear();
    // Takes and resets a free slot; the last created index, -1 when the pool is full.
    int imCreateParticle();
    // As above, then sets the record; UV index (column + row x atlas columns) & 0xff.
    int imCreateParticle( math::v2 pos, math::v2 vel, float scale, float angle, float angularVelocity,
                          float agingSpeed, int column, int row );

    // Group setters; a group outside 0 .. 3 is ignored.
    void setGroupAcc( int group, const math::v4& a );
    void setGroupFriction( int group, const math::v4& f );
    // Also the largest group scale: the maximum of 0 and every group's scale.
    void setGroupScale( int group, float scale );

    void clearAllAnimations();
    // Colour r, g, b of entries 1 .. count - 1; alpha kept.
    void setAnimColorAll( const math::v4& c );
    // As setAnimColorAll for the n-th run of entries, runs ending at an entry whose next is KILL.
    void setAnimColor( int n, const math::v4& c );

    // Fills the pool with a grid of particles over the camera's view.
    void updateWorstCase( const common::StrongHandle<lumo2d::OrthoView>& camera );

    bool hasParticleDiedFromAge() const { return m_diedFromAge; }
    void printStats( int setting ) { m_printStats = setting; }
    void printStats() {}
    void registerSpu() {}
    void dumpClosests( math::v2, float ) {}
    // Creates the dump file through the data paths and hands it the dump text. Refuses (false)
    // an absolute path or one with a ".." part.
    bool dumpAll( const char* path );
    // The dump text dumpAll hands the file.
    std::string dumpText() const;

    // Releases the shared programs and empties the graphics-resources cache.
    static void Shutdown();

    const std::string& name() const { return m_name; }
    bool useTrees() const { return m_useTrees; }
    int capacity() const { return m_capacity; }
    int lastCreatedIndex() const { return m_lastCreated; }
    // Pool records 0 .. capacity - 1; callers check the index.
    Particle& particle( int index ) { return m_pool[index]; }
    const Particle& particle( int index ) const { return m_pool[index]; }
    Tables& tables() { return m_tables; }
    const Tables& tables() const { return m_tables; }
    const MagnetCollisionList& magnetList() const { return m_magnetList; }
    int freeCount() const { return m_freeTop; }
    float largestGroupScale() const { return m_largestGroupScale; }

    const math::v4& globalColour() const { return m_globalColour; }
    void setGlobalColour( const math::v4& c ) { m_globalColour = c; }
    float particleSize() const { return m_particleSize; }
    void setParticleSize( float size ) { m_particleSize = size; }
    float edgeAAScale() const { return m_edgeAAScale; }
    void setEdgeAAScale( float scale ) { m_edgeAAScale = scale; }
    bool hasGlow() const { return m_hasGlow; }
    void setHasGlow() { m_hasGlow = true; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    float viewHeightInParticles() const { return m_viewHeightInParticles; }
    const DebugStats& stats() const { return m_stats; }

    // ---- Update step (ParticleUpdate.cpp) ----

    // One step of every live particle; dt is not used.
    void update( float dt, const common::StrongHandle<lumo2d::OrthoView>& camera );
    // Switched-off magnets 0 .. 11 look for a successor.
    void update_magnet();
    void cpu_update();
    void flush_commands();
    void advance();
    void partition();
    // The nearest switched-on magnet whose force reaches pos within radius; 15 for none.
    int getClosestMagnet( math::v2 pos, float radius );
    void pre_update();
    void begin_write();
    // The frame number when the print setting is non-zero, else 0.
    int post_update();
    int lastVerticesWritten() const { return m_lastVertices; }
    int lastTreeElements() const { return m_lastTreeElements; }
    int lastLive() const { return m_lastLive; }

    // ---- Queries (ParticleSystemQueries.cpp) ----

    void setQueryPrefetch( QueryPrefetchMode mode ) { m_prefetch = mode; }
    QueryPrefetchMode queryPrefetch() const { return m_prefetch; }
    void testQueryPrefetch( const glutils::Bounds& bounds );
    // Each fills the collided list and returns its count.
    int hitCheckBox( math::v2 a, math::v2 b );
    int hitCheckScaled( math::v2 c, float r1, float r2 );
    int hitCheck( math::v2 c, float r, float r2, float impulse );
    int hitCheckSeg( math::v2 a, math::v2 b, float radius, float extra, float push, bool clear );
    int hitCheckSegScaled( math::v2 a, math::v2 b, float radius, float scale, float unused, bool clear );
    int collidedCount() const { return m_collidedCount; }
    // Entries 0 .. collidedCount() - 1; callers check the index.
    int collided( int i ) const { return m_collided[i]; }
    Kdtree* kdtree() { return m_kdtree.get(); }
    StaticBoundsTree* boundsTree() { return m_boundsTree.get(); }

    // ---- Drawing (ParticleSystemDraw.cpp; end_write and the resources in ParticleGraphics.cpp) ----

    // Uploads the vertices written since the last upload; they become the ones drawn.
    void end_write();
    void draw();
    void drawGlow();
    void drawNotifyDone();
    void draw_internal( bool glow );
    // Slot 0 to 3 (others ignored); slot 0 also sets the atlas and fills the frame table.
    void setTexture( int slot, const common::StrongHandle<zon::Texture2DObject>& texture, int columns,
                     int rows );
    void setTexturesFromSpriteInfo( int first, int last, const lumo2d::SpriteInfo* info );
    void setVertProgram( const common::StrongHandle<cg_internal::VertexProgram>& program );
    void setFragProgram( const common::StrongHandle<cg_internal::FragmentProgram>& program );
    bool point_sprite_begin();
    void point_sprite_end();
    const common::StrongHandle<zon::Texture2DObject>& texture( int slot ) const { return m_textures[slot]; }
    int atlasColumns() const { return m_atlasColumns; }
    int atlasRows() const { return m_atlasRows; }
    int verticesToDraw() const { return m_verticesToDraw; }
    unsigned lastDrawnFrame() const { return m_lastDrawnFrame; }
    const kel::IntrusivePtr_c<kel::ShaderProgram_c>& program() const { return m_program; }
    const common::StrongHandle<GraphicsResources>& graphics() const { return m_graphics; }

private:
    // Writes the four vertices of a live particle into the staging area, uploading the area
    // first when it is full (ParticleGraphics.cpp).
    void writeVertices( const Particle& p );
    // Whether a live colliding particle at pos enters the query tree in the prefetch mode.
    bool prefetchAccepts( math::v2 pos );
    // Enters the switched-on magnets 0 .. 11 into the magnet tree and builds it, only while the
    // tree is empty.
    void fillMagnetTree();
    // Uploads the staged vertices after those already uploaded this update.
    void uploadStaged();

    std::string m_name;
    int m_printStats = 0;
    bool m_skipCpuUpdate = false;
    unsigned m_lastDrawnFrame = 0;
    bool m_useTrees;
    int m_capacity;
    std::unique_ptr<Particle[]> m_pool;
    MagnetCollisionList m_magnetList;
    std::unique_ptr<StaticBoundsTree> m_boundsTree;
    std::unique_ptr<Kdtree> m_kdtree;
    Tables m_tables;
    bool m_diedFromAge = false;
    std::unique_ptr<Kdtree> m_magnetTree;
    std::unique_ptr<int[]> m_free; // stack of free slot indices
    int m_freeTop = 0;
    float m_pixelsPerUnit = 1.0f;
    float m_viewHeightInParticles = 1.0f;
    float m_edgeAAScale = 0.1f;
    math::v4 m_globalColour = { 0.5f, 0.5f, 0.0f, 1.0f };
    float m_particleSize = 0.015f;
    int m_lastCreated = -1;
    bool m_hasGlow = false;
    common::StrongHandle<cg_internal::VertexProgram> m_vertProgram;
    kel::IntrusivePtr_c<kel::ShaderProgram_c> m_program;
    QueryPrefetchMode m_prefetch = QueryPrefetchMode::NONE;
    std::unique_ptr<int[]> m_collided;
    int m_collidedCount = 0;
    float m_largestGroupScale = 1.0f;
    common::StrongHandle<GraphicsResources> m_graphics;
    int m_writeCursor = 0;     // staging vertices not yet uploaded
    int m_verticesWritten = 0; // this update, uploaded or not
    int m_verticesToDraw = 0;
    int m_atlasColumns = 1;
    int m_atlasRows = 1;
    common::StrongHandle<zon::Texture2DObject> m_textures[TEXTURE_SLOTS];
    float m_invAtlasColumns = 1.0f;
    float m_invAtlasRows = 1.0f;
    DebugStats m_stats;
    int m_lastVertices = 0;
    int m_lastTreeElements = 0;
    int m_lastLive = 0;
};

// The programs and vertex buffers every system shares.
struct LocalGlobals
{
    // Loads both programs unless both exist.
    void poll_init();
    // A cached resources object for capacity and vram not in use, or a new one; marked in use.
    common::StrongHandle<ParticleSystem::GraphicsResources>
    getGraphicsResource( int capacity, const common::StrongHandle<zon::VramManager>& vram );

    kel::IntrusivePtr_c<kel::ShaderProgram_c> quads; // "particles_quads.vpo" + "particles_quads.fpo"
    kel::IntrusivePtr_c<kel::ShaderProgram_c> glow;  // "particles_quads.vpo" + "particles_quads_glow.fpo"
    std::vector<common::StrongHandle<ParticleSystem::GraphicsResources>> cache;
};
extern LocalGlobals _g;

} // namespace windmere::particles

#pragma once
// The liquid of one level: the particle array, the uniform grid and its pair-test jobs, the table
// of bodies made of particles, the queued particle commands, the events and magnets, and its GPU
// side. step() runs one fixed step on the main thread, handing the pair test and the particle
// update to the engine's job workers. Between steps the particles are read-only to everyone but
// the pending pair-test jobs, except for appending past count(); every change to existing
// particles is queued as a command and applied by the next step.

#include "core/maths/Matrix.h"
#include "core/maths/Rand1.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "core/support/StrongHandledObject.h"
#include "core/support/WeakHandle.h"
#include "core/threading/JobManager.h"
#include "liquid/LiquidEvents.h"
#include "liquid/LiquidGrid.h"
#include "liquid/LiquidJobUnits.h"
#include "liquid/LiquidPairTest.h"
#include "liquid/LiquidUpdate.h"
#include "liquid/LiquidWallBound.h"
#include "liquid/TrivialFluidParticle.h"
#include "liquid/TrivialFluidVramData.h"
#include "liquid/TrivialObject.h"

#include <cstdint>
#include <vector>

namespace kel
{
class GfxDevice_c;
} // namespace kel

namespace nimbus_misc
{
class BinaryStreamer;
class Polygon2d;
} // namespace nimbus_misc

namespace fluidtest
{

class TrivialFluidManager;
class TrivialRigidBody;
class TrivialBullet;
class TrivialParticleEmitter;
class TrivialParticleAbsorber;
class TrivialSimpleBody;

// Version of the save stream that the next load reads, set by its caller (the stream does not
// hold it): versions 101 and 102 carry a second body list.
extern int g_FluidFileVersion;

// Wall-clock milliseconds of the phases of the last step. pair: from the first pair-test unit's
// start to the last one's end (the units merged by this step, started by the previous one), so it
// measures the same span on one worker as on two; the others are measured on the main thread.
struct LiquidStepTimes
{
    float pair = 0.0f;
    float merge = 0.0f;
    float update = 0.0f;
    float calcGrid = 0.0f;
    float compaction = 0.0f;
    float step = 0.0f;
};

// What one unit of the manager's job units works on.
struct LiquidJobRecord
{
    TrivialFluidManager* manager;
    int32_t job; // the unit's index
    float dt;
    int64_t startNs; // steady-clock span of the run, written by the unit
    int64_t endNs;
};

// The job units: pair test, merge and update of records[unit].
void HitTestJobWorker( void* records, int unit );
void MergeHitTestJobWorker( void* records, int unit );
void UpdateParticleJobWorker( void* records, int unit );
void GenerateJobWorker( void* records, int unit );

class TrivialFluidManager : public common::StrongHandledObject<TrivialFluidManager, true, false>
{
public:
    using TFM_VramData = TrivialFluidVramData;

    static constexpr int BODY_CAPACITY = 1500;
    // Particles the grid's 16-bit indices can name.
    static constexpr int MAX_CAPACITY = 32767;
    static constexpr int TYPE_COUNT_SLOTS = 32;
    // The update's fixed chunks of the live particles, claimed by whichever thread is free.
    static constexpr int UPDATE_CHUNKS = 12;
    // generate's fixed chunks of the particles in use, likewise.
    static constexpr int GENERATE_CHUNKS = 12;

    // Shape of a queued kill: typeMask bit (t - 1) mod 32 selects material t (material 0 is bit
    // 31); shape 0 everything, 1 rectangle (min x, min y, max x, max y), 2 circle (centre x,
    // centre y, radius squared).
    struct KillParticlesInput
    {
        static constexpr int32_t SHAPE_ALL = 0;
        static constexpr int32_t SHAPE_RECT = 1;
        static constexpr int32_t SHAPE_CIRCLE = 2;

        uint32_t typeMask;
        int32_t shape;
        float data[4];
    };

    // A queued change to existing particles, applied by the next step. group < 0 (kill only):
    // any group.
    struct ParticleCommand
    {
        static constexpr int32_t KILL = 0;    // word 0: index of the kill input
        static constexpr int32_t MOVE = 1;    // dx, dy
        static constexpr int32_t ROTATE = 2;  // pivot x, pivot y, angle: applies nothing
        static constexpr int32_t REGROUP = 3; // word 0: new group id

        int32_t kind;
        int32_t group;
        union Word
        {
            float f;
            int32_t i;
        } words[4];
    };

    // Room for capacity particles, clamped to 0..MAX_CAPACITY.
    explicit TrivialFluidManager( int capacity );
    ~TrivialFluidManager() override;
    TrivialFluidManager( const TrivialFluidManager& ) = delete;
    TrivialFluidManager& operator=( const TrivialFluidManager& ) = delete;

    // --- particles ---
    int capacity() const { return m_capacity; }
    // Slots in use, appended particles included.
    int count() const { return m_count; }
    int liveCount() const { return m_liveCount; }
    int removedCount() const { return m_removedCount; }
    TrivialFluidParticle* particles() { return m_particles.data(); }
    const TrivialFluidParticle* particles() const { return m_particles.data(); }
    TrivialFluidParticle& particle( int i ) { return m_particles[size_t( i )]; }
    const TrivialFluidGridInfo& gridInfo( int i ) const { return m_gridInfo[size_t( i )]; }
    // Copies particle into slot count(); callers check count() < capacity() first.
    void addParticle( const TrivialFluidParticle& particle );
    // Calls visit(particle) for the live and appended particles in index order, passing over the
    // slots the last compaction freed.
    template <class Visit> void forEachParticleInUse( Visit visit ) const
    {
        for ( int i = 0; i < m_liveCount - m_removedCount; ++i )
            visit( m_particles[size_t( i )] );
        for ( int i = m_liveCount; i < m_count; ++i )
            visit( m_particles[size_t( i )] );
    }
    // Moves the particles appended since the last commit down over the slots the last compaction
    // freed, fixing their owners' slots; all particles are then live (count() = liveCount()) and
    // the freed slots cover no cell.
    void commitAddedParticles();
    // Packs the live particles without FLAG_REMOVE to the front, writing forward of every slot
    // (new index, -1 when removed) and the owners' slots (0xffff when removed).
    void removeParticles();

    // --- save stream ---
    // Writes the particles of the saved materials (1 to 5, 17, 18 and 20) in use and without
    // FLAG_NO_SAVE, then the bodies that ask to be saved. False when the stream failed.
    bool save( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream ) const;
    // Reads a save stream of version g_FluidFileVersion, appending its particles at count() (they
    // become live at the next commit) while there is room; records beyond the capacity are read
    // and passed over. A stream that ends early, has another marker text or holds a record that
    // cannot become a particle (a material outside 0..22 other than the warm code, a position or
    // radius bias that is not finite) is refused: false, and the particles stay as they were.
    bool load( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream );

    // --- commands (applied by the next step) ---
    // Each returns the index of its kill input, which KillParticlesReset takes.
    int cmdKillParticlesQuad( math::v2 min, math::v2 max, uint32_t typeMask, int32_t group );
    int cmdKillParticlesCircle( math::v2 centre, float radius, uint32_t typeMask, int32_t group );
    int cmdKillGroupedParticles( int32_t group );
    // Disarms a queued kill; an index that names no queued kill is ignored.
    void killParticlesReset( int index );
    void cmdMoveGroupedParticles( int32_t group, math::v2 delta );
    void cmdRotateGroupedParticles( int32_t group, math::v2 pivot, float angle );
    void cmdRegroupParticles( int32_t group, int32_t newGroup );
    // Applies the queued commands in order over all particles and empties the queues.
    void resolveCommands();
    int commandCount() const { return int( m_commands.size() ); }

    // --- bodies ---
    // Enters body into the table; false (nothing changes) for an empty handle, a full table or a
    // body already in a table.
    bool addRigidBody( const common::StrongHandle<TrivialObject>& body );
    // Fills polygon (moved by position) with particles of material: an outline every
    // edgeSpacing and a jittered hexagonal fill every 2 x fillSpacing radii. For the body
    // materials the particles form a new rigid body in the table, which is returned; the other
    // materials give an empty handle. Placing stops when the particle array is full. Nothing is
    // made for a point, position, spacing or jitter that is not finite, for a moved point or a
    // jitter reach beyond 1e18, nor for a body material while the table is full.
    common::StrongHandle<TrivialRigidBody>
    makeRock( math::v2 position, const common::StrongHandle<nimbus_misc::Polygon2d>& polygon,
              TrivialFluidParticleType material, float edgeSpacing, float fillSpacing, int32_t group,
              float jitter );
    // A rigid body of material without particles, in the table but not enabled; an empty handle
    // when the table is full.
    common::StrongHandle<TrivialRigidBody> makeEmptyBody( TrivialFluidParticleType material );
    // Simple bodies: each makes (or re-arms) the body with one new particle at position and
    // enters it into the table; an empty handle (or nothing done) when the particle array or
    // the table is full or a material is outside the table. Enabling ignores a body that is
    // enabled, in a table, or of another liquid.
    common::StrongHandle<TrivialBullet> makeBullet( math::v2 position, TrivialFluidParticleType material,
                                                    int32_t group );
    void enableBullet( TrivialBullet& bullet, math::v2 position, TrivialFluidParticleType material,
                       int32_t group );
    common::StrongHandle<TrivialParticleEmitter> makeParticleEmitter( math::v2 position, math::v2 velocity,
                                                                      TrivialFluidParticleType emitted );
    void enableParticleEmitter( TrivialParticleEmitter& emitter, math::v2 position, math::v2 velocity,
                                TrivialFluidParticleType emitted );
    common::StrongHandle<TrivialParticleAbsorber> makeParticleAbsorber( math::v2 position,
                                                                        TrivialFluidParticleType material );
    void enableParticleAbsorber( TrivialParticleAbsorber& absorber, math::v2 position,
                                 TrivialFluidParticleType material );
    common::StrongHandle<TrivialBullet> makeParticleRegulator( math::v2 position );
    void enableParticleRegulator( TrivialBullet& regulator, math::v2 position );
    int bodyCount() const { return m_bodyCount; }
    TrivialObject* body( int i ) const { return m_bodies[size_t( i )].get(); }
    // Each body's update, then its destroy, return or melt request, after which it leaves the
    // table (the last body takes its place and is visited next).
    void updateBodies();
    // Hands the reported pairs of the grid to the bodies and applies the pair rules between free
    // and owned particles; empties the pair lists.
    void processCollisions();

    // --- rock picking ---
    // Asks the next step to pick the body owning a particle at pos.
    void pickRock( math::v2 pos );
    // The body picked by the last step, or null.
    common::StrongHandle<TrivialObject> getPickedRock() const { return m_pickedRock; }

    // --- events, magnets, global effect ---
    TFP_EventList& events() { return m_events; }
    const TFP_EventList& publishedEvents() const { return m_publishedEvents; }
    void addMagnet( const TFP_MagnetInfo& magnet );
    const TFP_Magnets& magnets() const { return m_magnets; }
    TFP_GlobalEffect& globalEffect() { return m_globalEffect; }
    // The manager's sequence for draws on the main thread during a step.
    math::Rand1Sequence& random() { return m_random; }
    // Restarts the manager's sequence: the same start, particles and inputs give the same steps.
    void seedRandom( kel::u32 start ) { m_random = math::Rand1Sequence( start ); }
    const int32_t* typeCount() const { return m_typeCount; }
    const int32_t* typeCountPrev() const { return m_typeCountPrev; }

    // --- scan line and icicles ---
    // Counters of one row of the scan line; RESET is their value at the start of a sweep.
    struct ScanLineDot
    {
        static constexpr int32_t RESET = 10000;

        int32_t a = RESET; // columns since an overhang of ice over free rows began in this row
        int32_t b = RESET; // columns since the last such overhang
        int32_t c = RESET; // columns this row's probe has touched ice without a break
    };
    // A one-particle body that settles against the ice it was found under and lets water drip
    // from it (TrivialFluidManagerScanLine.h).
    struct Icicle;
    // A falling drop of an icicle: the drop particle's ownerSlot points at particleIndex, so the
    // compaction keeps it current and writes 0xffff when the particle goes.
    class IcicleWater : public common::StrongHandledObject<IcicleWater, true, false>
    {
    public:
        int32_t particleIndex = 0xffff;
    };
    // One step of the sweep of probes across the world, of the icicles and of their drops; does
    // nothing while paused or while the row spacing (the radius of material 11) is not a finite
    // positive number.
    void simulateScanLine();
    // Flags the probe and icicle bodies for destruction and empties the probes, dots and icicles.
    void clearScanLine();
    int32_t scanPass() const { return m_scanPass; }
    float scanX() const { return m_scanX; }
    const std::vector<common::StrongHandle<TrivialSimpleBody>>& probes() const { return m_probes; }
    const std::vector<ScanLineDot>& dots() const { return m_dots; }
    const std::vector<Icicle>& icicles() const { return m_icicles; }
    const std::vector<common::StrongHandle<IcicleWater>>& icicleWaters() const { return m_icicleWaters; }

    // --- the step ---
    // One fixed step of dt seconds; does nothing while there is no grid (before initVramStuff or
    // after releaseVramStuff).
    void step( float dt );
    // Empties the simulation: particles, bodies (destroyed), grid, events, magnets and counts.
    void clear( int32_t keepDrawer );
    void setPaused( bool paused ) { m_paused = paused ? 1 : 0; }
    bool paused() const { return m_paused != 0; }
    // Runs each pair of jobs as two jobs (2) or as one job running both in turn (1).
    void setJobWorkers( int workers ) { m_jobWorkers = workers == 1 ? 1 : 2; }
    const LiquidStepTimes& lastStepTimes() const { return m_times; }

    // --- grid and pair test ---
    const LiquidGrid& grid() const { return m_grid; }
    LiquidGrid& grid() { return m_grid; }
    // Enters the live particles into the grid (nothing while paused); skipped while held.
    void calcGrid();
    // Starts the pair-test units (after any pending ones) and returns; skipped while held.
    void hitTest();
    // Waits for pending pair-test jobs and merges their results into the particles.
    void waitHitTest();
    bool hitPending() const { return m_hitPending; }
    // The update of one step: UPDATE_CHUNKS equal chunks of the live particles, each drawing from
    // its own sequence seeded in chunk order, then their events and rock candidates in chunk
    // order; skipped while held. The results do not depend on the worker count.
    void updateParticles( float dt );

    // --- GPU side (TrivialFluidManagerVram.cpp, TrivialFluidManagerGenerate.cpp,
    // TrivialFluidManagerRender.cpp) ---
    // Builds the programs the GPU sides share, once per process.
    static void InitTrivialFluidManager( const common::StrongHandle<zon::VramManager>& vram );
    static void Shutdown();
    // The per-frame drawing entry points; nothing without the GPU side.
    void render();
    void renderGlow();
    void renderHaze( const common::StrongHandle<zon::TextureObject>& texture );
    void renderBack( float depth );
    void renderRocks( float depth );
    void renderVapor( float depth );
    common::StrongHandle<FluidDrawer> getFluidDrawer() const;
    common::StrongHandle<RockDrawer> getRockDrawer() const;
    common::StrongHandle<RockDecoDrawer> getRockDecoDrawer() const;
    common::StrongHandle<VaporDrawer> getVaporDrawer() const;
    void setStaticWallTex( const common::StrongHandle<zon::Texture2DObject>& texture );
    void setDynamicWallTex( const common::StrongHandle<zon::Texture2DObject>& texture );

    // --- wall-field rebuild (TrivialFluidManagerWallField.cpp) ---
    // The programs the GPU sides share: the wall combination and the static-wall update.
    struct DrawResources
    {
        kel::GfxDevice_c* device = nullptr; // the programs were built on
        kel::IntrusivePtr_c<kel::ShaderProgram_c> combine;
        kel::IntrusivePtr_c<kel::ShaderProgram_c> updateStaticWall;
    };
    static DrawResources s_res;
    // Creates the combined wall field over the world rectangle origin .. origin + size, 256
    // cells along the longer side, with no walls, the "Walls" target and the static-wall
    // snapshot; picking maps points through this rectangle. Nothing without the GPU side or for
    // a size that is not finite and positive.
    void initDistanceField( math::v2 origin, math::v2 size );
    // Re-renders the static walls into the snapshot and holds the simulation for two rebuilds.
    // Nothing before initDistanceField.
    void updateStaticWallTex();
    // The last phase of render: combines the wall textures, advances the jump flooding and
    // copies its decoded field into the combined field. Nothing before initDistanceField.
    void rebuildWallField();
    void combineWallTextures();
    // Maps the current read-back buffer of "DistField" as the picking image.
    void beginUserDataPicking();
    // Unmaps the picking image, if any.
    void endUserDataPicking();
    // The wall material byte at world point p from the picking image; 0 while there is none.
    int32_t pickUserData( math::v2 p ) const;
    // Picks from image instead, a 256 x 256 picture of four bytes a texel (byte 0 the material,
    // row 0 at the field's bottom) that the caller keeps alive; the next combination or
    // endUserDataPicking lets it go. For tests without the GPU.
    void setPickingImage( const uint8_t* image );
    // Texture previews chosen by gDebugFlags.
    void renderDebug();
    common::StrongHandle<MappedDistanceFieldAllocatable<unsigned char>> getCombinedDistanceField() const;
    int readBackCountdown() const { return m_readBackCountdown; }
    int holdCounter() const { return m_holdCounter; }
    int frameCounter() const { return m_frameCounter; }
    bool settled() const { return m_frameCounter > 60; }

    // --- GPU side ---
    // Waits for the pair-test jobs, drops the GPU data and builds it anew: a grid of cellsX x
    // cellsY cells of cellSize from worldOffset, the drawers, the jump flooding, "DistField" and
    // its read-back buffers. A grid that cannot be allocated, or a size that does not fit, is
    // reported: false, and the GPU side stays uninitialised.
    bool initVramStuff( int cellsX, int cellsY, float cellSize, math::v2 worldOffset,
                        const common::StrongHandle<zon::VramManager>& vram );
    // Ends picking, waits for the pair-test jobs, drops the GPU data and the grid; nothing
    // without the GPU side.
    void releaseVramStuff();
    // Always empty: the jump flooding keeps no result texture.
    common::StrongHandle<zon::Texture2DObject> getJumpFloodingTex() const;
    math::v2 pickingScale() const { return m_pickingScale; }
    TFM_VramData* vram() const { return m_vram.get(); }
    // Counts the live and appended particles per material into typeCount and writes the drawn
    // ones into the fluid, rock, rock decoration and vapour drawers by their material's kind.
    void generate();
    // Gives a rock particle its decoration; the drawing side fills it in.
    void updateRockDeco( TrivialFluidParticle& particle );

    // Job bodies, run by the job functions.
    void hitTestJob( LiquidJobRecord& record );
    void mergeHitTestJob( LiquidJobRecord& record );
    void updateParticlesJob( LiquidJobRecord& record );
    void generateChunk( LiquidJobRecord& record );

private:
    void resetGridInfo( int from, int to );
    // Waits for pending pair-test units, running unclaimed ones with two workers; true when their
    // results are still to be merged.
    bool finishHitTestJobs();
    // Folds the pair-test jobs' results into the particles on the two merge jobs.
    void mergeHitTest();
    // Each pair-test class's accumulators in m_mergeInfo.
    PairTestSums pairSums();
    void processEvents();
    void pickRockNow();
    void removeBody( int index );
    // Scan line parts, in the order of a step.
    void rebuildProbes( int rows );
    void scanProbes( float spacing );
    void updateIcicles( float spacing );
    void updateIcicleWaters();
    // A one-particle body of material 11 at pos, in the table; empty when the particle array or
    // the table is full.
    common::StrongHandle<TrivialSimpleBody> makeScanBody( math::v2 pos );
    // The particle of a scan-line body, null when it has none.
    TrivialFluidParticle* scanBodyParticle( const TrivialSimpleBody& body );
    // Empties the scan-line lists, letting go of the drops' particles, for clear().
    void forgetScanLine();
    // One body list of the save stream: marker, count, records.
    // One part of a load: false when the stream ends, a marker differs (a null marker is not
    // compared) or a record cannot be a particle.
    bool loadParticleList( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream );
    bool loadBodyList( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream, const char* marker );
    void rememberStepCounts();
    // generate in two halves: the drawers begun and the chunks handed to the two workers (when
    // `onWorkers` and there are two), then the unclaimed chunks run here, the chunks' counts and
    // quads joined, the other kinds drawn and the drawers ended. The particles stay unchanged
    // in between.
    void startGenerate( bool onWorkers );
    void finishGenerate();
    // The index of the particle in use with the given ordinal: the live ones, then the appended.
    int particleInUse( int ordinal ) const;
    // The ordinal of generate's chunk's first particle; chunk m_generateChunks gives the end.
    int generateChunkStart( int chunk ) const;
    // Starts a round of job units: with two workers the main thread runs units itself when
    // `mainHelps`, beside one job per further unit up to two; without, two jobs run them. With
    // one worker a single job runs them all.
    void startJobs( LiquidJobUnits& jobs, int priority, bool mainHelps );
    // Waits for the round's units, running unclaimed ones on the main thread with two workers.
    void finishJobs( LiquidJobUnits& jobs );
    bool held() const { return m_holdCounter > 0; }
    // Bracket the offscreen passes: the target begun under name with its projection, the
    // enable state and both matrix stacks saved.
    void beginOffscreen( glutils::OffscreenBits& offscreen,
                         const common::StrongHandle<zon::Texture2DObject>& depthTexture,
                         const math::matrix& projection, const char* name );
    void endOffscreen( glutils::OffscreenBits& offscreen );
    // Copies the decoded distances of the jump flooding's read-back into the combined field.
    void copyWallField();

    int32_t m_capacity;
    int32_t m_paused = 0;
    int32_t m_count = 0;
    int32_t m_liveCount = 0;
    int32_t m_removedCount = 0;
    std::vector<TrivialFluidParticle> m_particles;  // capacity records
    std::vector<TrivialFluidGridInfo> m_gridInfo;   // one per slot
    std::vector<TrivialFluidMergeInfo> m_mergeInfo; // capacity entries per pair-test class, class 0 first

    std::vector<common::StrongHandle<TrivialObject>> m_bodies; // BODY_CAPACITY
    int32_t m_bodyCount = 0;
    std::vector<int32_t> m_bodyPairStamp; // BODY_CAPACITY x BODY_CAPACITY once a body was added, else empty
    int32_t m_stampCounter = 0;

    int32_t m_scanPass = 0;
    float m_scanX = 0.0f;
    std::vector<common::StrongHandle<TrivialSimpleBody>> m_probes; // one per row, in the order of y
    std::vector<ScanLineDot> m_dots;                               // one per probe
    std::vector<Icicle> m_icicles;
    std::vector<common::StrongHandle<IcicleWater>> m_icicleWaters;

    std::vector<KillParticlesInput> m_killInputs;
    std::vector<ParticleCommand> m_commands;
    bool m_pickRequest = false;
    math::v2 m_pickPos{ 0.0f, 0.0f };
    common::StrongHandle<TrivialObject> m_pickedRock;

    TFP_EventList m_events;
    TFP_EventList m_publishedEvents;
    TFP_EventList m_jobEvents[UPDATE_CHUNKS];
    TFP_Magnets m_magnets;
    TFP_GlobalEffect m_globalEffect;
    int32_t m_typeCountPrev[TYPE_COUNT_SLOTS] = {};
    int32_t m_typeCount[TYPE_COUNT_SLOTS] = {};
    math::Rand1Sequence m_random;

    common::StrongHandle<TFM_VramData> m_vram;
    LiquidGrid m_grid;
    LiquidWallBound m_wallBound; // of the combined wall field, refreshed before each update
    int32_t m_holdCounter = 0;
    int32_t m_frameCounter = 0;
    int32_t m_readBackCountdown = 0;
    const uint8_t* m_pickingImage = nullptr;               // the mapped read-back of "DistField", or null
    kel::IntrusivePtr_c<kel::GfxBuffer_c> m_pickingBuffer; // the buffer mapped as m_pickingImage
    int32_t m_pickingStride = 256;                         // texels a row
    math::v2 m_pickingScale{ 0.0f, 0.0f };                 // texels per world unit of the field rectangle
    math::v2 m_fieldPosition{ 0.0f, 0.0f };                // world rectangle of the combined field
    math::v2 m_fieldSize{ 0.0f, 0.0f };

    int m_jobWorkers = 2;
    bool m_hitPending = false;
    bool m_mergeInUpdate = false; // the running update folds in the pair test's results
    LiquidJobRecord m_hitRecords[PAIR_TEST_UNITS];
    int32_t m_pairRowBlocks = PAIR_TEST_ROW_BLOCKS; // of the pair-test units running
    LiquidJobRecord m_mergeRecords[2];
    LiquidJobRecord m_updateRecords[UPDATE_CHUNKS];
    // The merge's workers spin for the update that follows at once; the update's next jobs, the
    // pair test's, come after the step's serial part, and the pair test ends the step's jobs.
    LiquidJobUnits m_hitJobs{ HitTestJobWorker, m_hitRecords, "liquid pair test", 0, PAIR_TEST_UNITS };
    LiquidJobUnits m_mergeJobs{ MergeHitTestJobWorker, m_mergeRecords, "liquid merge",
                               kel::kIdleWorkerSpinNanoseconds };
    LiquidJobUnits m_updateJobs{ UpdateParticleJobWorker, m_updateRecords, "liquid update", 0, UPDATE_CHUNKS };
    kel::u32 m_updateSeeds[UPDATE_CHUNKS] = {};
    std::vector<int32_t> m_rockCandidates[UPDATE_CHUNKS]; // LiquidUpdateOutput::ROCK_CANDIDATE_CAPACITY each
    int32_t m_rockCandidateCount[UPDATE_CHUNKS] = {};

    // What one chunk of generate found: its counts by material, the fluid vertices it wrote from
    // its first particle's quad slot on, and whether it holds rock or vapour particles to draw.
    struct GenerateChunk
    {
        int32_t typeCount[TYPE_COUNT_SLOTS];
        int32_t vertices;
        bool othersDrawn;
    };
    GenerateChunk m_generateChunkResults[GENERATE_CHUNKS] = {};
    LiquidJobRecord m_generateRecords[GENERATE_CHUNKS];
    // Its workers go on to the pair test queued behind it.
    LiquidJobUnits m_generateJobs{ GenerateJobWorker, m_generateRecords, "liquid generate",
                                   kel::kIdleWorkerSpinNanoseconds, GENERATE_CHUNKS };
    int32_t m_generateInUse = 0;  // particles in use when generate started
    int32_t m_generateBase = 0;   // fluid vertices in the store before them
    int32_t m_generateChunks = 1; // chunks with particles: GENERATE_CHUNKS, or 1 when the store is short
    bool m_generateStarted = false;

    LiquidStepTimes m_times;
};

// Texture previews of renderDebug: flag i of gDebugFlags shows preview i, placed from (gDebugX,
// gDebugY) in steps of gDebugSX across and gDebugSY down. Nothing sets the flags.
extern uint8_t gDebugFlags[9];
extern float gDebugX;
extern float gDebugY;
extern float gDebugSX;
extern float gDebugSY;

// A body's kill rule removed particle: for lava or soft wall, with probability 1/4, event 15 at
// the particle with velocity pos - killer (zero when killer.w is 0), drawn from the manager's
// sequence. Nothing when the manager is gone.
void OnParticleKilled( const TrivialFluidParticle& particle,
                       const common::WeakHandle<TrivialFluidManager>& manager, math::v4 killer );

} // namespace fluidtest

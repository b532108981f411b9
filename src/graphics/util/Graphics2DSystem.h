#pragma once
// Screen-space textured, coloured quads: DrawQuad queues four vertices in a CPU store, already
// in clip space, and runs of quads that share a material form one draw stage; DrawQuads uploads
// the store once, draws each stage with its material and empties the queue. The store and the
// stage list are allocated once by Initialise; a quad that finds either full is dropped until
// the next flush. An engine system; main thread only.

#include "core/common/Types.h"
#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "core/engine/EngineSystem.h"
#include "graphics/GfxBuffer.h"
#include "graphics/VertexArray.h"
#include "graphics/VertexDeclaration.h"
#include "graphics/util/Material.h"

namespace kel
{

// One queued corner, laid out as the resource interface's kPos3TexColour declaration.
struct Vertex2D_s
{
    float x, y, z; // clip space
    float u, v;    // texture coordinates
    u32 colour;    // packed by Colour_c
};
static_assert( sizeof( Vertex2D_s ) == 24 );

// A run of consecutive quads drawn with one material.
struct DrawStage_s
{
    IntrusivePtr_c<Material_c> material; // held until the flush
    int firstVertex;
    int vertexCount;
};

// Maps a pixel point (x, y, 1) to clip space by rows[0] x + rows[1] y + rows[2].
struct Transform2D_s
{
    float rows[3][4]; // three rows of three, each padded to four
};

class Graphics2DSystem_c : public TEngineSystem_c<Graphics2DSystem_c>
{
public:
    static constexpr int kVerticesPerQuad = 4;
    // Keeps the vertex buffer's size in bytes within an int.
    static constexpr int kMaxVertexCapacity = 1 << 22;

    // Makes the system with the current limits, runs Initialise and returns it.
    static Graphics2DSystem_c* Create();
    // Limits of systems created afterwards (8192 vertices and 256 stages at start): vertices
    // are rounded down to whole quads within one quad and kMaxVertexCapacity, stages are at
    // least one.
    static void SetVertexAndDrawStageLimits( int vertexCapacity, int stageCapacity );
    // Shutdown and Initialise of the live system around a device loss.
    static void OnLostDevice();
    static void OnResetDevice();

    // Takes the resource interface's declaration, makes the vertex buffer and array, allocates
    // the store and the stages, resets the draw state and registers the system with the engine
    // (not per frame). Without a declaration, buffer or array the store stays empty and every
    // quad is dropped.
    void Initialise();
    // Frees the store and the stages and drops the device objects.
    void Shutdown() override;
    // Empties the queue and takes the projection from the calling thread's graphics context's
    // viewport.
    void ResetDrawState();

    // The z of the DrawQuad forms without one.
    void SetDefaultZ( float z ) { m_defaultZ = z; }
    const Transform2D_s& GetFullTransform() const { return m_transform; }

    // Queues the quad of width x height pixels at (x, y), with the texture rectangle (u, v) to
    // (u + du, v + dv) and the colours of its corners (x, y), (x + w, y), (x + w, y + h),
    // (x, y + h). Dropped when the store or the stage list is full or material is null.
    void DrawQuad( int x, int y, int width, int height, float u, float v, float du, float dv, u32 colour0,
                   u32 colour1, u32 colour2, u32 colour3, Material_c* material, float z );
    void DrawQuad( int x, int y, int width, int height, float u, float v, float du, float dv, u32 colour,
                   Material_c* material, float z );
    void DrawQuad( int x, int y, int width, int height, float u, float v, float du, float dv, u32 colour,
                   Material_c* material );
    void DrawQuad( int x, int y, int width, int height, float u, float v, float du, float dv, u32 colour0,
                   u32 colour1, u32 colour2, u32 colour3, Material_c* material );
    // Counts one more quad for material: the last stage grows when it has that material, else
    // a stage is added. False, counting nothing, when the stage list is full.
    bool AddQuadVertices( Material_c* material );
    // Uploads the queued vertices, draws each stage with pass 0 of its material as quads on
    // the calling thread's graphics context, then resets the draw state. Nothing when empty.
    void DrawQuads();

    int GetVertexCount() const { return m_vertexCount; }
    int GetVertexCapacity() const { return m_vertexCapacity; }
    const Vector_c<Vertex2D_s>& GetVertices() const { return m_vertices; }
    const Vector_c<DrawStage_s>& GetDrawStages() const { return m_stages; }
    const IntrusivePtr_c<GfxBuffer_c>& GetVertexBuffer() const { return m_vertexBuffer; }

private:
    Graphics2DSystem_c( int vertexCapacity, int stageCapacity );

    static inline int ms_defaultVertexCapacity = 8192;
    static inline int ms_defaultDrawStageCapacity = 256;

    Transform2D_s m_transform{};                       // pixels to clip space, from the viewport
    IntrusivePtr_c<VertexDeclaration_c> m_declaration; // position x 3, texture x 2, colour
    IntrusivePtr_c<GfxBuffer_c> m_vertexBuffer;        // capacity vertices
    IntrusivePtr_c<VertexArray_c> m_vertexArray;
    const int m_vertexCapacity;      // a multiple of four
    Vector_c<Vertex2D_s> m_vertices; // the store: capacity vertices, empty when not initialised
    int m_vertexCount = 0;           // queued
    Vector_c<DrawStage_s> m_stages;  // queued, at most m_stageCapacity
    const int m_stageCapacity;
    float m_defaultZ = 1.0f;
};

} // namespace kel

/*
 * Batches 2D quads on the CPU and draws them in one flush. DrawQuad checks for room, has
 * AddQuadVertices claim four vertices and extend or open a stage, then writes the transformed
 * corners into the claimed slots. DrawQuads uploads the claimed part of the store and issues one
 * draw per stage. Corners are transformed when queued, with the projection taken at the last
 * ResetDrawState, so a viewport change affects quads only after the next reset or flush. An empty
 * store marks the system as not ready, which is how quads are refused before Initialise succeeds
 * and after Shutdown.
 */
#include "graphics/util/Graphics2DSystem.h"

#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "graphics/util/ResourceInterface.h"

#include <algorithm>

namespace kel
{

Graphics2DSystem_c* Graphics2DSystem_c::Create()
{
    Graphics2DSystem_c* system =
        new Graphics2DSystem_c( ms_defaultVertexCapacity, ms_defaultDrawStageCapacity );
    system->Initialise();
    return system;
}

Graphics2DSystem_c::Graphics2DSystem_c( int vertexCapacity, int stageCapacity )
    : m_vertexCapacity( vertexCapacity ), m_stageCapacity( stageCapacity )
{
}

void Graphics2DSystem_c::SetVertexAndDrawStageLimits( int vertexCapacity, int stageCapacity )
{
    // Clamping comes first so that the rounding can't reach zero: 3 becomes 4, and 10 becomes 10 /
    // 4 * 4 = 8. The upper limit is itself a multiple of four, and at 24 bytes a vertex it comes
    // to 100,663,296 bytes.
    ms_defaultVertexCapacity = std::clamp( vertexCapacity, kVerticesPerQuad, kMaxVertexCapacity ) /
                               kVerticesPerQuad * kVerticesPerQuad;
    ms_defaultDrawStageCapacity = std::max( stageCapacity, 1 );
}

void Graphics2DSystem_c::OnLostDevice()
{
    // Quads still queued at this point are discarded along with the store.
    if ( Graphics2DSystem_c* system = Get() )
        system->Shutdown();
}

void Graphics2DSystem_c::OnResetDevice()
{
    if ( Graphics2DSystem_c* system = Get() )
        system->Initialise();
}

void Graphics2DSystem_c::Initialise()
{
    // Starting from the released state lets Initialise run again on a live system, and leaves the
    // store empty if a later step fails.
    Shutdown();
    const ResourceInterface_c* resources = ResourceInterface_c::Get();
    GfxDevice_c* device = GfxDevice_c::Get();
    if ( resources && device )
        m_declaration = resources->GetDeclaration( ResourceInterface_c::kPos3TexColour );
    // The flush copies Vertex2D_s structs as raw bytes, so the declaration's stride has to equal
    // the struct's size. A declaration is set only when there is a device, so device needs no
    // second test here.
    if ( m_declaration && m_declaration->GetVertexSize() == int( sizeof( Vertex2D_s ) ) )
    {
        m_vertexBuffer = device->CreateBuffer( GfxBufferDesc_c(
            kBufferVertex, kUsageDynamic, m_declaration->GetVertexSize() * m_vertexCapacity, nullptr ) );
        if ( m_vertexBuffer )
            m_vertexArray = device->CreateVertexArray( m_declaration, &m_vertexBuffer, 1 );
    }
    // The store is sized last, once the buffer and the array both exist, because DrawQuad takes a
    // non-empty store as the sign that the system can draw.
    if ( m_vertexArray )
    {
        m_vertices.Resize( m_vertexCapacity );
        m_stages.Reserve( m_stageCapacity );
    }
    ResetDrawState();
    RegisterSystem( false );
}

void Graphics2DSystem_c::Shutdown()
{
    m_vertices.Reset();
    m_stages.Reset();
    // With the count at zero, DrawQuads returns before it touches the dropped buffer.
    m_vertexCount = 0;
    m_vertexArray = nullptr;
    m_vertexBuffer = nullptr;
    m_declaration = nullptr;
}

void Graphics2DSystem_c::ResetDrawState()
{
    m_vertexCount = 0;
    m_stages.Clear();
    const Viewport_s& viewport = GfxContext_c::Get()->GetViewport();
    // At least one pixel each way, so an empty viewport doesn't divide by zero.
    const float width = float( std::max( viewport.right - viewport.left, 1 ) );
    const float height = float( std::max( viewport.bottom - viewport.top, 1 ) );
    // Pixel (0, 0) maps to the top left (-1, 1), and y is negated because pixels count downwards.
    // In a 1280 x 720 viewport, (640, 720) gives x = 640 * 2 / 1280 - 1 = 0 and y = 720 * -2 / 720
    // + 1 = -1. The viewport's left and top aren't used, so positions are relative to its corner.
    m_transform = Transform2D_s{ { { 2.0f / width, 0.0f, 0.0f, 0.0f },
                                   { 0.0f, -2.0f / height, 0.0f, 0.0f },
                                   { -1.0f, 1.0f, 1.0f, 0.0f } } };
}

void Graphics2DSystem_c::DrawQuad( int x, int y, int width, int height, float u, float v, float du, float dv,
                                   u32 colour0, u32 colour1, u32 colour2, u32 colour3, Material_c* material,
                                   float z )
{
    // Room is tested here because AddQuadVertices looks only at the stage list. With 8192
    // vertices, the last quad accepted starts at 8188.
    if ( m_vertices.IsEmpty() || m_vertexCount > m_vertexCapacity - kVerticesPerQuad )
        return;
    // Read before AddQuadVertices, which moves the count past this quad.
    const int first = m_vertexCount;
    if ( !AddQuadVertices( material ) )
        return;
    const GfxDevice_c* device = GfxDevice_c::Get();
    const float offset = device ? device->GetSubPixelOffset() : 0.0f;
    const float x0 = float( x ) + offset;
    const float y0 = float( y ) + offset;
    const float x1 = x0 + float( width );
    const float y1 = y0 + float( height );
    // The corners go round the rectangle from the top left, the order the kQuads draw takes and
    // the order of the four colours.
    const float corners[kVerticesPerQuad][4] = {
        { x0, y0, u, v }, { x1, y0, u + du, v }, { x1, y1, u + du, v + dv }, { x0, y1, u, v + dv } };
    const u32 colours[kVerticesPerQuad] = { colour0, colour1, colour2, colour3 };
    const float( &m )[3][4] = m_transform.rows;
    for ( int i = 0; i < kVerticesPerQuad; ++i )
    {
        const float px = corners[i][0];
        const float py = corners[i][1];
        // z is stored as given; the transform applies to x and y only.
        m_vertices[first + i] = { px * m[0][0] + py * m[1][0] + m[2][0],
                                  px * m[0][1] + py * m[1][1] + m[2][1],
                                  z,
                                  corners[i][2],
                                  corners[i][3],
                                  colours[i] };
    }
}

void Graphics2DSystem_c::DrawQuad( int x, int y, int width, int height, float u, float v, float du, float dv,
                                   u32 colour, Material_c* material, float z )
{
    DrawQuad( x, y, width, height, u, v, du, dv, colour, colour, colour, colour, material, z );
}

// The default z is read as the quad is queued, so a later SetDefaultZ doesn't move quads already
// waiting.
void Graphics2DSystem_c::DrawQuad( int x, int y, int width, int height, float u, float v, float du, float dv,
                                   u32 colour, Material_c* material )
{
    DrawQuad( x, y, width, height, u, v, du, dv, colour, colour, colour, colour, material, m_defaultZ );
}

void Graphics2DSystem_c::DrawQuad( int x, int y, int width, int height, float u, float v, float du, float dv,
                                   u32 colour0, u32 colour1, u32 colour2, u32 colour3, Material_c* material )
{
    DrawQuad( x, y, width, height, u, v, du, dv, colour0, colour1, colour2, colour3, material, m_defaultZ );
}

bool Graphics2DSystem_c::AddQuadVertices( Material_c* material )
{
    if ( !material )
        return false;
    // Only the last stage is compared, which keeps the drawing order: materials A, B, A make three
    // stages, not two.
    if ( !m_stages.IsEmpty() && m_stages.Back().material.Get() == material )
    {
        m_stages.Back().vertexCount += kVerticesPerQuad;
    }
    else
    {
        if ( m_stages.Size() >= m_stageCapacity )
            return false;
        // The stage starts at the count before this quad is added, so stages cover the queued
        // vertices without gaps.
        m_stages.PushBack( DrawStage_s{ material, m_vertexCount, kVerticesPerQuad } );
    }
    m_vertexCount += kVerticesPerQuad;
    return true;
}

void Graphics2DSystem_c::DrawQuads()
{
    if ( m_vertexCount == 0 )
        return;
    GfxContext_c& context = *GfxContext_c::Get();
    GfxDeviceContext_c& deviceContext = context.GetDeviceContext();
    // Only the queued part of the store is uploaded: three quads are 12 vertices, or 288 bytes.
    deviceContext.BufferData( m_vertexBuffer, m_vertices.Begin(), 0,
                              m_vertexCount * int( sizeof( Vertex2D_s ) ) );
    context.BindVertexArray( m_vertexArray );
    for ( const DrawStage_s& stage : m_stages )
    {
        stage.material->Bind( 0 );
        context.PrepareDraw();
        deviceContext.Draw( kQuads, stage.firstVertex, stage.vertexCount );
    }
    // Lets go of the stages' materials and picks up the current viewport for the next batch.
    ResetDrawState();
}

} // namespace kel

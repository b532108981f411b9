/*
 * Sets up graphics resources shared by other code: a white texture and a table of standard vertex
 * declarations, plus helpers that build a textured quad. Create registers the material class and
 * then fills the table from the constant layouts below, where row i describes declaration i. A
 * slot stays null when there is no device or its declaration can't be made, so users of a
 * declaration have to test it, as the quad helper here does.
 */
#include "graphics/util/ResourceInterface.h"

#include "graphics/GfxDevice.h"
#include "graphics/util/Material.h"
#include "graphics/util/ResourceClass.h"

#include <iterator>

namespace kel
{

namespace
{
using Decl_c = VertexDeclaration_c;

// One attribute: kind, component type and count.
struct AttributeDesc_s
{
    int attribute;
    int component;
    // Zero marks the end of a layout.
    int count;
};

constexpr AttributeDesc_s kXy = { Decl_c::kPosition, Decl_c::kFloat32, 2 };
constexpr AttributeDesc_s kXyz = { Decl_c::kPosition, Decl_c::kFloat32, 3 };
constexpr AttributeDesc_s kUv = { Decl_c::kTexCoord, Decl_c::kFloat32, 2 };
constexpr AttributeDesc_s kNormalXyz = { Decl_c::kNormal, Decl_c::kFloat32, 3 };
constexpr AttributeDesc_s kRgba = { Decl_c::kColour, Decl_c::kUnorm8, 4 };
constexpr AttributeDesc_s kEnd = { Decl_c::kNoAttribute, Decl_c::kNoComponent, 0 };

// The longest layouts have a position, two texture coordinates and a colour; each row has one more
// slot for kEnd.
constexpr int kMaxLayoutAttributes = 4;

// The attributes of each standard declaration, in order, ended by kEnd.
constexpr AttributeDesc_s kDeclarationLayouts[][kMaxLayoutAttributes + 1] = {
    { kXy, kEnd },
    { kXy, kUv, kEnd },
    { kXy, kRgba, kEnd },
    { kXyz, kRgba, kEnd },
    { kXy, kUv, kRgba, kEnd },
    { kXyz, kUv, kRgba, kEnd },
    { kXyz, kUv, kRgba, kEnd },
    { kXy, kUv, kUv, kRgba, kEnd },
    { kXyz, kUv, kUv, kRgba, kEnd },
    { kXyz, kNormalXyz, kUv, kEnd },
};
// Catches a missing or extra row but not a wrong order, so a new row must go at the position of
// its enumerator.
static_assert( std::size( kDeclarationLayouts ) == ResourceInterface_c::kDeclarationCount );

constexpr const char* kWhiteTextureName = "Textures/White.dds";
} // namespace

ResourceInterface_c* ResourceInterface_c::Create()
{
    RegisterResourceClassOf<Material_c>();
    ResourceInterface_c* system = new ResourceInterface_c;
    system->CreateDefaultVertexDeclarations();
    return system;
}

void ResourceInterface_c::CreateDefaultVertexDeclarations()
{
    // Without a device the system is still registered, with its texture and declarations null.
    if ( GfxDevice_c* device = GfxDevice_c::Get() )
    {
        m_whiteTexture = device->GetTexture( kWhiteTextureName );
        for ( int i = 0; i < kDeclarationCount; ++i )
        {
            IntrusivePtr_c<VertexDeclaration_c> declaration = device->CreateVertexDeclaration();
            // One failure leaves only that slot null; the remaining declarations are still made.
            if ( !declaration )
                continue;
            // Attributes are added in row order, which fixes the order a matching vertex struct
            // needs. Position x 3, texture x 2 and four colour bytes take 12 + 8 + 4 = 24 bytes,
            // the size of Vertex2D_s.
            for ( const AttributeDesc_s* attribute = kDeclarationLayouts[i]; attribute->count != 0;
                  ++attribute )
                declaration->AddAttribute( 0, attribute->attribute, attribute->component, attribute->count,
                                           0 );
            // Comes after the loop, once the declaration has all its attributes.
            declaration->Create();
            m_declarations[i] = declaration;
        }
    }
    RegisterSystem( false );
}

// The caller provides room for four vertices. Width and height are the target's size in pixels and
// serve only to scale the sub-pixel shift; the corners come from x0 to y1 as given.
void ResourceInterface_c::CreateQuad( VertexPos2Tex_s* vertices, int width, int height, float x0, float y0,
                                      float x1, float y1, float u0, float v0, float u1, float v1 )
{
    const GfxDevice_c* device = GfxDevice_c::Get();
    const float offset = device ? device->GetSubPixelOffset() : 0.0f;
    // Clip space is two units across, so one pixel is 2 / width; y is negated because it points up
    // there. An offset of 0.5 on a 1000 x 500 target gives dx = 0.001 and dy = -0.002. A size of
    // zero or less gives no shift instead of a division by zero.
    const float dx = width > 0 ? 2.0f * offset / float( width ) : 0.0f;
    const float dy = height > 0 ? -2.0f * offset / float( height ) : 0.0f;
    // The y1 edge takes v0, so the texture's top lies at y1. The order is row by row, left to
    // right, unlike the round-the-edge order of Graphics2DSystem_c's quads.
    vertices[0] = { x0 + dx, y1 + dy, u0, v0 };
    vertices[1] = { x1 + dx, y1 + dy, u1, v0 };
    vertices[2] = { x0 + dx, y0 + dy, u0, v1 };
    vertices[3] = { x1 + dx, y0 + dy, u1, v1 };
}

IntrusivePtr_c<VertexArray_c> ResourceInterface_c::CreateQuad( int width, int height, float x0, float y0,
                                                               float x1, float y1, float u0, float v0,
                                                               float u1, float v1 ) const
{
    GfxDevice_c* device = GfxDevice_c::Get();
    // Null comes back when the device, the declaration or the buffer is missing, so callers must
    // test the result.
    if ( !device || !m_declarations[kPos2Tex] )
        return nullptr;
    VertexPos2Tex_s vertices[kQuadVertexCount];
    CreateQuad( vertices, width, height, x0, y0, x1, y1, u0, v0, u1, v1 );
    const IntrusivePtr_c<GfxBuffer_c> buffer = device->CreateBuffer(
        GfxBufferDesc_c( kBufferVertex, kUsageStatic, int( sizeof( vertices ) ), vertices ) );
    if ( !buffer )
        return nullptr;
    return device->CreateVertexArray( m_declarations[kPos2Tex], &buffer, 1 );
}

} // namespace kel

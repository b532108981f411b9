/*
 * Checks the shared drawing resources: the corners of a screen quad, the vertex declarations and
 * the static quad array. Filling quad corners is a static call that reads the pixel-centre offset
 * from the live device, so those tests need just a device with an offset. The others create the
 * interface on a recording device and inspect its declarations or the logged calls.
 */
#include "graphics/util/ResourceInterface.h"
#include "graphics/RecordingDevice.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kel;

namespace
{
// A device that makes nothing, with the pixel-centre offset the test asks for.
class OffsetDevice_c : public GfxDevice_c
{
public:
    // CreateQuad takes no device argument, so constructing this one is what makes the offset known
    // to it.
    explicit OffsetDevice_c( float offset ) { m_subPixelOffset = offset; }
};

// The expected position and texture coordinates of one corner.
struct QuadCorner_s
{
    float x, y, u, v;
};
} // namespace

TEST( ResourceInterfaceTest, QuadCornersInStripOrderMovedByThePixelCentreOffset )
{
    // Strip order is top left, top right, bottom left, bottom right, unlike the 2D system's quads,
    // whose corners go round.
    const QuadCorner_s unmoved[] = { { -1, 1, 0, 0 }, { 1, 1, 1, 0 }, { -1, -1, 0, 1 }, { 1, -1, 1, 1 } };
    const struct
    {
        // Half a pixel of a 100 by 50 target is 2 * 0.5 / 100 = 0.01 across and 2 * 0.5 / 50 =
        // 0.02 down in clip space, where down is negative.
        float offset, dx, dy;
    } cases[] = { { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.01f, -0.02f } };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.offset );
        const OffsetDevice_c device( c.offset );
        VertexPos2Tex_s quad[ResourceInterface_c::kQuadVertexCount];
        ResourceInterface_c::CreateQuad( quad, 100, 50, -1, -1, 1, 1, 0, 0, 1, 1 );
        for ( int i = 0; i < ResourceInterface_c::kQuadVertexCount; ++i )
        {
            EXPECT_FLOAT_EQ( quad[i].x, unmoved[i].x + c.dx );
            EXPECT_FLOAT_EQ( quad[i].y, unmoved[i].y + c.dy );
            EXPECT_EQ( quad[i].u, unmoved[i].u );
            EXPECT_EQ( quad[i].v, unmoved[i].v );
        }
    }
}

TEST( ResourceInterfaceTest, QuadForAnEmptyTargetIsNotMoved )
{
    const OffsetDevice_c device( 0.5f );
    VertexPos2Tex_s quad[ResourceInterface_c::kQuadVertexCount];
    // A shift in pixels is divided by the target's size. With zero sizes it must be left out, or
    // the corners would become infinite.
    ResourceInterface_c::CreateQuad( quad, 0, 0, -1, -1, 1, 1, 0, 0, 1, 1 );
    EXPECT_EQ( quad[0].x, -1.0f );
    EXPECT_EQ( quad[0].y, 1.0f );
}

TEST( ResourceInterfaceTest, TenDeclarationsOnStreamZeroWithTheirVertexSizes )
{
    const RecordingDevice_c device;
    const std::unique_ptr<ResourceInterface_c> resources( ResourceInterface_c::Create() );
    EXPECT_EQ( ResourceInterface_c::Get(), resources.get() );
    // Bytes and attributes of each: float positions, texture coordinates and normals, and a
    // colour of four bytes.
    const int sizes[ResourceInterface_c::kDeclarationCount] = { 8, 16, 12, 16, 20, 24, 24, 28, 32, 32 };
    const int counts[ResourceInterface_c::kDeclarationCount] = { 1, 2, 2, 2, 3, 3, 3, 4, 4, 3 };
    for ( int i = 0; i < ResourceInterface_c::kDeclarationCount; ++i )
    {
        SCOPED_TRACE( i );
        const IntrusivePtr_c<VertexDeclaration_c>& declaration =
            resources->GetDeclaration( ResourceInterface_c::Declaration_e( i ) );
        // Fatal, because the lines below dereference the declaration.
        ASSERT_NE( declaration, nullptr );
        EXPECT_EQ( declaration->GetStreamStride( 0 ), sizes[i] );
        EXPECT_EQ( declaration->GetAttributeCount(), counts[i] );
        EXPECT_EQ( declaration->GetAttribute( 0 ).attribute, VertexDeclaration_c::kPosition );
    }
    // Position, texture coordinate and colour take 8 + 8 + 4 = 20 bytes. Being normalised, the
    // colour's bytes 0 to 255 reach the shader as 0 to 1.
    const VertexDeclaration_c& coloured = *resources->GetDeclaration( ResourceInterface_c::kPos2TexColour );
    EXPECT_EQ( coloured.GetAttribute( 2 ).attribute, VertexDeclaration_c::kColour );
    EXPECT_TRUE( coloured.GetAttribute( 2 ).normalised );
    const VertexDeclaration_c& lit = *resources->GetDeclaration( ResourceInterface_c::kPos3NormalTex );
    EXPECT_EQ( lit.GetAttribute( 1 ).attribute, VertexDeclaration_c::kNormal );
}

TEST( ResourceInterfaceTest, QuadArrayIsOneStaticBufferOfFourVertices )
{
    const RecordingDevice_c device;
    const std::unique_ptr<ResourceInterface_c> resources( ResourceInterface_c::Create() );
    // Drops the calls made while the interface was created, leaving those of CreateQuad.
    device.TakeLog();
    // Four vertices of four floats are 4 * 16 = 64 bytes, the size in both buffer lines.
    EXPECT_NE( resources->CreateQuad( 100, 50, -1, -1, 1, 1, 0, 0, 1, 1 ), nullptr );
    EXPECT_EQ( device.TakeLog(),
               ( Log_t{ "CreateBuffer 0 0 64", "CreateVertexBuffer 64", "CreateVertexArray" } ) );
}

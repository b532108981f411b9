/*
 * Draws two single-quad runs within one frame through the sprite drawer, using a small program of
 * its own, and reads the pixels back. The drawer is set up with init and swap; then WriteQuad
 * fills the vertices it hands out and flush draws them, once per run. The stream starts too small
 * for both quads, so the test also covers growth between flushes.
 */
#include "GlDeviceTestContext.h"
#include "core/framework/FrameCount.h"
#include "display/Sprite2DDrawer.h"

#include <vector>

namespace
{
// Corner offsets in tc0.xy move the centre in position.xy; tc1 scales the colour, so every
// attribute of the quad vertex has to arrive for the expected pixels.
constexpr char kQuadVertexSource[] = "in vec4 inPosition;\n"
                                     "in vec4 inColour;\n"
                                     "in vec4 inTexCoord;\n"
                                     "in vec4 inTexCoord1;\n"
                                     "out vec4 colour;\n"
                                     "void main()\n"
                                     "{\n"
                                     "    gl_Position = vec4( inPosition.xy + inTexCoord.xy, 0.0, 1.0 );\n"
                                     "    colour = inColour * inTexCoord1;\n"
                                     "}\n";
constexpr char kQuadPixelSource[] = "in vec4 colour;\n"
                                    "void main() { gl_FragColor = colour; }\n";

const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };
const std::vector<unsigned> kGreen = { 0, 255, 0, 255 };

class Sprite2DDrawerGlTest : public GlDeviceTestContext
{
protected:
    // One quad of half size 0.25 around (x, y) in colour.
    void WriteQuad( float x, float y, const math::v4& colour )
    {
        using lumo2d::Sprite2DDrawer;
        // Room for the four vertices of one quad, to be filled before the next flush.
        lumo2d::Vertex_SpriteQuad* vertices = m_drawer.GetBufferPtr( 4 );
        const math::v4* corners[] = { &Sprite2DDrawer::_s01, &Sprite2DDrawer::_s11, &Sprite2DDrawer::_s10,
                                      &Sprite2DDrawer::_s00 };
        // The four vertices share one centre and differ only in the offset; the ones in the last
        // attribute leave the colour unchanged.
        for ( int corner = 0; corner < 4; ++corner )
            vertices[corner] = { { x, y, 0, 0 },
                                 { colour.x, colour.y, colour.z, colour.w },
                                 { corners[corner]->x * 0.25f, corners[corner]->y * 0.25f, 0, 0 },
                                 { 1, 1, 1, 1 } };
    }

    lumo2d::Sprite2DDrawer m_drawer;
};
} // namespace

TEST_F( Sprite2DDrawerGlTest, TwoRunsOfOneFrameDrawTheirQuadsInTheirColours )
{
    // Capacity for a single quad, so that the second run has to grow the stream.
    m_drawer.init( 1, nullptr );
    StartDrawing();
    kel::GfxContext_c::Get()->BindShaderProgram( MakeProgram( kQuadVertexSource, kQuadPixelSource ) );
    // A program that failed to build shows up here as a null binding, before anything is drawn
    // with it.
    ASSERT_NE( kel::GfxContext_c::Get()->GetShaderProgram(), nullptr );

    // The count is reset before swap and not advanced afterwards, which keeps both runs in the
    // same frame.
    framework::ResetFrameCount();
    m_drawer.swap();
    WriteQuad( -0.5f, 0.0f, { 1, 0, 0, 1 } );
    m_drawer.flush();
    // The second run passes the capacity of one quad: the stream grows between the runs.
    WriteQuad( 0.5f, 0.0f, { 0, 1, 0, 1 } );
    m_drawer.flush();
    EXPECT_EQ( m_drawer.capacity(), 2u );

    // The quads span x -0.75..-0.25 and 0.25..0.75, and y -0.25..0.25. A quarter and three
    // quarters of the width are their centres, the middle is the gap between them, and an eighth
    // of the height is y = -0.75, outside both.
    EXPECT_EQ( ReadPixel( m_width / 4, m_height / 2 ), kRed );
    EXPECT_EQ( ReadPixel( m_width * 3 / 4, m_height / 2 ), kGreen );
    EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), kBlack );
    EXPECT_EQ( ReadPixel( m_width / 4, m_height / 8 ), kBlack );
    // Released in the test body because the member itself is destroyed only after TearDown.
    m_drawer.release();
}

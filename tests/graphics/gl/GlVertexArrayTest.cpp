/*
 * Draws one red triangle through a vertex array object, then again through attributes set directly
 * on the context, and requires both frames to match byte for byte. Both paths take the same
 * description from MakeTriangle, and each frame is read back before the next clear wipes it. The
 * last test removes a buffer to see which attributes still get enabled.
 */
#include "graphics/gl/GlVertexArray.h"
#include "GlObjectTestContext.h"
#include "GlTestProgram.h"
#include "core/container/IntrusivePtr.h"
#include "graphics/gl/GlBuffer.h"
#include "graphics/gl/GlVertexDeclaration.h"

#include <vector>

using namespace kel;

namespace
{
constexpr int kSide = 64;

const char* const kVertexSource = "#version 120\n"
                                  "attribute vec4 inPosition;\n"
                                  "attribute vec4 inColour;\n"
                                  "varying vec4 colour;\n"
                                  "void main() { gl_Position = inPosition; colour = inColour; }\n";
const char* const kFragmentSource = "#version 120\n"
                                    "varying vec4 colour;\n"
                                    "void main() { gl_FragColor = colour; }\n";

std::vector<u8> ReadFrame()
{
    // A row is 64 * 4 = 256 bytes, a multiple of every pack alignment, so rows follow without
    // padding and pixel (x, y) starts at (y * kSide + x) * 4.
    std::vector<u8> pixels( kSide * kSide * 4, 0 );
    glReadPixels( 0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data() );
    return pixels;
}

void ClearFrame()
{
    glViewport( 0, 0, kSide, kSide );
    glClearColor( 0.0f, 0.0f, 0.0f, 1.0f );
    glClear( GL_COLOR_BUFFER_BIT );
}
} // namespace

class GlVertexArrayTest : public GlObjectTestContext
{
protected:
    // The lower left half of the frame: positions in stream 0, byte colours in stream 1.
    VertexArrayDesc_c MakeTriangle()
    {
        const float positions[] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f };
        const u8 colours[] = { 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255 };
        IntrusivePtr_c<GlVertexDeclaration_c> declaration( new GlVertexDeclaration_c() );
        // Only x and y are stored; GL fills in z = 0 and w = 1, which makes the shader's vec4 a
        // finished clip-space position.
        declaration->AddAttribute( 0, VertexDeclaration_c::kPosition, VertexDeclaration_c::kFloat32, 2, 0 );
        declaration->AddAttribute( 1, VertexDeclaration_c::kColour, VertexDeclaration_c::kUnorm8, 4, 0 );
        EXPECT_TRUE( declaration->Create() );
        VertexArrayDesc_c desc;
        desc.declaration = declaration;
        desc.buffers[0] =
            new GlBuffer_c( GfxBufferDesc_c( kBufferVertex, kUsageStatic, sizeof( positions ), positions ) );
        desc.buffers[1] =
            new GlBuffer_c( GfxBufferDesc_c( kBufferVertex, kUsageStatic, sizeof( colours ), colours ) );
        return desc;
    }
};

TEST_F( GlVertexArrayTest, ObjectAndPlainArrayDrawTheSameTriangle )
{
    const GLuint program = MakeTestProgram( kVertexSource, kFragmentSource );
    ASSERT_NE( program, 0u );
    glUseProgram( program );
    const VertexArrayDesc_c desc = MakeTriangle();

    IntrusivePtr_c<GlVertexArray_c> objectArray( new GlVertexArray_c( desc ) );
    GLint bound = -1;
    glGetIntegerv( GL_VERTEX_ARRAY_BINDING, &bound );
    EXPECT_EQ( bound, 0 ); // construction leaves the binding alone
    ClearFrame();
    glBindVertexArray( objectArray->GetGlObject() );
    glDrawArrays( GL_TRIANGLES, 0, 3 );
    // Back to array 0, so that the plain path below sets its attributes there and not inside the
    // object it is compared with.
    glBindVertexArray( 0 );
    const std::vector<u8> objectFrame = ReadFrame();

    IntrusivePtr_c<NullVertexArray_c> plainArray( new NullVertexArray_c( desc ) );
    ClearFrame();
    const u32 enabled = SetupVertexAttributes( plainArray->GetDesc(), 0 );
    // Bit n stands for attribute n: position at 0 and colour at 6 give 1 + 64 = 65.
    EXPECT_EQ( enabled, ( 1u << 0 ) | ( 1u << 6 ) );
    glDrawArrays( GL_TRIANGLES, 0, 3 );
    const std::vector<u8> plainFrame = ReadFrame();
    EXPECT_EQ( SetupVertexAttributes( plainArray->GetDesc(), enabled ), enabled );
    DisableVertexAttributes( enabled );

    EXPECT_EQ( objectFrame, plainFrame );
    // The long edge runs from (64, 0) to (0, 64), so pixels with x + y well under 64 are inside:
    // (4, 4) sums to 8, (60, 60) to 120.
    EXPECT_EQ( plainFrame[( 4 * kSide + 4 ) * 4], 255 ); // inside: red
    EXPECT_EQ( plainFrame[( 60 * kSide + 60 ) * 4], 0 ); // outside: cleared
    EXPECT_EQ( plainFrame[( 4 * kSide + 4 ) * 4 + 1], 0 );
    glUseProgram( 0 );
    glDeleteProgram( program );
}

TEST_F( GlVertexArrayTest, AttributesWithoutABufferAreLeftAlone )
{
    VertexArrayDesc_c desc = MakeTriangle();
    desc.buffers[1] = nullptr;
    EXPECT_EQ( SetupVertexAttributes( desc, 0 ), 1u );
    // Starts at 1 so that the check fails if the query writes nothing.
    GLint colourEnabled = 1;
    glGetVertexAttribiv( 6, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &colourEnabled );
    EXPECT_EQ( colourEnabled, 0 );
    // Attribute 0 was enabled by the first setup call and would otherwise stay on in the context.
    glDisableVertexAttribArray( 0 );
    EXPECT_EQ( SetupVertexAttributes( VertexArrayDesc_c(), 0 ), 0u );
}

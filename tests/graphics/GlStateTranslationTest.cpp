/*
 * Checks how the engine's state descriptions become OpenGL values when a state object is built
 * from them: blending, depth, rasterising, sampling and vertex layout. The tests read the results
 * through getters or plain fields, so they need the OpenGL enums but no OpenGL context. Values the
 * engine does not know must turn into a usable default instead of reaching the driver. The vertex
 * declaration tests also depend on order, because each attribute's location and offset follow from
 * the attributes added before it. A declaration that has refused an attribute goes on counting its
 * bytes and reports the failure from Create.
 */
#include "graphics/gl/GlBlendState.h"
#include "graphics/gl/GlDepthStencilState.h"
#include "graphics/gl/GlRasterState.h"
#include "graphics/gl/GlSamplerState.h"
#include "graphics/gl/GlVertexDeclaration.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

using namespace kel;

TEST( GlBlendState, TranslatesFactorsEquationsAndConstantColour )
{
    BlendStateDesc_c alpha;
    // The first two factors and the first function are for colour, the rest for alpha.
    alpha.SetBlendModes( kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOne, kBlendZero, kBlendAdd, kBlendAdd );
    // Only the low four bits, one per colour channel, are kept: 0xF7 becomes 7.
    alpha.writeMask = 0xF7;
    BlendStateDesc_c constant;
    // The unknown destination factor must become GL_ZERO and the unknown alpha function
    // GL_FUNC_ADD.
    constant.SetBlendModes( kBlendConstantColour, kBlendUnknown, kBlendOne, kBlendZero, kBlendMax,
                            kBlendFunctionUnknown );
    constant.constantColour = Colour_c( 0.5f, 0.25f, 0.0f, 1.0f );
    // One description more than the four targets the state holds; the fifth is dropped.
    const BlendStateDesc_c descs[] = { alpha, constant, alpha, alpha, alpha };

    const GlBlendState_c state( descs, 5 );
    ASSERT_EQ( state.GetTargetCount(), 4 );
    const GlBlendDesc_c& first = state.GetTarget( 0 );
    EXPECT_EQ( first.srcColour, GLenum( GL_SRC_ALPHA ) );
    EXPECT_EQ( first.destColour, GLenum( GL_ONE_MINUS_SRC_ALPHA ) );
    EXPECT_EQ( first.colourEquation, GLenum( GL_FUNC_ADD ) );
    EXPECT_EQ( first.writeMask, 7 );
    EXPECT_TRUE( first.blendingNeeded );
    EXPECT_FALSE( first.usesConstantColour );
    const GlBlendDesc_c& second = state.GetTarget( 1 );
    EXPECT_EQ( second.srcColour, GLenum( GL_CONSTANT_COLOR ) );
    EXPECT_EQ( second.destColour, GLenum( GL_ZERO ) );
    EXPECT_EQ( second.colourEquation, GLenum( GL_MAX ) );
    EXPECT_EQ( second.alphaEquation, GLenum( GL_FUNC_ADD ) );
    // True for the whole state as soon as one target uses the constant colour, here the second,
    // while the first target's own flag is false.
    EXPECT_TRUE( state.UsesConstantColour() );
    // The second description's red is 0.5, so 0 shows that it was not taken from there.
    EXPECT_EQ( state.GetConstantColour()[0], 0.0f ); // from the first description only

    // A default description leaves blending off and writes all four channels, mask 15.
    const GlBlendDesc_c passThrough;
    EXPECT_FALSE( passThrough.blendingNeeded );
    EXPECT_EQ( passThrough.srcColour, GLenum( GL_ONE ) );
    EXPECT_EQ( passThrough.writeMask, 15 );
}

TEST( GlDepthStencilState, DisabledTestAlwaysPasses )
{
    struct Case_s
    {
        bool test;
        int compare;
        GLenum function;
    };
    // A disabled test becomes GL_ALWAYS whatever comparison the description still holds, even
    // kCompareNever, which would otherwise reject everything. A comparison outside the
    // enumeration, here 42, passes everything too.
    const Case_s cases[] = {
        { true, kCompareLess, GL_LESS },
        { true, kCompareGreaterEqual, GL_GEQUAL },
        { true, 42, GL_ALWAYS },
        { false, kCompareLess, GL_ALWAYS },
        { false, kCompareNever, GL_ALWAYS },
    };
    for ( const Case_s& c : cases )
    {
        DepthStencilStateDesc_c desc;
        desc.depthTestEnabled = c.test;
        desc.depthCompare = c.compare;
        desc.depthWriteEnabled = false;
        const GlDepthStencilState_c state( desc );
        EXPECT_EQ( state.GetDepthFunction(), c.function ) << c.test << " " << c.compare;
        EXPECT_FALSE( state.GetDepthWrite() );
    }
}

TEST( GlRasterState, CullAndFillModes )
{
    struct Case_s
    {
        int cull;
        int fill;
        GLenum frontFace;
        GLenum polygonMode;
    };
    // A front face of 0 is neither GL_CW nor GL_CCW and stands for no culling, which an unknown
    // cull mode gets as well. The unknown fill mode 9 falls back to GL_FILL.
    const Case_s cases[] = {
        { kCullNone, 9, 0, GL_FILL },
        { kCullClockwise, kFillPoints, GL_CW, GL_POINT },
        { kCullCounterClockwise, kFillLines, GL_CCW, GL_LINE },
        { kCullUnknown, kFillSolid, 0, GL_FILL },
    };
    for ( const Case_s& c : cases )
    {
        RasterStateDesc_c desc;
        desc.cullMode = c.cull;
        desc.fillMode = c.fill;
        // An int in the description, read back as a bool; line smoothing is left unset and must
        // come out false.
        desc.scissorEnabled = 1;
        const GlRasterState_c state( desc );
        EXPECT_EQ( state.GetFrontFace(), c.frontFace ) << c.cull;
        EXPECT_EQ( state.GetPolygonMode(), c.polygonMode ) << c.fill;
        EXPECT_TRUE( state.GetScissorTest() );
        EXPECT_FALSE( state.GetLineSmooth() );
    }
}

TEST( GlSamplerState, MinificationDependsOnTheTexturesLevels )
{
    struct Case_s
    {
        int minFilter;
        int mipFilter;
        int levels;
        GLenum minification;
    };
    // With one level the mip filter is ignored, since a mipmapping filter would ask for levels the
    // texture lacks. With nine levels the pair is looked up as a whole, so changing one half can
    // change the result for both: kFilterLinear with kFilterNone gives GL_NEAREST, not GL_LINEAR.
    const Case_s cases[] = {
        { kFilterLinear, kFilterLinear, 1, GL_LINEAR },
        { kFilterLinear, kFilterLinear, 9, GL_LINEAR_MIPMAP_LINEAR },
        { kFilterLinear, kFilterPoint, 9, GL_LINEAR_MIPMAP_NEAREST },
        { kFilterLinear, kFilterNone, 9, GL_NEAREST },
        { kFilterNone, kFilterLinear, 9, GL_NEAREST_MIPMAP_LINEAR },
        { kFilterNone, kFilterPoint, 1, GL_NEAREST },
        { kFilterPoint, kFilterLinear, 9, GL_NEAREST },
    };
    for ( const Case_s& c : cases )
    {
        // The constructor's filter is only a start; the two filters under test replace it below.
        SamplerStateDesc_c desc( nullptr, kAddressWrap, kFilterLinear );
        desc.minFilter = c.minFilter;
        desc.mipFilter = c.mipFilter;
        EXPECT_EQ( GlSamplerStateDesc_c( desc, c.levels ).minFilter, c.minification )
            << c.minFilter << " " << c.mipFilter << " " << c.levels;
    }
    // Without a texture nothing is mipmapped.
    const Gl2SamplerState_c sampler( SamplerStateDesc_c( nullptr, kAddressClamp, kFilterLinear ) );
    EXPECT_EQ( sampler.GetGlDesc().minFilter, GLenum( GL_LINEAR ) );
    EXPECT_EQ( sampler.GetGlDesc().magFilter, GLenum( GL_LINEAR ) );
}

TEST( GlSamplerState, AddressModes )
{
    // One mode is applied to all three axes, and an unknown mode clamps to the edge.
    const std::pair<int, GLenum> cases[] = { { kAddressWrap, GL_REPEAT },
                                             { kAddressClamp, GL_CLAMP_TO_EDGE },
                                             { kAddressBorder, GL_CLAMP_TO_BORDER },
                                             { kAddressUnknown, GL_CLAMP_TO_EDGE } };
    for ( const auto& [mode, wrap] : cases )
    {
        const GlSamplerStateDesc_c desc( SamplerStateDesc_c( nullptr, mode, kFilterPoint ), 1 );
        EXPECT_EQ( desc.wrapS, wrap ) << mode;
        EXPECT_EQ( desc.wrapT, wrap );
        EXPECT_EQ( desc.wrapR, wrap );
        EXPECT_EQ( desc.magFilter, GLenum( GL_NEAREST ) );
    }
}

using Decl = VertexDeclaration_c;

TEST( GlVertexDeclaration, LocationsOffsetsAndMask )
{
    GlVertexDeclaration_c declaration;
    // The fields are usage, stream, type, component count and divisor. AddAttribute takes the
    // stream before the usage, so the two orders must not be mixed up.
    const Decl::BasicAttribute_s attributes[] = {
        { Decl::kPosition, 0, Decl::kFloat32, 4, 0 }, { Decl::kTexCoord, 0, Decl::kFloat32, 4, 0 },
        { Decl::kTexCoord, 0, Decl::kFloat32, 4, 0 }, { Decl::kColour, 0, Decl::kFloat32, 4, 0 },
        { Decl::kColour, 1, Decl::kUnorm8, 4, 1 },    { Decl::kBoneIndex, 1, Decl::kUint8, 4, 0 },
    };
    declaration.AddAttributes( 6, attributes );
    EXPECT_TRUE( declaration.Create() );
    // Texture coordinates count up from 3 and colours from 6, across streams: the colour in stream
    // 1 is the second one and gets 7.
    const int locations[] = { 0, 3, 4, 6, 7, 8 };
    // Offsets run per stream. Four floats take 16 bytes, so stream 0 reaches 64; stream 1 starts
    // again at 0 with two attributes of 4 bytes, and the vertex size is 64 + 8 = 72.
    const int offsets[] = { 0, 16, 32, 48, 0, 4 };
    for ( int i = 0; i < 6; ++i )
    {
        EXPECT_EQ( declaration.GetAttribute( i ).location, locations[i] ) << i;
        EXPECT_EQ( declaration.GetAttribute( i ).offset, offsets[i] ) << i;
    }
    EXPECT_EQ( declaration.GetStreamStride( 0 ), 64 );
    EXPECT_EQ( declaration.GetStreamStride( 1 ), 8 );
    EXPECT_EQ( declaration.GetVertexSize(), 72 );
    // One bit per location: 1 + 8 + 16 + 64 + 128 + 256 = 473, or 0x1D9.
    EXPECT_EQ( declaration.GetLocationMask(), 0x1D9u );
    EXPECT_EQ( declaration.GetStreamFirstAttribute( 1 ), 4 );
    EXPECT_EQ( declaration.GetAttribute( 2 ).usageIndex, 1 );
    EXPECT_EQ( declaration.GetAttribute( 3 ).backendComponent, GL_FLOAT );
    EXPECT_TRUE( declaration.GetAttribute( 4 ).normalised );
    EXPECT_EQ( declaration.GetAttribute( 4 ).divisor, 1 );
    EXPECT_FALSE( declaration.GetAttribute( 5 ).normalised );
}

TEST( GlVertexDeclaration, FourTextureCoordinatesWithoutColourUseLocationSix )
{
    GlVertexDeclaration_c declaration;
    for ( int i = 0; i < 4; ++i )
        declaration.AddAttribute( 0, Decl::kTexCoord, Decl::kFloat32, 4, 0 );
    EXPECT_TRUE( declaration.Create() );
    // The fourth texture coordinate runs on to 3 + 3 = 6, the first colour's location, which is
    // free only because no colour was added. The mask is bits 3 to 6, 0x78.
    EXPECT_EQ( declaration.GetAttribute( 3 ).location, 6 );
    EXPECT_EQ( declaration.GetLocationMask(), 0x78u );
}

// An attribute that would share a location, or one past the sixteenth, is refused: the others
// keep their offsets, and Create fails.
TEST( GlVertexDeclaration, RefusesCollidingAndSurplusAttributes )
{
    struct Case_s
    {
        const char* what;
        Decl::BasicAttribute_s attributes[3];
        int count;
        int recorded;   // of count
        int lastOffset; // of the last one recorded
    };
    // A refused attribute still takes its bytes. In "two bone kinds" the index lies at 64 and ends
    // at 68, the refused weight covers 16 more, and the position lands at 84. In "3rd colour" the
    // weight holds location 8, which the third colour would need after 6 and 7. Streams from 8 on
    // and more than four components are refused without any collision.
    const Case_s cases[] = {
        { "4th texture coordinate", { { Decl::kTexCoord, 0, Decl::kFloat32, 4, 0 } }, 1, 0, 0 },
        { "3rd colour",
          { { Decl::kBoneWeight, 0, Decl::kFloat32, 4, 0 },
            { Decl::kColour, 0, Decl::kFloat32, 4, 0 },
            { Decl::kColour, 0, Decl::kFloat32, 4, 0 } },
          3,
          2,
          80 },
        { "two bone kinds",
          { { Decl::kBoneIndex, 0, Decl::kUint8, 4, 0 },
            { Decl::kBoneWeight, 0, Decl::kFloat32, 4, 0 },
            { Decl::kPosition, 0, Decl::kFloat32, 2, 0 } },
          3,
          2,
          84 },
        { "stream 8", { { Decl::kPosition, 8, Decl::kFloat32, 2, 0 } }, 1, 0, 0 },
        { "five components", { { Decl::kPosition, 0, Decl::kFloat32, 5, 0 } }, 1, 0, 0 },
    };
    for ( const Case_s& c : cases )
    {
        // Texture coordinates at 3, 4 and 5 and a colour at 6, 64 bytes.
        GlVertexDeclaration_c declaration;
        for ( int i = 0; i < 3; ++i )
            declaration.AddAttribute( 0, Decl::kTexCoord, Decl::kFloat32, 4, 0 );
        declaration.AddAttribute( 0, Decl::kColour, Decl::kFloat32, 4, 0 );
        // Added after the four attributes above, so offsets in stream 0 start at 64 and the first
        // one recorded has index 4.
        declaration.AddAttributes( c.count, c.attributes );
        EXPECT_FALSE( declaration.Create() ) << c.what;
        ASSERT_EQ( declaration.GetAttributeCount(), 4 + c.recorded ) << c.what;
        // With nothing recorded, index 3 is the colour from the setup and lastOffset does not
        // apply.
        if ( c.recorded > 0 )
        {
            EXPECT_EQ( declaration.GetAttribute( 3 + c.recorded ).offset, c.lastOffset ) << c.what;
        }
        EXPECT_EQ( declaration.GetAttribute( 3 ).location, 6 ) << c.what;
    }

    GlVertexDeclaration_c full;
    // The first three usages are given by number, then 13 texture coordinates take locations 3 to
    // 15, which makes sixteen attributes without a collision.
    for ( int i = 0; i < 16; ++i )
        full.AddAttribute( 0, i < 3 ? i : Decl::kTexCoord, Decl::kFloat32, 1, 0 );
    EXPECT_TRUE( full.Create() );
    full.AddAttribute( 0, Decl::kTexCoord, Decl::kFloat32, 1, 0 ); // its location 16 is free
    EXPECT_EQ( full.GetAttributeCount(), 16 );
    // The stride includes the refused seventeenth attribute, as its bytes are still in the vertex
    // data.
    EXPECT_EQ( full.GetStreamStride( 0 ), 17 * 4 );
    // Create succeeded before the surplus attribute and must fail now: its result covers
    // everything added up to the call.
    EXPECT_FALSE( full.Create() );
}

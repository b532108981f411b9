/*
 * Checks how a SimpleBindableObject turns its programs, constant arrays, textures and blend and
 * depth fields into device state. Null shaders are given a hand-made constant layout, so a value
 * can be followed from its array slot, through the name at the same index in the program, to a
 * float offset in the bound constant buffer. Results are read back from the graphics context, from
 * the GL wrapper's descriptors and from the log of device calls. The log has to be emptied with
 * TakeLog before the step under test, and the wrapper's state carries over from one bindable to
 * the next.
 */
#include "display/SimpleBindableObject.h"
#include "render/VertexArrayDeviceFixture.h"

#include "core/common/StrId.h"
#include "graphics/GfxContext.h"
#include "graphics/NullBuffer.h"
#include "graphics/null/NullShader.h"
#include "render/zon/VramManager.h"

#include <string>
#include <vector>

using lumo2d::BindableObject;
using lumo2d::SimpleBindableObject;

namespace
{

using Handle = common::StrongHandle<SimpleBindableObject>;

kel::ConstantInfo_c Constant( const char* name, int offset, int type )
{
    // The offset counts floats, not bytes: _Extra is declared at 4 and read back at vertex + 4.
    return kel::ConstantInfo_c{ offset, type, 1, kel::MakeStrId( name ) };
}

kel::IntrusivePtr_c<kel::Shader_c> MakeShader( bool vertex,
                                               const std::vector<kel::ConstantInfo_c>& constants )
{
    kel::NullShader_c* shader = new kel::NullShader_c;
    shader->GetLayouts().PushBack( kel::ConstantLayout_c() );
    // The index -1 given to the layout is the one the tests later pass to GetVertexConstants and
    // GetPixelConstants to find the block.
    shader->GetLayouts()[0].Create( -1, constants.data(), int( constants.size() ), vertex, 0 );
    return kel::IntrusivePtr_c<kel::Shader_c>( shader );
}

const float* Words( const kel::ConstantBuffer_c* block )
{
    // The static_cast is unchecked, so this holds only while the bound block's buffer is a null
    // buffer.
    return reinterpret_cast<const float*>(
        static_cast<const kel::NullBuffer_c&>( *block->GetBuffer() ).GetData() );
}

class SimpleBindableObjectTest : public VertexArrayDeviceFixture
{
protected:
    common::StrongHandle<cg_internal::VertexProgram> VertexProgram( int vectors, int matrices )
    {
        common::StrongHandle<cg_internal::VertexProgram> program(
            new cg_internal::VertexProgram( vectors, matrices, 0, zon::DefaultVramManager::Get() ) );
        // Two four-float vectors and a 4x4 matrix lie end to end, at floats 0, 4 and 8, so a value
        // written to a wrong constant shows up in a neighbour.
        program->load( MakeShader( true, { Constant( "_Tint", 0, kel::kConstantFloat4 ),
                                           Constant( "_Extra", 4, kel::kConstantFloat4 ),
                                           Constant( "_World", 8, kel::kConstantFloat4x4 ) } ) );
        return program;
    }
    common::StrongHandle<cg_internal::FragmentProgram> FragmentProgram()
    {
        common::StrongHandle<cg_internal::FragmentProgram> program(
            new cg_internal::FragmentProgram( 1, 0, 0, zon::DefaultVramManager::Get() ) );
        // A new shader is made on each call, so two results differ as stages even though their
        // constants are the same.
        program->load( MakeShader( false, { Constant( "_Glow", 0, kel::kConstantFloat4 ) } ) );
        program->m_vectorNames[0].Set( "Glow" );
        return program;
    }

    // Bound while the test object is constructed, before SetUp runs, so the wrapper context must
    // exist by then.
    zon::GlWrap& m_gl = *zon::GlWrap::_context;
};

TEST_F( SimpleBindableObjectTest, BindProgramWritesNamedConstantsUpToTheStoredValues )
{
    Handle bindable( new SimpleBindableObject );
    // Six vector names and six matrix names: only four vectors and five matrices are stored.
    bindable->m_vertProgram = VertexProgram( 6, 6 );
    // The index of a name selects the value: Tint at index 0 sends m_vertVec[0] to _Tint. A name
    // without a matching constant, such as Unknown, must be passed over.
    bindable->m_vertProgram->m_vectorNames[0].Set( "Tint" );
    bindable->m_vertProgram->m_vectorNames[1].Set( "Unknown" );
    // Index 5 has a name but no stored vector, so _Extra must stay zero. The matrix name at index
    // 5 aims at _Tint in the same way and must not overwrite 1, 2, 3, 4.
    bindable->m_vertProgram->m_vectorNames[5].Set( "Extra" );
    bindable->m_vertProgram->m_matrixNames[0].Set( "World" );
    bindable->m_vertProgram->m_matrixNames[5].Set( "Tint" );
    bindable->m_fragProgram = FragmentProgram();
    bindable->m_vertVec[0] = { 1, 2, 3, 4 };
    bindable->m_vertMat[0].at( 0, 1 ) = 5.0f;
    bindable->m_fragVec[0] = { 9, 8, 7, 6 };
    bindable->m_fragVec[1] = { 7, 7, 7, 7 };

    bindable->BindProgram();
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    EXPECT_EQ( context->GetShaderProgram(), bindable->m_program );
    const float* vertex = Words( context->GetVertexConstants( -1 ) );
    EXPECT_EQ( std::vector<float>( vertex, vertex + 4 ), ( std::vector<float>{ 1, 2, 3, 4 } ) );
    EXPECT_EQ( std::vector<float>( vertex + 4, vertex + 8 ), ( std::vector<float>{ 0, 0, 0, 0 } ) );
    // Matrices are written transposed: row 0, column 1 lands in row 1, column 0.
    EXPECT_EQ( vertex[8 + 1], 5.0f );
    // _World starts at float 8, so the value is expected at 9. Float 12 is where the other storage
    // order would put it.
    EXPECT_EQ( vertex[8 + 4], 0.0f );
    const float* pixel = Words( context->GetPixelConstants( -1 ) );
    EXPECT_EQ( std::vector<float>( pixel, pixel + 4 ), ( std::vector<float>{ 9, 8, 7, 6 } ) );

    // A name changed between binds is looked up again.
    bindable->m_vertProgram->m_vectorNames[0].Set( "Extra" );
    bindable->BindProgram();
    vertex = Words( context->GetVertexConstants( -1 ) );
    EXPECT_EQ( std::vector<float>( vertex + 4, vertex + 8 ), ( std::vector<float>{ 1, 2, 3, 4 } ) );
}

TEST_F( SimpleBindableObjectTest, ProgramIsLinkedAgainOnlyWhenAStageChanges )
{
    Handle bindable( new SimpleBindableObject );
    bindable->m_vertProgram = VertexProgram( 0, 0 );
    bindable->m_fragProgram = FragmentProgram();
    TakeLog();
    bindable->BindProgram();
    // Holding a reference keeps the first program alive, so a later one cannot reuse its address
    // and pass for the same program in the comparison below.
    const kel::IntrusivePtr_c<kel::ShaderProgram_c> first = bindable->m_program;
    bindable->BindProgram();
    EXPECT_EQ( bindable->m_program, first );
    EXPECT_EQ( Calls( "GetShaderProgram" ).size(), 1u );

    bindable->m_fragProgram = FragmentProgram();
    bindable->BindProgram();
    EXPECT_NE( bindable->m_program, first );
    EXPECT_EQ( bindable->m_program->GetPixelShader(), bindable->m_fragProgram->getShader() );
}

TEST_F( SimpleBindableObjectTest, RenderStateFollowsBlendAndDepthFields )
{
    struct Case
    {
        int blendEq, srcAlpha, depthMode;
        bool blend;
        int colourFunction, srcAlphaFactor;
        bool depthTest, depthWrite;
    };
    // An equation of 0 means no blending, and the -1 expectations in that row are not checked. A
    // source alpha of -1 follows the colour factor, giving SRC_ALPHA in the second row, while ONE
    // in the third row changes alpha alone.
    const Case cases[] = {
        { 0, -1, BindableObject::DEPTH_OFF, false, -1, -1, false, false },
        { zon::FUNC_SUBTRACT, -1, BindableObject::DEPTH_TEST, true, kel::kBlendSubtract, zon::SRC_ALPHA, true,
          false },
        { zon::FUNC_ADD, zon::ONE, BindableObject::DEPTH_TEST_WRITE, true, kel::kBlendAdd, zon::ONE, true,
          true },
    };
    for ( const Case& c : cases )
    {
        SimpleBindableObject bindable;
        bindable.m_blendEq = c.blendEq;
        bindable.m_blendSrcAlpha = c.srcAlpha;
        bindable.m_blendDstAlpha = zon::ZERO;
        bindable.m_blendColor[1] = 0.5f;
        bindable.m_depthMode = c.depthMode;
        bindable.m_depthFunc = zon::LESS;
        bindable.m_lineSmooth = true;
        bindable.setRenderState();

        EXPECT_EQ( m_gl.m_blendDesc.blendEnabled, c.blend ) << c.blendEq;
        if ( c.blend )
        {
            EXPECT_EQ( m_gl.m_blendDesc.colourFunction, c.colourFunction );
            EXPECT_EQ( m_gl.m_blendDesc.alphaFunction, c.colourFunction );
            EXPECT_EQ( m_gl.m_blendDesc.srcColour, zon::SRC_ALPHA );
            EXPECT_EQ( m_gl.m_blendDesc.srcAlpha, c.srcAlphaFactor );
        }
        EXPECT_EQ( m_gl.m_depthStencilDesc.depthTestEnabled, c.depthTest ) << c.depthMode;
        EXPECT_EQ( m_gl.m_depthStencilDesc.depthWriteEnabled, c.depthWrite ) << c.depthMode;
        if ( c.depthTest )
        {
            EXPECT_EQ( m_gl.m_depthStencilDesc.depthCompare, zon::LESS );
        }
        EXPECT_NE( m_gl.currentEnableWord() & ( 1u << zon::GlWrap::BIT_LINE_SMOOTH ), 0u );
        EXPECT_NE( m_gl.currentEnableWord() & ( 1u << zon::GlWrap::BIT_POLYGON_OFFSET_FILL ), 0u );
    }
    EXPECT_EQ( m_gl.m_blendDesc.constantColour.g, 0.5f );

    // Unknown depth modes leave the depth state alone.
    SimpleBindableObject untouched;
    untouched.m_depthMode = 7;
    untouched.setRenderState();
    // Depth writing is still on from the last row of the table, so that row has to be the one with
    // DEPTH_TEST_WRITE.
    EXPECT_TRUE( m_gl.m_depthStencilDesc.depthWriteEnabled );
    // The wrapper is shared through its global context, so the state set here would otherwise
    // carry over to whatever uses it next.
    m_gl.resetState();
}

TEST_F( SimpleBindableObjectTest, CopySharesReferencesAndStartsUnowned )
{
    Handle original( new SimpleBindableObject );
    original->m_vertProgram = VertexProgram( 0, 0 );
    original->m_depthMode = BindableObject::DEPTH_TEST_WRITE;
    original->setNextBindable( new BindableObject );
    original->m_blendDst = zon::ONE;
    original->m_vertVec[3] = { 1, 1, 1, 1 };

    Handle copy( new SimpleBindableObject( *original ) );
    // The reference count must not be copied with the fields: the new object counts just the
    // handle that holds it.
    EXPECT_EQ( copy.get()->strong_count(), 1 );
    EXPECT_EQ( copy->m_vertProgram, original->m_vertProgram );
    EXPECT_EQ( original->m_vertProgram.get()->strong_count(), 2 );
    EXPECT_EQ( copy->getNextBindable(), original->getNextBindable() );
    EXPECT_EQ( copy->m_depthMode, BindableObject::DEPTH_TEST_WRITE );
    EXPECT_EQ( copy->m_blendDst, zon::ONE );
    EXPECT_EQ( copy->m_vertVec[3].w, 1.0f );

    // Drops the original so that the next bindable survives only if the copy holds its own
    // reference to it.
    original = nullptr;
    EXPECT_NE( copy->getNextBindable(), nullptr );
}

TEST_F( SimpleBindableObjectTest, TextureSlotsBindTheirUnitAndEmptySlotsUnbindIt )
{
    Handle bindable( new SimpleBindableObject );
    bindable->m_vertProgram = VertexProgram( 0, 0 );
    bindable->m_fragProgram = FragmentProgram();
    common::StrongHandle<zon::Texture2DObject> texture(
        new zon::Texture2DObject( zon::DefaultVramManager::Get() ) );
    ASSERT_TRUE( texture->allocBuffer2D( 4, 4, 17, 1, 3, 1, {} ) );
    bindable->setTex( 2, texture );
    bindable->setTex( 5, texture );
    // Slots 5 and -1 lie outside the texture array. They must be ignored without an error, so the
    // log may show unit 2 alone.
    bindable->setTex( -1, texture );
    TakeLog();

    bindable->BindProgram();
    const std::string bound = "BindPixelSampler 2 " + std::to_string( texture->getSamplerState()->GetId() );
    EXPECT_EQ( Calls( "BindPixelSampler" ), Log_t{ bound } );
    bindable->setTex( 2, nullptr );
    bindable->BindProgram();
    // The earlier bind line is absent from this second query, so Calls does not return a line
    // twice. The emptied slot gives one unbinding, with sampler id 0.
    EXPECT_EQ( Calls( "BindPixelSampler" ), Log_t{ "BindPixelSampler 2 0" } );
}

} // namespace

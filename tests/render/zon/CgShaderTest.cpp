/*
 * Checks how shader stages find constants and samplers by name, and how values and textures then
 * reach the constant blocks and texture units of a null device. Two small stages, each built from
 * a chain of parameter holders, are loaded with hand-made shaders before each test. Constant
 * writes need a bound program and reserved blocks, so that test calls StartDraw first and then
 * reads the raw words of the block. Texture tests read the device's call log instead; TakeLog
 * empties it, so a count covers only the calls made since.
 */
#include "NullDeviceFixture.h"
#include "core/common/StrId.h"
#include "graphics/GfxContext.h"
#include "graphics/NullBuffer.h"
#include "graphics/null/NullShader.h"
#include "render/zon/CgShaderInternal.h"
#include "render/zon/GlWrap.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

using namespace zon;

namespace sprite_internal
{
// Each name becomes a class template that adds a holder member of that name to the class it
// derives from. The templates are then handed to the shader chain as arguments.
ZON_CG_PARAM_NAME( MVP )
ZON_CG_PARAM_NAME( Offset )
ZON_CG_PARAM_NAME( Scale )
ZON_CG_PARAM_NAME( Tex0 )
ZON_CG_PARAM_NAME( Tex1 )
ZON_CG_PARAM_NAME( Mask )

using TextureHandle = common::StrongHandle<TextureObject>;

// A vertex stage with a matrix and a vector.
class SpriteVert : public CgVertexShader,
                   public CgShader2Internal<CgShaderNullClass<CgVertexShader>, math::matrix, CGParamNameMVP,
                                            0, math::v2, CGParamNameOffset, 0>
{
public:
    explicit SpriteVert( const common::StrongHandle<VramManager>& manager ) : CgVertexShader( manager ) {}
    // Looks up each holder's place in the loaded program. The names are given without the
    // underscore, which the lookup adds.
    void initialise_parameters() override
    {
        Offset.initialise( this, "Offset" );
        MVP.initialise( this, "MVP" );
    }
    // Runs when the stage begins and passes that on to the holders; unset_parameters does the same
    // at the end. A holder left out of these lists would not notice that its stage has begun.
    void set_parameters() override
    {
        Offset.begin();
        MVP.begin();
    }
    void unset_parameters() override
    {
        Offset.end();
        MVP.end();
    }
};

// A fragment stage with two textures, a float and a 2D texture.
class SpriteFrag
    : public CgFragmentShader,
      public CgShader4Internal<CgShaderNullClass<CgFragmentShader>, TextureHandle, CGParamNameTex0, 0,
                               TextureHandle, CGParamNameTex1, 0, float, CGParamNameScale, 0,
                               common::StrongHandle<Texture2DObject>, CGParamNameMask, 0>
{
public:
    explicit SpriteFrag( const common::StrongHandle<VramManager>& manager ) : CgFragmentShader( manager ) {}
    void initialise_parameters() override
    {
        Mask.initialise( this, "Mask" );
        Scale.initialise( this, "Scale" );
        Tex1.initialise( this, "Tex1" );
        Tex0.initialise( this, "Tex0" );
    }
    // For the texture holders this is the moment a stored texture is bound to its unit; Mask waits
    // for enableTex.
    void set_parameters() override
    {
        Mask.begin();
        Scale.begin();
        Tex1.begin();
        Tex0.begin();
    }
    void unset_parameters() override
    {
        Mask.end();
        Scale.end();
        Tex1.end();
        Tex0.end();
    }
};
} // namespace sprite_internal

namespace wide_internal
{
// Every holder in a chain needs a name of its own, since a repeated one would hide the earlier
// member.
ZON_CG_PARAM_NAME( P1 )
ZON_CG_PARAM_NAME( P2 )
ZON_CG_PARAM_NAME( P3 )
ZON_CG_PARAM_NAME( P4 )
ZON_CG_PARAM_NAME( P5 )
ZON_CG_PARAM_NAME( P6 )
ZON_CG_PARAM_NAME( P7 )
ZON_CG_PARAM_NAME( P8 )
ZON_CG_PARAM_NAME( P9 )
ZON_CG_PARAM_NAME( P10 )
ZON_CG_PARAM_NAME( P11 )
ZON_CG_PARAM_NAME( P12 )

// Twelve parameters, the most a chain takes.
using Wide =
    CgShader12Internal<CgShaderNullClass<CgFragmentShader>, int, CGParamNameP1, 0, float, CGParamNameP2, 0,
                       int, CGParamNameP3, 0, float, CGParamNameP4, 0, int, CGParamNameP5, 0, float,
                       CGParamNameP6, 0, int, CGParamNameP7, 0, float, CGParamNameP8, 0, int, CGParamNameP9,
                       0, float, CGParamNameP10, 0, int, CGParamNameP11, 0, float, CGParamNameP12, 0>;
// These checks run at compile time and no Wide object is made. The first parameter sits directly
// on the null class at the root of the chain, and the twelfth is still reachable by name with its
// own value type.
static_assert( std::is_base_of_v<CGParamNameP1<CgShaderNullClass<CgFragmentShader>, int, 0>, Wide> );
static_assert( std::is_same_v<decltype( Wide::P12 ), CgShaderParam<CgFragmentShader, float, 0>> );
} // namespace wide_internal

using namespace sprite_internal;

namespace
{
// The offset counts floats, not bytes: a constant that follows a 4x4 matrix starts at 16.
kel::ConstantInfo_c Constant( const char* name, int offset, int type )
{
    return kel::ConstantInfo_c{ offset, type, 1, kel::MakeStrId( name ) };
}

// A null shader whose default block holds constants, and whose samplers are named by unit.
kel::IntrusivePtr_c<kel::Shader_c> MakeShader( bool vertex, const std::vector<kel::ConstantInfo_c>& constants,
                                               const std::vector<const char*>& samplers = {} )
{
    kel::NullShader_c* shader = new kel::NullShader_c;
    shader->GetLayouts().PushBack( kel::ConstantLayout_c() );
    // Block -1 is the default block, the same number StartDraw reserves and VertexWords reads.
    shader->GetLayouts()[0].Create( -1, constants.data(), int( constants.size() ), vertex, 0 );
    // A sampler's position in this list is its texture unit.
    for ( const char* name : samplers )
        shader->GetSamplerNames().PushBack( kel::MakeStrId( name ) );
    return kel::IntrusivePtr_c<kel::Shader_c>( shader );
}

class CgShaderTest : public NullDeviceFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the shaders are created and loaded once it has finished.
        NullDeviceFixture::SetUp();
        // "Scale" lacks the underscore that every lookup puts in front.
        m_vertexShader = MakeShader( true, { Constant( "_MVP", 0, kel::kConstantFloat4x4 ),
                                             Constant( "_Offset", 16, kel::kConstantFloat2 ),
                                             Constant( "Scale", 20, kel::kConstantFloat ) } );
        // The units follow the list, not the digits in the names: _Tex1 gets unit 0, _Tex0 unit 1
        // and $_Mask unit 2.
        m_pixelShader = MakeShader( false, { Constant( "_Scale", 0, kel::kConstantFloat ) },
                                    { "_Tex1", "_Tex0", "$_Mask" } );
        m_vert->load( m_vertexShader );
        m_frag->load( m_pixelShader );
    }

    // Binds the program of the two stages and reserves its default blocks.
    void StartDraw()
    {
        kel::GfxContext_c* context = kel::GfxContext_c::Get();
        context->BindShaderProgram( m_device->GetShaderProgram( m_vertexShader, m_pixelShader ) );
        // The first -1 picks the default block and the second reserves all of its layout; a byte
        // count in its place reserves less.
        context->ReserveVertexConstants( -1, -1 );
        context->ReservePixelConstants( -1, -1 );
    }

    // The reserved bytes of the vertex default block.
    const float* VertexWords()
    {
        // Returns a pointer into the buffer's own memory, not a copy, so later writes show through
        // a pointer taken earlier. The cast holds because the null device's buffers are
        // NullBuffer_c objects.
        const kel::ConstantBuffer_c* block = kel::GfxContext_c::Get()->GetVertexConstants( -1 );
        return reinterpret_cast<const float*>(
            static_cast<const kel::NullBuffer_c&>( *block->GetBuffer() ).GetData() );
    }

    common::StrongHandle<Texture2DObject> MakeTexture()
    {
        common::StrongHandle<Texture2DObject> texture( new Texture2DObject( DefaultVramManager::Get() ) );
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE( texture->allocBuffer2D( 4, 4, 17, 1, 3, 1, {} ) );
        return texture;
    }

    // Builds the log line expected when the texture is bound to the unit. Without a texture the
    // sampler state id is 0, which is also how clearing a unit is logged.
    std::string BindLine( int unit, const TextureObject* texture )
    {
        const kel::SamplerState_c* state = texture ? texture->getSamplerState().Get() : nullptr;
        return "BindPixelSampler " + std::to_string( unit ) + " " +
               std::to_string( state ? state->GetId() : 0u );
    }

    kel::IntrusivePtr_c<kel::Shader_c> m_vertexShader;
    kel::IntrusivePtr_c<kel::Shader_c> m_pixelShader;
    common::StrongHandle<GlWrap> m_wrap{ new GlWrap };
    // Both stages are constructed with the fixture but have no program until SetUp loads one.
    common::StrongHandle<SpriteVert> m_vert{ new SpriteVert( DefaultVramManager::Get() ) };
    common::StrongHandle<SpriteFrag> m_frag{ new SpriteFrag( DefaultVramManager::Get() ) };
};
} // namespace

TEST_F( CgShaderTest, ParametersAreFoundUnderAnUnderscore )
{
    EXPECT_TRUE( m_vert->isVertex() );
    EXPECT_FALSE( m_frag->isVertex() );
    // An index is the constant's position in the list given to MakeShader, so _MVP is 0 and
    // _Offset is 1.
    EXPECT_EQ( m_vert->MVP.index, 0 );
    EXPECT_EQ( m_vert->MVP.shader, m_vert.get() );
    EXPECT_EQ( m_vert->Offset.index, 1 );
    EXPECT_TRUE( m_vert->Offset.referenced );
    EXPECT_EQ( m_frag->Scale.index, 0 );
    EXPECT_EQ( m_frag->Tex0.unit, 1 );
    EXPECT_EQ( m_frag->Tex1.unit, 0 );
    EXPECT_EQ( m_frag->Mask.unit, 2 ); // 2D textures are named "$_" + name

    struct Case
    {
        const CgShader* stage;
        int index;
    };
    // The value type decides the prefix. Mask sought as a plain texture becomes "_Mask", but the
    // program has "$_Mask"; Tex0 sought as a 2D texture becomes "$_Tex0", but the program has
    // "_Tex0".
    const Case misses[] = {
        { m_vert.get(), m_vert->find_parameter<float>( "Scale" ) }, // the program names it without "_"
        { m_vert.get(), m_vert->find_parameter<float>( "Absent" ) },
        { m_frag.get(), m_frag->find_parameter<TextureHandle>( "Mask" ) },
        { m_frag.get(), m_frag->find_parameter<common::StrongHandle<Texture2DObject>>( "Tex0" ) },
    };
    for ( const Case& miss : misses )
        EXPECT_EQ( miss.index, -1 ) << ( miss.stage == m_vert.get() ? "vertex" : "fragment" );

    // A stage whose program did not load finds nothing and still begins and ends.
    SpriteFrag empty( DefaultVramManager::Get() );
    EXPECT_FALSE( empty.load( "absent.fpo" ) );
    EXPECT_EQ( empty.Scale.index, -1 );
    EXPECT_EQ( empty.Tex0.unit, -1 );
    TakeLog();
    // With unit -1 there is nowhere to bind, so neither set nor begin may reach the device.
    empty.Tex0.set( MakeTexture() );
    empty.begin( *m_wrap );
    empty.end();
    EXPECT_EQ( CountCalls( "BindPixelSampler" ), 0 );
}

TEST_F( CgShaderTest, ConstantWritesStayInsideTheConstantAndTheBlock )
{
    StartDraw();
    m_vert->begin( *m_wrap );
    EXPECT_TRUE( m_wrap->m_vertexStageActive );
    const float* words = VertexWords();

    math::matrix m;
    // The elements are 1 to 16 in order. Transposing puts m[4], which is 5, in word 1 and m[1],
    // which is 2, in word 4.
    for ( int i = 0; i < 16; ++i )
        m.m[i] = float( i + 1 );
    m_vert->set_parameter( m_vert->MVP.index, m );
    EXPECT_EQ( words[1], 5.0f ); // transposed
    EXPECT_EQ( words[4], 2.0f );
    m_vert->set_parameter( m_vert->Offset.index, math::v2{ 7.0f, 8.0f } );
    // Offset fills words 16 and 17; words 18 and 19 belong to no constant and must stay zero.
    EXPECT_EQ( std::vector<float>( words + 16, words + 20 ), ( std::vector<float>{ 7, 8, 0, 0 } ) );

    // Writes that would land outside: no index, past the layout, a value wider than its
    // constant. None of them changes a byte.
    const std::vector<float> before( words, words + 24 );
    m_vert->set_parameter( -1, math::v4{ 9, 9, 9, 9 } );
    // The program has three constants, so 2 is the last valid index.
    m_vert->set_parameter( 3, 9.0f );
    m_vert->set_parameter( 2, m ); // a matrix into a float
    m_vert->set_parameter( m_vert->Offset.index, m );
    EXPECT_EQ( std::vector<float>( words, words + 24 ), before );

    // A block reserved short of its layout takes no constant past the reserved bytes.
    kel::GfxContext_c::Get()->GetVertexConstants( -1 )->Commit();
    // 64 bytes are 16 floats, just enough for MVP. Offset starts at byte 64 and Scale at byte 80,
    // so both writes must be dropped.
    kel::GfxContext_c::Get()->ReserveVertexConstants( -1, 64 );
    m_vert->set_parameter( m_vert->Offset.index, math::v2{ 1.0f, 1.0f } );
    EXPECT_EQ( words[16], 7.0f );
    // Index 2 is the constant "Scale", which no lookup by name finds but which can still be
    // reached by its index.
    m_vert->set_parameter( 2, 3.0f );
    EXPECT_EQ( words[20], before[20] );

    // The fragment stage writes the pixel block; the state matrix comes from the begun wrapper.
    m_frag->begin( *m_wrap );
    m_frag->set_parameter( m_frag->Scale.index, 0.5f );
    m_wrap->matrixMode( MODELVIEW );
    // The x translation ends up in word 3 because state matrices are written transposed too. MVP
    // still fits the 64 bytes reserved above.
    m_wrap->translate( 3.0f, 0.0f, 0.0f );
    m_vert->set_state_matrix_parameter( m_vert->MVP.index, MODELVIEW_MATRIX, MATRIX_PLAIN );
    EXPECT_EQ( words[3], 3.0f );
    m_frag->end();
    m_vert->end();
    EXPECT_FALSE( m_wrap->m_vertexStageActive );
    // Once both stages have ended, the fixture's handle is the only one left on the wrapper.
    EXPECT_EQ( m_wrap->strong_count(), 1 );
    const kel::ConstantBuffer_c* pixels = kel::GfxContext_c::Get()->GetPixelConstants( -1 );
    EXPECT_EQ( *reinterpret_cast<const float*>(
                   static_cast<const kel::NullBuffer_c&>( *pixels->GetBuffer() ).GetData() ),
               0.5f );
}

TEST_F( CgShaderTest, MatrixHolderKeepsAValueOrAStateMatrix )
{
    auto& mvp = m_vert->MVP;
    EXPECT_TRUE( mvp.valid );
    // A freshly loaded matrix holder counts as holding an explicit value, although a state matrix
    // is already named as its source.
    EXPECT_EQ( mvp.stateMatrix, MODELVIEW_PROJECTION_MATRIX );
    EXPECT_EQ( mvp.stateMatrixOp, MATRIX_PLAIN );
    EXPECT_TRUE( mvp.explicitValue );
    EXPECT_TRUE( mvp.dirty );

    // Choosing a state matrix gives up the explicit value; calling set below takes it back.
    mvp.setStateMatrix( PROJECTION_MATRIX, MATRIX_INVERSE );
    EXPECT_FALSE( mvp.explicitValue );
    EXPECT_EQ( mvp.stateMatrix, PROJECTION_MATRIX );
    EXPECT_EQ( mvp.stateMatrixOp, MATRIX_INVERSE );
    math::matrix m;
    m.m[0] = 2.0f;
    // Cleared by hand, so that the check after set proves that set raises the flag.
    mvp.dirty = false;
    mvp.set( m );
    EXPECT_TRUE( mvp.explicitValue );
    EXPECT_TRUE( mvp.dirty );
    EXPECT_EQ( mvp.value.m[0], 2.0f );

    // Numeric holders only clear their changed flag when begun.
    m_vert->Offset.set( { 1.0f, 2.0f } );
    EXPECT_TRUE( m_vert->Offset.dirty );
    m_vert->begin( *m_wrap );
    EXPECT_FALSE( m_vert->Offset.dirty );
    m_vert->end();
}

TEST_F( CgShaderTest, TextureHoldersBindTheirUnitWhileTheStageIsBegun )
{
    common::StrongHandle<Texture2DObject> first = MakeTexture();
    common::StrongHandle<Texture2DObject> second = MakeTexture();
    TakeLog();

    // Not begun: set only stores; begin binds.
    m_frag->Tex0.set( first );
    EXPECT_EQ( CountCalls( "BindPixelSampler" ), 0 );
    EXPECT_EQ( m_frag->Tex0.get().get(), first.get() );
    m_frag->begin( *m_wrap );
    EXPECT_TRUE( m_wrap->m_fragmentStageActive );
    EXPECT_TRUE( m_frag->Tex0.enabled );
    EXPECT_EQ( CountCalls( BindLine( 1, first.get() ) ), 1 );

    // Begun: set binds at once, null clears the unit.
    TakeLog();
    m_frag->Tex1.set( second );
    // Exactly one call: setting Tex1 does not bind the texture on unit 1 again.
    EXPECT_EQ( CountCalls( "BindPixelSampler" ), 1 );
    EXPECT_EQ( CountCalls( BindLine( 0, second.get() ) ), 1 );
    TakeLog();
    m_frag->Tex1.set( nullptr );
    // The whole log is compared, so clearing a unit must cause no other device call. The second 0
    // is the id for no sampler state.
    EXPECT_EQ( TakeLog(), Log_t{ "BindPixelSampler 0 0" } );
    m_frag->end();
    EXPECT_FALSE( m_wrap->m_fragmentStageActive );

    // The holder does not keep its texture: once it is gone the next begin clears the unit.
    first = nullptr;
    EXPECT_FALSE( m_frag->Tex0.get() );
    TakeLog();
    m_frag->begin( *m_wrap );
    EXPECT_EQ( CountCalls( "BindPixelSampler 1 0" ), 1 );
    m_frag->end();
}

// Unlike the plain texture holders, a 2D holder stays unbound through begin, and its unit is bound
// by enableTex.
TEST_F( CgShaderTest, TwoDimensionalHolderBindsOnlyAfterEnableTex )
{
    common::StrongHandle<Texture2DObject> texture = MakeTexture();
    m_frag->Mask.set( texture );
    m_frag->begin( *m_wrap );
    EXPECT_FALSE( m_frag->Mask.enabled );
    TakeLog();
    m_frag->Mask.enableTex();
    EXPECT_EQ( CountCalls( "BindPixelSampler" ), 1 );
    EXPECT_EQ( CountCalls( BindLine( 2, texture.get() ) ), 1 );
    TakeLog();
    m_frag->Mask.disableTex(); // a texture is held: the unit stays bound
    EXPECT_EQ( CountCalls( "BindPixelSampler" ), 0 );
    m_frag->end();
}

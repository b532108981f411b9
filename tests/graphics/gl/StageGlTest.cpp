// The wall manager's stones on the real device: three calls render, wait for and compute a
// layer's stones from its texture, and the layered-walls program receives the layer colours.

#include <GL/glew.h>

#include "GlWrapTestContext.h"
#include "TextureReadBack.h"
#include "liquid/Stage.h"
#include "terrain/MappedOffscreenDistanceFieldAllocatable.h"
#include "terrain/Stones.h"

#include <cstring>
#include <vector>

using fluidtest::Stage;

namespace
{

// Drives a stage on a real GL device and checks what it leaves in textures and in its shader's
// parameters. The fixture builds a memory manager, a stage and a distance field for each test; the
// tests feed in layer textures or colours, call the stage and read the results back as bytes.
// Layer work is spread over several render calls, so its state is followed call by call. Offscreen
// drawing runs begin, draw, end, generate, in that order.
constexpr int kSide = 32;

class StageGlTest : public GlWrapTestContext
{
protected:
    void SetUp() override
    {
        GlWrapTestContext::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // tested again here before the device is used.
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_vram = zon::VramManager::Create( "" );
        m_stage = common::StrongHandle<Stage>( new Stage( { 0, 0 }, { 64, 64 }, m_vram ) );
        m_field = common::StrongHandle<fluidtest::MappedOffscreenDistanceField>(
            new fluidtest::MappedOffscreenDistanceFieldAllocatable<float>( 8, 8, false, 2, m_vram ) );
        ASSERT_TRUE( m_field->initOffscreen() );
    }
    void TearDown() override
    {
        // The field and stage were built on the memory manager, so they are released before it,
        // and all three before the base tears down the device.
        m_field = nullptr;
        m_stage = nullptr;
        m_vram = nullptr;
        GlWrapTestContext::TearDown();
    }

    // A side x side RGBA8 texture of the bytes, sampled by point.
    common::StrongHandle<zon::Texture2DObject> MakeLayer( const std::vector<uint8_t>& bytes )
    {
        common::StrongHandle<zon::Texture2DObject> texture( new zon::Texture2DObject( m_vram ) );
        EXPECT_TRUE( texture->allocBuffer2D( kSide, kSide, 1, 17, 3, 0, {} ) );
        EXPECT_TRUE( texture->texImage2D( 0, kSide, kSide, 17, 3, bytes.data() ) );
        texture->texParameter( zon::TextureObject::PARAM_MIN_FILTER, 1 );
        texture->texParameter( zon::TextureObject::PARAM_MAG_FILTER, 1 );
        return texture;
    }

    common::StrongHandle<zon::VramManager> m_vram;
    common::StrongHandle<Stage> m_stage;
    common::StrongHandle<fluidtest::MappedOffscreenDistanceField> m_field;
};

TEST_F( StageGlTest, ThreeRendersTurnALayerIntoStonesAndANewTextureStartsAgain )
{
    ASSERT_TRUE( m_stage->isShaderLoaded() );
    // A 3 x 3 blob round (10, 20), a blob across the left and right edges, a lone texel.
    std::vector<uint8_t> layer( kSide * kSide * 4, 0 );
    // Captures the layer by reference, so the same helper fills the second picture later. Blue
    // stays 0, and x and y must lie in 0 to 31, as nothing checks them.
    const auto wall = [&]( int x, int y, uint8_t red, uint8_t green )
    {
        uint8_t* texel = &layer[std::size_t( y * kSide + x ) * 4];
        texel[0] = red;
        texel[1] = green;
        texel[3] = 255;
    };
    for ( int y = 19; y <= 21; ++y )
        for ( int x = 9; x <= 11; ++x )
            wall( x, y, 200, 40 );
    // Five texels in a row once x wraps at 32, with x = 0 in the middle.
    for ( int x : { 30, 31, 0, 1, 2 } )
        wall( x, 5, 90, 10 );
    wall( 16, 28, 255, 255 );
    m_stage->setWallLayerTexture( 1, MakeLayer( layer ) );

    // Each call moves the layer exactly one state on, while layer 0, which was given no texture,
    // must stay at LAYER_NONE.
    for ( int expected : { Stage::LAYER_READ_REQUESTED, Stage::LAYER_WAITING, Stage::LAYER_DONE } )
    {
        m_stage->renderDistanceField( *m_field );
        EXPECT_EQ( m_stage->getLayerState( 1 ), expected );
        EXPECT_EQ( m_stage->getLayerState( 0 ), Stage::LAYER_NONE );
    }
    std::vector<uint8_t> expected( layer.size() );
    // The same bytes go through the CPU function directly, so the comparison is exact and also
    // covers the stage's own read of the texture.
    fluidtest::ComputeStones( layer.data(), kSide, kSide, expected.data() );
    const std::vector<uint8_t> stones = ReadTextureRgba( *m_stage->getStonesTexture( 1 ) );
    EXPECT_EQ( stones, expected );
    // Byte offset (20 * 32 + 10) * 4 = 2600, the middle of the 3 x 3 blob. The last two channels
    // hold the blob's red 200 and green 40.
    const uint8_t* centre = &stones[std::size_t( 20 * kSide + 10 ) * 4];
    EXPECT_EQ( centre[0], 128 );
    EXPECT_EQ( centre[1], 128 );
    EXPECT_EQ( centre[2], 200 );
    EXPECT_EQ( centre[3], 40 );

    // Done layers only set the program's parameters; a new texture computes them again.
    m_stage->renderDistanceField( *m_field );
    EXPECT_EQ( m_stage->getLayerState( 1 ), Stage::LAYER_DONE );
    std::fill( layer.begin(), layer.end(), uint8_t( 0 ) );
    wall( 4, 4, 7, 7 );
    m_stage->setWallLayerTexture( 1, MakeLayer( layer ) );
    // The state falls back as soon as the texture is set, before any render, so three more calls
    // are needed to reach LAYER_DONE.
    EXPECT_EQ( m_stage->getLayerState( 1 ), Stage::LAYER_SET );
    for ( int call = 0; call < 3; ++call )
        m_stage->renderDistanceField( *m_field );
    EXPECT_EQ( m_stage->getLayerState( 1 ), Stage::LAYER_DONE );
    fluidtest::ComputeStones( layer.data(), kSide, kSide, expected.data() );
    EXPECT_EQ( ReadTextureRgba( *m_stage->getStonesTexture( 1 ) ), expected );
}

TEST_F( StageGlTest, TheProgramReceivesTheColoursTransposedAndTheTextures )
{
    // The colour table is a global, so it is copied here and put back straight after the render,
    // before any check can fail.
    float saved[4][4];
    std::memcpy( saved, fluidtest::g_LayeredWallsColor, sizeof( saved ) );
    const float row1[4] = { 0.5f, 0.2f, 0.3f, 1.0f };
    std::memcpy( fluidtest::g_LayeredWallsColor[1], row1, sizeof( row1 ) );
    m_stage->renderDistanceField( *m_field );
    std::memcpy( fluidtest::g_LayeredWallsColor, saved, sizeof( saved ) );

    const fluidtest::stage_internal::LayeredWallsFragShader& shader = m_stage->getShader();
    // Stored column by column: column k is colour k, so element 4 + i is row 1's entry i.
    for ( int i = 0; i < 4; ++i )
    {
        EXPECT_FLOAT_EQ( shader.Param0.value.m[4 + i], row1[i] ) << i;
        // Row 0 was not touched, so these are the table's own values, as is the 0.4 checked at row
        // 3, entry 1.
        EXPECT_FLOAT_EQ( shader.Param0.value.m[i], 1.0f ) << i;
    }
    EXPECT_FLOAT_EQ( shader.Param0.value.m[12 + 1], 0.4f );
    EXPECT_EQ( shader.WallTex.get().get(), m_field->offscreenTarget().getColourTexture().get() );
    EXPECT_TRUE( shader.WallTex.enabled );
    EXPECT_TRUE( shader.LayerTex0.enabled );
    EXPECT_GE( shader.WallTex.unit, 0 );
    EXPECT_GE( shader.LayerTex1.unit, 0 );
    EXPECT_EQ( shader.getContext(), nullptr ); // ended
}

TEST_F( StageGlTest, BeginOffscreenClearsTheFieldTargetAndKeepsItsAlphaAtZero )
{
    // A clear obeys the colour mask, so asking for alpha 1 shows whether alpha writes are held
    // back: the pixel must read 255, 255, 255, 0.
    const auto drawWhite = [&]
    {
        m_wrap->clearColor( 1, 1, 1, 1 );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
    };
    m_stage->beginOffscreen( m_field );
    drawWhite();
    ASSERT_TRUE( m_stage->endOffscreen() );
    const std::vector<uint8_t> drawn = ReadTextureRgba( *m_field->offscreenTarget().getColourTexture() );
    ASSERT_FALSE( drawn.empty() );
    EXPECT_EQ( std::vector<uint8_t>( drawn.begin(), drawn.begin() + 4 ),
               ( std::vector<uint8_t>{ 255, 255, 255, 0 } ) );
    ASSERT_TRUE( m_stage->generate() );
    EXPECT_FALSE( m_stage->getCurrentField() );
    // Opens all four channels by hand, so the second round does not depend on the mask left by the
    // first.
    m_wrap->colorMask( true, true, true, true );

    // A new generation starts from an empty picture.
    m_stage->beginOffscreen( m_field );
    // Nothing is drawn between begin and end, so any white found afterwards would be left over
    // from the first round.
    ASSERT_TRUE( m_stage->endOffscreen() );
    const std::vector<uint8_t> cleared = ReadTextureRgba( *m_field->offscreenTarget().getColourTexture() );
    EXPECT_EQ( cleared, std::vector<uint8_t>( cleared.size(), 0 ) );
    m_wrap->colorMask( true, true, true, true );
}

TEST_F( StageGlTest, WhiteNoiseTexturesWrapAndHoldRandomBytes )
{
    const common::StrongHandle<zon::Texture2DObject> noise =
        fluidtest::GenerateWhiteNoiseTexture4( 16, 8, m_vram );
    ASSERT_TRUE( noise );
    EXPECT_EQ( noise->getWidth(), 16u );
    EXPECT_EQ( noise->getHeight(), 8u );
    const kel::SamplerStateDesc_c& sampler = noise->getSamplerDesc();
    EXPECT_EQ( sampler.addressU, 0 );
    EXPECT_EQ( sampler.addressV, 0 );
    EXPECT_EQ( sampler.minFilter, 2 );
    EXPECT_EQ( sampler.magFilter, 2 );
    const std::vector<uint8_t> bytes = ReadTextureRgba( *noise );
    int distinct[256] = {};
    for ( uint8_t byte : bytes )
        distinct[byte] = 1;
    int count = 0;
    for ( int seen : distinct )
        count += seen;
    // Evenly spread random bytes would give about 221 distinct values out of 256, so 100 leaves a
    // wide margin, while a blank texture gives 1.
    EXPECT_GT( count, 100 ); // 512 random bytes
}

} // namespace

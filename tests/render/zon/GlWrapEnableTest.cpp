/*
 * Checks the enable word, the stack that saves it and the descriptions and shader flag that follow
 * it. Enabling a capability sets its bit in the current word and, for some capabilities, changes a
 * description as well. A pop restores the whole word but re-applies only part of it, so word and
 * descriptions are checked separately. The wrapper must be initialised first, since these tests
 * read its default shader.
 */
#include "NullDeviceFixture.h"
#include "render/zon/GlWrap.h"

using namespace zon;

namespace
{
class GlWrapEnableTest : public NullDeviceFixture
{
protected:
    void SetUp() override
    {
        NullDeviceFixture::SetUp();
        m_wrap.init();
    }

    bool Textured() const { return m_wrap.getDefaultShader()->isTextured(); }

    // Destroyed before the device, which is a member of the base class.
    GlWrap m_wrap;
};

constexpr uint32_t Bit( int bit )
{
    return 1u << bit;
}
} // namespace

TEST( GlWrapBitsTest, CapabilitiesMapToTheirBits )
{
    // Each row pairs a capability value with its bit number. Values without a bit of their own, 0
    // and -1 among them, give 0.
    const int table[][2] = {
        { POLYGON_SMOOTH, 14 },
        { LINE_SMOOTH, 15 },
        { BLEND, 1 },
        { 259, 2 },
        { 260, 3 },
        { 261, 4 },
        { DEPTH_TEST, 5 },
        { 263, 6 },
        { SCISSOR_TEST, 7 },
        { 265, 8 },
        { 272, 9 },
        { 273, 10 },
        { 274, 11 },
        { 275, 12 },
        { TEXTURE_2D, 16 },
        { ALPHA_TEST, 0 },
        { 266, 0 },
        { 276, 0 },
        { 0, 0 },
        { -1, 0 },
    };
    for ( const auto& row : table )
        EXPECT_EQ( GlWrap::translate_to_bit( row[0] ), row[1] ) << row[0];
}

TEST_F( GlWrapEnableTest, EnableSetsTheBitAndItsDescription )
{
    // Turns blending off in the description, which is checked below along with the word. Bits 5,
    // 10 and 16 then make 0x10420.
    m_wrap.disable( BLEND );
    m_wrap.enable( DEPTH_TEST );
    m_wrap.enable( POLYGON_OFFSET_FILL );
    m_wrap.enable( TEXTURE_2D );
    EXPECT_EQ( m_wrap.currentEnableWord(), Bit( 5 ) | Bit( 10 ) | Bit( 16 ) );
    EXPECT_FALSE( m_wrap.m_blendDesc.blendEnabled );
    EXPECT_TRUE( m_wrap.m_depthStencilDesc.depthTestEnabled );
    EXPECT_TRUE( Textured() );
    m_wrap.disable( TEXTURE_2D );
    EXPECT_FALSE( Textured() );
    // Turns the textured flag on by another route than the capability.
    m_wrap.enable_default_texture( 0.5f );
    EXPECT_TRUE( Textured() );

    m_wrap.resetState();
    EXPECT_EQ( m_wrap.currentEnableWord(), Bit( GlWrap::BIT_RESET ) );
}

TEST_F( GlWrapEnableTest, PopReappliesBlendDepthAndTextureOnly )
{
    // The push copies this word, with the scissor bit set, into entry 2; the calls after it change
    // only the copy. The index counts entries, so it starts at 1.
    m_wrap.enable( SCISSOR_TEST );
    m_wrap.disable( BLEND );
    m_wrap.pushAttrib();
    EXPECT_EQ( m_wrap.getEnableIndex(), 2 );
    m_wrap.disable( SCISSOR_TEST );
    m_wrap.enable( BLEND );
    m_wrap.enable( TEXTURE_2D );
    m_wrap.popAttrib();

    EXPECT_EQ( m_wrap.getEnableIndex(), 1 );
    EXPECT_EQ( m_wrap.currentEnableWord(), Bit( GlWrap::BIT_SCISSOR_TEST ) );
    EXPECT_FALSE( m_wrap.getScissorEnabled() ); // the scissor bit is not re-applied
    EXPECT_FALSE( m_wrap.m_blendDesc.blendEnabled );
    EXPECT_FALSE( Textured() );

    // A pop that sets bit 16 again turns the textured flag back on.
    m_wrap.enable( TEXTURE_2D );
    // The flag is cleared inside the pushed entry, so only the pop can turn it back on.
    m_wrap.pushAttrib();
    m_wrap.disable( TEXTURE_2D );
    EXPECT_FALSE( Textured() );
    m_wrap.popAttrib();
    EXPECT_TRUE( Textured() );
}

TEST_F( GlWrapEnableTest, EnableStackRefusesOverflowAndUnderflow )
{
    m_wrap.enable( LINE_SMOOTH );
    // Seven pushes on top of the first entry fill all eight.
    for ( int push = 1; push < GlWrap::kEnableStackDepth; ++push )
        m_wrap.pushAttrib();
    EXPECT_EQ( m_wrap.getEnableIndex(), GlWrap::kEnableStackDepth );

    testing::internal::CaptureStderr();
    m_wrap.pushAttrib();
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "enable stack is full (8 entries): push ignored\n" );
    EXPECT_EQ( m_wrap.getEnableIndex(), GlWrap::kEnableStackDepth );

    for ( int pop = 1; pop < GlWrap::kEnableStackDepth; ++pop )
        m_wrap.popAttrib();
    testing::internal::CaptureStderr();
    m_wrap.popAttrib();
    EXPECT_EQ( testing::internal::GetCapturedStderr(), "enable stack holds one entry: pop ignored\n" );
    EXPECT_EQ( m_wrap.getEnableIndex(), 1 );
    // Neither the refused push nor the refused pop may disturb the bit set in the first entry.
    EXPECT_EQ( m_wrap.currentEnableWord(), Bit( GlWrap::BIT_LINE_SMOOTH ) );
}

TEST_F( GlWrapEnableTest, DefaultShaderStagesNest )
{
    // Begins are counted: after two, the first end leaves the stage begun and the second closes
    // it.
    DefaultShader& shader = *m_wrap.getDefaultShader();
    shader.beginVert();
    shader.beginVert();
    shader.endVert();
    EXPECT_TRUE( shader.isVertBegun() );
    shader.endVert();
    EXPECT_FALSE( shader.isVertBegun() );
    shader.endFrag(); // an unbalanced end is ignored
    shader.beginFrag();
    EXPECT_TRUE( shader.isFragBegun() );
}

/*
 * Draws through the render layer's wrapper in three ways, the wrapper's own quad, inline vertex
 * data and a filled vertex array, and checks single pixels of the result. The fixture starts the
 * wrapper, binds the program and loads an identity matrix, so test vertices are plain clip
 * coordinates from -1 to 1. The vertex array test also swaps the wrapper in as the global context
 * while its array exists.
 */
#include "GlDataPackTestContext.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VertexLayout.h"

#include <memory>
#include <utility>
#include <vector>

using namespace kel;

namespace
{
const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kGreen = { 0, 255, 0, 255 };

// The render layer's wrapper on the real device, drawing with the shipped plain-colour program
// and an identity model-view-projection.
class GlVertexLayoutDrawTest : public GlDataPackTestContext
{
protected:
    void SetUp() override
    {
        GlDataPackTestContext::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the device is used.
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_wrap = std::make_unique<zon::GlWrap>();
        m_wrap->init();
        m_wrap->viewport( 0, 0, m_width, m_height );
        StartDrawing();
        GfxContext_c* context = GfxContext_c::Get();
        context->BindShaderProgram(
            m_device->GetShaderProgram( m_device->GetVertexShader( "data-win32/lib/zon/defaultPC.vp.gl" ),
                                        m_device->GetPixelShader( "data-win32/lib/zon/defaultPC.fp.gl" ) ) );
        ConstantBuffer_c& block = context->ReserveVertexConstants( -1, -1 );
        const int index = block.GetIndex( MakeStrId( "_ModelviewProjection" ) );
        // A negative index means the constant was not found; stopping here keeps it from reaching
        // Set.
        ASSERT_GE( index, 0 );
        const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
        block.Set( index, identity, sizeof( identity ) );
    }

    void TearDown() override
    {
        // The wrapper goes first, while the device it was started on is still up.
        m_wrap.reset();
        GlDataPackTestContext::TearDown();
    }

    std::unique_ptr<zon::GlWrap> m_wrap;
};
} // namespace

TEST_F( GlVertexLayoutDrawTest, TheSharedQuadCoversTheViewportInItsColour )
{
    m_wrap->color( { 0, 1, 0, 1 } );
    m_wrap->drawQuad();
    // Two opposite corners and the centre: a quad that is shifted or too small misses at least one
    // of them.
    EXPECT_EQ( ReadPixel( 0, 0 ), kGreen );
    EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), kGreen );
    EXPECT_EQ( ReadPixel( m_width - 1, m_height - 1 ), kGreen );
}

TEST_F( GlVertexLayoutDrawTest, InlineQuadsAndLinesReachTheScreen )
{
    using zon::VertexArraySpec;
    const common::StrongHandle<VertexArraySpec> layout =
        VertexArraySpec::Get( VertexArraySpec::POSITION_4F_COLOR_4F );
    // Two quads: the left and the right quarter of the window, corners in order around each.
    const auto vertex = []( float x, float y ) { return std::vector<float>{ x, y, 0, 1, 0, 1, 0, 1 }; };
    // Each vertex is eight floats, position (x, y, 0, 1) then green, so the eight vertices fill 64
    // floats.
    std::vector<float> quads;
    for ( float left : { -1.0f, 0.5f } )
        for ( const auto& v :
              { vertex( left, -1 ), vertex( left + 0.5f, -1 ), vertex( left + 0.5f, 1 ), vertex( left, 1 ) } )
            quads.insert( quads.end(), v.begin(), v.end() );
    layout->drawArrayInline( *m_wrap, kQuads, 8, quads.data() );
    // In clip space the quads span -1 to -0.5 and 0.5 to 1, so 1/8 and 7/8 of the width are their
    // middles and 1/2 lies in the gap.
    EXPECT_EQ( ReadPixel( m_width / 8, m_height / 2 ), kGreen );
    EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), kBlack );
    EXPECT_EQ( ReadPixel( m_width * 7 / 8, m_height / 2 ), kGreen );

    // A horizontal line through the middle row of pixels.
    const float y = PixelY( m_height / 2 );
    std::vector<float> line = vertex( -1, y );
    const std::vector<float> end = vertex( 1, y );
    line.insert( line.end(), end.begin(), end.end() );
    layout->drawArrayInline( *m_wrap, kLines, 2, line.data() );
    // This pixel was black after the quads, so the green can only come from the line; the same
    // column at a quarter of the height must stay black.
    EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), kGreen );
    EXPECT_EQ( ReadPixel( m_width / 2, m_height / 4 ), kBlack );
}

TEST_F( GlVertexLayoutDrawTest, AFilledVertexArrayDrawsTheRangeAskedFor )
{
    // The array is created, drawn and destroyed inside the inner block, all while the global
    // context is this test's wrapper.
    zon::GlWrap* const global = std::exchange( zon::GlWrap::_context, m_wrap.get() );
    {
        lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H array( 0, 8, zon::DefaultVramManager::Get(),
                                                                 zon::USAGE_STATIC );
        const zon::halfv4 green( math::v4{ 0, 1, 0, 1 } );
        // Two quads: the left and the right quarter of the window, corners in order around each.
        array.begin();
        for ( float left : { -1.0f, 0.5f } )
            for ( const math::v2& corner : { math::v2{ left, -1 }, math::v2{ left + 0.5f, -1 },
                                             math::v2{ left + 0.5f, 1 }, math::v2{ left, 1 } } )
                EXPECT_TRUE( array.pushBack( { { corner.x, corner.y, 0, 1 }, green } ) );
        array.end();

        // Vertices 4 to 7 are the right quad alone, so the left quarter must still be black.
        array.render( kQuads, 4, 4, 0 );
        EXPECT_EQ( ReadPixel( m_width / 8, m_height / 2 ), kBlack );
        EXPECT_EQ( ReadPixel( m_width * 7 / 8, m_height / 2 ), kGreen );
        // A count of -1 from vertex 0 takes in the left quad as well, which turns the pixel that
        // was black after the first draw green.
        array.render( kQuads, 0, -1, 0 );
        EXPECT_EQ( ReadPixel( m_width / 8, m_height / 2 ), kGreen );
        EXPECT_EQ( ReadPixel( m_width / 2, m_height / 2 ), kBlack );
    }
    // The checks above are EXPECTs, which do not return on failure, so a wrong pixel cannot skip
    // this restore.
    zon::GlWrap::_context = global;
}

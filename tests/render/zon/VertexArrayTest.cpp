/*
 * Checks how vertex arrays, the wrapper's shared quad and inline draws reach a null device, by
 * comparing its logged calls. A vertex array makes its device array at the first draw and keeps it
 * until its buffer gets new storage. Inline draws send caller memory through a streamed buffer
 * that belongs to the layout and grows when needed. The tests share one wrapper per fixture, whose
 * mask of enabled attributes must be back at zero after a draw. Refused inline draws are seen
 * through the counter wtfi.
 */
#include "render/zon/VertexArray.h"
#include "NullDeviceFixture.h"
#include "graphics/GfxContext.h"
#include "render/zon/Caps.h"
#include "render/zon/GlWrap.h"

#include <string>
#include <vector>

using namespace zon;

namespace
{
class VertexArrayTest : public NullDeviceFixture
{
protected:
    void SetUp() override
    {
        // The base sets up first, and the log is taken last, so that the calls of the setup and
        // the flush stay out of a test's first comparison.
        NullDeviceFixture::SetUp();
        m_wrap.flushState();
        TakeLog();
    }

    // Lines of the log since the last TakeLog that start with one of the prefixes; the log is
    // taken.
    Log_t Calls( std::initializer_list<std::string_view> prefixes )
    {
        Log_t kept;
        // The whole log is emptied here, so a line that matches no prefix is gone for later calls
        // too. Kept lines stay in the order they were logged.
        for ( const std::string& line : TakeLog() )
        {
            for ( std::string_view prefix : prefixes )
            {
                if ( std::string_view( line ).starts_with( prefix ) )
                {
                    kept.push_back( line );
                    // Without the break, a line that starts with two of the prefixes would be kept
                    // twice.
                    break;
                }
            }
        }
        return kept;
    }

    GlWrap m_wrap;
};

std::string Id( const kel::GfxResource_c* resource )
{
    return std::to_string( resource->GetId() );
}

common::StrongHandle<VertexBufferRef> FilledBuffer( int bytes )
{
    const std::vector<char> data( size_t( bytes ), 0 );
    common::StrongHandle<VertexBufferRef> buffer( new VertexBufferRef );
    buffer->bufferData( bytes, data.data(), USAGE_STATIC );
    return buffer;
}
} // namespace

TEST_F( VertexArrayTest, DrawMakesTheDeviceArrayOnceAndEnableReusesIt )
{
    // Six vertices of 16 bytes, four floats each, so valid draws end at vertex 6 or before.
    const common::StrongHandle<VertexBufferRef> buffer = FilledBuffer( 6 * 16 );
    VertexArray array( VertexArraySpec::Get( VertexArraySpec::POSITION_4F ), buffer );
    TakeLog();
    array.Draw( m_wrap, kel::kTriangles, 0, 6 );
    ASSERT_TRUE( array.getDeviceArray() );
    const std::string id = Id( array.getDeviceArray().Get() );
    EXPECT_EQ(
        Calls( { "CreateVertex", "BindVertexArray", "Draw " } ),
        ( Log_t{ "CreateVertexDeclaration", "CreateVertexArray", "BindVertexArray " + id, "Draw 3 0 6" } ) );
    // The draw enables the layout's slot for its own use and clears it again.
    EXPECT_EQ( m_wrap.m_enabledAttributes, 0u );

    array.Draw( m_wrap, kel::kTriangles, 3, 3 );
    // The array is still bound from the first draw, so neither a create nor a bind is repeated.
    EXPECT_EQ( Calls( { "CreateVertex", "BindVertexArray", "Draw " } ), Log_t{ "Draw 3 3 3" } );
    // Vertices past the buffer's end, or none, are not drawn.
    array.Draw( m_wrap, kel::kTriangles, 3, 4 );
    array.Draw( m_wrap, kel::kTriangles, -1, 3 );
    array.Draw( m_wrap, kel::kTriangles, 0, 0 );
    // The first vertex plus the count does not fit an int, so a range check that simply added them
    // could let this draw through.
    array.Draw( m_wrap, kel::kTriangles, 0x7FFFFFFF, 3 );
    EXPECT_EQ( Calls( { "Draw " } ), Log_t{} );

    m_wrap.enableArray( array );
    m_wrap.enableArray( array );
    EXPECT_EQ( Calls( { "Create" } ), Log_t{} );
    // Bit 0 stands for the position slot. Enabling twice sets the same bit, and one disable clears
    // it: the mask does not count.
    EXPECT_EQ( m_wrap.m_enabledAttributes, 1u );
    m_wrap.disableArray( array );
    EXPECT_EQ( m_wrap.m_enabledAttributes, 0u );

    // New contents in a new device buffer need a new device array.
    buffer->bufferData( 16 * 4, nullptr, USAGE_DYNAMIC );
    m_wrap.enableArray( array );
    EXPECT_EQ( CountCalls( "CreateVertexArray" ), 1 );
    // The different id shows that the array now held is a new one.
    EXPECT_NE( Id( array.getDeviceArray().Get() ), id );
}

TEST_F( VertexArrayTest, WithoutABufferNothingIsDrawnOrBound )
{
    VertexArray array( VertexArraySpec::Get( VertexArraySpec::POSITION_2F ), nullptr );
    array.Draw( m_wrap, kel::kTriangles, 0, 3 );
    array.enable( m_wrap );
    EXPECT_EQ( Calls( { "CreateVertexArray", "Bind", "Draw" } ), Log_t{} );
    // Enabling marks the slot in the wrapper even though there is no buffer to bind.
    EXPECT_EQ( m_wrap.m_enabledAttributes, 1u );
}

TEST_F( VertexArrayTest, DrawQuadDrawsTheSharedQuadAsAStrip )
{
    m_wrap.drawQuad();
    EXPECT_EQ( Calls( { "Draw" } ), Log_t{} ); // nothing before init
    m_wrap.init();
    TakeLog();
    m_wrap.drawQuad();
    const VertexArray& quad = *m_wrap.getQuad().getArray();
    // The quad's declaration and device array are made by this first draw, not by init, whose
    // calls were taken above. The draw is a triangle strip, code 4, of four vertices from 0.
    EXPECT_EQ( Calls( { "VertexDeclaration Create", "CreateVertexArray", "BindVertexArray", "Draw " } ),
               ( Log_t{ "VertexDeclaration Create 3", "CreateVertexArray",
                        "BindVertexArray " + Id( quad.getDeviceArray().Get() ), "Draw 4 0 4" } ) );
    const kel::VertexDeclaration_c& declaration = *quad.getSpec()->declare();
    ASSERT_EQ( declaration.GetAttributeCount(), 3 );
    EXPECT_EQ( declaration.GetAttribute( 0 ).attribute, kel::VertexDeclaration_c::kPosition );
    EXPECT_EQ( declaration.GetAttribute( 1 ).attribute, kel::VertexDeclaration_c::kColour );
    EXPECT_EQ( declaration.GetAttribute( 2 ).attribute, kel::VertexDeclaration_c::kTexCoord );
    // Three attributes of four floats, 16 bytes each.
    EXPECT_EQ( declaration.GetVertexSize(), 48 );
}

TEST_F( VertexArrayTest, InlineDrawsDrawEveryPrimitiveWithAnyCount )
{
    struct Case_s
    {
        int primitive;
        int count;
        const char* drawn; // the device context's draw, empty for none
    };
    // Quads are cut down to whole groups of four: 7 vertices draw 4, and 3 draw nothing. The other
    // primitives pass their count on as it is. Primitive codes 7 and -1 lie outside the known
    // range and are refused, as is a count of 0.
    const Case_s kCases[] = {
        { kel::kPoints, 1, "Draw 0 0 1" },
        { kel::kLines, 6, "Draw 1 0 6" },
        { kel::kLineStrip, 5, "Draw 2 0 5" },
        { kel::kTriangles, 9, "Draw 3 0 9" },
        { kel::kTriangleStrip, 7, "Draw 4 0 7" },
        { kel::kTriangleFan, 5, "Draw 5 0 5" },
        { kel::kQuads, 4, "Draw 6 0 4" },
        { kel::kQuads, 12, "Draw 6 0 12" },
        { kel::kQuads, 7, "Draw 6 0 4" },
        { kel::kQuads, 3, "" },
        { 7, 4, "" },
        { -1, 4, "" },
        { kel::kLines, 0, "" },
    };
    const common::StrongHandle<VertexArraySpec> layout = VertexArraySpec::Get( VertexArraySpec::POSITION_2F );
    // Twelve vertices of two floats, enough for the largest count in the table.
    const std::vector<float> vertices( 2 * 12, 0.5f );
    for ( const Case_s& c : kCases )
    {
        SCOPED_TRACE( testing::Message() << c.primitive << " " << c.count );
        // The counter runs on from draw to draw, so each case compares it with its value just
        // before.
        const int refused = wtfi;
        layout->drawArrayInline( m_wrap, c.primitive, c.count, vertices.data() );
        const Log_t draws = Calls( { "Draw " } );
        EXPECT_EQ( draws, *c.drawn ? Log_t{ c.drawn } : Log_t{} );
        EXPECT_EQ( wtfi, refused + ( *c.drawn ? 0 : 1 ) );
        EXPECT_EQ( m_wrap.m_enabledAttributes, 0u );
    }
    const int refused = wtfi;
    layout->drawArrayInline( m_wrap, kel::kQuads, 4, nullptr );
    EXPECT_EQ( wtfi, refused + 1 );
}

TEST_F( VertexArrayTest, InlineDrawSendsTheVerticesAndGrowsItsBufferByDoubling )
{
    const common::StrongHandle<VertexArraySpec> layout =
        VertexArraySpec::Get( VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F );
    // Sixteen vertices of 12 floats. One vertex takes 48 bytes, so a quad takes 192.
    const std::vector<float> vertices( 12 * 16, 1.0f );
    layout->drawArrayInline( m_wrap, kel::kQuads, 4, vertices.data() );
    const Log_t first =
        Calls( { "CreateBuffer 0", "CreateVertexArray", "BufferData", "BindVertexArray", "Draw " } );
    // The size is asserted before the lines are indexed, as a shorter log would be read past its
    // end.
    ASSERT_EQ( first.size(), 5u );
    EXPECT_EQ( first[0], "CreateBuffer 0 3 192" ); // a streamed vertex buffer
    EXPECT_TRUE( first[2].ends_with( " 0 192" ) ) << first[2];
    const auto draw = [&]( int count )
    {
        layout->drawArrayInline( m_wrap, kel::kQuads, count, vertices.data() );
        return Calls( { "CreateBuffer 0", "CreateVertexArray" } );
    };
    EXPECT_EQ( draw( 4 ), Log_t{} );
    EXPECT_EQ( draw( 8 ), ( Log_t{ "CreateBuffer 0 3 384", "CreateVertexArray" } ) );
    // Twelve vertices need 576 bytes; the buffer doubles from 384 to 768 instead of growing to the
    // exact size. Sixteen then need just 768 and fit. Each new buffer also costs a new device
    // array.
    EXPECT_EQ( draw( 12 ), ( Log_t{ "CreateBuffer 0 3 768", "CreateVertexArray" } ) );
    EXPECT_EQ( draw( 16 ), Log_t{} );
    // Called directly because the draw helper would take the log and lose the BufferData line
    // checked next.
    layout->drawArrayInline( m_wrap, kel::kQuads, 16, vertices.data() );
    EXPECT_EQ(
        Calls( { "BufferData" } ).back().substr( std::string( "BufferData" ).size() ).ends_with( " 0 768" ),
        true );
}

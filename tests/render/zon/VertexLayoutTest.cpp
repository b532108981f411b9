/*
 * Checks vertex layouts: which slots a preset or a builder fills, at which offsets, and the device
 * declaration made from them. A layout collects attributes by slot, and declare or apply_state
 * turns them into a declaration, which is kept until an attribute changes. The declaration packs
 * attributes in slot order, so a layout whose offsets run in another order gets none. Shared
 * layouts come from a cache that Shutdown or the destruction of a wrapper empties. Tests compare
 * layouts through the short text that Describe makes.
 */
#include "render/zon/VertexLayout.h"
#include "NullDeviceFixture.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VertexLayoutBuilder.h"

#include <string>

using namespace zon;

namespace
{
class VertexArraySpecTest : public NullDeviceFixture
{
protected:
    GlWrap m_wrap;
};

// "slot:countType@offset" for each used slot in slot order, e.g. "0:4F@0 3:4H@16".
std::string Describe( const VertexArraySpec& layout )
{
    std::string text;
    for ( int slot = 0; slot < VertexArraySpec::SLOT_COUNT; ++slot )
    {
        // The shift binds tighter than the &, so this tests the slot's own bit.
        if ( ( layout.getMask() & 1 << slot ) == 0 )
            continue;
        const VertexArraySpec::Attrib& a = layout.getAttrib( slot );
        // Only HALF16 is written as H; another type would show as F.
        text += ( text.empty() ? "" : " " ) + std::to_string( slot ) + ":" + std::to_string( a.count ) +
                ( a.type == VertexArraySpec::HALF16 ? "H" : "F" ) + "@" + std::to_string( a.offset );
    }
    return text;
}
} // namespace

TEST_F( VertexArraySpecTest, PresetsLayOutTheirAttributesAndTheDeclarationPacksThemAlike )
{
    struct Case_s
    {
        int size;
        const char* layout;
    };
    // Rows stand in the order of the preset numbers. Sizes follow from 4 bytes a float and 2 a
    // half: \"0:4F@0 3:4H@16 8:4F@24\" is 16 + 8 + 16 = 40 bytes.
    const Case_s kCases[VertexArraySpec::PRESET_COUNT] = {
        { 8, "0:2F@0" },
        { 12, "0:3F@0" },
        { 16, "0:4F@0" },
        { 8, "0:4H@0" },
        { 8, "8:2F@0" },
        { 4, "8:2H@0" },
        { 12, "8:3F@0" },
        { 16, "8:4F@0" },
        { 8, "8:4H@0" },
        { 8, "9:2F@0" },
        { 12, "9:3F@0" },
        { 16, "9:4F@0" },
        { 8, "3:2F@0" },
        { 12, "3:3F@0" },
        { 16, "3:4F@0" },
        { 8, "3:4H@0" },
        { 12, "2:3F@0" },
        { 32, "0:4F@0 3:4F@16" },
        { 24, "0:4F@0 3:4H@16" },
        { 24, "0:3F@0 2:3F@12" },
        { 32, "0:4F@0 2:4F@16" },
        { 16, "0:2F@0 8:2F@8" },
        { 20, "0:2F@0 8:3F@8" },
        { 24, "0:2F@0 8:4F@8" },
        { 20, "0:3F@0 8:2F@12" },
        { 32, "0:4F@0 8:4F@16" },
        { 32, "0:4F@0 10:4F@16" },
        { 48, "0:4F@0 8:4F@16 9:4F@32" },
        { 32, "0:4F@0 9:4F@16" },
        { 48, "0:4F@0 2:4F@16 8:4F@32" },
        { 48, "0:4F@0 3:4F@16 8:4F@32" },
        { 40, "0:4F@0 3:4H@16 8:4F@24" },
        { 48, "0:4F@0 3:4F@16 9:4F@32" },
        { 64, "0:4F@0 3:4F@16 8:4F@32 9:4F@48" },
        { 64, "8:4F@0 9:4F@16 10:4F@32 11:4F@48" },
    };
    for ( int preset = 0; preset < VertexArraySpec::PRESET_COUNT; ++preset )
    {
        SCOPED_TRACE( preset );
        VertexArraySpec layout( preset );
        EXPECT_EQ( VertexArraySpec::FormatSize( preset ), kCases[preset].size );
        EXPECT_EQ( Describe( layout ), kCases[preset].layout );
        // The reference is to the declaration the layout keeps, so the layout has to outlive it.
        const kel::VertexDeclaration_c& declaration = *layout.declare();
        ASSERT_EQ( declaration.GetVertexSize(), kCases[preset].size );
        // The declaration has records for used slots only, so this index moves on at a used slot
        // while the loop also passes the empty ones. For slots 0, 3 and 8 the records are 0, 1 and
        // 2.
        int record = 0;
        for ( int slot = 0; slot < VertexArraySpec::SLOT_COUNT; ++slot )
        {
            if ( ( layout.getMask() & 1 << slot ) == 0 )
                continue;
            // The stride is the size of the whole vertex, not that of the attribute.
            EXPECT_EQ( layout.getAttrib( slot ).stride, kCases[preset].size );
            EXPECT_EQ( layout.getAttrib( slot ).declType, layout.getAttrib( slot ).type );
            EXPECT_EQ( declaration.GetAttribute( record++ ).offset, layout.getAttrib( slot ).offset );
        }
        EXPECT_EQ( declaration.GetAttributeCount(), record );
    }
    // PRESET_COUNT is one past the last preset. A number outside the range has size 0, and a
    // layout made from it uses no slot.
    EXPECT_EQ( VertexArraySpec::FormatSize( VertexArraySpec::PRESET_COUNT ), 0 );
    EXPECT_EQ( VertexArraySpec::FormatSize( -1 ), 0 );
    EXPECT_EQ( VertexArraySpec( VertexArraySpec::PRESET_COUNT ).getMask(), 0 );
}

TEST_F( VertexArraySpecTest, AttribInfoAddsTheBaseAndKeepsOtherSlots )
{
    VertexArraySpec layout( VertexArraySpec::POSITION_2F );
    // The preset's own offset is 0, so the base alone gives 1000. Slot 0 stays because attribInfo
    // adds to the layout and does not start it afresh.
    layout.attribInfo( VertexArraySpec::TEXCOORD1_4F, 1000 );
    EXPECT_EQ( Describe( layout ), "0:2F@0 9:4F@1000" );
}

TEST_F( VertexArraySpecTest, SharedLayoutsLiveUntilShutdown )
{
    const common::StrongHandle<VertexArraySpec> first = VertexArraySpec::Get( 30 );
    EXPECT_EQ( VertexArraySpec::Get( 30 ), first );
    EXPECT_NE( VertexArraySpec::Get( 17 ), first );
    // A number outside the presets gives a null handle.
    EXPECT_FALSE( VertexArraySpec::Get( VertexArraySpec::PRESET_COUNT ) );
    VertexArraySpec::Shutdown();
    // The first handle still keeps the old layout alive, so its address cannot be used again and
    // the difference proves a new object.
    EXPECT_NE( VertexArraySpec::Get( 30 ), first );
    common::StrongHandle<VertexArraySpec> held;
    {
        const GlWrap wrap;
        held = VertexArraySpec::Get( 30 );
        // One reference is held here and one by the cache.
        EXPECT_EQ( held->strong_count(), 2 );
    }
    // The wrapper's destruction released the cache's reference.
    EXPECT_EQ( held->strong_count(), 1 );
}

TEST_F( VertexArraySpecTest, StateMarksSlotsAndRebuildsTheDeclarationOnlyWhenTheyChange )
{
    VertexArraySpec layout;
    layout.attribInfo( VertexArraySpec::POSITION_4F, 0 );
    layout.attribInfo( VertexArraySpec::COLOR_4F, 16 );
    layout.attribInfo( VertexArraySpec::TEXCOORD0_4F, 32 );
    // Bit 20 belongs to none of this layout's slots. It stands for state set by someone else,
    // which apply and clear must leave alone.
    m_wrap.m_enabledAttributes = 1u << 20;
    TakeLog();
    layout.apply_state( m_wrap );
    // Position, colour and the first texture coordinate use slots 0, 3 and 8.
    EXPECT_EQ( m_wrap.m_enabledAttributes, 1u << 20 | 1u << 0 | 1u << 3 | 1u << 8 );
    EXPECT_EQ( TakeLog(),
               ( Log_t{ "CreateVertexDeclaration", "VertexDeclaration AddAttribute 0 0 0 4 0",
                        "VertexDeclaration AddAttribute 0 4 0 4 0",
                        "VertexDeclaration AddAttribute 0 3 0 4 0", "VertexDeclaration Create 3" } ) );
    // Nothing has changed since the first call, so the kept declaration serves and the log stays
    // empty.
    layout.apply_state( m_wrap );
    EXPECT_EQ( TakeLog(), Log_t{} );
    layout.clear_state( m_wrap );
    EXPECT_EQ( m_wrap.m_enabledAttributes, 1u << 20 );

    layout.attribInfo( VertexArraySpec::TEXCOORD1_2F, 48 );
    layout.apply_state( m_wrap );
    EXPECT_EQ( CountCalls( "CreateVertexDeclaration" ), 1 );
    // The added two floats take 8 bytes: 48 + 8 = 56.
    EXPECT_EQ( layout.declare()->GetVertexSize(), 56 );
    // A used slot set again with another layout is declared again too.
    layout.attribInfo( VertexArraySpec::TEXCOORD1_4F, 48 );
    // The slot mask is the same as before, so a check of the mask alone would miss this change.
    // Four floats now take 16 bytes: 48 + 16 = 64.
    EXPECT_EQ( layout.declare()->GetVertexSize(), 64 );
}

TEST_F( VertexArraySpecTest, SlotsOutOfSlotOrderGetNoDeclarationAndDrawNothing )
{
    // A normal (slot 2) stored after the colour (slot 3) would be read from the colour's bytes.
    VertexArraySpec layout;
    layout.attribInfo( VertexArraySpec::POSITION_4F, 0 );
    layout.attribInfo( VertexArraySpec::COLOR_4F, 16 );
    layout.attribInfo( VertexArraySpec::NORMAL_3F, 32 );
    EXPECT_FALSE( layout.declare() );
    // Four vertices of 4 + 4 + 3 floats. Data and count are valid for a quad, so only the lack of
    // a declaration can stop the draw.
    const float vertices[4 * 11] = {};
    const int refused = wtfi;
    TakeLog();
    layout.drawArrayInline( m_wrap, kel::kQuads, 4, vertices );
    EXPECT_EQ( CountCalls( "Draw" ), 0 );
    // The refused draw is counted once.
    EXPECT_EQ( wtfi, refused + 1 );
}

TEST_F( VertexArraySpecTest, TheBuilderLaysMembersOutOneAfterAnother )
{
    struct Vertex_s
    {
        math::v4 position;
        halfv4 colour;
        math::v4 uv;
    };
    VertexArraySpec layout;
    VertexArraySpecBuilder<Vertex_s> builder;
    // The builder is told only the type and the slot, and takes the offset from the sizes added so
    // far: 0, then 16, then 16 + 8 = 24. The calls therefore have to follow the order of the
    // struct's members.
    builder.add<math::v4>( layout, VertexArraySpec::POSITION );
    builder.add<halfv4>( layout, VertexArraySpec::COLOR );
    builder.add<math::v4>( layout, VertexArraySpec::TEXCOORD0 );
    EXPECT_EQ( Describe( layout ), "0:4F@0 3:4H@16 8:4F@24" );
    EXPECT_EQ( layout.getAttrib( VertexArraySpec::COLOR ).stride, 40 );
    ASSERT_TRUE( layout.declare() );
    // Equal only while the struct has no padding: 16 + 8 + 16 = 40.
    EXPECT_EQ( layout.declare()->GetVertexSize(), int( sizeof( Vertex_s ) ) );

    // Members out of slot order cannot be declared.
    VertexArraySpec reversed;
    // A second builder is needed because the first has already counted its members.
    VertexArraySpecBuilder<Vertex_s> second;
    second.add<math::v4>( reversed, VertexArraySpec::TEXCOORD0 );
    second.add<halfv4>( reversed, VertexArraySpec::COLOR );
    // Slot 8 lies at offset 0 and slot 3 at 16, so the offsets do not rise with the slots.
    EXPECT_FALSE( reversed.declare() );
}

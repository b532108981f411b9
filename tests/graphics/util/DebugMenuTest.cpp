/*
 * Runs the debug menu against a real config tree, font system and 2D graphics fixture, then checks
 * the item list, the selection and the quads queued for drawing. BuildMenuItems flattens the
 * config tree into a list, ControlMenu moves the selection through that list and edits variables,
 * and Render takes the same controls and also queues vertices. The tests read results back through
 * the fixture's small helpers, so they depend on its exact set of variables. Where a test changes
 * the box size it creates the menu again over the same config, which keeps the values. The last
 * part also checks the shipped font's glyph table and texture page.
 */
#include "graphics/util/DebugMenu.h"

#include "core/config/ConfigSystem.h"
#include "core/engine/BuildRevision.h"
#include "core/file/FileSystem.h"
#include "core/file/FileSystemFiles.h"
#include "core/resource/ResourceSystem.h"
#include "graphics/Colour.h"
#include "graphics/util/DDSLoader.h"
#include "graphics/util/FontSystem.h"
#include "graphics/util/Graphics2DFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kel;

namespace
{
constexpr int kViewportWidth = 640;
constexpr int kViewportHeight = 480;
const char* const kShippedFont = LANTERN_SOURCE_DATA "/Fonts/Courier New_10.fnt";

// The shipped font's glyph height less one.
constexpr int kLineHeight = 13;

// Holds one menu with all it depends on. Members are destroyed in reverse order of declaration, so
// m_menu goes first, while the fonts, config, graphics and resources are still alive. Keep it
// declared last.
class DebugMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The menu loads "Fonts/...": serve the shipped font from the RAM disk under that prefix.
        FileSystem_c* files = FileSystem_c::Create();
        // The font is read from the source tree and written to the RAM disk as a byte string. The
        // explicit size matters because the binary data may hold zero bytes.
        Vector_c<unsigned char> bytes;
        ASSERT_TRUE( files->Load( kShippedFont, bytes ) );
        ASSERT_TRUE(
            WriteFile( *files, "memory:Courier New_10.fnt",
                       std::string( reinterpret_cast<const char*>( bytes.Begin() ), bytes.Size() ) ) );
        // The mount is added only when the prefix has none yet, so an existing one is left in
        // place.
        if ( !files->GetMount( "Fonts/" ) )
            files->Mount( "Fonts/", "memory:", true );
        // The menu is created after the mount, because it looks for its font under "Fonts/".
        m_menu.reset( DebugMenu_c::Create() );
        // The two flags say whether a variable is displayed and whether it is editable. The set
        // covers displayed and editable (Speed, alpha), displayed but fixed (Deep, Volume) and
        // neither (Hidden, Nothing). Names mix upper and lower case so that the sort order can be
        // told from a plain byte order.
        m_config->AddBoolVariable( "Speed", "Game", false, true, true );
        m_config->AddIntVariable( "alpha", "Game", 3, true, true );
        m_config->AddIntVariable( "Hidden", "Game", 0, false, false );
        m_config->AddIntVariable( "Deep", "Game/Sub", 0, true, false );
        m_config->AddIntVariable( "Nothing", "Empty", 0, false, false );
        m_config->AddFloatVariable( "Volume", "audio", 0.5f, true, false );
        // Quad counts and indices in the tests rely on one quad per character, so text is drawn
        // without its shadow.
        m_fonts->SetDropShadow( false );
    }

    // The menu items as "depth:name".
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for ( const DebugMenu_c::MenuItem_s& item : m_menu->GetMenuItems() )
        {
            // An item stands for either a namespace or a variable; a null nameSpace means the
            // variable pointer is the one to use.
            const String_c& name = item.nameSpace ? item.nameSpace->GetName() : item.variable->GetName();
            items.push_back( std::to_string( item.depth ) + ":" + name.c_str() );
        }
        return items;
    }
    // Pixel left and top of the queued quad.
    std::pair<int, int> QuadCorner( int quad ) const
    {
        // Vertices come four to a quad, the first being the top left corner. Clip space runs from
        // -1 to 1 with y upwards, so y is flipped. For x = -0.5375 the sum is 0.4625 * 320 + 0.5 =
        // 148.5, which truncates to pixel 148; the added half absorbs float error.
        const Vertex2D_s& vertex = m_graphics.graphics->GetVertices()[quad * 4];
        return { int( ( vertex.x + 1.0f ) * kViewportWidth / 2 + 0.5f ),
                 int( ( 1.0f - vertex.y ) * kViewportHeight / 2 + 0.5f ) };
    }
    int QuadCount() const { return m_graphics.graphics->GetVertexCount() / 4; }
    // One vertex is enough to compare, as the tests look at quads of a single colour.
    u32 QuadColour( int quad ) const { return m_graphics.graphics->GetVertices()[quad * 4].colour; }

    std::unique_ptr<ResourceSystem_c> m_resources{ ResourceSystem_c::Create() };
    Graphics2DFixture_s m_graphics{ kViewportWidth, kViewportHeight };
    std::unique_ptr<ConfigSystem_c> m_config{ ConfigSystem_c::Create() };
    std::unique_ptr<FontSystem_c> m_fonts{ FontSystem_c::Create() };
    // Left empty until SetUp has served the font file.
    std::unique_ptr<DebugMenu_c> m_menu;
};
} // namespace

TEST_F( DebugMenuTest, NoMenuExistsUntilCreated )
{
    // SetUp has already made a menu, so it is destroyed first; Get must then return null again.
    m_menu.reset();
    EXPECT_EQ( DebugMenu_c::Get(), nullptr );
}

TEST_F( DebugMenuTest, InitialiseMakesItsVariablesFontAndMaterial )
{
    EXPECT_EQ( m_config->GetVariable( "X", "DebugMenu" )->GetInt(), 2 );
    EXPECT_EQ( m_config->GetVariable( "Width", "DebugMenu" )->GetUInt(), 480u );
    EXPECT_EQ( m_config->GetVariable( "Height", "DebugMenu" )->GetUInt(), 256u );
    EXPECT_TRUE( m_config->GetVariable( "ShowFrameTime", "Debug" )->GetBool() );
    EXPECT_TRUE( m_config->GetVariable( "ShowFreeMemory", "Debug" )->IsEditable() );
    EXPECT_FALSE( m_config->GetVariable( "InitialMenuExpand", "DebugMenu" )->IsDisplayed() );

    ASSERT_TRUE( m_menu->GetFont() );
    // kLineHeight is one less than the glyph height, so 13 here means a glyph of 14 pixels.
    EXPECT_EQ( m_menu->GetFont()->GetGlyphHeight(), kLineHeight + 1 );
    const Material_c& material = *m_menu->GetMaterial();
    EXPECT_EQ( material.GetTexture( 0 ), m_graphics.resources->GetWhiteTexture() );
    EXPECT_TRUE( material.IsBlendingEnabled() );
    EXPECT_EQ( material.GetBlendDesc().destColour, kBlendInvSrcAlpha );
    EXPECT_EQ( material.GetDepthStencilDesc().depthCompare, kCompareAlways );
    EXPECT_FALSE( material.GetDepthStencilDesc().depthTestEnabled );

    // Sizes below the minimums are raised; values set before are kept.
    m_menu.reset();
    // The config outlives the menu, so these values are waiting when the next menu is created.
    // Width 100 and height 10 lie below the minimums, while X may be negative and has to stay -7.
    m_config->GetVariable( "Width", "DebugMenu" )->SetUInt( 100 );
    m_config->GetVariable( "Height", "DebugMenu" )->SetUInt( 10 );
    m_config->GetVariable( "X", "DebugMenu" )->SetInt( -7 );
    m_menu.reset( DebugMenu_c::Create() );
    EXPECT_EQ( m_config->GetVariable( "Width", "DebugMenu" )->GetUInt(), DebugMenu_c::kMinWidth );
    EXPECT_EQ( m_config->GetVariable( "Height", "DebugMenu" )->GetUInt(), DebugMenu_c::kMinHeight );
    EXPECT_EQ( m_config->GetVariable( "X", "DebugMenu" )->GetInt(), -7 );
}

TEST_F( DebugMenuTest, ItemsListMarkedVariablesSortedWithoutCase )
{
    m_menu->BuildMenuItems();
    // Config and DebugMenu hold no marked variables, Empty holds none either.
    EXPECT_EQ( Items(), ( std::vector<std::string>{ "1:audio", "1:Debug", "1:Game" } ) );

    // Expanding Game alone adds its displayed children at depth 2. Sub is listed but stays closed,
    // so Deep does not appear.
    m_config->FindNamespace( "Game" )->SetExpanded( true, false );
    m_menu->BuildMenuItems();
    EXPECT_EQ( Items(), ( std::vector<std::string>{ "1:audio", "1:Debug", "1:Game", "2:alpha", "2:Speed",
                                                    "2:Sub" } ) );

    // ShowAllVars lifts the display filter: Hidden appears, and so do Config, DebugMenu and Empty,
    // which were left out for having nothing to display.
    m_config->GetVariable( "ShowAllVars", "Config" )->SetBool( true );
    m_menu->BuildMenuItems();
    EXPECT_EQ( Items(),
               ( std::vector<std::string>{ "1:audio", "1:Config", "1:Debug", "1:DebugMenu", "1:Empty",
                                           "1:Game", "2:alpha", "2:Hidden", "2:Speed", "2:Sub" } ) );
}

TEST_F( DebugMenuTest, InitialExpandOpensTheWholeTreeOnTheFirstBuildOnly )
{
    m_config->GetVariable( "InitialMenuExpand", "DebugMenu" )->SetBool( true );
    m_menu->BuildMenuItems();
    EXPECT_EQ( Items(), ( std::vector<std::string>{ "1:audio", "2:Volume", "1:Debug", "2:ShowFrameTime",
                                                    "2:ShowFreeMemory", "2:ShowRevisionNumber", "1:Game",
                                                    "2:alpha", "2:Speed", "2:Sub", "3:Deep" } ) );
    // Collapsing Game removes alpha, Speed, Sub and Deep, so 11 items become 7. Were the initial
    // expansion applied again, the second build would return all 11.
    m_config->FindNamespace( "Game" )->SetExpanded( false, true );
    m_menu->BuildMenuItems();
    EXPECT_EQ( Items().size(), 7u );
}

TEST_F( DebugMenuTest, ControlsMoveTheSelectionAndChangeEditableVariables )
{
    m_menu->BuildMenuItems();
    DebugMenuControls_s controls;
    controls.up = true;
    m_menu->ControlMenu( controls );
    EXPECT_EQ( m_menu->GetSelectedIndex(), 0 ); // stays within the list

    controls = {};
    controls.down = true;
    // Three steps down from index 0 in a list of three go 1, 2, 2.
    for ( int i = 0; i < 3; ++i )
        m_menu->ControlMenu( controls );
    EXPECT_EQ( m_menu->GetSelectedIndex(), 2 ); // clamped to the last item, Game

    controls = {};
    controls.accept = true; // expands Game
    m_menu->ControlMenu( controls );
    // The three children of Game are in the list without a call to BuildMenuItems here, so
    // ControlMenu leaves the list up to date after an expansion.
    EXPECT_EQ( Items().size(), 6u );
    // Empty controls must not repeat the previous accept, which would close Game again.
    m_menu->ControlMenu( {} );
    EXPECT_EQ( Items().size(), 6u );

    // The steps build on each other, starting from Game at index 2. Left and right step the number
    // alpha from 3 to 4 and back, while the bool Speed ignores right and flips on accept.
    const struct
    {
        DebugMenuControls_s controls;
        int index;
        const char* name;
        const char* value;
    } steps[] = {
        { { .down = true }, 3, "alpha", "3" },
        { { .right = true }, 3, "alpha", "4" },
        { { .left = true }, 3, "alpha", "3" },
        { { .accept = true }, 3, "alpha", "3" }, // accept does not step a number
        { { .down = true }, 4, "Speed", "No" },
        { { .right = true }, 4, "Speed", "No" },
        { { .accept = true }, 4, "Speed", "Yes" },
    };
    for ( const auto& step : steps )
    {
        m_menu->ControlMenu( step.controls );
        EXPECT_EQ( m_menu->GetSelectedIndex(), step.index ) << step.name;
        String_c value;
        // Values are compared as the text the config gives for them, so numbers and bools can
        // share one table.
        m_config->GetVariable( step.name, "Game" )->GetAsString( value );
        EXPECT_STREQ( value.c_str(), step.value ) << step.name;
    }

    // A fixed variable does not change.
    m_config->GetVariable( "ShowAllVars", "Config" )->SetBool( true );
    // With Game still open the list is audio, Config, Debug, DebugMenu, Empty, Game, alpha,
    // Hidden, Speed, Sub, which puts Hidden at index 7.
    m_menu->BuildMenuItems();
    ASSERT_EQ( Items()[7], "2:Hidden" );
    // The call takes a relative step, so the current index is subtracted to land on 7 from
    // wherever the selection is.
    m_menu->IncreaseCurrentItemIndex( 7 - m_menu->GetSelectedIndex() );
    m_menu->ControlMenu( { .right = true } );
    EXPECT_EQ( m_config->GetVariable( "Hidden", "Game" )->GetInt(), 0 );

    // Collapsing Game under a selection inside it moves the selection back onto the list.
    m_menu->IncreaseCurrentItemIndex( 2 );
    // The selection was at 7 + 2 = 9, on Sub. Six items remain after the collapse, so it has to
    // come back to 5, the last one.
    m_config->FindNamespace( "Game" )->SetExpanded( false, false );
    m_menu->BuildMenuItems();
    EXPECT_EQ( Items().size(), 6u );
    EXPECT_EQ( m_menu->GetSelectedIndex(), 5 );

    // A selected variable deleted with the whole tree is dropped by the next build.
    m_menu->IncreaseCurrentItemIndex( -5 );
    m_config->FindNamespace( "audio" )->SetExpanded( true, false );
    m_menu->BuildMenuItems();
    m_menu->IncreaseCurrentItemIndex( 1 );
    ASSERT_EQ( Items()[1], "2:Volume" );
    // Items point at config variables, so the list must be rebuilt after the shutdown and before
    // the controls are used. ControlMenu then has to cope with an empty list.
    m_config->Shutdown();
    m_menu->BuildMenuItems();
    m_menu->ControlMenu( { .right = true } );
    EXPECT_TRUE( Items().empty() );
}

TEST_F( DebugMenuTest, TheFirstVisibleLineFollowsTheSelection )
{
    // 64 / 13 leaves room for four whole lines, with 12 pixels over.
    m_config->GetVariable( "Height", "DebugMenu" )->SetUInt( 64 ); // four lines of 13 pixels
    m_config->GetVariable( "InitialMenuExpand", "DebugMenu" )->SetBool( true );
    m_menu.reset( DebugMenu_c::Create() );
    m_menu->SetVisible( true );
    m_menu->Render( {} );
    EXPECT_EQ( m_menu->GetLinesPerPage(), 4 );
    ASSERT_EQ( Items().size(), 11u );

    // The window scrolls just far enough to keep the selection on it. Moving below the window puts
    // the selection on its last line (selected 4, first 4 - 3 = 1); moving above makes it the
    // first line (selected 6, first 6). A page is four items, and the step from 9 stops at 10, the
    // last item.
    const struct
    {
        DebugMenuControls_s controls;
        int selected;
        int first;
    } steps[] = {
        { { .pageDown = true }, 4, 1 },  { { .down = true }, 5, 2 },   { { .pageDown = true }, 9, 6 },
        { { .pageDown = true }, 10, 7 }, { { .pageUp = true }, 6, 6 }, { { .up = true }, 5, 5 },
    };
    for ( const auto& step : steps )
    {
        m_menu->Render( step.controls );
        EXPECT_EQ( m_menu->GetSelectedIndex(), step.selected );
        EXPECT_EQ( m_menu->GetFirstVisibleIndex(), step.first );
    }
}

TEST_F( DebugMenuTest, RenderQueuesTheBoxScrollBarAndLines )
{
    // The minimum is applied when the menu is created, so the new menu below is what raises this
    // to 64.
    m_config->GetVariable( "Height", "DebugMenu" )->SetUInt( 26 ); // raised to 64: four lines
    m_config->GetVariable( "X", "DebugMenu" )->SetInt( -10 );
    m_config->GetVariable( "Y", "DebugMenu" )->SetInt( -20 );
    m_config->GetVariable( "InitialMenuExpand", "DebugMenu" )->SetBool( true );
    m_menu.reset( DebugMenu_c::Create() );
    m_menu->SetVisible( true );
    m_menu->Render( {} );

    // The full height, as the items need more; box anchored from the right and bottom edges.
    const int boxHeight = 64;
    // Negative X and Y measure from the far edges: x = 640 - 10 - 480 - 2 = 148 and y = 480 - 20 -
    // 64 - 2 = 394. The background starts two pixels further out, at 146, 392.
    const int x = kViewportWidth - 10 - 480 - 2;
    const int y = kViewportHeight - 20 - boxHeight - 2;
    ASSERT_GE( QuadCount(), 2 );
    EXPECT_EQ( QuadCorner( 0 ), std::make_pair( x - 2, y - 2 ) );
    EXPECT_EQ( QuadColour( 0 ), u32( Colour_c( 0.0f, 0.0f, 0.0f, 160.0f / 255.0f ) ) );
    // Eleven items, four shown: the bar is 4/11 of the box high, at the top.
    EXPECT_EQ( QuadCorner( 1 ), std::make_pair( x + 480 - 9, y ) );
    // Vertex 4 starts the second quad. Its vertices 0 and 2 are on the top and bottom edges, and
    // the tolerance covers the rounding of 64 * 4 / 11, about 23.3 pixels.
    const Vertex2D_s* bar = &m_graphics.graphics->GetVertices()[4];
    EXPECT_NEAR( ( bar[0].y - bar[2].y ) * kViewportHeight / 2, boxHeight * 4 / 11, 0.5 );

    // "audio" in the selected namespace colour, "  Volume" indented with its value at the right.
    const u32 selectedNamespace = Colour_c( 192.0f / 255.0f, 232.0f / 255.0f, 1.0f, 1.0f );
    // The font has one width for its printable characters, so the width of 'a' serves for the
    // spaces and digits too.
    const int glyph = m_menu->GetFont()->GetGlyphWidth( 'a' );
    // Quads follow the drawing order: 0 is the box, 1 the bar, 2 to 6 "audio", 7 to 14 "  Volume",
    // and 15 the first character of its value.
    EXPECT_EQ( QuadColour( 2 ), selectedNamespace );
    EXPECT_EQ( QuadCorner( 2 ).second, y );
    EXPECT_EQ( QuadColour( 7 ), u32( Colour_c( 184.0f / 255.0f, 184.0f / 255.0f, 184.0f / 255.0f, 1.0f ) ) );
    EXPECT_EQ( QuadCorner( 7 ), std::make_pair( x, y + kLineHeight ) ); // the two spaces
    EXPECT_EQ( QuadCorner( 9 ).first, x + 2 * glyph );
    const int valueQuad = 7 + int( std::string( "  Volume" ).size() );
    // Values are right aligned, ending 12 pixels inside the right edge of the box, which leaves
    // the scroll bar clear.
    EXPECT_EQ( QuadCorner( valueQuad ).first, x + 480 - 12 - 5 * glyph ); // "0.500"
    // One quad per character of the four lines, spaces included.
    int glyphs = 0;
    for ( const char* text : { "audio", "  Volume", "0.500", "Debug", "  ShowFrameTime", "Yes" } )
        glyphs += int( std::string( text ).size() );
    // The texts add up to 5 + 8 + 5 + 5 + 15 + 3 = 41 characters, so 43 quads with the box and
    // bar.
    EXPECT_EQ( QuadCount(), 2 + glyphs );
}

TEST_F( DebugMenuTest, HiddenMenuShowsOnlyTheRevisionAndFreeMemoryLines )
{
    m_menu->Render( {} );
    EXPECT_EQ( QuadCount(), 0 );

    m_config->GetVariable( "ShowRevisionNumber", "Debug" )->SetBool( true );
    m_menu->Render( {} );
    ASSERT_EQ( QuadCount(),
               int( std::string( "Rev: r" ).size() + std::string( GetBuildRevisionNumber() ).size() ) );
    EXPECT_EQ( QuadCorner( 0 ), std::make_pair( 0, 0 ) );
    EXPECT_EQ( QuadColour( 0 ), 0xFFD0FFD0u );
    // Queued quads would otherwise pile up across Render calls; after the reset, quad 0 is the
    // first one of the next Render.
    m_graphics.graphics->ResetDrawState();

    m_config->GetVariable( "ShowFreeMemory", "Debug" )->SetBool( true );
    // One toggle shows the menu and a second hides it again.
    m_menu->CheckDisplayToggle( { .toggle = true } );
    EXPECT_TRUE( m_menu->IsVisible() );
    m_menu->Render( {} );
    EXPECT_EQ( QuadCorner( 0 ), std::make_pair( 4, 4 ) ); // "...k free", then the menu box
    m_menu->CheckDisplayToggle( { .toggle = true } );
    EXPECT_FALSE( m_menu->IsVisible() );
}

TEST_F( DebugMenuTest, VirtualGamepadButtonsAreScaledToTheTarget )
{
    VirtualGamepad_c gamepad;
    gamepad.buttonSize = 20.0f;
    gamepad.buttons[0] = { true, 100.0f, 50.0f };
    gamepad.buttons[1] = { false, 200.0f, 100.0f };
    VirtualGamepad_c realPad;
    realPad.isVirtual = false;
    // Neither a pad that is not virtual nor a null one may add button quads. The count taken next
    // is the baseline for the real check.
    m_menu->InitVirtualGamepad( 320, 240, &realPad );
    m_menu->InitVirtualGamepad( 320, 240, nullptr );
    m_menu->SetVisible( true );
    m_menu->Render( {} );
    const int menuOnly = QuadCount();
    m_graphics.graphics->ResetDrawState();

    m_menu->InitVirtualGamepad( 320, 240, &gamepad ); // half the viewport
    m_menu->Render( {} );
    ASSERT_EQ( QuadCount(), menuOnly + VirtualGamepad_c::kButtonCount );
    // Positions are button centres on the 640 by 480 viewport. Half of size 20 is taken off and
    // the result halved for the target: (100 - 10) / 2 = 45 and (50 - 10) / 2 = 20. Button quads
    // are queued before the menu's, hence index 0.
    EXPECT_EQ( QuadCorner( 0 ), std::make_pair( 45, 20 ) );
    // A pressed button is red and a released one white, both at the same opacity.
    EXPECT_EQ( QuadColour( 0 ), u32( Colour_c( 1.0f, 0.0f, 0.0f, 0.4f ) ) );
    EXPECT_EQ( QuadCorner( 1 ), std::make_pair( 95, 45 ) );
    EXPECT_EQ( QuadColour( 1 ), u32( Colour_c( 1.0f, 1.0f, 1.0f, 0.4f ) ) );
    const Vertex2D_s* first = &m_graphics.graphics->GetVertices()[0];
    // Vertices 0 and 1 span the top edge, so their distance is the button's width: 20 scaled by
    // one half.
    EXPECT_NEAR( ( first[1].x - first[0].x ) * kViewportWidth / 2, 10.0f, 0.01f );
}

TEST( ShippedFontTest, TheMenuFontHasEveryPrintableCharacterInOneWidth )
{
    // This test does not use the fixture, so it creates the file system itself before loading
    // anything.
    FileSystem_c::Create();
    Font_c font;
    ASSERT_TRUE( font.Load( kShippedFont ) );
    EXPECT_EQ( font.GetGlyphHeight(), kLineHeight + 1 );
    const int width = font.GetGlyphWidth( 'M' );
    EXPECT_GT( width, 4 );
    // These are the printable ASCII codes. The menu's layout sums rely on their equal width, and
    // texture coordinates outside 0 to 1 would reach past the page.
    for ( int c = 32; c <= 126; ++c )
    {
        const FontGlyph_s* glyph = font.GetGlyph( static_cast<unsigned char>( c ) );
        ASSERT_TRUE( glyph ) << c;
        EXPECT_EQ( font.GetGlyphWidth( static_cast<unsigned char>( c ) ), width ) << c;
        EXPECT_GE( glyph->u, 0.0f );
        EXPECT_LE( glyph->u + glyph->du, 1.0f );
        EXPECT_LE( glyph->v + glyph->dv, 1.0f );
    }
    EXPECT_FALSE( font.GetGlyph( '\n' ) );
    EXPECT_FALSE( font.GetGlyph( 127 ) );

    DDSLoader_c page;
    ASSERT_TRUE( page.Load( LANTERN_SOURCE_DATA "/Fonts/Courier New_10.dds" ) );
    // The format fixes four bytes to a pixel with alpha in the last, which the sum below depends
    // on.
    EXPECT_EQ( page.GetFormat(), kFormatA8R8G8B8 );
    EXPECT_EQ( page.GetLevelCount(), 1 );
    // 'M' has ink; the space has none.
    int size = 0, pitch = 0;
    const u8* pixels = page.GetImageData( 0, size, pitch );
    ASSERT_TRUE( pixels );
    // Adds up the alpha of a glyph's cell on the page. The coordinates are fractions of the page
    // size and are rounded to the nearest pixel. The glyph pointer is used unchecked, so pass only
    // characters the loop above has found.
    const auto ink = [&]( unsigned char c )
    {
        const FontGlyph_s& glyph = *font.GetGlyph( c );
        int sum = 0;
        const int x0 = int( glyph.u * float( page.GetWidth() ) + 0.5f );
        const int y0 = int( glyph.v * float( page.GetHeight() ) + 0.5f );
        for ( int y = 0; y < font.GetGlyphHeight(); ++y )
            for ( int x = 0; x < glyph.width; ++x )
                sum += pixels[( y0 + y ) * pitch + ( x0 + x ) * 4 + 3];
        return sum;
    };
    EXPECT_GT( ink( 'M' ), 0 );
    EXPECT_EQ( ink( ' ' ), 0 );
}

TEST_F( DebugMenuTest, ExpandingTheLastVisibleLineScrollsByOne )
{
    m_config->GetVariable( "Height", "DebugMenu" )->SetUInt( 64 ); // four lines
    // Showing all variables gives six closed namespaces, with DebugMenu on the fourth and last
    // visible line.
    m_config->GetVariable( "ShowAllVars", "Config" )->SetBool( true );
    m_menu.reset( DebugMenu_c::Create() );
    m_menu->SetVisible( true );
    m_menu->Render( {} );
    ASSERT_EQ( Items()[3], "1:DebugMenu" );
    m_menu->Render( { .down = true } );
    m_menu->Render( { .down = true } );
    m_menu->Render( { .down = true } );
    EXPECT_EQ( m_menu->GetFirstVisibleIndex(), 0 );

    m_menu->Render( { .accept = true } );
    EXPECT_EQ( Items()[4], "2:Height" );
    EXPECT_EQ( m_menu->GetSelectedIndex(), 3 );
    EXPECT_EQ( m_menu->GetFirstVisibleIndex(), 1 );

    m_menu->Render( { .accept = true } ); // collapsing does not scroll
    EXPECT_EQ( Items().size(), 6u );
    EXPECT_EQ( m_menu->GetFirstVisibleIndex(), 1 );
}

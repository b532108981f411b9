/*
 * Shows the configuration variables as a tree that can be walked and edited on screen. While the
 * menu is visible, each Render rebuilds a flat list from the tree, applies the controls to it and
 * draws one page. Between frames the selection is held as an index, and each rebuild finds the
 * matching namespace or variable again. Expansion is stored in the namespaces themselves, so
 * opening one changes the list only at the next rebuild.
 */
#include "graphics/util/DebugMenu.h"

#include "core/common/StringUtil.h"
#include "core/config/ConfigSystem.h"
#include "core/engine/BuildRevision.h"
#include "core/memory/Memory.h"
#include "core/resource/ResourceSystem.h"
#include "graphics/Colour.h"
#include "graphics/GfxContext.h"
#include "graphics/util/FontSystem.h"
#include "graphics/util/Graphics2DSystem.h"
#include "graphics/util/ResourceInterface.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace kel
{

namespace
{
constexpr u32 kRevisionColour = 0xFFD0FFD0;
constexpr int kBoxBorder = 2; // pixels of background around the lines

u32 Packed( int red, int green, int blue, int alpha = 255 )
{
    return Colour_c( float( red ) / 255.0f, float( green ) / 255.0f, float( blue ) / 255.0f,
                     float( alpha ) / 255.0f );
}

// The line colour of an item, selected or not.
u32 ItemColour( const DebugMenu_c::MenuItem_s& item, bool selected )
{
    if ( item.nameSpace )
        return selected ? Packed( 192, 232, 255 ) : Packed( 112, 176, 255 );
    if ( item.variable->IsEditable() )
        return selected ? Packed( 208, 255, 208 ) : Packed( 48, 255, 48 );
    return selected ? Packed( 232, 232, 232 ) : Packed( 184, 184, 184 );
}

// A null variable counts as off: the menu's switches stay null when Initialise finds no
// configuration system.
bool IsOn( const ConfigVariable_c* variable )
{
    return variable && variable->GetBool();
}

template <typename Entry_t> void SortByName( std::vector<Entry_t*>& entries )
{
    // Names that differ only in case compare equal, and std::sort does not fix the order of equal
    // entries.
    std::sort( entries.begin(), entries.end(),
               []( const Entry_t* a, const Entry_t* b )
               { return Stricmp( a->GetName().c_str(), b->GetName().c_str() ) < 0; } );
}

// A unsigned variable raised to minimum.
u32 AtLeast( ConfigVariable_c* variable, u32 minimum )
{
    // The raised value is written back, so the variable shows what the menu uses: a stored width
    // of 100 becomes 256.
    if ( variable->GetUInt() < minimum )
        variable->SetUInt( minimum );
    return variable->GetUInt();
}
} // namespace

DebugMenu_c* DebugMenu_c::Create()
{
    DebugMenu_c* menu = new DebugMenu_c;
    menu->Initialise();
    return menu;
}

void DebugMenu_c::Initialise()
{
    if ( ConfigSystem_c* config = ConfigSystem_c::Get() )
    {
        // Position and size are copied once, so later changes to these variables do not move or
        // resize the menu. The switches below are kept as pointers and read when needed.
        m_x = config->AddIntVariable( "X", "DebugMenu", 2, false, false )->GetInt();
        m_y = config->AddIntVariable( "Y", "DebugMenu", 2, false, false )->GetInt();
        m_width = AtLeast( config->AddUIntVariable( "Width", "DebugMenu", 480, false, false ), kMinWidth );
        m_height = AtLeast( config->AddUIntVariable( "Height", "DebugMenu", 256, false, false ), kMinHeight );
        m_initialMenuExpand =
            config->AddBoolVariable( "InitialMenuExpand", "DebugMenu", false, false, false );
        m_showAllVars = config->AddBoolVariable( "ShowAllVars", "Config", false, false, false );
        config->AddBoolVariable( "ShowFrameTime", "Debug", true, true, true ); // not drawn by the menu
        m_showRevisionNumber = config->AddBoolVariable( "ShowRevisionNumber", "Debug", false, true, true );
        m_showFreeMemory = config->AddBoolVariable( "ShowFreeMemory", "Debug", false, true, true );
    }
    if ( ResourceSystem_c* resources = ResourceSystem_c::Get() )
        m_font = resources->LoadPtr<Font_c>( kFontName, false );

    m_material = new Material_c;
    if ( ResourceInterface_c* resourceInterface = ResourceInterface_c::Get() )
        m_material->SetTexture( 0, resourceInterface->GetWhiteTexture() );
    m_material->SetShaderProgramFromFilenames( 0, "Shaders/vs_2D", "Shaders/ps_2D" );
    m_material->SetBlendingEnabled( true );
    m_material->SetAlphaBlendModes( kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendSrcAlpha, kBlendInvSrcAlpha );
    m_material->SetDepthModes( false, false );
    m_material->SetCullMode( kCullNone );
    m_material->SetDepthCompare( kCompareAlways );
    RegisterSystem( false );
}

void DebugMenu_c::Shutdown()
{
    m_font = nullptr;
    m_material = nullptr;
}

void DebugMenu_c::InitVirtualGamepad( int width, int height, const VirtualGamepad_c* gamepad )
{
    if ( gamepad && gamepad->isVirtual )
        m_virtualGamepadDisplay = std::make_unique<VirtualGamepadRendable_c>( *gamepad, width, height );
}

bool DebugMenu_c::ShowsAllVariables() const
{
    return IsOn( m_showAllVars );
}

void DebugMenu_c::BuildMenuItems()
{
    m_menuItems.Clear();
    // Set again when the list reaches the selected index: a variable removed since the last
    // build is never selected.
    m_selectedNamespace = nullptr;
    m_selectedVariable = nullptr;
    ConfigSystem_c* config = ConfigSystem_c::Get();
    ConfigVariableNamespace_c* root = config ? config->GetRoot() : nullptr;
    if ( !root )
        return;
    // The root must be open, because GetNameMenuItems lists nothing below a collapsed namespace
    // and the root has no line with which to open it. InitialMenuExpand counts in the first build
    // only.
    root->SetExpanded( true, !m_firstBuildDone && IsOn( m_initialMenuExpand ) );
    m_firstBuildDone = true;
    GetNameMenuItems( *root, 0 );
    // A collapse can leave the selection past the end.
    if ( m_selectedIndex >= m_menuItems.Size() && m_menuItems.Size() > 0 )
        DecreaseCurrentItemIndex( m_selectedIndex - ( m_menuItems.Size() - 1 ) );
}

void DebugMenu_c::GetNameMenuItems( ConfigVariableNamespace_c& nameSpace, int depth )
{
    const bool all = ShowsAllVariables();
    std::vector<ConfigVariable_c*> variables;
    ConfigVariableNamespace_c::Variables_t& held = nameSpace.GetVariables();
    for ( auto entry = held.Begin(); entry != held.End(); ++entry )
        if ( all || entry->m_value->IsDisplayed() )
            variables.push_back( entry->m_value );
    std::vector<ConfigVariableNamespace_c*> children;
    ConfigVariableNamespace_c::Children_t& below = nameSpace.GetChildren();
    for ( auto entry = below.Begin(); entry != below.End(); ++entry )
        children.push_back( entry->m_value );

    // Children count whatever they hold: with all off, a namespace whose only child is empty still
    // gets a line, while that child gets none.
    if ( depth > 0 && ( all || !children.empty() || !variables.empty() ) )
        AddMenuItem( { &nameSpace, nullptr, depth } );
    // Tested after the line is added, so a collapsed namespace can still be selected and opened.
    if ( !nameSpace.IsExpanded() )
        return;
    SortByName( variables );
    for ( ConfigVariable_c* variable : variables )
        AddMenuItem( { nullptr, variable, depth + 1 } );
    SortByName( children );
    for ( ConfigVariableNamespace_c* child : children )
        GetNameMenuItems( *child, depth + 1 );
}

void DebugMenu_c::AddMenuItem( const MenuItem_s& item )
{
    m_menuItems.PushBack( item );
    // The selection is matched by position, not identity. This holds when the selected namespace
    // opens or closes, since only lines after its own change.
    if ( m_menuItems.Size() - 1 != m_selectedIndex )
        return;
    m_selectedNamespace = item.nameSpace;
    m_selectedVariable = item.variable;
    m_selectedDepth = item.depth;
}

void DebugMenu_c::IncreaseCurrentItemIndex( int count )
{
    // The lower bound is applied last, so an empty list gives 0 and not -1. With 10 items and
    // index 3, a step of 17 stops at 9.
    m_selectedIndex = std::max( 0, std::min( m_selectedIndex + count, m_menuItems.Size() - 1 ) );
    if ( m_menuItems.Size() == 0 )
        return;
    const MenuItem_s& item = m_menuItems[m_selectedIndex];
    m_selectedNamespace = item.nameSpace;
    m_selectedVariable = item.variable;
    m_selectedDepth = item.depth;
}

void DebugMenu_c::DecreaseCurrentItemIndex( int count )
{
    IncreaseCurrentItemIndex( -count );
}

void DebugMenu_c::FollowSelection()
{
    // Scrolls no further than needed: with 10 lines from index 0, selecting 12 moves the start to
    // 12 - 10 + 1 = 3.
    if ( m_selectedIndex < m_firstVisibleIndex )
        m_firstVisibleIndex = m_selectedIndex;
    else if ( m_selectedIndex >= m_firstVisibleIndex + m_linesPerPage )
        m_firstVisibleIndex = m_selectedIndex - m_linesPerPage + 1;
}

// Needs a freshly built list, since it follows the selected pointers. The moves come first, so an
// accept in the same frame acts on the newly selected line.
void DebugMenu_c::ControlMenu( const DebugMenuControls_s& controls )
{
    if ( controls.pageUp )
        DecreaseCurrentItemIndex( m_linesPerPage );
    if ( controls.pageDown )
        IncreaseCurrentItemIndex( m_linesPerPage );
    if ( controls.up )
        DecreaseCurrentItemIndex( 1 );
    if ( controls.down )
        IncreaseCurrentItemIndex( 1 );
    FollowSelection();

    if ( m_selectedNamespace && controls.accept )
    {
        const bool expand = !m_selectedNamespace->IsExpanded();
        m_selectedNamespace->SetExpanded( expand, false );
        BuildMenuItems();
        // A namespace opened on the page's last line would show nothing new, so the page moves
        // down by one to bring the next line into view.
        if ( expand && m_selectedIndex == m_firstVisibleIndex + m_linesPerPage - 1 &&
             m_selectedIndex + 1 < m_menuItems.Size() )
            ++m_firstVisibleIndex;
        return;
    }
    if ( !m_selectedVariable || !m_selectedVariable->IsEditable() )
        return;
    bool changed = false;
    // A bool reacts to accept alone; other types step with left and right, and left wins when both
    // are set.
    if ( m_selectedVariable->GetType() == ConfigVariable_c::kBool )
    {
        if ( controls.accept )
        {
            m_selectedVariable->IncreaseValue();
            changed = true;
        }
    }
    else if ( controls.left )
    {
        m_selectedVariable->DecreaseValue();
        changed = true;
    }
    else if ( controls.right )
    {
        m_selectedVariable->IncreaseValue();
        changed = true;
    }
    if ( changed )
        m_selectedVariable->OnChangeEvent();
}

void DebugMenu_c::CheckDisplayToggle( const DebugMenuControls_s& controls )
{
    if ( controls.toggle )
        m_visible = !m_visible;
}

int DebugMenu_c::LineHeight() const
{
    // RenderMenu divides by this, so it must not be 0, even without a font or with a glyph height
    // of 1.
    return m_font ? std::max( 1, m_font->GetGlyphHeight() - 1 ) : 1;
}

void DebugMenu_c::Render( const DebugMenuControls_s& controls )
{
    const FontSystem_c* fonts = FontSystem_c::Get();
    if ( fonts && IsOn( m_showFreeMemory ) )
    {
        Allocator_c* allocator = Memory_c::GetDefaultInstance();
        const u64 freeBytes = allocator ? allocator->GetFreeBytes() : 0;
        // Counted in units of 1024 bytes and capped at INT_MAX, because %i takes an int while the
        // count has 64 bits.
        fonts->Draw( 4, 4, Packed( 255, 255, 255 ), m_font.Get(), kFontAlignLeft, "%ik free",
                     int( std::min<u64>( freeBytes / 1024, INT_MAX ) ) );
    }
    if ( m_visible )
        RenderMenu( controls );
    else if ( fonts && IsOn( m_showRevisionNumber ) && GetBuildRevisionNumber() )
        fonts->Draw( 0, 0, kRevisionColour, m_font.Get(), kFontAlignLeft, "Rev: r%s",
                     GetBuildRevisionNumber() );
}

void DebugMenu_c::RenderMenu( const DebugMenuControls_s& controls )
{
    const int lineHeight = LineHeight();
    // Only whole lines count: a height of 256 with 15-pixel lines gives 17.
    m_linesPerPage = std::max( 1, int( m_height / u32( lineHeight ) ) );
    if ( m_virtualGamepadDisplay )
        m_virtualGamepadDisplay->Render( m_material.Get() );
    // Building before taking the controls keeps them from acting on a variable that has left the
    // tree.
    BuildMenuItems();
    ControlMenu( controls );
    const int count = m_menuItems.Size();
    // A collapse in ControlMenu shortens the list after FollowSelection has run, so the start is
    // clamped again: 5 with 12 items and 10 lines becomes 2.
    m_firstVisibleIndex = std::max( 0, std::min( m_firstVisibleIndex, count - m_linesPerPage ) );

    Graphics2DSystem_c* graphics = Graphics2DSystem_c::Get();
    const GfxContext_c* context = GfxContext_c::Get();
    if ( !graphics || !context || count == 0 )
        return;
    const Viewport_s& viewport = context->GetViewport();
    const int width = int( m_width );
    const int boxHeight = int( std::min<s64>( m_height, s64( count ) * lineHeight ) );
    // A negative position is the gap between the border and the viewport's right or bottom edge.
    // With a right edge of 1280, m_x of -2 and width 480, x is 1280 - 2 - 480 - 2 = 796 and the
    // border ends at 1278.
    const int x = m_x < 0 ? viewport.right + m_x - width - kBoxBorder : m_x;
    const int y = m_y < 0 ? viewport.bottom + m_y - boxHeight - kBoxBorder : m_y;

    graphics->DrawQuad( x - kBoxBorder, y - kBoxBorder, width + 2 * kBoxBorder, boxHeight + 2 * kBoxBorder,
                        0.0f, 0.0f, 1.0f, 1.0f, Packed( 0, 0, 0, 160 ), m_material.Get() );
    if ( count > m_linesPerPage )
    {
        // The bar is to the box as the page is to the list. With 34 items, 17 lines of 15 pixels,
        // a box of 256 and a start of 17, it begins 127 pixels down and is 128 high.
        const int barTop = y + int( s64( m_firstVisibleIndex ) * lineHeight * m_linesPerPage / count );
        const int barHeight = int( s64( boxHeight ) * m_linesPerPage / count );
        graphics->DrawQuad( x + width - 9, barTop, kScrollBarWidth, barHeight, 0.0f, 0.0f, 1.0f, 1.0f,
                            Packed( 48, 96, 224 ), m_material.Get() );
    }

    const FontSystem_c* fonts = FontSystem_c::Get();
    if ( !fonts )
        return;
    const int last = std::min( count, m_firstVisibleIndex + m_linesPerPage );
    int lineY = y;
    for ( int i = m_firstVisibleIndex; i < last; ++i, lineY += lineHeight )
    {
        const MenuItem_s& item = m_menuItems[i];
        const u32 colour = ItemColour( item, i == m_selectedIndex );
        const String_c& name = item.nameSpace ? item.nameSpace->GetName() : item.variable->GetName();
        // Padding an empty string makes the indent: 0 spaces at depth 1, 2 at depth 2, 4 at depth
        // 3.
        fonts->Draw( x, lineY, colour, m_font.Get(), kFontAlignLeft, "%*s%s",
                     std::max( 0, 2 * item.depth - 2 ), "", name.c_str() );
        if ( !item.variable )
            continue;
        String_c value;
        item.variable->GetAsString( value );
        // The margin of 12 ends the values 3 pixels short of the scroll bar, which starts 9 pixels
        // from the box's edge.
        fonts->DrawString( x + width - kValueRightMargin, lineY, colour, m_font.Get(), kFontAlignRight,
                           value.c_str() );
    }
}

} // namespace kel

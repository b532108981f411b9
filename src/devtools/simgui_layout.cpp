/*
 * Runs the per-frame life of a GUI window or nested panel, as a begin() and end() pair around the
 * caller's widgets. begin() takes a nested panel's place from its parent's flow cursor, draws the
 * frame, handles title-bar dragging and leaves the rectangle narrowed to the client area. Widgets
 * then move the cursor through advance(), which also records how far the content reaches. end()
 * turns that extent into the next frame's scroll bars, restores the home rectangle and advances
 * the parent. Nesting runs through one static stack of open layouts, so each begin() needs its
 * end().
 */
#include "devtools/simgui_layout.h"

#include "devtools/simgui_objects.h"
#include "devtools/simgui_slider.h"
#include "devtools/simgui_widget.h"
#include "render/zon/GlWrap.h"

#include <algorithm>

namespace SIMGUI
{

namespace
{
constexpr int kTitleHeight = 20;
constexpr int kClientOffset = 22; // title bar and its separator line
constexpr int kBarSize = 20;      // scroll bars, close box
constexpr int kMinSize = 20;      // of a moved or resized window

void EndDefaultShader()
{
    if ( zon::GlWrap::_context != nullptr && zon::GlWrap::_context->getDefaultShader() != nullptr )
        zon::GlWrap::_context->getDefaultShader()->end();
}

void BeginDefaultShader()
{
    if ( zon::GlWrap::_context != nullptr && zon::GlWrap::_context->getDefaultShader() != nullptr )
        zon::GlWrap::_context->getDefaultShader()->begin();
}

// (request - client / 2) clamped to the scrollable range of this axis.
int ScrollTo( int request, int client, int scroll, int content )
{
    // With client 200, scroll 0 and content 1000 the limit is 800, so request 500 gives 400 and
    // request 950 stops at 800.
    const int limit = std::max( 0, std::max( scroll, content ) - client );
    return std::clamp( request - client / 2, 0, limit );
}
} // namespace

// Plain pointers that own nothing; end() and the destructor take a layout out.
std::vector<Layout*> Layout::s_layout_stack;
// Shared by all layouts, and an entry does not say whose cursor it holds, so a push must be popped
// while the same layout is current.
std::vector<Layout::CursorData> Layout::s_cursor_stack;

Layout::Layout() = default;

Layout::Layout( int x_, int y_ ) : Pane( x_, y_, 0, 0 )
{
}

Layout::Layout( int x_, int y_, int w, int h ) : Pane( x_, y_, w, h )
{
}

Layout::~Layout()
{
    // A layout destroyed while open must not stay reachable as the current one.
    std::erase( s_layout_stack, this );
}

// Position, size and name stay as they are. Call it only while the layout is closed: with
// open_count zeroed, a pending end() returns at once and the layout stays on the stack.
void Layout::init()
{
    flags = FLAGS_DEFAULT;
    scroll_x = scroll_y = scroll_limit_x = scroll_limit_y = 0;
    cursor_x = cursor_y = 0;
    last_item_x = last_item_y = last_item_width = last_item_height = 0;
    minimized = false;
    open_count = 0;
    scroll_focus_x = scroll_focus_y = -1;
    close_box = 0;
    resize_delta_x = resize_delta_y = 0;
    focus_item_counter = focus_item_count_prev = 0;
    focus_request = focus_item_now = kNoFocusItem;
    next_index = 1;
}

Layout* Layout::GetCurrent()
{
    return s_layout_stack.empty() ? nullptr : s_layout_stack.back();
}

void Layout::setupShader()
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    wrap->disable( zon::DEPTH_TEST );
    wrap->enable( zon::BLEND );
    wrap->blendFunc( zon::SRC_ALPHA, zon::ONE_MINUS_SRC_ALPHA );
    // Shapes are drawn untextured; end() sets this to 1 before it draws the text.
    wrap->enable_default_texture( 0.0f );
    BeginDefaultShader();
}

// A known text keeps its number, and next_index moves on only when an entry was added. Null counts
// as the empty string.
int Layout::idFromString( const char* text )
{
    const auto [entry, added] = name_to_index.try_emplace( text != nullptr ? text : "", next_index );
    if ( added )
        ++next_index;
    return entry->second;
}

void Layout::setCursor( int cx, int cy )
{
    cursor_x = saturate_coordinate( cx );
    cursor_y = saturate_coordinate( cy );
    // Moving the cursor is enough to widen the content extent, and with it the scroll range.
    content_x = std::max( content_x, cx );
    content_y = std::max( content_y, cy );
}

// Places an item of w by h at the cursor. In a vertical layout, a 100 by 20 item at (0, 40) moves
// the cursor to (0, 60) and makes the content at least 100 by 60. The sums are formed in long long
// so that they cannot overflow before they are saturated.
void Layout::advance( int w, int h )
{
    const int right = saturate_coordinate( static_cast<long long>( cursor_x ) + w );
    const int bottom = saturate_coordinate( static_cast<long long>( cursor_y ) + h );
    content_x = std::max( content_x, right );
    content_y = std::max( content_y, bottom );
    last_item_x = cursor_x;
    last_item_y = cursor_y;
    last_item_width = w;
    last_item_height = h;
    if ( flags & FLAG_VERTICAL )
    {
        cursor_x = 0;
        cursor_y = bottom;
    }
    else
        cursor_x = right;
}

void Layout::PushCursor( int cx, int cy )
{
    Layout* current = GetCurrent();
    if ( current == nullptr )
        return;
    s_cursor_stack.push_back( { current->cursor_x, current->cursor_y } );
    current->setCursor( cx, cy );
}

void Layout::PushCursor()
{
    if ( Layout* current = GetCurrent() )
        s_cursor_stack.push_back( { current->cursor_x, current->cursor_y } );
}

void Layout::PopCursor()
{
    Layout* current = GetCurrent();
    if ( current == nullptr || s_cursor_stack.empty() )
        return;
    const CursorData saved = s_cursor_stack.back();
    s_cursor_stack.pop_back();
    current->setCursor( saved.x, saved.y );
}

// Only records the cursor; the next begin() scrolls there, when the full content extent of this
// frame is known.
void Layout::setScrollFocusHere()
{
    scroll_focus_x = cursor_x;
    scroll_focus_y = cursor_y;
}

void Layout::applyScrollFocus()
{
    if ( scroll_focus_x != -1 && scroll_focus_y != -1 )
    {
        scroll_x = ScrollTo( scroll_focus_x, client_width, scroll_x, content_x );
        scroll_y = ScrollTo( scroll_focus_y, client_height, scroll_y, content_y );
    }
    scroll_focus_x = scroll_focus_y = -1;
}

int Layout::focusItemRegister()
{
    return focus_item_counter++;
}

void Layout::focusItemFocusRequest( int i )
{
    // With five items last frame, -1 becomes 4.
    focus_request = i == -1 ? focus_item_count_prev - 1 : i;
}

bool Layout::isTop() const
{
    const auto& list = LayoutManager::s_me.layouts;
    return !list.empty() && list.back().get() == this;
}

bool Layout::isUnderMouse() const
{
    return LayoutManager::s_me.under_mouse.get() == this;
}

bool Layout::is_title_bar( int px, int py ) const
{
    // The close box strip is left out, so a press on it does not start a drag.
    const int right = x + width - ( close_box & 0x100 ? kBarSize : 0 );
    return ( flags & FLAG_TITLE ) && px >= x && px < right && py >= y && py < y + kTitleHeight;
}

void Layout::begin()
{
    applyScrollFocus();
    // Repeated begin() calls on an open layout are only counted; the matching last end() does the
    // closing work.
    if ( open_count++ != 0 )
        return;

    // The counter still holds last frame's total here. The modulo wraps requests round: with five
    // items, request 5 selects item 0 and request -1 selects item 4.
    focus_item_count_prev = focus_item_counter;
    if ( focus_request != kNoFocusItem && focus_item_counter != 0 )
        focus_item_now =
            int( ( static_cast<long long>( focus_item_counter ) + focus_request ) % focus_item_counter );
    else
        focus_item_now = kNoFocusItem;
    focus_item_counter = 0;
    focus_request = kNoFocusItem;

    // Script rectangles are held to sizes whose sums cannot overflow.
    x = home_x = saturate_coordinate( x );
    y = home_y = saturate_coordinate( y );
    width = home_width = saturate_coordinate( width );
    height = home_height = saturate_coordinate( height );
    if ( minimized )
    {
        // The home size was stored above, so the full height survives while the window is
        // minimised.
        width = std::max( width, 0 );
        height = kTitleHeight;
        flags |= FLAG_MINIMIZED_NOW;
    }
    else
        flags &= ~unsigned( FLAG_MINIMIZED_NOW );

    Layout* parent = GetCurrent();
    if ( ( flags & FLAG_FOLLOW_PARENT ) && parent != nullptr )
    {
        // The parent's tick() has already set its delta this frame. Only the home size changes
        // here, so the panel shows its new size from the next frame, as the parent does.
        home_width = std::max( home_width + parent->resize_delta_x, kMinSize );
        home_height = std::max( home_height + parent->resize_delta_y, kMinSize );
    }
    if ( parent == nullptr )
        setupShader();
    else
        move( parent->x + parent->cursor_x - parent->scroll_x,
              parent->y + parent->cursor_y - parent->scroll_y );
    // The parent was read before this push; from here on GetCurrent() returns this layout, also
    // for the title widgets below.
    s_layout_stack.push_back( this );

    const bool underMouse = isUnderMouse();
    if ( flags & FLAG_EDGE )
    {
        // The edge lies one pixel outside the rectangle, so it is drawn before the scissor is
        // pushed.
        gl_white_color();
        const float l = float( x - 1 ), t = float( y - 1 ), r = float( x + width + 1 ),
                    b = float( y + height + 1 );
        gl_line2d( l, t, r, t, 1.0f );
        gl_line2d( r, t, r, b, 1.0f );
        gl_line2d( r, b, l, b, 1.0f );
        gl_line2d( l, b, l, t, 1.0f );
    }
    if ( flags & FLAG_BACKGROUND )
    {
        if ( zon::GlWrap::_context != nullptr )
            zon::GlWrap::_context->color( { 0.1f, 0.1f, 0.1f, 0.6f } );
        gl_draw_solid( { x, y, x + width, y + height } );
    }
    if ( ( flags & FLAG_TITLE ) && underMouse )
    {
        gl_active_title_color();
        gl_draw_solid( { x, y, x + width, y + kTitleHeight } );
    }
    LayoutManager::s_me.notifyPaneDraw( this );
    if ( flags & FLAG_CLIP )
        LayoutManager::s_me.pushScissor( x, y, width, height );

    if ( flags & FLAG_TITLE )
    {
        if ( close_box & 0x100 )
        {
            bool open = close_box & 1;
            check_box( ID( &close_box, 0 ), scroll_x + client_width - kBarSize, scroll_y, open, "", nullptr );
            if ( !open )
            {
                close_box = 0;
                LayoutManager::s_me.removeLayout( this );
            }
        }
        if ( flags & FLAG_MINIMIZE_BOX )
            check_box( ID( &minimized, 0 ), scroll_x, scroll_y, minimized, name.c_str(), nullptr );
        else
            static_text( scroll_x, scroll_y, name );
        if ( underMouse )
            gl_active_color();
        else
            gl_white_color();
        if ( !minimized )
            gl_line2d( float( x ), float( y + kClientOffset - 1 ), float( x + width ),
                       float( y + kClientOffset - 1 ), 1.0f );
        // Must run before the rectangle is narrowed, because is_title_bar() tests against the
        // whole window.
        tick();
        width = std::max( width, 0 );
        height = std::max( height - kClientOffset, 0 );
        move( x, y + kClientOffset );
    }
    // Kept before the scroll bars take their share, since end() decides from the full client area
    // whether bars are needed.
    client_width = width;
    client_height = height;

    if ( !minimized )
    {
        if ( flags & FLAG_CLIP )
            layOutScrollBars();
        else
            scroll_x = scroll_y = 0;
    }
    // Reset only now: the scroll bars above still needed last frame's content extent.
    cursor_x = cursor_y = 0;
    content_x = content_y = 0;
}

void Layout::layOutScrollBars()
{
    if ( flags & FLAG_VSCROLL )
        width = std::max( width - kBarSize, 0 );
    if ( flags & FLAG_HSCROLL )
        height = std::max( height - kBarSize, 0 );
    const bool dragging = s_left_mouse_button_cur_down;
    // The limit does not fall below the current scroll. During a drag it can only grow: if content
    // shrinks so that 350 becomes 300, the bar being dragged keeps 350 and its scale does not
    // shift under the mouse.
    const int limitY = std::max( scroll_y, content_y - height );
    scroll_limit_y = dragging && s_active == ID( &scroll_y, 0 ) ? std::max( limitY, scroll_limit_y ) : limitY;
    const int limitX = std::max( scroll_x, content_x - width );
    scroll_limit_x = dragging && s_active == ID( &scroll_x, 0 ) ? std::max( limitX, scroll_limit_x ) : limitX;

    // These settings are shared with ordinary sliders, so they are switched off for the bars and
    // put back afterwards.
    const bool display = display_slider_value();
    const bool textEdit = ctrl_edit_slider_value();
    display_slider_value( false );
    ctrl_edit_slider_value( false );
    if ( flags & FLAG_VSCROLL )
        vslider( ID( &scroll_y, 0 ), width + scroll_x, scroll_y, scroll_y, scroll_limit_y, 0, "", height,
                 1.0f, height );
    if ( flags & FLAG_HSCROLL )
        slider( ID( &scroll_x, 0 ), scroll_x, height + scroll_y, scroll_x, 0, scroll_limit_x, "", width, 1.0f,
                width );
    display_slider_value( display );
    ctrl_edit_slider_value( textEdit );

    // Text queued so far, such as the title, must be drawn before the scissor shrinks or it would
    // be cut off. Replacing the box instead of adding one leaves a single entry for end() to pop.
    EndDefaultShader();
    font.draw_deferred_strings();
    BeginDefaultShader();
    LayoutManager::s_me.popScissor();
    LayoutManager::s_me.pushScissor( x, y, width, height );
}

void Layout::end()
{
    if ( open_count <= 0 )
        return;
    if ( --open_count != 0 )
        return;
    width = std::max( client_width, 0 );
    height = std::max( client_height, 0 );
    flags &= ~unsigned( FLAG_VSCROLL | FLAG_HSCROLL );
    if ( !minimized )
    {
        // Each bar takes 20 pixels from the other axis and can make the other bar necessary. For a
        // 200 by 100 client and 190 by 105 content, the vertical bar comes first, leaves 180
        // pixels of width and so brings in the horizontal one. A scrolled axis keeps its bar, so
        // the user can scroll back.
        bool horizontal = content_x > width || scroll_x >= 1;
        const bool vertical = content_y > ( horizontal ? height - kBarSize : height ) || scroll_y > 0;
        if ( vertical )
            horizontal = horizontal || content_x > width - kBarSize;
        if ( vertical )
            flags |= FLAG_VSCROLL;
        if ( horizontal )
            flags |= FLAG_HSCROLL;
    }
    EndDefaultShader();
    if ( zon::GlWrap::_context != nullptr )
        zon::GlWrap::_context->enable_default_texture( 1.0f );
    // Drawn before the scissor is popped, so that the text is clipped like the rest of the
    // content.
    font.draw_deferred_strings();
    if ( flags & FLAG_CLIP )
        LayoutManager::s_me.popScissor();

    // Moves and resizes made by tick() went into the home rectangle and take effect here.
    width = std::max( home_width, 0 );
    height = std::max( home_height, 0 );
    move( home_x, home_y );

    std::erase( s_layout_stack, this );
    if ( Layout* parent = GetCurrent() )
    {
        // This layout ended the shader above, and the parent still has widgets to draw.
        BeginDefaultShader();
        parent->advance( width, height );
    }
}

// A press on the title bar makes this layout the active item; later frames then add the mouse
// movement to the home rectangle, left button for moving and right for resizing. The early returns
// keep it active while the button is held, and the last lines let it go.
void Layout::tick()
{
    LayoutManager& manager = LayoutManager::s_me;
    const ID self( this, 0 );
    const bool active = s_active == self;
    resize_delta_x = resize_delta_y = 0;
    bool underMouseStep = false;
    if ( isTop() )
    {
        if ( s_left_mouse_button_cur_down && active && ( flags & FLAG_MOVE ) )
        {
            home_x += s_mouse_x - s_prev_mouse_x;
            home_y += s_mouse_y - s_prev_mouse_y;
            return;
        }
        if ( s_right_mouse_button_cur_down && active && ( flags & FLAG_RESIZE ) )
        {
            resize_delta_x = s_mouse_x - s_prev_mouse_x;
            resize_delta_y = s_mouse_y - s_prev_mouse_y;
            home_width = std::max( home_width + resize_delta_x, kMinSize );
            home_height = std::max( home_height + resize_delta_y, kMinSize );
            return;
        }
        underMouseStep = true;
    }
    else if ( isUnderMouse() && left_mouse_pressed() )
    {
        const auto entry = std::find_if( manager.layouts.begin(), manager.layouts.end(),
                                         [this]( const auto& handle ) { return handle.get() == this; } );
        // Passes its own handle instead of a reference into the list that is being reordered.
        if ( entry != manager.layouts.end() )
            manager.bringOnTop( common::StrongHandle<Layout>( *entry ) );
        // The press that raises a window can also start dragging it.
        underMouseStep = true;
    }
    if ( underMouseStep && isUnderMouse() && is_title_bar( s_mouse_x, s_mouse_y ) &&
         ( left_mouse_pressed() || right_mouse_pressed() ) && !( s_active == ID( &minimized, 0 ) ) )
    {
        s_active = self;
        return;
    }
    if ( active )
        s_active = ID();
}

} // namespace SIMGUI

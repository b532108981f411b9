#pragma once
// Developer GUI windows: a pane, the layout (a window or nested panel with edge, background,
// title bar, clipping, scroll bars and a flow cursor that places widgets) and the manager of the
// registered top-level layouts, their stacking, the modal stack, the scissor stack and the
// window under the mouse. Main thread only.

#include "core/support/StrongHandle.h"
#include "core/support/WeakHandle.h"
#include "devtools/simgui.h"
#include "devtools/simgui_draw.h"

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace SIMGUI
{

class Pane : public common::StrongHandledObject<Pane, true, false>
{
public:
    Pane() = default;
    Pane( int x_, int y_, int w, int h ) : x( x_ ), y( y_ ), width( w ), height( h ) {}
    ~Pane() override = default;

    virtual void move( int x_, int y_ )
    {
        x = x_;
        y = y_;
    }
    // Inside the pane and the manager's current scissor box.
    bool is_inside( int px, int py ) const;

    bool visible = true;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string name;
};

class Layout : public Pane
{
public:
    enum Flags : unsigned
    {
        FLAG_CLIP = 0x1,
        FLAG_TITLE = 0x2,
        FLAG_EDGE = 0x4,
        FLAG_BACKGROUND = 0x8,
        FLAG_VERTICAL = 0x10,
        FLAG_CHILD = 0x20,
        FLAG_RESIZE = 0x40,
        FLAG_MINIMIZE_BOX = 0x80,
        FLAG_MOVE = 0x100,
        FLAG_VSCROLL = 0x200,
        FLAG_HSCROLL = 0x400,
        FLAG_MINIMIZED_NOW = 0x800,
        FLAG_FOLLOW_PARENT = 0x1000,
        FLAGS_DEFAULT = 0x1DF,
    };
    static constexpr int kNoFocusItem = INT_MAX;

    struct CursorData
    {
        int x = 0;
        int y = 0;
    };

    Layout();
    Layout( int x_, int y_ );
    Layout( int x_, int y_, int w, int h );
    ~Layout() override;

    // Resets the flags, scroll, cursor, last item, minimised state, open count, requests, close
    // box, resize delta, focus items and next index to their construction values.
    void init();
    void begin();
    void end();
    virtual void draw() {}
    // Title-bar mouse handling, called by begin.
    void tick();

    // The innermost open layout; null when none is open.
    static Layout* GetCurrent();
    // Depth test off, alpha blending on, the default shader begun untextured.
    static void setupShader();

    int idFromString( const char* name );
    void setCursor( int cx, int cy );
    void advance( int w, int h );
    static void PushCursor( int cx, int cy );
    static void PushCursor();
    // Takes the saved cursor back and restores it; nothing when none was saved.
    static void PopCursor();
    void setScrollFocusHere();
    // Scrolls a pending scroll focus request to the middle of the client area and drops it.
    void applyScrollFocus();

    // Returns the item counter and counts one more item.
    int focusItemRegister();
    int focusItemGetCurrent() const { return focus_item_counter; }
    bool focusItemTestFocusRequest( int i ) const { return i == focus_item_now; }
    // -1 stands for the last item of the previous frame.
    void focusItemFocusRequest( int i );

    void enableCloseButton() { close_box = 0x101; }
    bool isTop() const;
    bool isUnderMouse() const;
    bool is_title_bar( int px, int py ) const;

    unsigned flags = FLAGS_DEFAULT;
    int home_x = 0;
    int home_y = 0;
    int home_width = 0;
    int home_height = 0;
    int client_width = 0;
    int client_height = 0;
    int cursor_x = 0;
    int cursor_y = 0;
    int last_item_x = 0;
    int last_item_y = 0;
    int last_item_width = 0;
    int last_item_height = 0;
    int content_x = 0;
    int content_y = 0;
    int scroll_x = 0;
    int scroll_y = 0;
    int scroll_limit_x = 0;
    int scroll_limit_y = 0;
    Font_Out font;
    bool minimized = false;
    int open_count = 0;
    int scroll_focus_x = -1;
    int scroll_focus_y = -1;
    int close_box = 0; // 0x100 shown, bit 0 open
    int resize_delta_x = 0;
    int resize_delta_y = 0;
    int focus_item_counter = 0;
    int focus_item_count_prev = 0;
    int focus_request = kNoFocusItem;
    int focus_item_now = kNoFocusItem;
    std::map<std::string, int> name_to_index;
    int next_index = 1;

    static std::vector<Layout*> s_layout_stack;
    static std::vector<CursorData> s_cursor_stack;

private:
    // The scroll bars of this frame, then the scissor narrowed to the area they leave.
    void layOutScrollBars();
};

class LayoutManager
{
public:
    // On top of the list; a modal layout also on top of the modal stack.
    void addLayout( const common::StrongHandle<Layout>& layout, bool modal );
    // While a modal layout is registered, only the modal top or a child is removed.
    void removeLayout( const common::StrongHandle<Layout>& layout ) { removeLayout( layout.get() ); }
    void removeLayout( const Layout* layout );
    // Nothing while a modal layout is registered.
    void bringOnTop( const common::StrongHandle<Layout>& layout );
    // Clips to the intersection of the current box and the rectangle (GUI pixels); an empty
    // overlap clips everything.
    void pushScissor( int x, int y, int w, int h );
    // Nothing on an empty stack.
    void popScissor();
    void notifyPaneDraw( Pane* pane );
    // Draws every registered layout that is visible and not a child, bottom to top.
    void draw();
    void post_draw();

    std::vector<common::StrongHandle<Layout>> layouts; // bottom to top; entries may be empty
    std::vector<common::StrongHandle<Layout>> modal_stack;
    // Weak, so that a window closed or destroyed while under the mouse is not kept alive by it.
    common::WeakHandle<Pane> under_mouse;
    common::WeakHandle<Pane> under_mouse_candidate;
    bool drawing_top = false;
    std::vector<Box> scissor_stack;
    Box current_box; // GUI pixels, origin at the viewport's top left

    static LayoutManager s_me;

private:
    // The GPU scissor of the current box, in the render target's bottom-left pixels.
    void applyScissor() const;
};

} // namespace SIMGUI

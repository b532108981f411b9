// Developer GUI windows: construction, the flow cursor, window geometry, the scroll-bar
// decision, scroll and keyboard focus, the scissor stack, the modal rules and mouse handling
// through the manager's draw.

#include "SimguiFixture.h"

#include "devtools/simgui_objects.h"

#include <cmath>

namespace
{

using SIMGUI::Layout;
using SIMGUI::LayoutManager;

// Tests of geometry open a Layout themselves with begin and end, while tests of raising, dragging
// and closing register handles with the manager and run Frame, which feeds the mouse before draw
// and post_draw. The manager and its stacks are static and are reset by the fixture's TearDown.
// The expected numbers rest on a 640 x 360 viewport, a title bar 22 pixels high and scroll bars 20
// pixels wide.
class SimguiLayoutTest : public SimguiFixture
{
protected:
    // Windows for the manager live on the heap under a StrongHandle, as it stores handles to them.
    // A test that calls begin and end itself can keep its Layout on the stack.
    static common::StrongHandle<Layout> Window( int x, int y, int w, int h )
    {
        return common::StrongHandle<Layout>( new Layout( x, y, w, h ) );
    }

    // One frame of the manager as the GUI expects it from its host.
    static void Frame( int mouseX, int mouseY, bool left, bool right = false )
    {
        Mouse( mouseX, mouseY, left, right );
        SIMGUI::draw();
        SIMGUI::post_draw();
    }

    // The scissor counts rows from the bottom and the windows count from the top, so a box with
    // its lower edge at row b is expected at 360 - b.
    static const zon::GlWrap::Scissor& GpuScissor() { return zon::GlWrap::_context->m_scissor; }
};

TEST_F( SimguiLayoutTest, NewLayoutAndNameIndices )
{
    Layout layout;
    EXPECT_EQ( layout.flags, 0x1DFu );
    // Names are numbered from 1. Index 0 is the id a window takes for itself while its title bar
    // is dragged, so a name must not receive it.
    EXPECT_EQ( layout.next_index, 1 );
    EXPECT_EQ( layout.close_box, 0 );
    EXPECT_EQ( layout.focus_request, Layout::kNoFocusItem );
    EXPECT_EQ( layout.scroll_focus_y, -1 );
    EXPECT_EQ( layout.idFromString( "a" ), 1 );
    EXPECT_EQ( layout.idFromString( "b" ), 2 );
    // A name seen before gets its old index back, which keeps an id built from it the same in
    // later frames.
    EXPECT_EQ( layout.idFromString( "a" ), 1 );
}

TEST_F( SimguiLayoutTest, AdvanceFollowsTheFlowDirection )
{
    for ( const bool vertical : { true, false } )
    {
        Layout layout;
        layout.flags = vertical ? unsigned( Layout::FLAG_VERTICAL ) : 0u;
        layout.setCursor( 10, 30 );
        layout.advance( 50, 20 );
        // A vertical flow goes back to column 0, not to the 10 the item started at, and moves down
        // by its height, 30 + 20. A horizontal flow moves right by its width, 10 + 50, and keeps
        // its row.
        EXPECT_EQ( layout.cursor_x, vertical ? 0 : 60 );
        EXPECT_EQ( layout.cursor_y, vertical ? 50 : 30 );
        EXPECT_EQ( ( std::vector<int>{ layout.last_item_x, layout.last_item_y, layout.last_item_width,
                                       layout.last_item_height } ),
                   ( std::vector<int>{ 10, 30, 50, 20 } ) );
        // The content reaches to the item's far corner, 10 + 50 and 30 + 20, whichever way the
        // flow runs.
        EXPECT_EQ( layout.content_x, 60 );
        EXPECT_EQ( layout.content_y, 50 );
    }
}

TEST_F( SimguiLayoutTest, TitleBarPutsTheClientAreaBelowItAndEndRestoresTheHomeRectangle )
{
    Layout window( 10, 40, 200, 100 );
    window.begin();
    EXPECT_EQ( Layout::GetCurrent(), &window );
    EXPECT_EQ( window.x, 10 );
    // The title bar takes 22 rows, so the client area runs from 62 to 140 and is 78 high. begin
    // changes the rectangle in place, and end has to put it back or the window would creep down by
    // 22 with each frame.
    EXPECT_EQ( window.y, 62 );
    EXPECT_EQ( window.client_width, 200 );
    EXPECT_EQ( window.client_height, 78 );
    // Clipped to the client area, in bottom-left pixels of the 640 x 360 viewport.
    EXPECT_EQ( GpuScissor().x, 10 );
    EXPECT_EQ( GpuScissor().y, 360 - 140 );
    EXPECT_EQ( GpuScissor().width, 200 );
    EXPECT_EQ( GpuScissor().height, 78 );
    window.end();
    EXPECT_EQ( Layout::GetCurrent(), nullptr );
    EXPECT_EQ( ( std::vector<int>{ window.x, window.y, window.width, window.height } ),
               ( std::vector<int>{ 10, 40, 200, 100 } ) );
    EXPECT_TRUE( LayoutManager::s_me.scissor_stack.empty() );
    // A second end, or one without a begin, changes nothing.
    window.end();
    EXPECT_EQ( window.open_count, 0 );
}

TEST_F( SimguiLayoutTest, MinimisedChildDrawsItsTitleBarButAdvancesItsParentByItsHomeSize )
{
    Layout parent( 0, 0, 400, 300 );
    // With the vertical flag alone the parent has no title bar, so the child's y is the cursor's 7
    // plus the 22 of its own bar.
    parent.flags = Layout::FLAG_VERTICAL;
    Layout child( 0, 0, 120, 90 );
    child.minimized = true;
    parent.begin();
    parent.setCursor( 5, 7 );
    // Drops what the parent drew in its begin, so that index 4 below counts from the child's first
    // draw.
    m_recorder.Take();
    child.begin();
    EXPECT_EQ( child.x, 5 );
    EXPECT_EQ( child.y, 7 + 22 );
    const std::vector<InlineDraw_s> draws = m_recorder.Take();
    ASSERT_GE( draws.size(), 5u ); // four edge lines, then the background
    EXPECT_EQ( draws[4].primitive, kel::kQuads );
    EXPECT_EQ( draws[4].at( 1, 1 ) - draws[4].at( 0, 1 ), 20.0f ); // 20 pixels of title bar
    child.end();
    // The parent moves on by the child's full 90 rows, not by its title bar, so what follows keeps
    // its place when the child is minimised.
    EXPECT_EQ( parent.cursor_y, 7 + 90 );
    EXPECT_EQ( parent.last_item_width, 120 );
    parent.end();
}

TEST_F( SimguiLayoutTest, ScrollBarsAreDecidedFromTheContentAtClose )
{
    // The client area is 200 x 78 and a bar takes 20 from the other direction. So 190 fits until
    // the vertical bar leaves 180, and 70 fits until the horizontal one leaves 58. A window that
    // is already scrolled keeps its vertical bar even when the content would fit.
    const struct
    {
        int contentW, contentH, scrollY;
        bool vertical, horizontal;
    } cases[] = {
        { 100, 300, 0, true, false },                             // too high
        { 190, 300, 0, true, true },                              // the vertical bar leaves 180 wide
        { 190, 50, 0, false, false }, { 250, 70, 0, true, true }, // the horizontal bar leaves 58 high
        { 10, 10, 5, true, false },                               // scrolled
    };
    for ( const auto& c : cases )
    {
        Layout window( 0, 0, 200, 100 );
        window.begin();
        window.scroll_y = c.scrollY;
        // From a cursor at 0, 0 a single advance makes the content exactly this large.
        window.advance( c.contentW, c.contentH );
        window.end();
        EXPECT_EQ( bool( window.flags & Layout::FLAG_VSCROLL ), c.vertical )
            << c.contentW << "x" << c.contentH;
        EXPECT_EQ( bool( window.flags & Layout::FLAG_HSCROLL ), c.horizontal )
            << c.contentW << "x" << c.contentH;
    }
}

TEST_F( SimguiLayoutTest, NextFrameNarrowsTheClipAndDrawsTheVerticalBar )
{
    Layout window( 0, 0, 200, 100 );
    window.begin();
    window.advance( 100, 300 );
    // The bar is decided here, at the close, and takes its room from the next begin on.
    window.end();
    m_recorder.Take();
    window.begin();
    EXPECT_EQ( window.width, 180 );
    // The limit is the part of the content that does not fit, 300 - 78 = 222 rows.
    EXPECT_EQ( window.scroll_limit_y, 300 - 78 );
    EXPECT_EQ( GpuScissor().width, 180 );
    // The bar's box: 20 wide at the right of the client area, 78 high.
    bool bar = false;
    // The box is looked for by its corners among the quads, so the test does not depend on how
    // many other draws come before it.
    for ( const InlineDraw_s& draw : m_recorder.Take() )
        bar = bar || ( draw.primitive == kel::kQuads && draw.at( 0, 0 ) == 180 && draw.at( 2, 0 ) == 200 &&
                       draw.at( 0, 1 ) == 22 && draw.at( 1, 1 ) == 100 );
    EXPECT_TRUE( bar );
    window.end();
}

TEST_F( SimguiLayoutTest, ExtremeRectanglesAndCursorsAreHeldWithoutOverflow )
{
    Layout outer( INT_MAX, INT_MIN, INT_MAX, INT_MAX );
    Layout inner( 0, 0, INT_MIN, INT_MAX );
    inner.flags |= Layout::FLAG_FOLLOW_PARENT;
    // The second frame starts from the content size and scroll-bar flags that the first one left
    // behind, so those are put to the test as well.
    for ( int frame = 0; frame < 2; ++frame )
    {
        outer.begin();
        outer.setCursor( INT_MAX, INT_MAX );
        SIMGUI::static_text( "x" );
        outer.advance( INT_MAX, INT_MAX );
        inner.begin();
        SIMGUI::static_text( "y" );
        inner.end();
        outer.end();
    }
    // Coordinates are held to 2^29 either way. Adding a few of them, as an origin, a cursor and a
    // size, then still fits an int: three make 1610612736.
    EXPECT_EQ( outer.x, 1 << 29 );
    EXPECT_EQ( outer.y, -( 1 << 29 ) );
    EXPECT_EQ( outer.cursor_y, 1 << 29 );
}

TEST_F( SimguiLayoutTest, ScrollFocusCentresTheRequestWithinTheScrollRange )
{
    Layout window;
    window.client_width = 200;
    window.client_height = 78;
    window.content_y = 1000;
    window.scroll_focus_x = 0;
    window.scroll_focus_y = 500;
    window.applyScrollFocus();
    // Half the client height goes above the requested row: 500 - 39 = 461. Across, 0 - 100 would
    // be negative and is held to 0.
    EXPECT_EQ( window.scroll_y, 461 );
    EXPECT_EQ( window.scroll_x, 0 );
    // The request is used up; -1 marks that none is pending.
    EXPECT_EQ( window.scroll_focus_y, -1 );
    window.scroll_focus_x = 0;
    window.scroll_focus_y = 5000;
    window.applyScrollFocus();
    // 5000 - 39 lies past the end, so the scroll stops at the last full view, 922.
    EXPECT_EQ( window.scroll_y, 1000 - 78 );
}

TEST_F( SimguiLayoutTest, FocusRequestsWrapOverThePreviousFramesItems )
{
    const struct
    {
        int request;
        int focused; // -1: none
    } cases[] = { { 5, 2 }, { -1, 2 }, { 0, 0 }, { -3, 0 }, { -4, -1 } };
    // With three items, -1 counts from the end to item 2 and -3 to item 0. -4 is still below the
    // first item after 3 is added, so nothing gets the focus.
    for ( const auto& c : cases )
    {
        Layout window;
        window.flags = Layout::FLAG_VERTICAL;
        for ( int frame = 0; frame < 2; ++frame )
        {
            window.begin();
            // Item numbers start again at 0 in each frame, so the order of the calls decides which
            // item a request means.
            for ( int item = 0; item < 3; ++item )
                EXPECT_EQ( window.focusItemRegister(), item );
            if ( frame == 0 )
                window.focus_request = c.request == -1 ? Layout::kNoFocusItem : c.request;
            window.end();
        }
        if ( c.request == -1 )
        {
            // The -1 case goes through the call instead of the field. The frame opened after it
            // registers no items and still finds item 2, since begin uses the count of the frame
            // before.
            window.focusItemFocusRequest( -1 );
            window.begin();
            window.end();
        }
        for ( int item = 0; item < 3; ++item )
            EXPECT_EQ( window.focusItemTestFocusRequest( item ), item == c.focused ) << c.request;
    }
}

TEST_F( SimguiLayoutTest, ScissorStackIntersectsRestoresAndNeverGoesNegative )
{
    LayoutManager& manager = LayoutManager::s_me;
    manager.popScissor(); // empty: nothing
    manager.pushScissor( 10, 20, 100, 50 );
    EXPECT_EQ(
        ( std::vector<int>{ GpuScissor().x, GpuScissor().y, GpuScissor().width, GpuScissor().height } ),
        ( std::vector<int>{ 10, 290, 100, 50 } ) );
    // The boxes 10..110 x 20..70 and 100..150 x 60..110 share 100..110 x 60..70, a square of 10
    // whose lower edge is row 360 - 70 = 290.
    manager.pushScissor( 100, 60, 50, 50 );
    EXPECT_EQ(
        ( std::vector<int>{ GpuScissor().x, GpuScissor().y, GpuScissor().width, GpuScissor().height } ),
        ( std::vector<int>{ 100, 290, 10, 10 } ) );
    // A box with nothing in common gives size 0 and not a negative one, which OpenGL would reject.
    manager.pushScissor( 500, 500, 10, 10 );
    EXPECT_EQ( GpuScissor().width, 0 );
    EXPECT_EQ( GpuScissor().height, 0 );
    // The right edge, INT_MAX - 5 plus INT_MAX, does not fit an int, so the sum has to be held
    // before the boxes are intersected.
    manager.pushScissor( INT_MAX - 5, INT_MIN, INT_MAX, INT_MAX );
    EXPECT_EQ( GpuScissor().width, 0 );
    EXPECT_EQ( GpuScissor().height, 0 );
    manager.popScissor();
    manager.popScissor();
    manager.popScissor();
    // Four boxes were pushed and three popped, so the first one applies again.
    EXPECT_EQ( ( std::vector<int>{ manager.current_box.x0, manager.current_box.y0, manager.current_box.x1,
                                   manager.current_box.y1 } ),
               ( std::vector<int>{ 10, 20, 110, 70 } ) );
    manager.popScissor();
    // One pop more than there were pushes: the scissor stays at the full viewport.
    manager.popScissor();
    EXPECT_EQ( GpuScissor().width, 640 );
    EXPECT_EQ( GpuScissor().height, 360 );
}

TEST_F( SimguiLayoutTest, LetterboxedViewportOffsetsTheScissorLikeTheWidgets )
{
    // The render window's 16:9 area in a 640 x 480 window: bars of 60 pixels above and below.
    zon::GlWrap::_context->viewport( 0, 60, 640, 360 );
    LayoutManager::s_me.pushScissor( 10, 20, 100, 50 );
    // Widget pixel rows 20..70 from the area's top are window rows 60 + 360 - 70 up.
    EXPECT_EQ(
        ( std::vector<int>{ GpuScissor().x, GpuScissor().y, GpuScissor().width, GpuScissor().height } ),
        ( std::vector<int>{ 10, 350, 100, 50 } ) );
    LayoutManager::s_me.popScissor();
    // With the stack empty the scissor goes back to the viewport, origin included, and not to the
    // whole window; the bars stay outside it.
    EXPECT_EQ(
        ( std::vector<int>{ GpuScissor().x, GpuScissor().y, GpuScissor().width, GpuScissor().height } ),
        ( std::vector<int>{ 0, 60, 640, 360 } ) );
}

TEST_F( SimguiLayoutTest, ModalLayoutBlocksRaisingAndRemovingOthers )
{
    LayoutManager& manager = LayoutManager::s_me;
    const auto plain = Window( 0, 0, 50, 50 );
    const auto child = Window( 0, 0, 50, 50 );
    child->flags |= Layout::FLAG_CHILD;
    const auto modal = Window( 0, 0, 50, 50 );
    manager.addLayout( plain, false );
    manager.addLayout( child, false );
    manager.addLayout( modal, true );
    manager.bringOnTop( plain );
    EXPECT_EQ( manager.layouts.back(), modal );
    manager.removeLayout( plain );
    // While the modal window is registered, raising and removing a plain one have no effect.
    // FLAG_CHILD exempts a layout from the rule on removal.
    EXPECT_EQ( manager.layouts[0], plain );
    manager.removeLayout( child );
    // Removal empties the slot and does not shift the list, so index 1 can still be read here.
    EXPECT_FALSE( manager.layouts[1] );
    manager.removeLayout( modal );
    EXPECT_TRUE( manager.modal_stack.empty() );
    // With the modal window gone, the same call that was ignored before now raises the window.
    manager.bringOnTop( plain );
    EXPECT_EQ( manager.layouts.back(), plain );
}

TEST_F( SimguiLayoutTest, ManagerDrawMovesResizesRaisesAndClosesWindows )
{
    LayoutManager& manager = LayoutManager::s_me;
    const auto back = Window( 300, 100, 100, 100 );
    const auto front = Window( 100, 100, 200, 100 );
    front->enableCloseButton();
    manager.addLayout( back, false );
    manager.addLayout( front, false );

    Frame( 150, 105, false ); // finds the window under the mouse
    EXPECT_TRUE( front->isUnderMouse() );
    Frame( 150, 105, true ); // press on the title bar
    EXPECT_EQ( SIMGUI::s_active, SIMGUI::ID( front.get(), 0 ) );
    // The mouse moves by 20 both ways since the press, and the window goes from 100, 100 to 120,
    // 120.
    Frame( 170, 125, true ); // drag
    EXPECT_EQ( front->x, 120 );
    EXPECT_EQ( front->y, 120 );
    Frame( 170, 125, false );
    EXPECT_EQ( SIMGUI::s_active, SIMGUI::ID() );

    Frame( 170, 125, false, true ); // right press, then drag far left and down
    Frame( -300, 135, false, true );
    // The mouse moved by -470, which would leave a width of -270; it is held at 20. The 10 rows
    // down make the height 110.
    EXPECT_EQ( front->width, 20 );
    EXPECT_EQ( front->height, 110 );
    Frame( -120, 135, false, true );
    // Each step is added to the held size: 20 + 180 = 200. Measured from the press, the mouse
    // would still be 290 to the left and the width would stay at 20.
    EXPECT_EQ( front->width, 200 );
    Frame( -120, 135, false, false );

    // A press on the window behind raises it.
    Frame( 350, 150, false );
    EXPECT_TRUE( back->isUnderMouse() );
    Frame( 350, 150, true );
    EXPECT_EQ( manager.layouts.back(), back );
    Frame( 350, 150, false );

    // Clicking the close box unticks it and unregisters the window; it stays drawable.
    manager.bringOnTop( front );
    // This is 120 + 200 - 10 = 310, at row 130, a point that the other window covers too (300..400
    // x 100..200). That is why front has to be raised first.
    const int closeX = front->x + front->width - 10;
    Frame( closeX, front->y + 10, false );
    Frame( closeX, front->y + 10, true );
    Frame( closeX, front->y + 10, false );
    EXPECT_EQ( front->close_box, 0 );
    // The test's own handle keeps the window alive after it has left the list.
    EXPECT_EQ( std::count( manager.layouts.begin(), manager.layouts.end(), front ), 0 );
}

} // namespace

/*
 * Keeps the developer GUI's layouts in drawing order and tracks the clip box and the pane under
 * the mouse. The last entry of layouts is the top one; a modal layout is held in modal_stack as
 * well. draw() runs the visible top-level layouts, notifyPaneDraw() notes a candidate pane, and
 * post_draw() publishes it, so post_draw() belongs after draw(). pushScissor() and popScissor()
 * must pair up, because current_box also limits Pane::is_inside().
 */
#include "devtools/simgui_layout.h"

#include "render/zon/GlWrap.h"

#include <algorithm>

namespace SIMGUI
{

LayoutManager LayoutManager::s_me;

bool Pane::is_inside( int px, int py ) const
{
    // The pane is cut to the current clip box, so a clipped part does not count as hit. Right and
    // bottom edges are exclusive, and the sums are 64-bit so that x + width cannot overflow.
    const Box& box = LayoutManager::s_me.current_box;
    const long long right = std::min<long long>( static_cast<long long>( x ) + width, box.x1 );
    const long long bottom = std::min<long long>( static_cast<long long>( y ) + height, box.y1 );
    return px >= std::max( x, box.x0 ) && px < right && py >= std::max( y, box.y0 ) && py < bottom;
}

void LayoutManager::addLayout( const common::StrongHandle<Layout>& layout, bool modal )
{
    layouts.push_back( layout );
    if ( modal )
        modal_stack.push_back( layout );
}

void LayoutManager::removeLayout( const Layout* layout )
{
    if ( layout == nullptr )
        return;
    // With a modal layout open, only the top modal one or a child layout gets past this block.
    if ( !modal_stack.empty() )
    {
        if ( modal_stack.back().get() == layout )
            modal_stack.pop_back();
        else if ( !( layout->flags & Layout::FLAG_CHILD ) )
            return;
    }
    for ( common::StrongHandle<Layout>& entry : layouts )
        if ( entry.get() == layout )
        {
            if ( s_active == ID( layout, 0 ) )
                s_active = ID();
            // The slot is emptied rather than erased; draw() drops empty slots when it next
            // rebuilds the list.
            entry = nullptr;
            return;
        }
}

void LayoutManager::bringOnTop( const common::StrongHandle<Layout>& layout )
{
    if ( !modal_stack.empty() || !layout )
        return;
    // The argument may refer to an element of layouts, which the erase would overwrite, so a copy
    // is kept first.
    const common::StrongHandle<Layout> kept = layout;
    std::erase( layouts, kept );
    layouts.push_back( kept );
}

void LayoutManager::pushScissor( int x, int y, int w, int h )
{
    if ( scissor_stack.empty() )
    {
        const zon::Viewport viewport =
            zon::GlWrap::_context != nullptr ? zon::GlWrap::_context->m_viewport : zon::Viewport();
        current_box = { 0, 0, viewport.width, viewport.height };
    }
    scissor_stack.push_back( current_box );
    // 64-bit corners: script rectangles may reach the int limits.
    const long long x1 = std::min<long long>( current_box.x1, static_cast<long long>( x ) + w );
    const long long y1 = std::min<long long>( current_box.y1, static_cast<long long>( y ) + h );
    current_box.x0 = std::max( current_box.x0, x );
    current_box.y0 = std::max( current_box.y0, y );
    // A rectangle outside the current box gives an empty box, not a negative one: x 900 in a box
    // ending at 800 gives x0 = x1 = 900.
    current_box.x1 = int( std::max<long long>( x1, current_box.x0 ) );
    current_box.y1 = int( std::max<long long>( y1, current_box.y0 ) );
    applyScissor();
}

void LayoutManager::popScissor()
{
    if ( scissor_stack.empty() )
        return;
    current_box = scissor_stack.back();
    scissor_stack.pop_back();
    applyScissor();
}

void LayoutManager::applyScissor() const
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return;
    // The box is in viewport pixels from its top left; the scissor is in render-target pixels
    // from the bottom left, so a letterboxed viewport's offset is added.
    const zon::Viewport& viewport = wrap->m_viewport;
    wrap->scissor( viewport.x + current_box.x0, viewport.y + viewport.height - current_box.y1,
                   current_box.x1 - current_box.x0, current_box.y1 - current_box.y0 );
}

void LayoutManager::notifyPaneDraw( Pane* pane )
{
    // A later pane overwrites an earlier one, so the last drawn under the mouse wins. With a modal
    // layout open, only panes of the top layout count.
    if ( pane != nullptr && pane->is_inside( s_mouse_x, s_mouse_y ) &&
         ( modal_stack.empty() || drawing_top ) )
        under_mouse_candidate = common::WeakHandle<Pane>( pane );
}

void LayoutManager::draw()
{
    // The pass walks its own list, so layouts can be added, removed or reordered while drawing,
    // and its strong handles keep each entry alive until the pass ends.
    std::vector<common::StrongHandle<Layout>> pass;
    pass.swap( layouts );
    for ( const common::StrongHandle<Layout>& entry : pass )
        if ( entry )
            layouts.push_back( entry );
    for ( const common::StrongHandle<Layout>& entry : pass )
    {
        if ( !entry || ( entry->flags & Layout::FLAG_CHILD ) || !entry->visible )
            continue;
        drawing_top = !layouts.empty() && layouts.back() == entry;
        entry->begin();
        entry->draw();
        entry->end();
    }
    drawing_top = false;
}

void LayoutManager::post_draw()
{
    under_mouse = under_mouse_candidate;
    under_mouse_candidate = common::WeakHandle<Pane>();
}

} // namespace SIMGUI

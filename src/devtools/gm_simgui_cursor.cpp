// The cursor and size functions of the table Z, on the innermost open layout.

#include "devtools/gm_simgui_internal.h"
#include "script/gmThread.h"

namespace SIMGUI::script
{

namespace
{

// Runs action on the open layout, or raises the exception when none is open.
template <class Action> int OnLayout( gmThread* thread, Action action )
{
    Layout* layout = OpenLayout( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    action( *layout );
    return GM_OK;
}

} // namespace

// Z.SIMGUISameLine(): the cursor goes after the last item, beside it in vertical flow and below
// it otherwise.
int gmfSameLine( gmThread* thread )
{
    return OnLayout( thread,
                     []( Layout& layout )
                     {
                         if ( layout.flags & Layout::FLAG_VERTICAL )
                         {
                             layout.cursor_x = layout.last_item_x + layout.last_item_width;
                             layout.cursor_y = layout.last_item_y;
                         }
                         else
                         {
                             layout.cursor_x = layout.last_item_x;
                             layout.cursor_y = layout.last_item_y + layout.last_item_height;
                         }
                     } );
}

int gmfSetCursor( gmThread* thread )
{
    return OnLayout(
        thread, [thread]( Layout& layout )
        { layout.setCursor( LooseInt( thread->Param( 0 ), 0 ), LooseInt( thread->Param( 1 ), 0 ) ); } );
}

int gmfSetCursorX( gmThread* thread )
{
    return OnLayout( thread, [thread]( Layout& layout )
                     { layout.setCursor( LooseInt( thread->Param( 0 ), 0 ), layout.cursor_y ); } );
}

int gmfSetCursorY( gmThread* thread )
{
    return OnLayout( thread, [thread]( Layout& layout )
                     { layout.setCursor( layout.cursor_x, LooseInt( thread->Param( 0 ), 0 ) ); } );
}

int gmfGetCursorX( gmThread* thread )
{
    return OnLayout( thread, [thread]( Layout& layout ) { thread->PushInt( layout.cursor_x ); } );
}

int gmfGetCursorY( gmThread* thread )
{
    return OnLayout( thread, [thread]( Layout& layout ) { thread->PushInt( layout.cursor_y ); } );
}

int gmfGetLayoutWidth( gmThread* thread )
{
    return OnLayout( thread, [thread]( Layout& layout ) { thread->PushInt( layout.width ); } );
}

int gmfGetLayoutHeight( gmThread* thread )
{
    return OnLayout( thread, [thread]( Layout& layout ) { thread->PushInt( layout.height ); } );
}

int gmfSetScrollFocusHere( gmThread* thread )
{
    return OnLayout( thread, []( Layout& layout ) { layout.setScrollFocusHere(); } );
}

} // namespace SIMGUI::script

// The script type "Layout" with Z.NewLayout, and Z.NewChildLayout, Z.SIMGUILayoutUnderMouse and
// Z.SIMGUIGetModalLayout.

#include "devtools/GM_Layout.h"
#include "devtools/gm_simgui_internal.h"
#include "script/gmThread.h"
#include "script/support/ScriptArgs.h"
#include "script/support/StrongWrapper.h"

#include <iterator>
#include <map>

using SIMGUI::GM_Layout;
using SIMGUI::Layout;
using SIMGUI::LayoutManager;

namespace
{

// Per machine, a zeroed Layout object rooted for the machine's lifetime: its destruction tells
// that the machine is being reset.
std::map<const gmMachine*, gmUserObject*>& Sentinels()
{
    // The map is allocated once and not deleted, so it can still be used by a machine that is torn
    // down during static destruction.
    static auto& sentinels = *new std::map<const gmMachine*, gmUserObject*>;
    return sentinels;
}

// Runs for layout objects and for the sentinel alike. The sentinel was allocated with a null
// pointer and holds no handle, so it must not reach the wrapper's destructor; its end is passed on
// to ScriptRoot instead. Other objects release their handle the usual way.
void DestructLayout( gmMachine* machine, gmUserObject* object )
{
    const auto sentinel = Sentinels().find( machine );
    if ( sentinel != Sentinels().end() && sentinel->second == object )
    {
        Sentinels().erase( sentinel );
        ScriptRoot::MachineGone( machine );
        return;
    }
    StrongWrapper<GM_Layout>::s_gmGCDestructStrongHandleWrapper( machine, object );
}

GM_Layout* Self( gmThread* thread )
{
    return ScriptArgs( thread ).self<GM_Layout>( "SIMGUI::GM_Layout" );
}
// Declares layout in the calling function and returns from that function on failure, so it needs a
// variable named thread in scope and has to stand as a statement of its own. The closing semicolon
// comes from the place of use.
#define LAYOUT_SELF                                                                                          \
    GM_Layout* layout = Self( thread );                                                                      \
    if ( layout == nullptr )                                                                                 \
    return GM_EXCEPTION

// A script object for a script layout; null for anything else.
gmVariable Wrap( gmMachine* machine, SIMGUI::Pane* pane )
{
    // The cast gives null for a null pane as well, so callers can pass on an empty result
    // unchecked.
    GM_Layout* scripted = dynamic_cast<GM_Layout*>( pane );
    return gmVar_strongwrapper( machine, common::StrongHandle<GM_Layout>( scripted ) );
}

// A layout from ( x, y, w, h, this, callback ) with the construction flags.
common::StrongHandle<GM_Layout> MakeLayout( gmThread* thread )
{
    using SIMGUI::script::LooseInt;
    // Position and size are read loosely: an argument that is not a usable number becomes 0 and
    // raises no error, unlike the checked arguments of Move and Resize.
    common::StrongHandle<GM_Layout> layout(
        new GM_Layout( LooseInt( thread->Param( 0 ), 0 ), LooseInt( thread->Param( 1 ), 0 ),
                       LooseInt( thread->Param( 2 ), 0 ), LooseInt( thread->Param( 3 ), 0 ) ) );
    layout->setCallback( thread->GetMachine(), thread->Param( 4 ), thread->Param( 5 ) );
    return layout;
}

// flag set or cleared by argument 0.
int SetFlag( gmThread* thread, unsigned flag )
{
    GM_Layout* layout = Self( thread );
    if ( layout == nullptr )
        return GM_EXCEPTION;
    if ( ScriptArgs( thread ).flag( 0 ) )
        layout->flags |= flag;
    else
        layout->flags &= ~flag;
    return GM_OK;
}
// Expands to a complete method, which is why the uses below take no semicolon.
#define FLAG_METHOD( function, flag )                                                                        \
    int function( gmThread* thread )                                                                         \
    {                                                                                                        \
        return SetFlag( thread, flag );                                                                      \
    }
// EnableAutoResize drives FLAG_FOLLOW_PARENT, the bit that Z.NewChildLayout sets, so a script can
// switch it off again for a child layout.
FLAG_METHOD( gmfEnableTitle, Layout::FLAG_TITLE )
FLAG_METHOD( gmfEnableClip, Layout::FLAG_CLIP )
FLAG_METHOD( gmfEnableMove, Layout::FLAG_MOVE )
FLAG_METHOD( gmfEnableResize, Layout::FLAG_RESIZE )
FLAG_METHOD( gmfEnableBackground, Layout::FLAG_BACKGROUND )
FLAG_METHOD( gmfEnableEdge, Layout::FLAG_EDGE )
FLAG_METHOD( gmfEnableMinimize, Layout::FLAG_MINIMIZE_BOX )
FLAG_METHOD( gmfEnableAutoResize, Layout::FLAG_FOLLOW_PARENT )
FLAG_METHOD( gmfSetVertical, Layout::FLAG_VERTICAL )

int gmfSetName( gmThread* thread )
{
    SCRIPT_ARGS;
    LAYOUT_SELF;
    const char* name = nullptr;
    // On failure the method leaves before the assignment, so the old name stays.
    if ( !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    layout->name = name;
    return GM_OK;
}

int gmfGetName( gmThread* thread )
{
    LAYOUT_SELF;
    thread->PushNewString( layout->name.c_str(), int( layout->name.size() ) );
    return GM_OK;
}

int gmfEnableCloseButton( gmThread* thread )
{
    LAYOUT_SELF;
    layout->enableCloseButton();
    return GM_OK;
}

int gmfSetVisible( gmThread* thread )
{
    SCRIPT_ARGS;
    LAYOUT_SELF;
    layout->visible = args.flag( 0 );
    return GM_OK;
}

// layout.Draw(): open, run the callback, close. A layout that is open already (its own callback
// drawing it again) is refused.
int gmfDraw( gmThread* thread )
{
    LAYOUT_SELF;
    if ( layout->open_count > 0 )
    {
        LogCallError( thread, "\"%s\" is open already; a callback cannot draw its own layout",
                      layout->name.c_str() );
        return GM_EXCEPTION;
    }
    const common::StrongHandle<GM_Layout> held( layout ); // the callback may drop every other handle
    layout->begin();
    layout->draw();
    // Nothing returns between begin() and end(), so the pair stays balanced. A layout left open
    // would have its next Draw refused by the test above.
    layout->end();
    return GM_OK;
}

// Only the manager's handle is given up. The script object keeps its own, so the layout stays
// alive and its methods can still be called.
int gmfRelease( gmThread* thread )
{
    LAYOUT_SELF;
    LayoutManager::s_me.removeLayout( common::StrongHandle<Layout>( layout ) );
    return GM_OK;
}

int gmfSetCallback( gmThread* thread )
{
    LAYOUT_SELF;
    // The arguments come in the same order as the last two of MakeLayout: first this, then the
    // callback.
    layout->setCallback( thread->GetMachine(), thread->Param( 0 ), thread->Param( 1 ) );
    return GM_OK;
}

int gmfSetMinimized( gmThread* thread )
{
    SCRIPT_ARGS;
    LAYOUT_SELF;
    layout->minimized = args.flag( 0 );
    return GM_OK;
}

int gmfIsMinimized( gmThread* thread )
{
    LAYOUT_SELF;
    // Script truth values are plain ints, so the flag is pushed as 1 or 0, as in the other queries
    // below.
    thread->PushInt( layout->minimized ? 1 : 0 );
    return GM_OK;
}

int gmfIsTop( gmThread* thread )
{
    LAYOUT_SELF;
    thread->PushInt( layout->isTop() ? 1 : 0 );
    return GM_OK;
}

int gmfIsClose( gmThread* thread )
{
    LAYOUT_SELF;
    thread->PushInt( layout->close_box != 0 ? 1 : 0 );
    return GM_OK;
}

int gmfMove( gmThread* thread )
{
    SCRIPT_ARGS;
    LAYOUT_SELF;
    int x = 0;
    int y = 0;
    // Both arguments are read before the layout is touched, so a bad y does not leave it half
    // moved. Evaluation stops at the first failure.
    if ( !args.integer( 0, "x", x ) || !args.integer( 1, "y", y ) )
        return GM_EXCEPTION;
    layout->move( x, y );
    return GM_OK;
}

int gmfGetX( gmThread* thread )
{
    LAYOUT_SELF;
    thread->PushInt( layout->x );
    return GM_OK;
}

int gmfGetY( gmThread* thread )
{
    LAYOUT_SELF;
    thread->PushInt( layout->y );
    return GM_OK;
}

int gmfResize( gmThread* thread )
{
    SCRIPT_ARGS;
    LAYOUT_SELF;
    int w = 0;
    int h = 0;
    if ( !args.integer( 0, "w", w ) || !args.integer( 1, "h", h ) )
        return GM_EXCEPTION;
    // Negative sizes are held to 0: Resize( -5, 40 ) gives width 0 and height 40.
    layout->width = w > 0 ? w : 0;
    layout->height = h > 0 ? h : 0;
    return GM_OK;
}

int gmfGetWidth( gmThread* thread )
{
    LAYOUT_SELF;
    thread->PushInt( layout->width );
    return GM_OK;
}

int gmfGetHeight( gmThread* thread )
{
    LAYOUT_SELF;
    thread->PushInt( layout->height );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<GM_Layout>::s_name = "Layout";
// Ties the script method names to the functions above, after the entries that the wrapper macro
// supplies. A new method needs its function and a line here.
template <>
gmFunctionEntry StrongWrapper<GM_Layout>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( GM_Layout ),
    { "SetName", gmfSetName, nullptr },
    { "GetName", gmfGetName, nullptr },
    { "EnableTitle", gmfEnableTitle, nullptr },
    { "EnableClip", gmfEnableClip, nullptr },
    { "EnableMove", gmfEnableMove, nullptr },
    { "EnableResize", gmfEnableResize, nullptr },
    { "EnableBackground", gmfEnableBackground, nullptr },
    { "EnableEdge", gmfEnableEdge, nullptr },
    { "EnableMinimize", gmfEnableMinimize, nullptr },
    { "EnableCloseButton", gmfEnableCloseButton, nullptr },
    { "EnableAutoResize", gmfEnableAutoResize, nullptr },
    { "SetVertical", gmfSetVertical, nullptr },
    { "SetVisible", gmfSetVisible, nullptr },
    { "Draw", gmfDraw, nullptr },
    { "Release", gmfRelease, nullptr },
    { "SetCallback", gmfSetCallback, nullptr },
    { "SetMinimized", gmfSetMinimized, nullptr },
    { "IsMinimized", gmfIsMinimized, nullptr },
    { "IsTop", gmfIsTop, nullptr },
    { "IsClose", gmfIsClose, nullptr },
    { "Move", gmfMove, nullptr },
    { "GetX", gmfGetX, nullptr },
    { "GetY", gmfGetY, nullptr },
    { "Resize", gmfResize, nullptr },
    { "GetWidth", gmfGetWidth, nullptr },
    { "GetHeight", gmfGetHeight, nullptr },
};
// Must follow the table's definition, since the count is taken from the array's size and so keeps
// up with added entries.
template <> int StrongWrapper<GM_Layout>::s_num_functions = int( std::size( s_type_functions ) );

// Z.NewLayout( x, y, w, h, this, callback, modal ): a layout registered with the manager, as a
// modal one when modal is an int other than 0.
template <> int StrongWrapper<GM_Layout>::gmfNew( gmThread* thread )
{
    // The manager and the script object each get a handle, so the layout lives until both have let
    // go. A modal argument of 1.0 is a float and does not make the layout modal.
    const common::StrongHandle<GM_Layout> layout = MakeLayout( thread );
    const gmVariable& modal = thread->Param( 6 );
    LayoutManager::s_me.addLayout( common::StrongHandle<Layout>( layout ),
                                   modal.IsInt() && modal.GetInt() != 0 );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), layout ) );
    return GM_OK;
}

namespace SIMGUI::script
{

void RegisterLayoutType( gmMachine& machine )
{
    // Init comes first because the type id read on the next line is needed for everything after
    // it.
    StrongWrapper<GM_Layout>::Init( &machine, gmGCTraceLayout );
    const int type = StrongWrapper<GM_Layout>::s_type_id;
    // DestructLayout has to be the type's destructor before the sentinel exists, since it is what
    // tells the sentinel from a real layout.
    machine.RegisterUserCallbacks( type, gmGCTraceLayout, DestructLayout );
    gmUserObject* sentinel = machine.AllocUserObject( nullptr, type );
    // The root keeps the collector from destroying the sentinel while the machine runs, which
    // would report the machine as gone too early.
    machine.AddCPPOwnedGMObject( sentinel );
    // One entry is kept per machine. The destructor erases it on a reset, so the type must be
    // registered again afterwards to get a new sentinel.
    Sentinels()[&machine] = sentinel;
}

// Z.NewChildLayout( x, y, w, h, this, callback ): a layout drawn inside its parent, not registered.
int gmfNewChildLayout( gmThread* thread )
{
    const common::StrongHandle<GM_Layout> layout = MakeLayout( thread );
    // Only the named bits change; other flags the constructor set are kept. The manager gets no
    // handle here, so the pushed script object is what keeps the layout alive after the return.
    layout->flags &= ~( Layout::FLAG_TITLE | Layout::FLAG_EDGE | Layout::FLAG_BACKGROUND |
                        Layout::FLAG_RESIZE | Layout::FLAG_MOVE );
    layout->flags |= Layout::FLAG_CHILD | Layout::FLAG_FOLLOW_PARENT;
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), layout ) );
    return GM_OK;
}

int gmfLayoutUnderMouse( gmThread* thread )
{
    thread->Push( Wrap( thread->GetMachine(), LayoutManager::s_me.under_mouse.get() ) );
    return GM_OK;
}

int gmfGetModalLayout( gmThread* thread )
{
    const auto& modal = LayoutManager::s_me.modal_stack;
    // The last element is the newest modal layout. The empty test must come first, because back()
    // on an empty container is undefined.
    thread->Push( Wrap( thread->GetMachine(), modal.empty() ? nullptr : modal.back().get() ) );
    return GM_OK;
}

} // namespace SIMGUI::script

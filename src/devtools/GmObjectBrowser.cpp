/*
 * Draws one inspector window in one of two views, chosen by whether the key is null: a list of
 * members as buttons, or a single member with its edit controls. The draw call first deals with
 * closing, a replaced machine and stepping back, then hands over to the view. A clicked member
 * goes through stepInto, which opens another window or replaces the view and records the old one
 * in the history that stepBack pops. Values are re-read from the owning object on each draw, so
 * the window shows live data.
 */
#include "devtools/GmObjectBrowser.h"

#include "devtools/GmBrowserWindows.h"
#include "devtools/simgui_input_text.h"
#include "devtools/simgui_objects.h"
#include "input/state/Keyboard.h"
#include "script/gmMachine.h"
#include "script/gmNestedRun.h"
#include "script/gmThread.h"
#include "script/support/ScriptHost.h"

#include <algorithm>

namespace gm_debug
{

namespace
{
constexpr int kLeftShift = 0xA0;
constexpr int kLeftControl = 0xA2;
constexpr gmuint8 kRunPriority = 128;
constexpr unsigned kChildPaneFlags = SIMGUI::Layout::FLAG_CLIP | SIMGUI::Layout::FLAG_VERTICAL |
                                     SIMGUI::Layout::FLAG_MINIMIZE_BOX | SIMGUI::Layout::FLAG_CHILD |
                                     SIMGUI::Layout::FLAG_FOLLOW_PARENT;

// Widget indices within a window; member buttons follow from kFirstMember on.
enum WidgetIndex
{
    // Indices must stay distinct within a window because they form the widget IDs. kFirstMember
    // works out as 6, so the member in slot 3 gets index 9. A new fixed widget belongs before
    // kFirstMember.
    kShowValuesBox = 1,
    kShowFunctionsBox,
    kTextField,
    kApplyButton,
    kFirstMember,
};

const framework::Keyboard::Key_s& Key( int code )
{
    return framework::Keyboard::_single_keyboard.key( code );
}

// The cursor goes to the right of the last item, on its row.
void BesideLastItem( SIMGUI::Layout& layout )
{
    layout.setCursor( layout.last_item_x + layout.last_item_width, layout.last_item_y );
}
} // namespace

GmInspectorObject::GmInspectorObject( gmMachine* machine, const gmVariable& object, const std::string& name,
                                      const gmVariable& key )
    : Layout( 120, 120, 400, 500 ), m_machine( machine ), m_name( name ),
      m_child_pane( new SIMGUI::Layout( 100, 100, 380, 450 ) )
{
    m_object.set( machine, object );
    m_key.set( machine, key );
    SIMGUI::LayoutManager::s_me.addLayout( common::StrongHandle<SIMGUI::Layout>( this ), false );
    enableCloseButton();
    this->name = name;
    m_child_pane->flags = kChildPaneFlags;
    m_colour_set.normal = m_colour_set.active = m_colour_set.passive = { 0.0f, 0.0f, 0.0f, 1.0f };
    // Only the value view starts with text in its field; in list view the same buffer is the
    // filter and starts empty.
    if ( !key.IsNull() )
        setupDefaultText( getDisplayValue( object, key ), text, kTextSize );
}

void GmInspectorObject::draw()
{
    if ( close_box == 0 )
    {
        // This handle keeps the window alive through the erase below, which drops the list's own
        // handle while draw is still running on the object.
        const common::StrongHandle<GmInspectorObject> self( this );
        const auto found = std::find( s_windows.begin(), s_windows.end(), self );
        if ( found != s_windows.end() )
            s_windows.erase( found );
        return;
    }
    // After a machine reset the stored pointer is stale, so it is only compared here and not
    // followed. The roots are already null by then.
    if ( m_machine == nullptr || m_machine != tarvo::g_Pgm )
        return;
    // A successful step back ends this pass, so the restored view is first drawn on the next call.
    if ( !SIMGUI::is_keyboard_read_locked() && Key( kLeftControl ).pressed && stepBack() )
        return;
    if ( key().IsNull() )
        drawListObj();
    else
        drawVariable();
}

void GmInspectorObject::drawListObj()
{
    SIMGUI::Layout* layout = SIMGUI::Layout::GetCurrent();
    if ( layout == nullptr )
        return;
    SIMGUI::check_box( SIMGUI::ID( this, kShowValuesBox ), show_values, "", nullptr );
    BesideLastItem( *layout );
    SIMGUI::check_box( SIMGUI::ID( this, kShowFunctionsBox ), show_functions, "", nullptr );
    BesideLastItem( *layout );
    SIMGUI::input_text( SIMGUI::ID( this, kTextField ), text, kTextSize, "", true, SIMGUI::INPUT_TEXT_ANY, 200, false,
                        false );
    // A table's members go into the child pane, while other containers list theirs directly in
    // this window. Anything else has no members and shows just its value line.
    if ( object().m_type == GM_TABLE )
    {
        m_child_pane->begin();
        drawMembers();
        m_child_pane->end();
    }
    else if ( isContainer( object() ) )
        drawMembers();
    else
        drawDefault();
}

void GmInspectorObject::drawMembers()
{
    SIMGUI::PushColorSet( m_colour_set );
    // The list is built once, before the first button. A step in place changes the inspected
    // object in the middle of the loop, yet the remaining buttons still belong to the old view.
    for ( const ListedMember& member : listMembers( m_machine, object(), text, show_values, show_functions ) )
        if ( SIMGUI::button( SIMGUI::ID( this, kFirstMember + member.slot ), member.label.c_str(), nullptr ) )
            stepInto( member );
    SIMGUI::PopColorSet();
}

void GmInspectorObject::stepInto( const ListedMember& member )
{
    // The title grows into a path: stepping from "global" into "player" gives "global->player".
    const std::string memberName = m_name + "->" + member.keyText;
    const bool container = isContainer( member.value );
    if ( SIMGUI::is_keyboard_read_locked() || !Key( kLeftShift ).down )
    {
        // A container is inspected by its own value with a null key. A plain value is inspected
        // through its owner and key instead, so that apply can write the new value back into the
        // owner.
        PushGmInspector( common::StrongHandle<GmInspectorObject>(
            container ? new GmInspectorObject( m_machine, member.value, memberName, gmVariable() )
                      : new GmInspectorObject( m_machine, object(), memberName, member.key ) ) );
        return;
    }
    // The current view is rooted in the history before m_object moves on. Otherwise the old object
    // could lose its root while stepBack still needs it.
    HistoryObj& entry = m_history.emplace_back();
    entry.object.set( m_machine, object() );
    entry.key.set( m_machine, key() );
    entry.name = m_name;
    // Stepping starts from a list view, whose key is null. A container therefore replaces only the
    // object and leaves another list view, while a plain value sets only the key and so switches
    // to the value view.
    if ( container )
        m_object.set( m_machine, member.value );
    else
        m_key.set( m_machine, member.key );
    text[0] = '\0';
    setName( memberName );
}

bool GmInspectorObject::stepBack()
{
    if ( m_history.empty() )
        return false;
    // The entry is a reference into the history, so it is popped last, after its values are rooted
    // again in this window and its name is copied.
    const HistoryObj& entry = m_history.back();
    m_object.set( m_machine, entry.object.value() );
    m_key.set( m_machine, entry.key.value() );
    setName( entry.name );
    m_history.pop_back();
    return true;
}

void GmInspectorObject::drawVariable()
{
    // The type is checked on each draw, so the controls follow the member when a script changes
    // it. Functions get only the button, editable values also a text field, and the rest just the
    // value line.
    const gmVariable value = getDisplayValue( object(), key() );
    if ( value.m_type == GM_FUNCTION )
    {
        drawDefault();
        if ( SIMGUI::button( SIMGUI::ID( this, kApplyButton ), "apply", nullptr ) )
            apply();
    }
    else if ( isEditable( value ) )
    {
        SIMGUI::input_text( SIMGUI::ID( this, kTextField ), text, kTextSize, "", true, SIMGUI::INPUT_TEXT_ANY, 200,
                            false, false );
        drawDefault();
        if ( SIMGUI::button( SIMGUI::ID( this, kApplyButton ), "apply", nullptr ) )
            apply();
    }
    else
        drawDefault();
}

void GmInspectorObject::drawDefault()
{
    if ( !key().IsNull() )
    {
        SIMGUI::static_text( getDisplayValue( object(), key() ).GetDebugString( m_machine ) );
        return;
    }
    char buffer[256];
    SIMGUI::static_text( object().AsString( m_machine, buffer, int( sizeof( buffer ) ) ) );
}

void GmInspectorObject::apply()
{
    const gmVariable value = getDisplayValue( object(), key() );
    if ( value.m_type == GM_FUNCTION )
    {
        runFunction( value );
        return;
    }
    // The current value is passed along with the text to be parsed. When parsing fails, nothing is
    // stored and the member keeps its value.
    gmVariable parsed;
    if ( parseEditText( m_machine, value, text, parsed ) )
        setScopedValue( m_machine, object(), key(), parsed );
}

void GmInspectorObject::runFunction( const gmVariable& function )
{
    // Without an executing thread there is nothing to nest in, so permission is asked only when a
    // caller exists.
    gmThread* caller = m_machine->GetCurrentThread();
    if ( caller != nullptr && !gmNestedRun::Allowed( caller, "inspector apply" ) )
        return;
    int id = 0;
    gmThread* created = m_machine->CreateThread( &id, kRunPriority );
    // Room is needed for the two pushes below. If the stack can't grow, the new thread is killed
    // so that it doesn't linger in the machine.
    if ( !created->Touch( 2 ) )
    {
        m_machine->Sys_SwitchState( created, gmThread::KILLED );
        return;
    }
    // The call layout is fixed: first the "this" value, here null, then the function, then the
    // parameters, of which there are none.
    created->PushNull();
    created->Push( function );
    const gmNestedRun nested( caller );
    // RUNNING means a script function whose frame is set up but not yet executed. With other
    // states there is nothing left to execute, and a thread that is still alive is killed.
    const int state = created->PushStackFrame( 0 );
    if ( state == gmThread::RUNNING )
        created->Sys_Execute();
    else if ( m_machine->GetThread( id ) == created && created->GetState() != gmThread::KILLED )
        m_machine->Sys_SwitchState( created, gmThread::KILLED );
}

void GmInspectorObject::setName( const std::string& name )
{
    // The path in m_name and the layout's own title are separate strings and must change together.
    m_name = name;
    this->name = name;
}

} // namespace gm_debug

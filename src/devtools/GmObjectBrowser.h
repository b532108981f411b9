#pragma once
// The script inspector: a developer window that lists the members of a script table or array
// (list view) or edits one member (value view), stepping into members in a new window or in
// place with a back history. The inspected values and the history are collector roots while the
// window keeps them. Main thread only.

#include "core/support/StrongHandle.h"
#include "devtools/GmBrowserValues.h"
#include "devtools/ScriptRoot.h"
#include "devtools/simgui_layout.h"

#include <deque>
#include <string>

namespace gm_debug
{

class GmInspectorObject : public SIMGUI::Layout
{
public:
    // An earlier view.
    struct HistoryObj
    {
        ScriptRoot object;
        ScriptRoot key;
        std::string name;
    };

    static constexpr int kTextSize = 512;

    // A window at (120, 120), 400 x 500, titled name and registered with the layout manager. A
    // null key inspects object in list view; any other key the member of object under key, its
    // edit text filled in. The values belong to machine.
    GmInspectorObject( gmMachine* machine, const gmVariable& object, const std::string& name, const gmVariable& key );

    // Between begin and end. A closed window leaves s_windows. Nothing while machine is not the
    // application's script machine (it was reset).
    void draw() override;

    // Steps into a listed member of the list view: a new window, or in place with the current
    // view pushed on the history while left Shift is held and the keyboard is not read-locked.
    void stepInto( const ListedMember& member );
    // Back to the newest view of the history; false when the history is empty.
    bool stepBack();
    // The value view's "apply": stores the value parsed from the text, or runs a function.
    void apply();

    const gmVariable& object() const { return m_object.value(); }
    const gmVariable& key() const { return m_key.value(); }
    const std::string& inspectedName() const { return m_name; }
    const std::deque<HistoryObj>& history() const { return m_history; }

    char text[kTextSize] = {}; // the filter in list view, the edit text in value view
    bool show_values = true;
    bool show_functions = false;

private:
    void drawListObj();
    // The listed members as buttons; the colour set is pushed around them.
    void drawMembers();
    void drawVariable();
    // The current value line.
    void drawDefault();
    void runFunction( const gmVariable& function );
    void setName( const std::string& name );

    gmMachine* m_machine;
    ScriptRoot m_object;
    ScriptRoot m_key;
    std::string m_name;
    common::StrongHandle<SIMGUI::Layout> m_child_pane;
    SIMGUI::ColorSet m_colour_set;
    std::deque<HistoryObj> m_history; // newest at the back
};

} // namespace gm_debug

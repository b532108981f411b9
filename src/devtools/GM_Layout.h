#pragma once
// A script window: a layout that keeps a script callback and the value passed to it as `this`,
// both held as collector roots for as long as the layout keeps them. Drawing the layout runs the
// callback at once on a new thread of SIMGUI::g_PMachine, inside the open layout. Main thread only.

#include "devtools/ScriptRoot.h"
#include "devtools/simgui_layout.h"

class gmGarbageCollector;
class gmUserObject;

namespace SIMGUI
{

class GM_Layout : public Layout
{
public:
    GM_Layout( int x_, int y_, int w, int h ) : Layout( x_, y_, w, h ) {}

    // Replaces the callback and the this value; any values are kept, only functions are run.
    void setCallback( gmMachine* machine, const gmVariable& self, const gmVariable& callback );
    const gmVariable& callback() const { return m_callback.value(); }
    const gmVariable& self() const { return m_this.value(); }

    // Unless minimised, runs a function callback with no arguments until it returns, then reports
    // the machine's pending errors, stopping the program when there are any. A callback that
    // yields, sleeps or blocks is killed with an error.
    void draw() override;
    // Greys the callback and the this value when they are objects.
    void trace( gmGarbageCollector* collector ) const;

private:
    ScriptRoot m_callback;
    ScriptRoot m_this;
};

// Trace callback of the script type "Layout".
bool gmGCTraceLayout( gmMachine* machine, gmUserObject* object, gmGarbageCollector* collector, int workLeft,
                      int& workDone );

} // namespace SIMGUI

#pragma once
// A script value kept by a native object. While it is held, an object value is a root of its
// machine's collector, however long the native holder lives; several holders may keep the same
// object. Values of other types are stored as they are. When a machine is reset, MachineGone
// drops every hold on it without touching the machine, leaving those holders null.
// Main thread only.

#include "script/gmVariable.h"

class gmMachine;

class ScriptRoot
{
public:
    ScriptRoot() = default;
    ScriptRoot( const ScriptRoot& ) = delete;
    ScriptRoot& operator=( const ScriptRoot& ) = delete;
    ~ScriptRoot() { reset(); }

    // Holds value, letting go of the previous one.
    void set( gmMachine* machine, const gmVariable& value );
    // Lets go of the value; it becomes null.
    void reset();
    const gmVariable& value() const { return m_value; }

    // The machine is being reset: its objects are gone.
    static void MachineGone( const gmMachine* machine );

private:
    gmMachine* m_machine = nullptr; // set while an object is rooted
    gmVariable m_value;
};

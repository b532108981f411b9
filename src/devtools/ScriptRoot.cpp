/*
 * Roots script objects for native holders by counting, per machine and object, how many holders
 * share each one. The first holder adds the object to the machine's root set and the last one
 * removes it. A separate set of the active holders lets a machine reset find and clear them, so
 * that their later reset or destruction doesn't reach into that machine.
 */
#include "devtools/ScriptRoot.h"

#include "script/gmMachine.h"

#include <map>
#include <set>
#include <utility>

namespace
{
// Holders per rooted object: the machine's own root set counts each object once. Both outlive
// every static holder.
std::map<std::pair<const gmMachine*, gmObject*>, int>& Holds()
{
    static auto& holds = *new std::map<std::pair<const gmMachine*, gmObject*>, int>;
    return holds;
}
std::set<ScriptRoot*>& Rooting()
{
    static auto& rooting = *new std::set<ScriptRoot*>;
    return rooting;
}
} // namespace

void ScriptRoot::set( gmMachine* machine, const gmVariable& value )
{
    reset();
    m_value = value;
    if ( machine == nullptr || !value.IsReference() )
        return;
    gmObject* object = value.GetReference();
    // With two holders of one object the count goes 1, 2 and the object is added once; their
    // resets give 1, then 0, and only the second removes it.
    if ( ++Holds()[{ machine, object }] == 1 )
        machine->AddCPPOwnedGMObject( object );
    machine->GetGC()->WriteBarrier( object ); // rooted while a cycle runs: keep it from this sweep
    m_machine = machine;
    Rooting().insert( this );
}

void ScriptRoot::reset()
{
    if ( m_machine != nullptr )
    {
        // A set m_machine implies that m_value is a reference, so no type check is needed.
        gmObject* object = m_value.GetReference();
        const auto hold = Holds().find( { m_machine, object } );
        if ( hold != Holds().end() && --hold->second == 0 )
        {
            Holds().erase( hold );
            m_machine->RemoveCPPOwnedGMObject( object );
        }
        Rooting().erase( this );
        m_machine = nullptr;
    }
    m_value.Nullify();
}

void ScriptRoot::MachineGone( const gmMachine* machine )
{
    std::set<ScriptRoot*>& rooting = Rooting();
    for ( auto holder = rooting.begin(); holder != rooting.end(); )
    {
        if ( ( *holder )->m_machine == machine )
        {
            ( *holder )->m_machine = nullptr;
            ( *holder )->m_value.Nullify();
            holder = rooting.erase( holder );
        }
        else
            ++holder;
    }
    std::map<std::pair<const gmMachine*, gmObject*>, int>& holds = Holds();
    for ( auto hold = holds.begin(); hold != holds.end(); )
        hold = hold->first.first == machine ? holds.erase( hold ) : std::next( hold );
}

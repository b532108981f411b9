#pragma once
// Bound script functions of services this platform lacks: each ignores its arguments and
// answers one fixed value, or no value (the script sees null).

#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"

#include <initializer_list>
#include <utility>

// Returns without a result.
inline int gmfAnswerNothing( gmThread* )
{
    return GM_OK;
}

// Answers the int Value.
template <int Value> int gmfAnswerInt( gmThread* thread )
{
    thread->PushInt( Value );
    return GM_OK;
}

// Pushes a new table of the int pairs, set in their order.
inline void PushIntTable( gmThread* thread, std::initializer_list<std::pair<const char*, int>> pairs )
{
    gmMachine* machine = thread->GetMachine();
    gmTableObject* table = machine->AllocTableObject();
    for ( const auto& [key, value] : pairs )
        table->Set( machine, key, gmVariable( value ) );
    thread->PushTable( table );
}

/*
 * Caches script strings in static keys joined in a doubly linked list. Constructors append at the
 * tail, destructors unlink, and Clear walks from the head emptying each cache.
 */
#include "script/support/CachedGlobalGmKeys.h"

#include "script/gmMachine.h"

namespace cached_global_gm_keys
{

namespace
{
constinit KeyList g_keys = { nullptr, nullptr };
}

KeyList& GetList()
{
    return g_keys;
}

Key::Key( const char* name ) : m_name( name )
{
    KeyList& keys = GetList();
    m_previous = keys.last;
    if ( keys.last != nullptr )
        keys.last->m_next = this;
    else
        keys.first = this;
    keys.last = this;
}

Key::~Key()
{
    KeyList& keys = GetList();
    ( m_previous != nullptr ? m_previous->m_next : keys.first ) = m_next;
    ( m_next != nullptr ? m_next->m_previous : keys.last ) = m_previous;
}

const gmVariable& Key::getVariable( gmMachine* machine )
{
    // A cached value is returned whichever machine is passed, so Clear must run before another
    // machine uses the keys.
    if ( !m_variable )
        m_variable.emplace( machine->AllocPermanantStringObject( m_name, -1 ) );
    return *m_variable;
}

void Key::clearVariable()
{
    m_variable.reset();
}

void Clear()
{
    for ( Key* key = GetList().first; key != nullptr; key = key->m_next )
        key->clearVariable();
}

} // namespace cached_global_gm_keys

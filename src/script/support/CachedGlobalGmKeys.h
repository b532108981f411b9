#pragma once
// Named script keys for reading fields of script tables from native code: each Key turns its
// name into a permanent script string on first use and hands out that same value until it is
// cleared. Keys are statics that link themselves into one global list; Clear must run before
// the machine whose strings they hold is destroyed. Main thread only.

#include "script/gmVariable.h"

#include <optional>

class gmMachine;

namespace cached_global_gm_keys
{

class Key;

// The global list of keys, in order of construction. It needs no construction or destruction,
// so it is valid for every static key.
struct KeyList
{
    Key* first; // null when empty
    Key* last;
};

KeyList& GetList();

class Key
{
public:
    explicit Key( const char* name );
    ~Key();
    Key( const Key& ) = delete;
    Key& operator=( const Key& ) = delete;

    // The name as a permanent string of machine, made on the first call after construction or
    // clearVariable.
    const gmVariable& getVariable( gmMachine* machine );
    void clearVariable();
    const char* name() const { return m_name; }
    // The key constructed after this one, or null.
    Key* next() const { return m_next; }

private:
    friend void Clear();

    Key* m_previous = nullptr; // links in the global list
    Key* m_next = nullptr;
    const char* m_name;                   // static text
    std::optional<gmVariable> m_variable; // the string value once made
};

// Forgets every key's value (the strings themselves belong to the machine).
void Clear();

} // namespace cached_global_gm_keys

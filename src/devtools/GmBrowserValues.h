#pragma once
// What the script inspector reads and writes at one place of a script container (a table's
// member or an array's element), the text it edits such a value through, and the members it
// lists. Main thread only.

#include "script/gmVariable.h"

#include <string>
#include <vector>

class gmMachine;

namespace gm_debug
{

// The element index a key names in an array of count elements: an int as it is, a float or a
// vector3 by its first float truncated toward zero, any other key 0; -1 when outside the array.
int arrayIndex( const gmVariable& key, int count );
// A table's value under key (null when absent); an array's element at arrayIndex( key ) (null
// outside the array); the int 0 for any other object.
gmVariable getDisplayValue( const gmVariable& object, const gmVariable& key );
// Stores value where getDisplayValue reads; nothing for an index outside an array or for an
// object that is neither a table nor an array.
void setScopedValue( gmMachine* machine, const gmVariable& object, const gmVariable& key, const gmVariable& value );

// The edit text of an int, float, vector3, string or vector4 value into text (size bytes, cut to
// fit). Text of any other value is left unchanged.
void setupDefaultText( const gmVariable& value, char* text, int size );
// An int, float, vector3, string or vector4: edited through text.
bool isEditable( const gmVariable& value );
// The value "apply" stores when editing a value of current's type with text: an int, float,
// vector3 or vector4 with parts that do not parse as 0, or a string. False for other types.
bool parseEditText( gmMachine* machine, const gmVariable& current, const char* text, gmVariable& parsed );

// One member a list view shows.
struct ListedMember
{
    gmVariable key;      // the table key, or the int index into an array
    gmVariable value;
    std::string keyText; // at most 1023 characters
    std::string label;
    int slot = 0; // table slot or array index: tells the member's button apart
};

// The members of a table or an array, in iteration order, whose key text contains filter (every
// member for an empty filter) and whose value is a function when showFunctions is set, or
// anything else when showValues is set. Nothing for other objects.
std::vector<ListedMember> listMembers( gmMachine* machine, const gmVariable& object, const char* filter,
                                       bool showValues, bool showFunctions );

// A table or an array: stepping into it lists its members.
bool isContainer( const gmVariable& value );

} // namespace gm_debug

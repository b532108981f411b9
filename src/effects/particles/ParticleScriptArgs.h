#pragma once
// Argument checks shared by the particle script types. A check that fails logs its message
// ("expecting param N (name) as ...") after the name of the method called (LogCallError) and
// returns false, so the method answers GM_EXCEPTION with nothing changed. Integer arguments may
// also be given as floats, truncated toward zero.

#include "core/maths/Vector.h"
#include "script/support/ScriptArgs.h"

class gmTableObject;

namespace windmere::particles::script_args
{

// Argument index as an int from low to high; "expecting param %d (%s) as int from %d to %d"
// otherwise.
bool Ranged( gmThread* thread, int index, const char* name, int low, int high, int& value );

// Argument index as an int, or a float truncated and kept within the int range; "expecting
// param %d (%s) as int" otherwise.
bool Integer( gmThread* thread, int index, const char* name, int& value );

// An optional number: an int or a float; fallback when absent, null or of another type.
float OptNumber( gmThread* thread, int index, float fallback );

// Keyed values of a table argument. Each reader leaves value as it is when the key is missing
// or null, sets it from a value of the right type, and otherwise logs
// "expecting param <index> (<key>) as ..." and returns false.
class TableArgs
{
public:
    TableArgs( gmThread* thread, const gmTableObject& table, int index )
        : m_thread( thread ), m_table( table ), m_index( index )
    {
    }

    bool has( const char* key ) const;
    bool number( const char* key, float& value ) const;
    bool integer( const char* key, int low, int high, int& value ) const;
    // Non-zero is true; any value but null, 0 and 0.0.
    bool flag( const char* key, bool& value ) const;
    bool vector4( const char* key, math::v4& value ) const;
    // x and y of a vector3 or a vector4.
    bool point( const char* key, math::v2& value ) const;

private:
    gmVariable get( const char* key ) const;
    bool fail( const char* what, const char* key ) const;

    gmThread* m_thread;
    const gmTableObject& m_table;
    int m_index; // of the table among the arguments, for the messages
};

} // namespace windmere::particles::script_args

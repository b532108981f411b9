#pragma once
// Argument checks of bound script functions. Each check that fails logs its message after the
// name of the function called (LogCallError) and returns false (or null), so the function answers
// GM_EXCEPTION; no value is ever read as a type it is not. The vector4 library must be bound on
// the machine.

#include "core/maths/Vector.h"
#include "script/support/StrongWrapper.h"

#include <string>

class ScriptArgs
{
public:
    explicit ScriptArgs( gmThread* thread ) : m_thread( thread ) {}

    // `this` as an object of the wrapped type; the wrapper's message naming className and the
    // label ("pointer" or "ptr") otherwise.
    template <class T> T* self( const char* className, const char* label = "pointer" ) const
    {
        return StrongWrapper<T>::GetThis( m_thread, className, label );
    }
    // Argument index as an object of the wrapped type; the wrapper's message otherwise.
    template <class T> T* object( int index, const char* name, const char* className ) const
    {
        return StrongWrapper<T>::GetParam( m_thread, index, name, className );
    }

    // "expecting param %d (%s) as int".
    bool integer( int index, const char* name, int& value ) const;
    // An int from low to high; "expecting param %d (%s) as int from %d to %d" otherwise.
    bool range( int index, const char* name, int low, int high, int& value ) const;
    // An int from 0 to count - 1; badIndex's message otherwise.
    bool index( int index, const char* name, int count, int& value ) const;
    // Logs that argument index is not from 0 to count - 1: "expecting param %d (%s) as int from 0
    // to %d", or "param %d (%s): nothing to index, the container is empty" when count is 0; false.
    bool badIndex( int index, const char* name, int count ) const;
    // A float, or an int converted; "expecting param %d (%s) as float or int".
    bool number( int index, const char* name, float& value ) const;
    // "expecting param %d (%s) as string".
    bool string( int index, const char* name, const char*& value ) const;
    // "expecting param %d (%s) as vector3".
    bool vector3( int index, const char* name, math::v3& value ) const;
    // A vector4 object; "expecting param %d (%s) as vector4".
    bool vector4( int index, const char* name, math::v4& value ) const;
    // "expecting param %d (%s) as table".
    bool table( int index, const char* name, gmTableObject*& value ) const;
    // A vector3 (w 0) or a vector4; "expecting param %d (%s) as vector3 or vector4".
    bool vector( int index, const char* name, math::v4& value ) const;
    // The x and y of a vector3 or vector4; the vector message otherwise.
    bool point( int index, const char* name, math::v2& value ) const;
    // A colour: a vector3 (opaque, alpha 1) or a vector4; the vector message otherwise.
    bool colour( int index, const char* name, math::v4& value ) const;
    // Text: a WString, or a narrow string widened; "Expecting param %d (%s) as GM_WString" otherwise.
    bool text( int index, const char* name, std::wstring& value ) const;

    // Optional arguments: argument index when the call passes it with the named type, else
    // fallback; a value of another type counts as absent (a float for an int, an int for a float).
    int optInteger( int index, int fallback ) const;
    float optFloat( int index, float fallback ) const;

    // True when argument index is given and its value is not 0 (null, 0 and 0.0 are false).
    bool flag( int index ) const;
    bool given( int index ) const { return index < m_thread->GetNumParams(); }

private:
    bool fail( const char* format, int index, const char* name ) const;

    gmThread* m_thread;
};

#define SCRIPT_ARGS const ScriptArgs args( thread )

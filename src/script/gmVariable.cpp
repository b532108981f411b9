/*
 * Prints script values as text and holds the gmVariable members that need the machine or the
 * complete object types. AsStringWithType writes the type name and lets AsString fill the rest of
 * the same buffer, and GetDebugString runs that pair on a static buffer. The setters that take a
 * machine allocate an object first and then store a reference to it.
 */
#include "script/gmVariable.h"

#include <cstdio>
#include <cstring>

#include "script/gmMachine.h"

const gmVariable gmVariable::s_null;

void gmVariable::SetString( gmMachine* machine, const char* text ) { SetString( machine->AllocStringObject( text ) ); }

void gmVariable::SetUser( gmUserObject* object ) { SetReference( object->GetType(), object ); }

void gmVariable::SetUser( gmMachine* machine, void* user, int type ) { SetUser( machine->AllocUserObject( user, type ) ); }

// The value must already be a string, as the payload is read as a string object whatever the type
// id says.
const char* gmVariable::GetCString() const
{
    return reinterpret_cast<const gmStringObject*>( GetReference() )->GetString();
}

const char* gmVariable::GetCStringSafe() const { return m_type == GM_STRING ? GetCString() : ""; }

void* gmVariable::GetUser() const { return reinterpret_cast<const gmUserObject*>( GetReference() )->m_user; }

void* gmVariable::GetUserSafe( int type ) const
{
    // The GM_USER bound matters because only user objects have m_user: asking for GM_STRING gives
    // null even when the value is a string.
    return m_type == type && type >= GM_USER ? GetUser() : nullptr;
}

const char* gmVariable::AsString( gmMachine* machine, char* buffer, int size ) const
{
    if ( size <= 0 )
    {
        return buffer;
    }
    switch ( m_type )
    {
    case GM_NULL:
        std::snprintf( buffer, size_t( size ), "null" );
        break;
    case GM_INT:
        std::snprintf( buffer, size_t( size ), "%d", m_value.m_int );
        break;
    case GM_FLOAT:
        std::snprintf( buffer, size_t( size ), "%g", double( m_value.m_float ) );
        break;
    case GM_VEC3:
        std::snprintf( buffer, size_t( size ), "<%g,%g,%g>", double( m_value.m_vec3[0] ), double( m_value.m_vec3[1] ),
                       double( m_value.m_vec3[2] ) );
        break;
    case GM_STRING:
        std::snprintf( buffer, size_t( size ), "%s", GetCString() );
        break;
    case GM_FUNCTION:
    {
        const char* name = reinterpret_cast<const gmFunctionObject*>( GetReference() )->GetDebugName();
        std::snprintf( buffer, size_t( size ), "%s()", name != nullptr ? name : "__unknown" );
        break;
    }
    default:
    {
        gmAsStringCallback asString =
            machine->IsValidType( m_type ) ? machine->GetType( m_type ).m_asString : nullptr;
        // Only user types print through their callback; tables, and user types without one, fall
        // through to the name and address form.
        if ( asString != nullptr && m_type >= GM_USER )
        {
            // Clearing the buffer first gives an empty text if the callback writes nothing, and
            // the last byte is set afterwards in case it filled the buffer without a terminator.
            buffer[0] = '\0';
            asString( machine, reinterpret_cast<gmUserObject*>( GetReference() ), buffer, size );
            buffer[size - 1] = '\0';
            break;
        }
        // The second number is a user object's user pointer (0 for other objects).
        const void* second = m_type >= GM_USER ? GetUser() : nullptr;
        std::snprintf( buffer, size_t( size ), "%s:0x%llx (0x%llx)", machine->GetTypeName( m_type ),
                       static_cast<unsigned long long>( GetIdentity() ),
                       static_cast<unsigned long long>( reinterpret_cast<gmuptr>( second ) ) );
        break;
    }
    }
    return buffer;
}

const char* gmVariable::AsStringWithType( gmMachine* machine, char* buffer, int size ) const
{
    if ( size <= 0 )
    {
        return buffer;
    }
    int written = std::snprintf( buffer, size_t( size ), "%s: ", machine->GetTypeName( m_type ) );
    // The value is added only if at least one character fits besides the terminator. A 7-character
    // prefix in an 8-byte buffer fails the test (7 < 7) and stands alone.
    if ( written >= 0 && written < size - 1 )
    {
        AsString( machine, buffer + written, size - written );
    }
    return buffer;
}

const char* gmVariable::GetDebugString( gmMachine* machine ) const
{
    // Two results used in one statement point to the same text, that of the later call.
    static char s_buffer[256];
    std::memset( s_buffer, 0, sizeof( s_buffer ) );
    return AsStringWithType( machine, s_buffer, int( sizeof( s_buffer ) ) );
}

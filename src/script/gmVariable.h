// The script value: a signed 32-bit type id and a 12-byte payload, 16 bytes, copied by value.
// Ints, floats and the vector3 start at payload offset 0; an object reference sits in the aligned
// 8-byte slot at payload offset 4. A value's identity (GetIdentity) is the first payload word for
// the inline types and the object address for reference types (type id above GM_VEC3); truth
// tests, equality, table keys, hashing, signals and blocks all use it.
#pragma once

#include <cstddef>
#include <cstring>

#include "script/gmConfig.h"

class gmMachine;
class gmObject;
class gmStringObject;
class gmTableObject;
class gmFunctionObject;
class gmUserObject;

// Built-in type ids; user types are handed out from GM_USER up.
enum gmType
{
    GM_INVALID_TYPE = -1,
    GM_NULL = 0,
    GM_INT = 1,
    GM_FLOAT = 2,
    GM_VEC3 = 3,
    GM_STRING = 4,
    GM_TABLE = 5,
    GM_FUNCTION = 6,
    GM_USER = 7,
};

struct alignas( 8 ) gmVariable
{
    union Value
    {
        gmint m_int;          // GM_INT
        gmfloat m_float;      // GM_FLOAT
        gmfloat m_vec3[3];    // GM_VEC3: x, y, z
        gmuint m_words[3];    // raw payload; m_words[1..2] hold an object reference
    };

    gmint m_type;    // gmType or a user type id
    Value m_value;   // 12-byte payload

    static const gmVariable s_null;

    gmVariable() : m_type( GM_NULL ), m_value{} {}
    // The inline types are built from 8-byte halves, as SetTypeAndWord explains.
    explicit gmVariable( gmint value )
    {
        SetInt( value );
        SetHighHalf( 0 );
    }
    explicit gmVariable( gmfloat value )
    {
        SetFloat( value );
        SetHighHalf( 0 );
    }
    gmVariable( gmfloat x, gmfloat y, gmfloat z ) { SetVector( x, y, z ); }
    explicit gmVariable( gmStringObject* string ) { SetString( string ); }
    explicit gmVariable( gmTableObject* table ) { SetTable( table ); }
    explicit gmVariable( gmFunctionObject* function ) { SetFunction( function ); }
    gmVariable( gmint type, gmObject* object ) { SetReference( type, object ); }

    // The type and the first payload word, written together as one 8-byte store: a value read
    // back soon after it was written is then served from the store buffer, where a read that
    // spans two smaller writes would wait for them to reach the cache. The rest of the payload is
    // left as it is.
    void SetTypeAndWord( gmint type, gmuint word )
    {
        gmuint pair[2] = { gmuint( type ), word };
        std::memcpy( static_cast<void*>( this ), pair, sizeof( pair ) );
    }
    // The payload's last two words (where an object reference sits) as one 8-byte store.
    void SetHighHalf( gmuint64 words )
    {
        std::memcpy( reinterpret_cast<char*>( this ) + 8, &words, sizeof( words ) );
    }
    // A copy that moves the value as two 8-byte halves, for the same reason: a 16-byte read of a
    // value written in halves waits, 8-byte reads of one written whole do not.
    static void Copy( gmVariable* to, const gmVariable* from )
    {
        gmuint64 low;
        gmuint64 high;
        std::memcpy( &low, static_cast<const void*>( from ), sizeof( low ) );
        std::memcpy( &high, reinterpret_cast<const char*>( from ) + 8, sizeof( high ) );
        // Kept apart, not merged into one 16-byte move; one statement per half, as Clang 14 may
        // swap the two outputs of a single statement in the interpreter.
        __asm__( "" : "+r"( low ) );
        __asm__( "" : "+r"( high ) );
        std::memcpy( static_cast<void*>( to ), &low, sizeof( low ) );
        std::memcpy( reinterpret_cast<char*>( to ) + 8, &high, sizeof( high ) );
    }

    // Inline types.
    void Nullify() { SetTypeAndWord( GM_NULL, 0 ); }
    void SetInt( gmint value ) { SetTypeAndWord( GM_INT, gmuint( value ) ); }
    void SetFloat( gmfloat value )
    {
        gmuint bits;
        std::memcpy( &bits, &value, sizeof( bits ) );
        SetTypeAndWord( GM_FLOAT, bits );
    }
    void SetVector( gmfloat x, gmfloat y, gmfloat z )
    {
        m_type = GM_VEC3;
        m_value.m_vec3[0] = x;
        m_value.m_vec3[1] = y;
        m_value.m_vec3[2] = z;
    }

    // Reference types.
    void SetReference( gmint type, gmObject* object )
    {
        gmuint64 address;
        std::memcpy( &address, &object, sizeof( address ) );
        SetTypeAndWord( type, 0 );
        SetHighHalf( address );
    }
    gmObject* GetReference() const
    {
        gmObject* object;
        std::memcpy( &object, &m_value.m_words[1], sizeof( object ) );
        return object;
    }
    void SetString( gmStringObject* string ) { SetReference( GM_STRING, reinterpret_cast<gmObject*>( string ) ); }
    void SetTable( gmTableObject* table ) { SetReference( GM_TABLE, reinterpret_cast<gmObject*>( table ) ); }
    void SetFunction( gmFunctionObject* function )
    {
        SetReference( GM_FUNCTION, reinterpret_cast<gmObject*>( function ) );
    }
    // Makes the value the interned string of the text.
    void SetString( gmMachine* machine, const char* text );
    // type = the object's type id, payload = the object.
    void SetUser( gmUserObject* object );
    // Allocates a new user object of the type holding the pointer.
    void SetUser( gmMachine* machine, void* user, int type );

    // Queries.
    bool IsNull() const { return m_type == GM_NULL; }
    bool IsInt() const { return m_type == GM_INT; }
    bool IsFloat() const { return m_type == GM_FLOAT; }
    bool IsNumber() const { return m_type == GM_INT || m_type == GM_FLOAT; }
    bool IsReference() const { return m_type > GM_VEC3; }
    gmint GetInt() const { return m_value.m_int; }
    gmfloat GetFloat() const { return m_value.m_float; }

    // First payload word for inline types, object address for references.
    gmuint64 GetIdentity() const
    {
        return IsReference() ? reinterpret_cast<gmuint64>( GetReference() ) : gmuint64( m_value.m_words[0] );
    }
    // Condition test: a non-zero first payload word, any vector3 and any reference are true.
    bool IsTrue() const { return m_type >= GM_VEC3 || m_value.m_words[0] != 0; }
    // Same type and same identity: the equality of signals, blocks and the reference operators.
    bool IsSame( const gmVariable& other ) const
    {
        return m_type == other.m_type && GetIdentity() == other.GetIdentity();
    }

    gmStringObject* GetStringObjectSafe() const
    {
        return m_type == GM_STRING ? reinterpret_cast<gmStringObject*>( GetReference() ) : nullptr;
    }
    gmTableObject* GetTableObjectSafe() const
    {
        return m_type == GM_TABLE ? reinterpret_cast<gmTableObject*>( GetReference() ) : nullptr;
    }
    gmFunctionObject* GetFunctionObjectSafe() const
    {
        return m_type == GM_FUNCTION ? reinterpret_cast<gmFunctionObject*>( GetReference() ) : nullptr;
    }
    gmUserObject* GetUserObjectSafe( int type ) const
    {
        return m_type == type && type >= GM_USER ? reinterpret_cast<gmUserObject*>( GetReference() ) : nullptr;
    }
    // The text of a string value, without a type check.
    const char* GetCString() const;
    // The text when the value is a string, otherwise "".
    const char* GetCStringSafe() const;
    // The user pointer, without a type check.
    void* GetUser() const;
    // The user pointer when the value's type id is the given one, otherwise null.
    void* GetUserSafe( int type ) const;

    // Printed form, truncated to the buffer size; returns the buffer.
    const char* AsString( gmMachine* machine, char* buffer, int size ) const;
    // "typename: " followed by the printed form.
    const char* AsStringWithType( gmMachine* machine, char* buffer, int size ) const;
    // AsStringWithType into one static 256-byte buffer that the next call overwrites.
    const char* GetDebugString( gmMachine* machine ) const;
};
static_assert( sizeof( gmVariable ) == 16 && alignof( gmVariable ) == 8 );
static_assert( sizeof( gmObject* ) == sizeof( gmuint64 ),
               "an object reference fills the payload's high half" );
static_assert( offsetof( gmVariable, m_value ) == 4 );
static_assert( ( offsetof( gmVariable, m_value ) + offsetof( gmVariable::Value, m_words[1] ) ) % 8 == 0,
               "the object reference slot must be 8-byte aligned" );

// A table key: the type id and the value's identity.
struct gmTableKey
{
    gmint m_type;          // type id; GM_NULL marks a free slot
    gmuint m_pad;          // zero; in a table slot, the chain link (gmTableObject.h)
    gmuint64 m_identity;   // gmVariable::GetIdentity

    bool operator==( const gmTableKey& other ) const
    {
        return m_type == other.m_type && m_identity == other.m_identity;
    }
};
static_assert( sizeof( gmTableKey ) == 16 );

inline gmTableKey gmMakeTableKey( const gmVariable& value )
{
    return gmTableKey{ value.m_type, 0, value.GetIdentity() };
}

// The value a key stands for: a reference, or the inline type with its first payload word.
inline gmVariable gmTableKeyToVariable( const gmTableKey& key )
{
    gmVariable value;
    if ( key.m_type > GM_VEC3 )
    {
        value.SetReference( key.m_type, reinterpret_cast<gmObject*>( key.m_identity ) );
    }
    else
    {
        value.m_type = key.m_type;
        value.m_value.m_words[0] = static_cast<gmuint>( key.m_identity );
        value.m_value.m_words[1] = 0;
        value.m_value.m_words[2] = 0;
    }
    return value;
}

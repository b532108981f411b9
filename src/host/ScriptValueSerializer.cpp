// Index: [SECTION] Factory, [SECTION] Operations, [SECTION] Codes, [SECTION] Values,
// [SECTION] Numbers and vectors, [SECTION] Strings, tables and arrays.

#include "host/ScriptValueSerializer.h"

#include "script/gmMachine.h"
#include "script/gmStringObject.h"
#include "script/gmTableObject.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/libs/gmVector4.h"

#include <cstdarg>
#include <cstdio>

namespace nimbus_misc
{

// Starts with no entries. Until registerDefaults or the register functions have run, a read or
// write of any value but null fails for want of a reader or writer.
ScriptValueSerializerFactory g_gm_serializer_factory;
ScriptValueSerializer* ScriptValueSerializer::s_current = nullptr;

// [SECTION] Factory

void ScriptValueSerializerFactory::registerDefaults()
{
    using S = ScriptValueSerializer;
    // Built anew on each call rather than kept static, so GM_VECTOR4 and GM_ARRAY are read as they
    // stand now. Calling this before those libraries are bound leaves their types without an entry
    // until it is called again.
    const struct
    {
        int type;
        ScriptValueReader reader;
        ScriptValueWriter writer;
    } defaults[] = {
        { GM_INT, &S::ReadInt, &S::WriteInt },          { GM_FLOAT, &S::ReadFloat, &S::WriteFloat },
        { GM_VEC3, &S::ReadVector3, &S::WriteVector3 }, { GM_VECTOR4, &S::ReadVector4, &S::WriteVector4 },
        { GM_TABLE, &S::ReadTable, &S::WriteTable },    { GM_STRING, &S::ReadString, &S::WriteString },
        { GM_ARRAY, &S::ReadArray, &S::WriteArray },
    };
    for ( const auto& entry : defaults )
    {
        if ( entry.type == GM_INVALID_TYPE ) // a library that is not bound
            continue;
        registerReader( entry.type, entry.reader );
        registerWriter( entry.type, entry.writer );
    }
}

void ScriptValueSerializerFactory::registerReader( int type, ScriptValueReader reader )
{
    m_readers[type] = reader;
}

void ScriptValueSerializerFactory::registerWriter( int type, ScriptValueWriter writer )
{
    m_writers[type] = writer;
}

ScriptValueReader ScriptValueSerializerFactory::getReader( int type ) const
{
    const auto found = m_readers.find( type );
    // Uses find rather than the index operator, so asking for an unknown type adds no empty entry.
    // Readers and writers sit in separate maps, so a type may have one without the other.
    return found != m_readers.end() ? found->second : nullptr;
}

ScriptValueWriter ScriptValueSerializerFactory::getWriter( int type ) const
{
    const auto found = m_writers.find( type );
    return found != m_writers.end() ? found->second : nullptr;
}

// [SECTION] Operations

// One read or write: makes the serializer current with a fresh error, depth and journal, and
// holds collection off so that objects made by a read survive until they are reachable.
class ScriptValueSerializer::Operation
{
public:
    // Saves the collector's earlier setting and the next free code, the two things the destructor
    // needs to put the machine and the code maps back.
    Operation( ScriptValueSerializer& serializer, gmMachine& machine )
        : m_machine( machine ), m_collecting( machine.EnableGC( false ) ),
          m_firstCode( serializer.m_nextCode )
    {
        serializer.m_depth = 0;
        serializer.m_journal.clear();
        s_current = &serializer;
    }
    // Runs at the end of the inner scope in write and read, while m_error still tells whether the
    // operation failed. The roll back needs the journal, so the journal is emptied only
    // afterwards, and collection returns to its earlier setting last, once the maps are settled.
    ~Operation()
    {
        ScriptValueSerializer& serializer = *s_current;
        if ( Failed() )
            serializer.rollBack( m_machine, m_firstCode );
        serializer.m_journal.clear();
        s_current = nullptr;
        m_machine.EnableGC( m_collecting );
    }
    Operation( const Operation& ) = delete;
    Operation& operator=( const Operation& ) = delete;

private:
    gmMachine& m_machine;
    bool m_collecting; // collection was enabled before
    int m_firstCode;   // first code the operation may give out
};

bool ScriptValueSerializer::write( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer )
{
    m_error.clear();
    // Readers and writers find their serializer through the single s_current, so a nested
    // operation would take it away from the outer one. A nested call on the same serializer also
    // leaves its error in m_error, which makes the outer operation fail too.
    if ( s_current != nullptr )
    {
        m_error = "a read or write is already in progress";
        return false;
    }
    // The stream is built apart and handed over whole, so a failed write leaves no bytes behind.
    BinaryStreamerMemory bytes;
    {
        const Operation operation( *this, machine );
        bytes.pushInt( s_version );
        // A null value is the version alone, 4 bytes in all; read answers null for such a stream
        // through its test for 4 bytes or fewer.
        if ( !value.IsNull() )
            Write( machine, value, bytes );
        if ( !Failed() )
        {
            // Handing over the bytes happens inside the operation's scope, so that a refusal also
            // rolls back the codes given out. Otherwise later streams would refer by code to
            // objects the other side never received.
            streamer.clearFailed();
            streamer.pushData( bytes.lockBuffer(), bytes.byteSize() );
            if ( streamer.failed() )
                Fail( "the streamer refused the bytes" );
        }
    }
    return m_error.empty();
}

gmVariable ScriptValueSerializer::read( gmMachine& machine, BinaryStreamer& streamer )
{
    m_error.clear();
    if ( s_current != nullptr )
    {
        m_error = "a read or write is already in progress";
        return gmVariable();
    }
    streamer.clearFailed();
    // The length test runs first, so a short stream keeps its bytes. Neither case sets an error,
    // so a caller tells them from a damaged stream by error() being null.
    if ( streamer.bytesLeft() <= 4 || streamer.popInt() != s_version )
        return gmVariable();
    gmVariable value;
    {
        const Operation operation( *this, machine );
        value = Read( machine, streamer );
        // The number and vector readers do not check the streamer themselves; a value cut off in
        // the middle is caught here. If a reader has already failed, its more exact reason is
        // kept.
        if ( streamer.failed() )
            Fail( "the stream ends inside a value" );
    }
    return m_error.empty() ? value : gmVariable();
}

// Works only while an operation is in progress, since it goes through s_current. The formatted
// text must not be empty, because a non-empty m_error is what marks a failure, and text beyond 255
// characters is cut off.
void ScriptValueSerializer::Fail( const char* format, ... )
{
    if ( !s_current->m_error.empty() )
        return;
    char message[256];
    va_list arguments;
    va_start( arguments, format );
    std::vsnprintf( message, sizeof( message ), format, arguments );
    va_end( arguments );
    s_current->m_error = message;
}

bool ScriptValueSerializer::Failed()
{
    return !s_current->m_error.empty();
}

bool ScriptValueSerializer::Enter()
{
    // The level is counted even when it is refused, so callers pair every Enter with a Leave
    // whatever it returns. The outermost value is level 1; level 256 still passes and level 257
    // fails.
    if ( ++s_current->m_depth <= kMaxDepth )
        return true;
    Fail( "values nest deeper than %d levels", kMaxDepth );
    return false;
}

void ScriptValueSerializer::Leave()
{
    --s_current->m_depth;
}

// [SECTION] Codes

const void* ScriptValueSerializer::Identity( const gmVariable& value )
{
    // GM_ARRAY is set at run time, so the GM_USER test keeps it from matching anything while it
    // holds no user type id. An array is known by its script object, not by the native array
    // inside it.
    if ( value.m_type == GM_STRING || value.m_type == GM_TABLE ||
         ( value.m_type >= GM_USER && value.m_type == GM_ARRAY ) )
        return value.GetReference();
    // Two script objects that wrap the same native object share one identity and so one code.
    if ( value.m_type >= GM_USER )
        return value.GetUser();
    return nullptr;
}

int ScriptValueSerializer::mapPtr( const gmVariable& object )
{
    const void* identity = Identity( object );
    if ( identity == nullptr )
        return 0;
    // Tested before the code is taken, so 32767 is still given out; m_nextCode then stays at 32768
    // and every later registration is refused until a roll back or clear lowers it.
    if ( m_nextCode > kLastCode )
        return -1;
    const int code = m_nextCode++;
    // A new identity starts at 0, which the journal records as "had no code". Registering an
    // object again gives it a further code: with code 3 and the next code 7, the journal keeps 3,
    // lookups by object now give 7, and both codes still name the object.
    int& mapped = m_codeByObject[identity];
    if ( s_current == this )
        m_journal.emplace_back( identity, mapped );
    mapped = code;
    m_objectByCode[code] = object;
    return code;
}

bool ScriptValueSerializer::getCodeFromPtr( const gmVariable& object, int& code ) const
{
    const auto found = m_codeByObject.find( Identity( object ) );
    if ( found == m_codeByObject.end() )
        return false;
    code = found->second;
    return true;
}

gmVariable ScriptValueSerializer::getPtrFromCode( int code ) const
{
    const auto found = m_objectByCode.find( code );
    return found != m_objectByCode.end() ? found->second : gmVariable();
}

void ScriptValueSerializer::clear( gmMachine& machine )
{
    // The roll back from code 1 drops every registered object through the write barrier. Between
    // operations the journal is empty, so the identities have to be cleared separately.
    rollBack( machine, 1 );
    m_codeByObject.clear();
}

void ScriptValueSerializer::rollBack( gmMachine& machine, int firstCode )
{
    // Newest first, so that an object registered twice in one operation ends at its oldest state.
    // With entries (X, 0) and (X, 5), going backwards restores 5 and then erases X; going forwards
    // would erase X and then leave it with the stale code 5.
    for ( auto entry = m_journal.rbegin(); entry != m_journal.rend(); ++entry )
    {
        if ( entry->second == 0 )
            m_codeByObject.erase( entry->first );
        else
            m_codeByObject[entry->first] = entry->second;
    }
    // A dropped reference is greyed while a collection runs, as table writes do.
    for ( auto entry = m_objectByCode.lower_bound( firstCode ); entry != m_objectByCode.end(); )
    {
        machine.GetGC()->WriteBarrier( entry->second.GetReference() );
        entry = m_objectByCode.erase( entry );
    }
    m_nextCode = firstCode;
}

int ScriptValueSerializer::trace( gmGarbageCollector* collector ) const
{
    // Only this map is marked, because m_codeByObject holds bare addresses that keep nothing
    // alive. Each address there belongs to an object registered here under its latest code.
    for ( const auto& entry : m_objectByCode )
        collector->MarkObject( entry.second.GetReference() );
    return int( m_objectByCode.size() );
}

bool ScriptValueSerializer::SaveMap( const gmVariable& object, BinaryStreamer& streamer )
{
    int code = 0;
    // A value without an identity is not found here and gets code 0 from mapPtr, so its payload is
    // written each time it occurs.
    if ( s_current->getCodeFromPtr( object, code ) )
    {
        streamer.pushShort( kel::s16( code ) );
        return true;
    }
    code = s_current->mapPtr( object );
    if ( code < 0 )
    {
        // Returns true although nothing was known, so that the calling writer stops without adding
        // a payload.
        Fail( "more than %d shared objects", kLastCode );
        return true;
    }
    streamer.pushShort( kel::s16( code ) );
    return false;
}

void ScriptValueSerializer::Map( const gmVariable& object )
{
    if ( s_current->mapPtr( object ) < 0 )
        Fail( "more than %d shared objects", kLastCode );
}

void ScriptValueSerializer::MapMissing( int code )
{
    if ( code == s_current->m_nextCode ) // codes come as shorts, so never beyond kLastCode
        ++s_current->m_nextCode;
}

gmVariable ScriptValueSerializer::CheckMap( BinaryStreamer& streamer, int type )
{
    // A code not registered here counts as a new object: the caller reads its payload and
    // registers it through Map, which takes this side's next code and not the popped one. Both
    // sides must therefore register objects in the same order. For a known code no payload is
    // read.
    const int code = streamer.popShort();
    const gmVariable known = s_current->getPtrFromCode( code );
    if ( known.IsNull() || known.m_type == type )
        return known;
    Fail( "reference code %d names a value of type %d where type %d belongs", code, known.m_type, type );
    return gmVariable();
}

// [SECTION] Values

void ScriptValueSerializer::Write( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer )
{
    streamer.pushShort( kel::s16( value.m_type ) );
    if ( !value.IsNull() )
        WriteValue( machine, value, streamer );
}

void ScriptValueSerializer::WriteValue( gmMachine& machine, const gmVariable& value,
                                        BinaryStreamer& streamer )
{
    // The writer is chosen by the value's own type id, so a writer registered under one type can
    // rely on getting values of that type.
    const ScriptValueWriter writer = g_gm_serializer_factory.getWriter( value.m_type );
    if ( writer == nullptr )
    {
        Fail( "a value of type %s cannot be written", machine.GetTypeName( value.m_type ) );
        return;
    }
    if ( Enter() )
        writer( machine, value, streamer );
    Leave();
}

gmVariable ScriptValueSerializer::Read( gmMachine& machine, BinaryStreamer& streamer )
{
    // Tested before the type code is popped, so that an exhausted stream is reported as a failure
    // and not taken for a code.
    if ( streamer.bytesLeft() == 0 )
    {
        Fail( "the stream ends inside a value" );
        return gmVariable();
    }
    const int type = streamer.popShort();
    return type == GM_NULL ? gmVariable() : ReadValue( machine, streamer, type );
}

gmVariable ScriptValueSerializer::ReadValue( gmMachine& machine, BinaryStreamer& streamer, int type )
{
    const ScriptValueReader reader = g_gm_serializer_factory.getReader( type );
    if ( reader == nullptr )
    {
        Fail( "unknown type code %d", type );
        return gmVariable();
    }
    if ( streamer.bytesLeft() == 0 ) // every payload has a byte or more
    {
        Fail( "the stream ends inside a value" );
        return gmVariable();
    }
    gmVariable value;
    if ( Enter() )
        value = reader( machine, streamer );
    Leave();
    return value;
}

// [SECTION] Numbers and vectors

gmVariable ScriptValueSerializer::ReadInt( gmMachine&, BinaryStreamer& streamer )
{
    return gmVariable( gmint( streamer.popInt() ) );
}

void ScriptValueSerializer::WriteInt( gmMachine&, const gmVariable& value, BinaryStreamer& streamer )
{
    streamer.pushInt( value.GetInt() );
}

gmVariable ScriptValueSerializer::ReadFloat( gmMachine&, BinaryStreamer& streamer )
{
    return gmVariable( gmfloat( streamer.popFloat() ) );
}

void ScriptValueSerializer::WriteFloat( gmMachine&, const gmVariable& value, BinaryStreamer& streamer )
{
    streamer.pushFloat( value.GetFloat() );
}

gmVariable ScriptValueSerializer::ReadVector3( gmMachine&, BinaryStreamer& streamer )
{
    const math::v3 value = streamer.popV3();
    return gmVariable( value.x, value.y, value.z );
}

void ScriptValueSerializer::WriteVector3( gmMachine&, const gmVariable& value, BinaryStreamer& streamer )
{
    streamer.pushV3( { value.m_value.m_vec3[0], value.m_value.m_vec3[1], value.m_value.m_vec3[2] } );
}

gmVariable ScriptValueSerializer::ReadVector4( gmMachine& machine, BinaryStreamer& streamer )
{
    const math::v4 value = streamer.popV4();
    gmVariable result;
    // Vector4 values carry no reference code: one vector held in two places is written twice and
    // comes back as two separate objects.
    result.SetUser( gmVector4Alloc( &machine, value.x, value.y, value.z, value.w ) );
    return result;
}

void ScriptValueSerializer::WriteVector4( gmMachine&, const gmVariable& value, BinaryStreamer& streamer )
{
    const gmVector4* vector = static_cast<const gmVector4*>( value.GetUserSafe( GM_VECTOR4 ) );
    streamer.pushV4( { vector->x, vector->y, vector->z, vector->w } );
}

// [SECTION] Strings, tables and arrays

gmVariable ScriptValueSerializer::ReadString( gmMachine& machine, BinaryStreamer& streamer )
{
    const gmVariable known = CheckMap( streamer, GM_STRING );
    // CheckMap returns null both for a new object and for a code of the wrong type; Failed tells
    // the two apart, so no payload is read after a mismatch.
    if ( !known.IsNull() || Failed() )
        return known;
    const std::string text = streamer.popString();
    if ( streamer.failed() )
    {
        Fail( "a string is longer than the stream" );
        return gmVariable();
    }
    const gmVariable string( machine.AllocStringObject( text.data(), int( text.size() ) ) );
    // Registered only once the text is complete. Reading a string registers nothing else in
    // between, so the code still matches the one SaveMap gave out before the text.
    Map( string );
    return string;
}

void ScriptValueSerializer::WriteString( gmMachine&, const gmVariable& value, BinaryStreamer& streamer )
{
    if ( SaveMap( value, streamer ) )
        return;
    const gmStringObject* string = value.GetStringObjectSafe();
    streamer.pushString( string->GetString(), string->GetLength() );
}

// Entries are the key, then the value: each its payload alone when every entry's key (value)
// has the same type, else its type code and payload.
gmVariable ScriptValueSerializer::ReadTable( gmMachine& machine, BinaryStreamer& streamer )
{
    const gmVariable known = CheckMap( streamer, GM_TABLE );
    if ( !known.IsNull() || Failed() )
        return known;
    gmTableObject* table = machine.AllocTableObject();
    const gmVariable result( table );
    // Registered before its entries are read, as WriteTable does through SaveMap. This keeps the
    // codes of nested objects in step and lets an entry that refers back to this table find it.
    Map( result );
    const int count = streamer.popInt();
    // Bounds the loop by the data at hand before any entry is read: with 12 bytes left, a count of
    // 3 passes and 4 is refused.
    if ( count < 0 || count > streamer.bytesLeft() / 4 ) // an entry takes 4 bytes or more
    {
        Fail( "a table of %d entries is longer than the stream", count );
        return gmVariable();
    }
    // WriteTable ends after the count for an empty table, so there are no flags to pop.
    if ( count == 0 || Failed() )
        return result;
    const int flags = streamer.popShort();
    if ( flags < 0 || flags > 3 )
    {
        Fail( "table flags %d", flags );
        return gmVariable();
    }
    const int keyType = ( flags & 1 ) != 0 ? streamer.popShort() : int( GM_NULL );
    const int valueType = ( flags & 2 ) != 0 ? streamer.popShort() : int( GM_NULL );
    for ( int index = 0; index < count && !Failed(); ++index )
    {
        const gmVariable key =
            ( flags & 1 ) != 0 ? ReadValue( machine, streamer, keyType ) : Read( machine, streamer );
        const gmVariable value =
            ( flags & 2 ) != 0 ? ReadValue( machine, streamer, valueType ) : Read( machine, streamer );
        if ( key.IsNull() && !Failed() )
            Fail( "a table key is null" );
        // An entry is stored only when both its key and its value were read whole. On failure the
        // partly filled table is not returned, and the roll back forgets its code.
        if ( !Failed() )
            table->Set( &machine, key, value );
    }
    return Failed() ? gmVariable() : result;
}

void ScriptValueSerializer::WriteTable( gmMachine& machine, const gmVariable& value,
                                        BinaryStreamer& streamer )
{
    if ( SaveMap( value, streamer ) )
        return;
    const gmTableObject* table = value.GetTableObjectSafe();
    streamer.pushInt( table->Count() );
    if ( table->Count() == 0 )
        return;
    int position = -2;
    // A first pass over the whole table finds out whether the types agree, since the flags must
    // stand before the entries. GetNext advances position, so it is set back to -2 for the second
    // pass.
    const gmTableNode* first = table->GetNext( position );
    bool sameKeys = true;
    bool sameValues = true;
    for ( const gmTableNode* node = first; node != nullptr; node = table->GetNext( position ) )
    {
        sameKeys = sameKeys && node->m_key.m_type == first->m_key.m_type;
        sameValues = sameValues && node->m_value.m_type == first->m_value.m_type;
    }
    // Int keys with values of mixed types give 1, string keys with only float values give 3, and
    // mixed keys with mixed values give 0. Each shared type is then written once, the key's before
    // the value's, in the order ReadTable pops them.
    streamer.pushShort( kel::s16( ( sameKeys ? 1 : 0 ) | ( sameValues ? 2 : 0 ) ) );
    if ( sameKeys )
        streamer.pushShort( kel::s16( first->m_key.m_type ) );
    if ( sameValues )
        streamer.pushShort( kel::s16( first->m_value.m_type ) );
    position = -2;
    while ( const gmTableNode* node = table->GetNext( position ) )
    {
        // A vector3 key keeps only its x: y and z are written as 0.
        const gmVariable key = gmTableKeyToVariable( node->m_key );
        sameKeys ? WriteValue( machine, key, streamer ) : Write( machine, key, streamer );
        sameValues ? WriteValue( machine, node->m_value, streamer )
                   : Write( machine, node->m_value, streamer );
        if ( Failed() )
            return;
    }
}

// Elements are each their payload alone when the flags are 1 (every element has the element
// type), else their type code and payload; a null element is then its code 0 alone.
gmVariable ScriptValueSerializer::ReadArray( gmMachine& machine, BinaryStreamer& streamer )
{
    const gmVariable known = CheckMap( streamer, GM_ARRAY );
    if ( !known.IsNull() || Failed() )
        return known;
    const int count = streamer.popInt();
    // Every element takes 2 bytes or more.
    if ( count < 0 || count > GM_USER_ARRAY_MAX_COUNT || count > streamer.bytesLeft() / 2 )
    {
        Fail( "an array of %d elements is longer than the stream", count );
        return gmVariable();
    }
    gmUserArray* array = gmUserArray_Create( &machine, count );
    gmVariable result;
    result.SetUser( machine.AllocUserObject( array, GM_ARRAY ) );
    // As with tables, the array takes its code before its elements take theirs, so it may contain
    // itself.
    Map( result );
    if ( count == 0 || Failed() )
        return result;
    const int flags = streamer.popShort();
    if ( flags != 0 && flags != 1 )
    {
        Fail( "array flags %d", flags );
        return gmVariable();
    }
    const int type = flags == 1 ? streamer.popShort() : int( GM_NULL );
    for ( int index = 0; index < count && !Failed(); ++index )
        array->Set( &machine, index,
                    flags == 1 ? ReadValue( machine, streamer, type ) : Read( machine, streamer ) );
    return Failed() ? gmVariable() : result;
}

void ScriptValueSerializer::WriteArray( gmMachine& machine, const gmVariable& value,
                                        BinaryStreamer& streamer )
{
    if ( SaveMap( value, streamer ) )
        return;
    const gmUserArray* array = static_cast<const gmUserArray*>( value.GetUserSafe( GM_ARRAY ) );
    streamer.pushInt( array->m_count );
    if ( array->m_count == 0 )
        return;
    const int type = array->Get( 0 ).m_type;
    // An array that starts with null is written with a type code per element, because null has no
    // payload for WriteValue to write. A null further on differs from the first type and leads to
    // the same form.
    bool same = type != GM_NULL;
    for ( int index = 1; same && index < array->m_count; ++index )
        same = array->Get( index ).m_type == type;
    // The array 1, 2, 3 takes a 2-byte code, a 4-byte count, flags 1, the int type once and three
    // ints: 2 + 4 + 2 + 2 + 12 = 22 bytes after its own type code.
    streamer.pushShort( same ? 1 : 0 );
    if ( same )
        streamer.pushShort( kel::s16( type ) );
    for ( int index = 0; index < array->m_count && !Failed(); ++index )
        same ? WriteValue( machine, array->Get( index ), streamer )
             : Write( machine, array->Get( index ), streamer );
}

} // namespace nimbus_misc

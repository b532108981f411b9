// Script machine: construction and reset, type records and binding, object allocation and
// interning, the source table, memory pacing and the roots scan. Scheduling lives in
// gmMachineThreads.cpp, compiling in gmMachineCompile.cpp.
//
// [SECTION] Construction and reset
// [SECTION] Types and binding
// [SECTION] Objects and strings
// [SECTION] Source table
// [SECTION] Memory and collection

#include "script/gmMachine.h"

#include "script/gmBuiltInLibraries.h"
#include "script/gmCodeGen.h"
#include "script/gmCodeTree.h"
#include "script/gmCrc32String.h"
#include "script/gmSysAlloc.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#if GM_DEBUG_GC
#include "script/gmHeapChecker.h"
#endif

// The callbacks are static, so one set serves all machines in the process. The print callback
// starts as a function that does nothing instead of null.
gmMachineCallback gmMachine::s_machineCallback = nullptr;
gmPrintCallback gmMachine::s_printCallback = gmDefaultPrintCallback;
gmStackDumpCallback gmMachine::s_stackDumpCallback = nullptr;

void gmDefaultPrintCallback( gmMachine*, const char* ) {}

struct gmMachine::SourceEntry
{
    SourceEntry* m_next;
    gmuint m_id;        // CRC-32 of the text
    char* m_source;     // copy of the text
    char* m_filename;   // copy of the file name
};

// A host-owned object (8-byte record).
struct gmMachine::OwnedObject
{
    OwnedObject* m_next;   // bucket chain, sorted by address
    gmObject* m_object;
};

namespace
{
// Size an ownership record is counted as, whatever its real size. With 8-byte pointers the record
// takes 16 bytes but is still counted from 8, so the count does not depend on the pointer size.
const int OWNED_RECORD_BYTES = 8;

char* CopyText( const char* text )
{
    size_t length = std::strlen( text ) + 1;
    char* copy = static_cast<char*>( gmSysAlloc( length ) );
    std::memcpy( copy, text, length );
    return copy;
}

// The array is zeroed so that each chain starts out empty. The destructor releases it with
// std::free.
template <class T> T** AllocBuckets( int count )
{
    return static_cast<T**>( gmSysAllocZeroed( size_t( count ) * sizeof( T* ) ) );
}

// Byte-wise order of a stored text against the text left + right, shorter first on a common
// prefix.
int CompareText( const char* text, int length, const char* left, int leftLength, const char* right, int rightLength )
{
    // Compares in two stages so that the joined text never has to be built. Stored "abc" against
    // "ab" + "d" matches on the first two bytes, then "c" against "d" gives a negative order.
    // Stored "ab" against "ab" + "c" ends in the first stage with 2 - 3 = -1, so the shorter text
    // sorts first.
    int common = length < leftLength ? length : leftLength;
    int order = std::memcmp( text, left, size_t( common ) );
    if ( order != 0 || length <= leftLength )
    {
        return order != 0 ? order : length - ( leftLength + rightLength );
    }
    int rest = length - leftLength;
    common = rest < rightLength ? rest : rightLength;
    order = std::memcmp( text + leftLength, right, size_t( common ) );
    return order != 0 ? order : rest - rightLength;
}
} // namespace

// [SECTION] Construction and reset

gmMachine::gmMachine()
    : m_tablePool( sizeof( gmTableObject ), 32 ),
      m_functionPool( sizeof( gmFunctionObject ), 32 ), m_userPool( sizeof( gmUserObject ), 32 ),
      m_framePool( sizeof( gmStackFrame ), 128 ), m_gc( this, ScanRootsCallBack )
{
    // The bucket arrays must exist before RegisterBuiltIns, because registering a type or function
    // interns its name through m_strings.
    m_strings = AllocBuckets<gmStringObject>( STRING_BUCKETS );
    m_threadIds = AllocBuckets<gmThread>( THREAD_BUCKETS );
    m_blockLists = AllocBuckets<gmBlockList>( BLOCK_BUCKETS );
    m_owned = AllocBuckets<OwnedObject>( OWNED_BUCKETS );
    ResetDefaults();
    RegisterBuiltIns();
}

gmMachine::~gmMachine()
{
    // The reset walks the bucket arrays, so they can be freed only after it. It has already freed
    // m_types and set it to null, which makes the last free below a no-op.
    ResetAndFreeMemory();
    std::free( m_strings );
    std::free( m_threadIds );
    std::free( m_blockLists );
    std::free( m_owned );
    std::free( m_types );
}

// Leaves m_debug and the statistics counters as they are; Init clears m_debug itself.
void gmMachine::ResetDefaults()
{
    m_autoMem = true;
    m_desiredHard = GM_DEFAULT_MEM_HARD;
    m_desiredSoft = GM_DEFAULT_MEM_SOFT;
    m_gcEnabled = true;
    m_currentThread = nullptr;
    m_lastExceptionThread = nullptr;
    m_runMode = 0xffffffffu;
    m_time = 0;
    m_runGroupCount = 1;
    m_runGroups[0].m_clock = 0;
    m_runGroups[0].m_mask = GM_RUN_MODE_MASK;
    m_executing = false;
    m_nextThread = nullptr;
    m_lastThreadId = 0;
}

// The globals, the built-in types and the machine's own libraries: the machine library (whose
// state type takes the first user type id) and then the vector3 library.
void gmMachine::RegisterBuiltIns()
{
    // The order matters: libraries are stored in m_global, and the built-in types must take the
    // ids below GM_USER before a library creates a type of its own.
    m_global = AllocTableObject();
    ResetDefaultTypes();
    gmRegisterBuiltInLibraries( this );
}

void gmMachine::Init()
{
    ResetAndFreeMemory();
    ResetDefaults();
    m_debug = false;
    RegisterBuiltIns();
}

void gmMachine::ResetDefaultTypes()
{
    // The names must stand in the order of the type constants, since CreateUserType hands out ids
    // by counting up from zero and takes no id as an argument.
    static const char* const s_names[GM_USER] = { "null", "int", "float", "vector", "string", "table", "function" };
    for ( int type = 0; type < m_typeCount; ++type )
    {
        m_types[type].m_name = nullptr;
        m_types[type].m_variables = nullptr;
    }
    m_typeCount = 0;
    m_defaultIntOperators = true;
    m_defaultFloatOperators = true;
    bool wasEnabled = EnableGC( false );
    for ( int type = GM_NULL; type < GM_USER; ++type )
    {
        CreateUserType( s_names[type] );
    }
    EnableGC( wasEnabled );
}

// Leaves the machine without globals, types or interned strings. Before it can be used again
// RegisterBuiltIns has to run, as Init does right after this call.
void gmMachine::ResetAndFreeMemory()
{
    // Threads first: their records live in the pools freed below.
    for ( int bucket = 0; bucket < THREAD_BUCKETS; ++bucket )
    {
        while ( m_threadIds[bucket] != nullptr )
        {
            gmThread* thread = m_threadIds[bucket];
            m_threadIds[bucket] = thread->m_hashNext;
            // A thread in the id hash may also stand on one of the scheduling lists. It is taken
            // off first, since deleting a linked node would leave its neighbours pointing at freed
            // memory.
            if ( thread->IsLinked() )
            {
                gmListDouble<gmThread>::Remove( thread );
            }
            delete thread;
        }
    }
    while ( !m_freeThreads.IsEmpty() )
    {
        gmThread* thread = gmListDouble<gmThread>::Get( m_freeThreads.First() );
        gmListDouble<gmThread>::Remove( thread );
        delete thread;
    }
    m_freeThreadCount = 0;
    m_threadCount = 0;
    GM_ASSERT( m_exceptionList.IsEmpty() && m_blockedList.IsEmpty() );

    // Objects are destructed while the type records and the pools still exist; both are released
    // further down.
    m_gc.DestructAll();
    m_global = nullptr;
    for ( int type = 0; type < m_typeCount; ++type )
    {
        m_types[type].m_name = nullptr;
        m_types[type].m_variables = nullptr;
    }
    // The chains are cleared in one go instead of string by string, because the memory of the
    // strings goes with m_fixedSet below.
    std::memset( m_strings, 0, sizeof( gmStringObject* ) * STRING_BUCKETS );

    for ( int bucket = 0; bucket < OWNED_BUCKETS; ++bucket )
    {
        while ( m_owned[bucket] != nullptr )
        {
            // The records come from m_fixedSet, so they are handed back before that set releases
            // its memory.
            OwnedObject* record = m_owned[bucket];
            m_owned[bucket] = record->m_next;
            m_fixedSet.Free( record );
        }
    }
    while ( m_sources != nullptr )
    {
        SourceEntry* entry = m_sources;
        m_sources = entry->m_next;
        std::free( entry->m_source );
        std::free( entry->m_filename );
        delete entry;
    }
    std::free( m_types );
    m_types = nullptr;
    m_typeCount = m_typeCapacity = 0;

    m_tablePool.ResetAndFreeMemory();
    m_functionPool.ResetAndFreeMemory();
    m_userPool.ResetAndFreeMemory();
    m_framePool.ResetAndFreeMemory();
    m_fixedSet.ResetAndFreeMemory();
    m_log.ResetAndFreeMemory();
    gmCodeTree::Get().FreeMemory();
    gmCodeGen::Get().FreeMemory();
    m_objectBytes = 0;
    ResetDefaults();
}

// [SECTION] Types and binding

int gmMachine::CreateUserType( const char* name )
{
    // Collection is held off until the record has both its name and its table. The previous
    // setting is restored at the end, so calls nest correctly inside ResetDefaultTypes, which has
    // already turned collection off.
    bool wasEnabled = EnableGC( false );
    if ( m_typeCount + 1 > m_typeCapacity )
    {
        int capacity = 4;
        // Doubles from 4 until there is room to spare: the fifth type finds m_typeCount at 4, and
        // as 4 <= 5 the capacity becomes 8. Growing moves the array, so no pointer or reference to
        // a Type may be held across a call that creates a type.
        while ( capacity <= m_typeCount + 1 )
        {
            capacity *= 2;
        }
        Type* types = static_cast<Type*>( gmSysAllocZeroed( size_t( capacity ) * sizeof( Type ) ) );
        if ( m_types != nullptr )
        {
            std::memcpy( types, m_types, sizeof( Type ) * size_t( m_typeCount ) );
            std::free( m_types );
        }
        m_types = types;
        m_typeCapacity = capacity;
    }
    int type = m_typeCount++;
    Type& record = m_types[type];
    std::memset( &record, 0, sizeof( record ) );
    // The name is made permanent because ScanRootsCallBack marks a record's m_variables and
    // m_operators but not its m_name.
    record.m_name = AllocPermanantStringObject( name );
    // Types from GM_USER upwards all start with the native operators of GM_USER.
    gmInitBasicType( type < GM_USER ? type : GM_USER, record.m_nativeOperators );
    record.m_variables = AllocTableObject();
    EnableGC( wasEnabled );
    return type;
}

void gmMachine::RegisterUserCallbacks( int type, gmUserTraceCallback trace, gmUserDestructCallback destruct,
                                       gmAsStringCallback asString )
{
    if ( !IsValidType( type ) )
    {
        return;
    }
    m_types[type].m_trace = trace;
    m_types[type].m_destruct = destruct;
    m_types[type].m_asString = asString;
}

bool gmMachine::RegisterTypeOperator( int type, gmOperator op, gmFunctionObject* function, gmOperatorFunction native )
{
    if ( !IsValidType( type ) || op < 0 || op >= O_MAXOPERATORS )
    {
        return false;
    }
    // A script function wins when both are given, and the native one is then ignored. With
    // neither, nothing changes and the call still reports success.
    if ( function != nullptr )
    {
        m_types[type].m_operators[op] = function;
    }
    else if ( native != nullptr )
    {
        m_types[type].m_nativeOperators[op] = native;
        // Once a native operator of int or float has been replaced, the flag stays false until
        // ResetDefaultTypes sets it again, even if the earlier operator is registered once more.
        m_defaultIntOperators = m_defaultIntOperators && type != GM_INT;
        m_defaultFloatOperators = m_defaultFloatOperators && type != GM_FLOAT;
    }
    return true;
}

void gmMachine::RegisterTypeIterator( int type, gmUserIteratorCallback iterator )
{
    if ( IsValidType( type ) )
    {
        m_types[type].m_iterator = iterator;
    }
}

bool gmMachine::RegisterTypeVariable( int type, const char* name, const gmVariable& value )
{
    if ( !IsValidType( type ) || name == nullptr )
    {
        return false;
    }
    m_types[type].m_variables->Set( this, name, value );
    return true;
}

const char* gmMachine::GetTypeName( int type ) const
{
    if ( !IsValidType( type ) || m_types[type].m_name == nullptr )
    {
        // Covers ids out of range as well as records whose name has been cleared by a reset, so
        // callers always get a printable text.
        return "unknown";
    }
    return m_types[type].m_name->GetString();
}

gmTableObject* gmMachine::GetTypeTable( int type ) const
{
    return IsValidType( type ) ? m_types[type].m_variables : nullptr;
}

gmTableObject* gmMachine::RegisterLibrary( const gmFunctionEntry* entries, int count, const char* table,
                                           bool newTable )
{
    gmTableObject* target = m_global;
    if ( table != nullptr )
    {
        gmTableObject* existing = m_global->Get( this, table ).GetTableObjectSafe();
        // With newTable set, a fresh table takes the place of whatever the global held. Without
        // it, the entries are added to the table already there, so several calls can fill one
        // library.
        if ( newTable || existing == nullptr )
        {
            target = AllocTableObject();
            // The new table is stored in the globals before its functions are allocated. A stress
            // collection inside AllocNative would otherwise find nothing that refers to it.
            m_global->Set( this, table, gmVariable( target ) );
        }
        else
        {
            target = existing;
        }
    }
    for ( int index = 0; index < count; ++index )
    {
        target->Set( this, entries[index].m_name, gmVariable( AllocNative( entries[index], table ) ) );
    }
    return target;
}

int gmMachine::RegisterTypeLibrary( int type, const gmFunctionEntry* entries, int count )
{
    if ( count < 1 || !IsValidType( type ) )
    {
        return 0;
    }
    for ( int index = 0; index < count; ++index )
    {
        gmFunctionObject* function = AllocNative( entries[index], m_types[type].m_name->GetString() );
        m_types[type].m_variables->Set( this, entries[index].m_name, gmVariable( function ) );
    }
    return 1;
}

gmFunctionObject* gmMachine::AllocNative( const gmFunctionEntry& entry, const char* scope )
{
    // Scope "math" and entry "abs" give "math.abs"; without a scope the entry name stands alone.
    // The text is interned as a permanent string because the function is handed a bare character
    // pointer, and the local std::string is gone when this method returns.
    std::string name = scope != nullptr ? std::string( scope ) + "." + entry.m_name : entry.m_name;
    const char* nativeName = AllocPermanantStringObject( name.c_str() )->GetString();
    gmFunctionObject* function = AllocFunctionObject( entry.m_function );
    function->m_userData = reinterpret_cast<gmptr>( entry.m_userData );
    function->SetNativeName( nativeName );
    return function;
}

// [SECTION] Objects and strings

void gmMachine::AllocateObject( gmObject* object, int bytes )
{
    m_gc.GetColorSet().Allocate( object );
    // FreeObject subtracts the same constant for each kind of object, so a size changed in one
    // place must be changed in the other or m_objectBytes drifts. For strings this is only the
    // fixed object part; the text is counted by m_fixedSet.
    m_objectBytes += bytes;
}

#if GM_DEBUG_GC
// Used at the top of the allocation functions, before the new object exists, so the collection
// cannot take the object being made. It can take an older object that only a C++ local refers to,
// which is how missing references come to light. The IsCollecting test keeps an allocation made
// during a collection from starting another.
#define GM_STRESS_COLLECT()                                                                                        \
    if ( m_debugGCStress && m_gcEnabled && !m_gc.IsCollecting() )                                                  \
    {                                                                                                              \
        m_gc.FullCollect();                                                                                        \
        if ( m_debugHeapCheck )                                                                                    \
        {                                                                                                          \
            gmHeapChecker::Check( this );                                                                          \
        }                                                                                                          \
    }
#else
#define GM_STRESS_COLLECT()
#endif

gmTableObject* gmMachine::AllocTableObject()
{
    GM_STRESS_COLLECT();
    gmTableObject* table = new ( m_tablePool.Alloc() ) gmTableObject();
    AllocateObject( table, GM_TABLE_OBJECT_BYTES );
    return table;
}

gmFunctionObject* gmMachine::AllocFunctionObject( gmCFunction native )
{
    GM_STRESS_COLLECT();
    gmFunctionObject* function = new ( m_functionPool.Alloc() ) gmFunctionObject( native );
    AllocateObject( function, GM_FUNCTION_OBJECT_BYTES );
    return function;
}

gmUserObject* gmMachine::AllocUserObject( void* user, int type )
{
    GM_STRESS_COLLECT();
    gmUserObject* object = new ( m_userPool.Alloc() ) gmUserObject( type, user );
    AllocateObject( object, GM_USER_OBJECT_BYTES );
    return object;
}

gmStringObject* gmMachine::AllocStringObject( const char* text, int length )
{
    if ( text == nullptr )
    {
        text = "";
        length = 0;
    }
    if ( length < 0 )
    {
        length = int( std::strlen( text ) );
    }
    // Passes the text as the left half with an empty right half, so that lookup and interning
    // happen in one place for plain and joined strings.
    return AllocJoinedStringObject( text, length, gmStringHash( text, length ), "", 0 );
}

gmStringObject* gmMachine::AllocJoinedStringObject( const char* left, int leftLength, gmuint leftHash,
                                                    const char* right, int rightLength )
{
    GM_STRESS_COLLECT();
    // The hash carries on from leftHash, which spares reading the left half again. The caller must
    // pass the hash of exactly the left text: a wrong value would send the lookup to another
    // bucket and give the same text two objects.
    gmuint hash = gmStringHash( right, rightLength, leftHash );
    // The chain is sorted: stop at the text or at the first one after it.
    gmStringObject** link = &m_strings[hash & ( STRING_BUCKETS - 1 )];
    for ( ; *link != nullptr; link = &( *link )->m_hashNext )
    {
        gmStringObject* string = *link;
        int order = CompareText( string->GetString(), string->GetLength(), left, leftLength, right, rightLength );
        if ( order == 0 )
        {
            // The string chains are not roots, so a string found here may have no other reference
            // left and be due for collection. Reviving it lets the caller hold it again;
            // persistent strings do not need that.
            if ( !string->m_persistent )
            {
                m_gc.GetColorSet().Revive( string );
            }
            return string;
        }
        if ( order > 0 )
        {
            // At this point link is the place where the new string belongs, and it is used again
            // after the allocation. No collection may run in between, since it could free the
            // string that link points into; the stress collection therefore stands before the
            // search.
            break;
        }
    }

    // The sum is formed in 64 bits: INT_MAX + 1 would overflow an int, but here it is seen as too
    // large. The limit also leaves room for the object and the NUL, as their total is passed to
    // AllocCounted as an int. Nothing has been linked yet when this throws.
    if ( int64_t( leftLength ) + rightLength > INT_MAX - int64_t( sizeof( gmStringObject ) ) - 1 )
    {
        throw std::bad_alloc();
    }
    int length = leftLength + rightLength;
    // Counted as the object and a separate text were.
    void* memory = m_fixedSet.AllocCounted( int( sizeof( gmStringObject ) ) + length + 1,
                                            gmMemFixedSet::CountedBytes( length + 1 ) );
    // The object and its text share one block, with the text written through GetText, so a single
    // Free releases both.
    gmStringObject* string = new ( memory ) gmStringObject( length, hash );
    char* text = string->GetText();
    std::memcpy( text, left, size_t( leftLength ) );
    std::memcpy( text + leftLength, right, size_t( rightLength ) );
    text[length] = '\0';
    AllocateObject( string, GM_STRING_OBJECT_BYTES );
    // Linking in front of the first greater text keeps the chain sorted, which the early stop in
    // the search relies on.
    string->m_hashNext = *link;
    *link = string;
    return string;
}

gmStringObject* gmMachine::AllocPermanantStringObject( const char* text, int length )
{
    gmStringObject* string = AllocStringObject( text, length );
    m_gc.GetColorSet().MakePersistant( string );
    return string;
}

void gmMachine::Sys_FreeUniqueString( const char* text, int length )
{
    if ( length < 0 )
    {
        length = int( std::strlen( text ) );
    }
    // The text must be the interned string's own characters, not a copy of them, because
    // UnlinkString looks for the address.
    UnlinkString( text, gmStringHash( text, length ) );
}

void gmMachine::Sys_FreeUniqueString( gmStringObject* string )
{
    UnlinkString( string->GetString(), string->GetHash() );
}

void gmMachine::UnlinkString( const char* text, gmuint hash )
{
    for ( gmStringObject** link = &m_strings[hash & ( STRING_BUCKETS - 1 )]; *link != nullptr;
          link = &( *link )->m_hashNext )
    {
        // Addresses are compared, not contents; the hash only selects the bucket. Equal text in
        // another buffer unlinks nothing. The string is taken out of the chain here but its memory
        // is not released.
        if ( ( *link )->GetString() == text )
        {
            *link = ( *link )->m_hashNext;
            break;
        }
    }
}

// Objects are built by placement new, so the destructor is called by hand and the block then goes
// back to the pool it came from. The type is read before the destructor runs. Strings vary in
// length and so come from m_fixedSet, while the other kinds each have a pool of one block size.
void gmMachine::FreeObject( gmObject* object )
{
    switch ( object->GetType() )
    {
    case GM_STRING:
        object->~gmObject();
        m_fixedSet.Free( object );
        m_objectBytes -= GM_STRING_OBJECT_BYTES;
        break;
    case GM_TABLE:
        object->~gmObject();
        m_tablePool.Free( object );
        m_objectBytes -= GM_TABLE_OBJECT_BYTES;
        break;
    case GM_FUNCTION:
        object->~gmObject();
        m_functionPool.Free( object );
        m_objectBytes -= GM_FUNCTION_OBJECT_BYTES;
        break;
    default:
        object->~gmObject();
        m_userPool.Free( object );
        m_objectBytes -= GM_USER_OBJECT_BYTES;
        break;
    }
}

void gmMachine::AddCPPOwnedGMObject( gmObject* object )
{
    // The low four address bits are dropped before the bucket is chosen, so 0x1230 and 0x1240 fall
    // into neighbouring buckets. The mask works only while OWNED_BUCKETS is a power of two.
    gmuint bucket = gmuint( reinterpret_cast<gmuptr>( object ) >> 4 ) & ( OWNED_BUCKETS - 1 );
    OwnedObject** link = &m_owned[bucket];
    while ( *link != nullptr && ( *link )->m_object < object )
    {
        link = &( *link )->m_next;
    }
    // Ownership is not counted: adding an object twice keeps one record, and a single removal ends
    // the ownership.
    if ( *link != nullptr && ( *link )->m_object == object )
    {
        return;
    }
    OwnedObject* record = static_cast<OwnedObject*>(
        m_fixedSet.AllocCounted( int( sizeof( OwnedObject ) ), gmMemFixedSet::CountedBytes( OWNED_RECORD_BYTES ) ) );
    record->m_object = object;
    record->m_next = *link;
    *link = record;
}

void gmMachine::RemoveCPPOwnedGMObject( gmObject* object )
{
    gmuint bucket = gmuint( reinterpret_cast<gmuptr>( object ) >> 4 ) & ( OWNED_BUCKETS - 1 );
    for ( OwnedObject** link = &m_owned[bucket]; *link != nullptr; link = &( *link )->m_next )
    {
        if ( ( *link )->m_object == object )
        {
            OwnedObject* record = *link;
            *link = record->m_next;
            m_fixedSet.Free( record );
            // Removing the record takes away a root, perhaps in the middle of an incremental
            // cycle, so the collector is told about the object.
            m_gc.WriteBarrier( object );
            return;
        }
    }
}

bool gmMachine::IsCPPOwnedGMObject( gmObject* object ) const
{
    gmuint bucket = gmuint( reinterpret_cast<gmuptr>( object ) >> 4 ) & ( OWNED_BUCKETS - 1 );
    for ( OwnedObject* record = m_owned[bucket]; record != nullptr; record = record->m_next )
    {
        if ( record->m_object == object )
        {
            return true;
        }
    }
    return false;
}

// [SECTION] Source table

gmuint gmMachine::AddSourceCode( const char* source, const char* filename )
{
    // Id 0 means that nothing was stored, which is the result for any source while debug mode is
    // off.
    if ( !m_debug || source == nullptr )
    {
        return 0;
    }
    gmuint id = gmCrc32String( source );
    for ( SourceEntry* entry = m_sources; entry != nullptr; entry = entry->m_next )
    {
        // Sources are matched by id alone, so adding the same text again returns the same id and
        // keeps the file name of the first call.
        if ( entry->m_id == id )
        {
            return id;
        }
    }
    SourceEntry* entry = new SourceEntry;
    entry->m_id = id;
    // The table keeps its own copies, so the caller may release its buffers after the call.
    entry->m_source = CopyText( source );
    entry->m_filename = CopyText( filename != nullptr ? filename : "unknown" );
    entry->m_next = m_sources;
    m_sources = entry;
    return id;
}

bool gmMachine::GetSourceCode( gmuint id, const char*& source, const char*& filename ) const
{
    if ( !m_debug )
    {
        return false;
    }
    for ( SourceEntry* entry = m_sources; entry != nullptr; entry = entry->m_next )
    {
        if ( entry->m_id == id )
        {
            // The caller gets pointers to the table's own copies, which last until
            // ResetAndFreeMemory. When the id is not found, both arguments are left unchanged.
            source = entry->m_source;
            filename = entry->m_filename;
            return true;
        }
    }
    return false;
}

// [SECTION] Memory and collection

bool gmMachine::CollectGarbage( bool full )
{
    // True is returned only when a full collection ran. An incremental step gives false even when
    // it completes a cycle, and so does a call made while a collection is running.
    if ( !m_gcEnabled || m_gc.IsCollecting() )
    {
        return false;
    }
    // The soft limit starts incremental work and the hard limit forces a full collection, so the
    // soft one may not lie above the hard one.
    if ( m_desiredSoft > m_desiredHard )
    {
        m_desiredSoft = m_desiredHard;
    }
    ++m_statsSteps;

    if ( !full && GetCurrentMemoryUsage() <= m_desiredHard )
    {
        if ( m_gc.IsIdle() && GetCurrentMemoryUsage() > m_desiredSoft )
        {
            // Between cycles, garbage left from the last one is destructed a portion per call.
            // Only when a portion finds nothing more is a new cycle started with Flip.
            if ( m_gc.DestructSomeGarbage( m_gc.GetDestructWorkPerStep() ) == 0 )
            {
                ++m_statsRestarts;
                m_gc.Flip();
            }
        }
        if ( m_gc.IsIdle() )
        {
            return false;
        }
        bool finished = m_gc.Collect();
#if GM_DEBUG_GC
        if ( m_debugHeapCheck )
        {
            gmHeapChecker::Check( this );
        }
#endif
        if ( !finished )
        {
            return false;
        }
        // Checked after every second restart. If both fell within 99 calls of this method, cycles
        // are following each other closely and a warning is counted; the step count then starts
        // again from zero.
        if ( m_statsRestarts == 2 )
        {
            m_statsRestarts = 0;
            if ( m_statsSteps <= 99 )
            {
                ++m_statsWarnings;
            }
            m_statsSteps = 0;
        }
        ++m_statsIncCollects;
        return false;
    }

    ++m_statsFullCollects;
    m_gc.FullCollect();
#if GM_DEBUG_GC
    if ( m_debugHeapCheck )
    {
        gmHeapChecker::Check( this );
    }
#endif
    if ( !m_autoMem )
    {
        return true;
    }
    int used = GetCurrentMemoryUsage();
    // Use between half the hard limit and the soft limit keeps the hard limit and lowers the soft
    // one by a tenth of it. With hard 1000, soft 900 and 600 in use, soft becomes about 800. With
    // 850 in use it stays at 900, since a soft limit below current use would start the next cycle
    // at once.
    if ( used < m_desiredSoft && double( used ) / double( m_desiredHard ) >= 0.5 )
    {
        double ratio = double( m_desiredSoft ) / double( m_desiredHard ) - 0.1;
        if ( ratio > 0.25 )
        {
            int soft = int( double( m_desiredHard ) * ratio );
            if ( soft > used )
            {
                m_desiredSoft = soft;
            }
        }
        else
        {
            ++m_statsWarnings;
        }
    }
    else
    {
        // Otherwise both limits are set anew from what survived, up or down. With hard 1000 and
        // soft 900, 200 in use gives hard 300 and soft 270, while 950 in use gives hard 1425 and
        // soft 1282.
        m_desiredHard = int( double( used ) * 1.5 );
        m_desiredSoft = int( double( m_desiredHard ) * 0.9 );
    }
    return true;
}

void gmMachine::ScanRootsCallBack( gmMachine* machine, gmGarbageCollector* collector )
{
    // The host is called first, so it can report objects that only its own data refers to.
    if ( s_machineCallback != nullptr )
    {
        s_machineCallback( machine, MC_COLLECT_GARBAGE, nullptr );
    }
    for ( int bucket = 0; bucket < OWNED_BUCKETS; ++bucket )
    {
        for ( OwnedObject* record = machine->m_owned[bucket]; record != nullptr; record = record->m_next )
        {
            collector->MarkObject( record->m_object );
        }
    }
    // Every live thread is in the id hash: its stack below the top, queued signals and blocks.
    for ( int bucket = 0; bucket < THREAD_BUCKETS; ++bucket )
    {
        for ( gmThread* thread = machine->m_threadIds[bucket]; thread != nullptr; thread = thread->m_hashNext )
        {
            // Only slots below m_top are in use; values left above it must not keep objects alive.
            for ( int slot = 0; slot < thread->m_top; ++slot )
            {
                if ( thread->m_stack[slot].IsReference() )
                {
                    collector->MarkObject( thread->m_stack[slot].GetReference() );
                }
            }
            for ( gmSignal* signal = thread->m_signals; signal != nullptr; signal = signal->m_next )
            {
                if ( signal->m_signal.IsReference() )
                {
                    collector->MarkObject( signal->m_signal.GetReference() );
                }
            }
            for ( gmBlock* block = thread->m_blocks; block != nullptr; block = block->m_threadNext )
            {
                if ( block->m_block.IsReference() )
                {
                    collector->MarkObject( block->m_block.GetReference() );
                }
            }
        }
    }
    // m_global is null while RegisterBuiltIns allocates the global table itself, and a stress
    // collection can run at that moment.
    if ( machine->m_global != nullptr )
    {
        collector->MarkObject( machine->m_global );
    }
    // Method tables, and the script operator functions that only a type record may hold.
    for ( int type = 0; type < machine->m_typeCount; ++type )
    {
        Type& record = machine->m_types[type];
        if ( record.m_variables != nullptr )
        {
            collector->MarkObject( record.m_variables );
        }
        for ( gmFunctionObject* function : record.m_operators )
        {
            if ( function != nullptr )
            {
                collector->MarkObject( function );
            }
        }
    }
}

void gmMachine::Presize( const int* kib )
{
    // The array needs at least 14 elements: the fixed set is given the whole of it, and elements
    // 10 to 13 size the four pools.
    m_fixedSet.Presize( kib );
    m_tablePool.Presize( kib[10] );
    m_functionPool.Presize( kib[11] );
    m_userPool.Presize( kib[12] );
    m_framePool.Presize( kib[13] );
}

unsigned int gmMachine::GetSystemMemUsed() const
{
    unsigned int bytes = m_fixedSet.GetSystemMemUsed() + m_tablePool.GetSystemMemUsed() +
                         m_functionPool.GetSystemMemUsed() + m_userPool.GetSystemMemUsed() +
                         m_framePool.GetSystemMemUsed();
    // Adds the stacks of the threads in the id hash. Threads waiting in m_freeThreads are not in
    // the hash and are left out, as are the log, the source table, the type records and the bucket
    // arrays.
    for ( int bucket = 0; bucket < THREAD_BUCKETS; ++bucket )
    {
        for ( gmThread* thread = m_threadIds[bucket]; thread != nullptr; thread = thread->m_hashNext )
        {
            bytes += unsigned( thread->m_size ) * sizeof( gmVariable ) + 4;
        }
    }
    return bytes;
}

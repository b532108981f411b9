#include "core/common/StrId.h"

#include "core/algorithm/Hash.h"
#include "core/container/HashMap.h"
#include "core/container/Vector.h"
#include "core/threading/CriticalSection.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace kel
{

namespace
{

// Every name recorded since the table was made. Replaced names are kept because ids
// made before the replacement still point at them.
struct NameTable_s
{
    HashMap_c<u32, char*> names; // hash to owned copy of the name
    Vector_c<char*> replaced;    // owned names that a later recording replaced
};

// Built on first use, so ids made by static initialisers find it; lives for the process.
CriticalSection_c& TableLock()
{
    static CriticalSection_c lock;
    return lock;
}

NameTable_s* g_Table = nullptr;                 // guarded by TableLock()
std::atomic<bool> g_LastRecordCollided = false; // written under TableLock()

NameTable_s& Table()
{
    if ( !g_Table )
        g_Table = new NameTable_s;
    return *g_Table;
}

char* CopyName( const char* name )
{
    const size_t size = std::strlen( name ) + 1;
    char* copy = new char[size];
    std::memcpy( copy, name, size );
    return copy;
}

// The text DebugStringHash records for a hash that has no name.
void FormatPlaceholder( u32 hash, char ( &text )[11] )
{
    std::snprintf( text, sizeof( text ), "0x%08X", hash );
}

const char* RecordName( const char* name, u32 hash )
{
    ScopedLock_c lock( TableLock() );
    NameTable_s& table = Table();
    bool collided = false;
    char*& recorded = table.names[hash];
    if ( recorded && std::strcmp( recorded, name ) != 0 )
    {
        char placeholder[11];
        FormatPlaceholder( hash, placeholder );
        collided = std::strcmp( recorded, placeholder ) != 0;
        table.replaced.PushBack( recorded );
        recorded = nullptr;
    }
    if ( !recorded )
        recorded = CopyName( name );
    g_LastRecordCollided = collided;
    return recorded;
}

} // namespace

StrId_c::StrId_c() : StrId_c( "", kFnvOffsetBasis )
{
}

StrId_c::StrId_c( const char* name, u32 hash ) : m_name( RecordName( name, hash ) ), m_hash( hash )
{
}

StrId_c::StrId_c( u32 hash ) : m_name( "UnnamedResource" ), m_hash( hash )
{
}

bool StrId_c::LastRecordCollided()
{
    return g_LastRecordCollided;
}

void StrId_c::Cleanup()
{
    ScopedLock_c lock( TableLock() );
    if ( !g_Table )
        return;
    for ( auto it = g_Table->names.Begin(); it != g_Table->names.End(); ++it )
        delete[] it->m_value;
    for ( char* name : g_Table->replaced )
        delete[] name;
    delete g_Table;
    g_Table = nullptr;
}

StrId_c MakeStrId( const char* name )
{
    return StrId_c( name, Hash( name ) );
}

const char* DebugStringHash( u32 hash )
{
    ScopedLock_c lock( TableLock() );
    char*& recorded = Table().names[hash];
    if ( !recorded )
    {
        char placeholder[11];
        FormatPlaceholder( hash, placeholder );
        recorded = CopyName( placeholder );
    }
    return recorded;
}

} // namespace kel

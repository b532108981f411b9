#pragma once
// String id: a name and its FNV-1 hash from the offset basis. Ids compare and key maps
// by the hash; the name is for display. Names are recorded in one global table, so an
// id's name stays readable until StrId_c::Cleanup, even when a later id replaces the
// name recorded for its hash.

#include "core/common/Types.h"

namespace kel
{

class StrId_c
{
public:
    // The empty id: the empty name and its hash 0x811c9dc5.
    StrId_c();
    // Records name under hash, which must be Hash( name ).
    StrId_c( const char* name, u32 hash );
    // An id known only by its hash: named "UnnamedResource" and not recorded.
    explicit StrId_c( u32 hash );

    const char* GetName() const { return m_name; }
    u32 GetHash() const { return m_hash; }
    bool operator==( const StrId_c& other ) const { return m_hash == other.m_hash; }
    bool operator!=( const StrId_c& other ) const { return m_hash != other.m_hash; }

    // True when the last recording found a different name under the same hash.
    static bool LastRecordCollided();
    // Frees every recorded name and the table; ids made afterwards start a new table.
    static void Cleanup();

private:
    const char* m_name; // recorded copy of the name, or a constant text
    u32 m_hash;         // FNV-1 hash of the name
};

// The id of name, hashed from the offset basis.
StrId_c MakeStrId( const char* name );

// The name recorded for hash; when there is none, records and returns "0x%08X" of it.
const char* DebugStringHash( u32 hash );

} // namespace kel

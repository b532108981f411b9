// The machine's message log: formatted text entries, each ending in "\n", kept in order in a
// chained block allocator and read back with GetEntry. An entry whose memory cannot be had is
// logged as "out of memory" from room the log keeps for it, so that running out of memory is
// never lost; while that entry is in the log, further entries that find no memory are dropped.
#pragma once

#include "script/gmMemChain.h"

#include <cstddef>

class gmLog
{
public:
    gmLog();

    // Formats with vsnprintf (at most 2047 characters), adds "\n" and appends the entry.
    void LogEntry( const char* format, ... ) __attribute__( ( format( printf, 2, 3 ) ) );
    // Iterates: a true flag is cleared and restarts at the first entry; null after the last.
    const char* GetEntry( bool& first );
    // Empties the log before an entry is added once its block memory exceeds this many bytes (0: no limit).
    void SetMemLimit( unsigned int bytes ) { m_memLimit = bytes; }
    // The number of entries; TruncateEntries( count ) later drops the entries added after it.
    int GetEntryCount() const;
    // Keeps the first count entries; their memory stays until Reset.
    void TruncateEntries( int count );
    void Reset();
    void ResetAndFreeMemory();

private:
    struct Entry
    {
        Entry* m_next;   // next entry in order
        char m_text[1];  // NUL-terminated, allocated to length
    };
    static constexpr char OUT_OF_MEMORY[] = "out of memory\n";

    // A new entry holding text (length characters and a NUL) from the block allocator; without
    // memory for it, the kept entry holding "out of memory", or null when that one is in the log.
    Entry* NewEntry( const char* text, size_t length );
    bool Holds( const Entry* entry ) const;

    gmMemChain m_memory;          // entry storage
    Entry* m_first = nullptr;     // oldest entry
    Entry* m_last = nullptr;      // newest entry
    Entry* m_cursor = nullptr;    // next entry GetEntry returns
    unsigned int m_memLimit = 0;  // 0: no limit
    // Room for the kept "out of memory" entry.
    alignas( Entry ) unsigned char m_outOfMemory[offsetof( Entry, m_text ) + sizeof( OUT_OF_MEMORY )];
};

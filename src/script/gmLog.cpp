/*
 * Appends formatted messages to a singly linked list whose nodes come from a block allocator, so
 * their memory is released together and not one by one. LogEntry builds the text on the stack,
 * empties the log if its memory has passed the limit, then has NewEntry store the text and links
 * the result at the tail. GetEntry keeps its reading position in the log itself, so only one
 * reading can be under way at a time.
 */
#include "script/gmLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
const unsigned int LOG_BLOCK_BYTES = 4096;   // holds the largest entry with its header
}

gmLog::gmLog() : m_memory( 1, LOG_BLOCK_BYTES ) {}

void gmLog::LogEntry( const char* format, ... )
{
    char text[GM_LOG_ENTRY_CHARS + 1];
    va_list args;
    va_start( args, format );
    int length = vsnprintf( text, GM_LOG_ENTRY_CHARS, format, args );
    va_end( args );
    if ( length < 0 )
    {
        length = 0;
        text[0] = '\0';
    }
    // vsnprintf returns the length the whole text would have had, so a cut text is brought back to
    // what was stored. The newline then lands at index GM_LOG_ENTRY_CHARS - 1 at most, and the NUL
    // takes the extra last element.
    if ( length > GM_LOG_ENTRY_CHARS - 1 )
    {
        length = GM_LOG_ENTRY_CHARS - 1;
    }
    text[length++] = '\n';
    text[length] = '\0';

    if ( m_memLimit != 0 && m_memory.GetSystemMemUsed() > m_memLimit )
    {
        Reset();
    }
    Entry* entry = NewEntry( text, size_t( length ) );
    if ( entry == nullptr )
    {
        return;
    }
    entry->m_next = nullptr;
    if ( m_last != nullptr )
    {
        m_last->m_next = entry;
    }
    else
    {
        m_first = entry;
    }
    m_last = entry;
}

gmLog::Entry* gmLog::NewEntry( const char* text, size_t length )
{
    Entry* entry;
    try
    {
        entry = static_cast<Entry*>(
            m_memory.AllocBytes( (unsigned int)( offsetof( Entry, m_text ) + length + 1 ), 8 ) );
    }
    catch ( const std::bad_alloc& )
    {
        entry = reinterpret_cast<Entry*>( m_outOfMemory );
        // The kept entry is a single buffer, so linking it a second time would turn the list into
        // a loop.
        if ( Holds( entry ) )
        {
            return nullptr;
        }
        text = OUT_OF_MEMORY;
        length = sizeof( OUT_OF_MEMORY ) - 1;
    }
    std::memcpy( entry->m_text, text, length + 1 );
    return entry;
}

bool gmLog::Holds( const Entry* entry ) const
{
    for ( const Entry* held = m_first; held != nullptr; held = held->m_next )
    {
        if ( held == entry )
        {
            return true;
        }
    }
    return false;
}

const char* gmLog::GetEntry( bool& first )
{
    if ( first )
    {
        first = false;
        m_cursor = m_first;
    }
    if ( m_cursor == nullptr )
    {
        return nullptr;
    }
    const char* text = m_cursor->m_text;
    m_cursor = m_cursor->m_next;
    return text;
}

int gmLog::GetEntryCount() const
{
    int count = 0;
    for ( const Entry* entry = m_first; entry != nullptr; entry = entry->m_next )
    {
        ++count;
    }
    return count;
}

void gmLog::TruncateEntries( int count )
{
    if ( count <= 0 )
    {
        Reset();
        return;
    }
    Entry* last = m_first;
    // With count 2 the loop steps once and stops at the second entry. A list shorter than count
    // ends in null and is left as it is.
    for ( int index = 1; last != nullptr && index < count; ++index )
    {
        last = last->m_next;
    }
    if ( last == nullptr )
    {
        return;
    }
    last->m_next = nullptr;
    m_last = last;
    m_cursor = nullptr;
}

void gmLog::Reset()
{
    m_memory.Reset();
    m_first = m_last = m_cursor = nullptr;
}

void gmLog::ResetAndFreeMemory()
{
    m_memory.ResetAndFreeMemory();
    m_first = m_last = m_cursor = nullptr;
}

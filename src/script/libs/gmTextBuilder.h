// Scratch text for natives that build one result string: a 1 KiB buffer on the stack that moves
// to the heap only when the text outgrows it, so the interned result is the only allocation for
// ordinary lengths. The text is always NUL-terminated.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>

#include "script/gmSysAlloc.h"

class gmTextBuilder
{
public:
    gmTextBuilder() { m_local[0] = '\0'; }
    gmTextBuilder( const gmTextBuilder& ) = delete;
    gmTextBuilder& operator=( const gmTextBuilder& ) = delete;
    ~gmTextBuilder()
    {
        if ( m_text != m_local )
        {
            std::free( m_text );
        }
    }

    // Room for count more bytes after the text; the caller writes them and calls Commit.
    char* Reserve( int count )
    {
        if ( m_length + static_cast<long long>( count ) >= m_capacity )
        {
            Grow( m_length + static_cast<long long>( count ) + 1 );
        }
        return m_text + m_length;
    }
    void Commit( int count )
    {
        m_length += count;
        m_text[m_length] = '\0';
    }
    void Append( const char* text, int count )
    {
        std::memcpy( Reserve( count ), text, size_t( count ) );
        Commit( count );
    }
    void Append( char c )
    {
        *Reserve( 1 ) = c;
        Commit( 1 );
    }
    // Drops bytes from the end.
    void Truncate( int length )
    {
        m_length = length;
        m_text[m_length] = '\0';
    }

    char* GetText() { return m_text; }
    int GetLength() const { return m_length; }
    char Last() const { return m_length > 0 ? m_text[m_length - 1] : '\0'; }

private:
    void Grow( long long needed )
    {
        if ( needed <= 0 || needed > ( 1 << 30 ) )
        {
            throw std::bad_alloc();
        }
        int capacity = m_capacity * 2;
        while ( capacity < needed )
        {
            capacity *= 2;
        }
        char* text = static_cast<char*>( gmSysAlloc( size_t( capacity ) ) );
        std::memcpy( text, m_text, size_t( m_length ) + 1 );
        if ( m_text != m_local )
        {
            std::free( m_text );
        }
        m_text = text;
        m_capacity = capacity;
    }

    char m_local[1024];     // inline storage for ordinary texts
    char* m_text = m_local; // m_local or a heap block
    int m_length = 0;       // bytes, without the NUL
    int m_capacity = 1024;  // bytes at m_text
};

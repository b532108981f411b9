// Library writer: strings are interned as the generator asks for them, function records are
// buffered, and End writes header, string table, source and functions in one go.

#include "script/gmLibHooks.h"

#include <cstring>

namespace
{

// The word whose bytes in memory are the four characters of the tag.
unsigned int TagWord( const char* a_tag )
{
    unsigned int word;
    std::memcpy( &word, a_tag, 4 );
    return word;
}

} // namespace

gmLibHooks::gmLibHooks( gmStream& a_stream, const char* a_source )
    : m_stream( a_stream ), m_source( a_source ), m_swapEndian( a_stream.GetSwapEndian() )
{
}

// Reverses the four bytes when the target wants the other order: 0x11223344 becomes 0x44332211.
void gmLibHooks::WriteWord( gmStream& a_stream, unsigned int a_word ) const
{
    if ( m_swapEndian )
    {
        a_word = ( a_word >> 24 ) | ( ( a_word >> 8 ) & 0xff00u ) | ( ( a_word << 8 ) & 0xff0000u ) |
                 ( a_word << 24 );
    }
    a_stream.Write( &a_word, 4 );
}

// Clears all that an earlier compilation left behind, so ids and text offsets start from 0 again.
bool gmLibHooks::Begin( bool a_debug )
{
    m_debug = a_debug;
    m_nextFunctionId = 0;
    m_strings.clear();
    m_stringIds.clear();
    m_functions.Reset();
    m_functions.SetSwapEndian( m_swapEndian );
    return true;
}

int gmLibHooks::GetStringId( const char* a_string )
{
    // Null and the empty text share one entry. Ids are byte offsets: "ab" gets 0, "c" then gets 3
    // because of the NUL after "ab", and a second "ab" gets 0 again. Symbols come through here too
    // and share these ids.
    std::string_view text = a_string != nullptr ? a_string : "";
    auto found = m_stringIds.find( text );
    if ( found != m_stringIds.end() )
    {
        return found->second;
    }
    int id = int( m_strings.size() );
    m_strings.append( text );
    m_strings.push_back( 0 );
    m_stringIds.emplace( std::string( text ), id );
    return id;
}

bool gmLibHooks::AddFunction( gmFunctionInfo& a_info )
{
    WriteWord( m_functions, TagWord( "func" ) );
    WriteWord( m_functions, unsigned( a_info.functionId ) );
    WriteWord( m_functions, a_info.isRoot ? 1u : 0u );
    WriteWord( m_functions, unsigned( a_info.paramCount ) );
    WriteWord( m_functions, unsigned( a_info.localCount ) );
    WriteWord( m_functions, unsigned( a_info.stackSize ) );
    WriteWord( m_functions, unsigned( a_info.codeSize ) );
    // The code is copied byte for byte; the generator learns the wanted byte order from
    // SwapEndian.
    m_functions.Write( a_info.code, a_info.codeSize );
    if ( m_debug )
    {
        // This may still add texts to the table, which works because the table is not written
        // until End.
        WriteWord( m_functions, unsigned( GetStringId( a_info.debugName ) ) );
        WriteWord( m_functions, unsigned( a_info.lineCount ) );
        for ( int i = 0; i < a_info.lineCount; ++i )
        {
            WriteWord( m_functions, unsigned( a_info.lines[i].codeOffset ) );
            WriteWord( m_functions, unsigned( a_info.lines[i].lineNumber ) );
        }
        int slots = a_info.paramCount + a_info.localCount;
        // A function without names still writes one word per slot, since the loader reads that
        // many regardless.
        for ( int slot = 0; slot < slots; ++slot )
        {
            WriteWord( m_functions, a_info.localNames != nullptr
                                        ? unsigned( GetStringId( a_info.localNames[slot] ) )
                                        : 0xffffffffu );
        }
    }
    return true;
}

bool gmLibHooks::End( int a_errors )
{
    if ( a_errors > 0 )
    {
        m_functions.ResetAndFreeMemory();
        return false;
    }
    int start = m_stream.Tell();
    WriteWord( m_stream, TagWord( "gml0" ) );
    WriteWord( m_stream, m_debug ? 1u : 0u );
    // Placeholders for the three offsets, which are known only once the tables have been written.
    for ( int i = 0; i < 3; ++i )
    {
        WriteWord( m_stream, 0 );
    }
    int stringOffset = m_stream.Tell();
    WriteWord( m_stream, unsigned( m_strings.size() ) );
    m_stream.Write( m_strings.data(), int( m_strings.size() ) );
    // 0 can stand for "no source" because the header always comes before any table.
    int sourceOffset = 0;
    if ( m_debug && m_source != nullptr )
    {
        sourceOffset = m_stream.Tell();
        int length = int( std::strlen( m_source ) ) + 1;
        WriteWord( m_stream, unsigned( length ) );
        WriteWord( m_stream, 0 );
        m_stream.Write( m_source, length );
    }
    int functionOffset = m_stream.Tell();
    // This counts the ids handed out, and the loader reads exactly that many records, so each id
    // must have had its AddFunction call by now.
    WriteWord( m_stream, unsigned( m_nextFunctionId ) );
    m_stream.Write( m_functions.GetData(), m_functions.GetSize() );
    m_functions.ResetAndFreeMemory();
    int end = m_stream.Tell();
    // The offsets follow the tag and flag words, 8 bytes into the image. The last Seek returns to
    // the end, so later writes do not land on the image.
    m_stream.Seek( start + 8 );
    WriteWord( m_stream, unsigned( stringOffset ) );
    WriteWord( m_stream, unsigned( sourceOffset ) );
    WriteWord( m_stream, unsigned( functionOffset ) );
    m_stream.Seek( end );
    return true;
}

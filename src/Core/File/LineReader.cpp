/*
 * Splits zero-terminated text into lines, copying each without its line end and moving a cursor
 * past it.
 */
#include "Core/File/LineReader.h"

#include "Core/Common/String.h"

#include <cstring>

namespace kel
{

LineReader_c::LineReader_c( const char* text ) : m_Cursor( text )
{
}

bool LineReader_c::ReadLine( String_c& line )
{
    if ( *m_Cursor == 0 )
        return false;
    const char* end = m_Cursor + std::strcspn( m_Cursor, "\r\n" );
    line.assign( m_Cursor, s32( end - m_Cursor ) );
    // "\r\n" ends one line, so "a\r\n\nb" gives "a", "" and "b".
    if ( end[0] == '\r' && end[1] == '\n' )
        end += 2;
    else if ( *end != 0 )
        end += 1;
    m_Cursor = end;
    return true;
}

} // namespace kel

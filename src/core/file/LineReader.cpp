/*
 * Hands out a text's lines by moving one cursor past each terminator.
 */
#include "core/file/LineReader.h"

#include "core/common/String.h"

#include <cstring>

namespace kel
{

LineReader_c::LineReader_c( const char* text ) : m_cursor( text )
{
}

bool LineReader_c::ReadLine( String_c& line )
{
    if ( *m_cursor == 0 )
        return false;
    const char* end = m_cursor + std::strcspn( m_cursor, "\r\n" );
    line.assign( m_cursor, s32( end - m_cursor ) );
    // Looking at end[1] stays within the text, because end[0] is not the NUL.
    if ( end[0] == '\r' && end[1] == '\n' )
        end += 2;
    else if ( *end != 0 )
        end += 1;
    m_cursor = end;
    return true;
}

} // namespace kel

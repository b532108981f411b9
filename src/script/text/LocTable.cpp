/*
 * Splits the bytes of a UTF-16 table into cells in one forward pass. The free functions decode
 * units and characters from a byte range, while LocTableCells keeps the read position and the line
 * state. Its next yields byte ranges rather than text; append decodes such a range with a position
 * of its own, so it does not disturb the walk. ReadLocTable combines the two into rows of strings.
 */
#include "script/text/LocTable.h"

namespace lumo2d
{
namespace
{
const int END = -1;

// The 16-bit unit at bytes[at] before end, -1 when no whole unit is left; at moves past it.
int NextUnit( const unsigned char* bytes, size_t end, size_t& at, bool bigEndian )
{
    // Relies on at never passing end, since the unsigned difference would wrap.
    if ( end - at < 2 )
        return END;
    const int first = bytes[at];
    const int second = bytes[at + 1];
    at += 2;
    return bigEndian ? ( first << 8 ) | second : ( second << 8 ) | first;
}

// The character at bytes[at] before end, a surrogate pair joined; END at the end.
int NextCharacter( const unsigned char* bytes, size_t end, size_t& at, bool bigEndian )
{
    const int unit = NextUnit( bytes, end, at, bigEndian );
    if ( unit < 0xD800 || unit > 0xDBFF )
        return unit;
    // The unit after a high surrogate is read on trial. If it is no low surrogate, the position
    // returns here, so that a TAB, for instance, still ends the cell.
    const size_t afterHigh = at;
    const int low = NextUnit( bytes, end, at, bigEndian );
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if ( low >= 0xDC00 && low <= 0xDFFF )
        return 0x10000 + ( ( unit - 0xD800 ) << 10 ) + ( low - 0xDC00 );
    at = afterHigh;
    return unit;
}
} // namespace

LocTableCells::LocTableCells( const unsigned char* bytes, size_t size, bool numbered )
    : m_bytes( bytes ), m_size( size ), m_numbered( numbered )
{
    if ( m_size >= 2 && m_bytes[0] == 0xFE && m_bytes[1] == 0xFF )
    {
        m_bigEndian = true;
        m_at = 2;
    }
    else if ( m_size >= 2 && m_bytes[0] == 0xFF && m_bytes[1] == 0xFE )
    {
        m_at = 2;
    }
}

int LocTableCells::nextCharacter()
{
    return NextCharacter( m_bytes, m_size, m_at, m_bigEndian );
}

void LocTableCells::skipLine()
{
    for ( int c = nextCharacter(); c != END && c != L'\n'; c = nextCharacter() )
    {
    }
}

bool LocTableCells::next( LocCell& cell )
{
    size_t begin = m_at;
    while ( !m_inLine )
    {
        begin = m_at;
        const int c = nextCharacter();
        if ( c == END )
            return false;
        if ( c == L'#' || ( c == L'\t' && !m_numbered ) || c == L'\r' )
            skipLine();
        else if ( c != L'\n' )
        {
            // A numbered line's leading TAB is dropped; any other unit is the first cell's first.
            if ( c == L'\t' )
                begin = m_at;
            m_inLine = true;
            m_column = 0;
            ++m_row;
        }
    }
    // end is taken before each read, so it leaves out the terminator. Without a mark, "A", TAB,
    // "B", LF gives the byte ranges 0 to 2 and 4 to 6.
    for ( size_t end = m_at;; end = m_at )
    {
        const int c = nextCharacter();
        if ( c == L'\t' || c == L'\n' || c == L'\r' || c == END )
        {
            cell = LocCell{ m_row - 1, m_column++, begin, end };
            // A TAB just before the end of the file leaves the line open, so the next call yields
            // one last empty cell.
            m_inLine = c == L'\t';
            if ( c == L'\r' )
                skipLine();
            return true;
        }
    }
}

void LocTableCells::append( const LocCell& cell, std::wstring& text ) const
{
    size_t at = cell.begin;
    for ( int c = NextCharacter( m_bytes, cell.end, at, m_bigEndian ); c != END;
          c = NextCharacter( m_bytes, cell.end, at, m_bigEndian ) )
        text.push_back( wchar_t( c ) );
}

std::vector<LocTableRow> ReadLocTable( const unsigned char* bytes, size_t size, bool numbered )
{
    std::vector<LocTableRow> rows;
    LocTableCells cells( bytes, size, numbered );
    for ( LocCell cell; cells.next( cell ); )
    {
        // Each data line starts with column 0, so rows.back() exists for the cells that follow.
        if ( cell.column == 0 )
            rows.emplace_back();
        cells.append( cell, rows.back().emplace_back() );
    }
    return rows;
}

bool IsQuoted( std::wstring_view cell )
{
    return cell.size() >= 2 && cell.front() == L'"' && cell.back() == L'"';
}

std::wstring StripQuotes( std::wstring cell )
{
    if ( IsQuoted( cell ) )
    {
        cell.pop_back();
        cell.erase( 0, 1 );
    }
    return cell;
}
} // namespace lumo2d

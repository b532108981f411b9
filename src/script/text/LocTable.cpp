#include "script/text/LocTable.h"

namespace lumo2d
{
namespace
{
const wchar_t END = -1;

// The characters of UTF-16 bytes, in the order their byte-order mark gives.
class UnitReader
{
public:
    UnitReader( const unsigned char* bytes, size_t size ) : m_bytes( bytes ), m_size( size )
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

    // The next character, END at the end of the file.
    wchar_t next()
    {
        const int unit = nextUnit();
        if ( unit < 0xD800 || unit > 0xDBFF )
            return unit < 0 ? END : wchar_t( unit );
        const size_t afterHigh = m_at;
        const int low = nextUnit();
        if ( low >= 0xDC00 && low <= 0xDFFF )
            return wchar_t( 0x10000 + ( ( unit - 0xD800 ) << 10 ) + ( low - 0xDC00 ) );
        m_at = afterHigh;
        return wchar_t( unit );
    }

private:
    // The next 16-bit unit, -1 at the end of the file.
    int nextUnit()
    {
        if ( m_size - m_at < 2 )
            return -1;
        const int first = m_bytes[m_at];
        const int second = m_bytes[m_at + 1];
        m_at += 2;
        return m_bigEndian ? ( first << 8 ) | second : ( second << 8 ) | first;
    }

    const unsigned char* m_bytes;
    size_t m_size;
    size_t m_at = 0;
    bool m_bigEndian = false;
};

// Drops characters up to and including the next LF.
void SkipLine( UnitReader& reader )
{
    for ( wchar_t c = reader.next(); c != END && c != L'\n'; c = reader.next() )
    {
    }
}
} // namespace

std::vector<LocTableRow> ReadLocTable( const unsigned char* bytes, size_t size, bool numbered )
{
    std::vector<LocTableRow> rows;
    UnitReader reader( bytes, size );
    for ( wchar_t c = reader.next(); c != END; c = reader.next() )
    {
        if ( c == L'#' || ( c == L'\t' && !numbered ) || c == L'\r' )
        {
            SkipLine( reader );
            continue;
        }
        if ( c == L'\n' )
            continue;
        LocTableRow& row = rows.emplace_back();
        std::wstring cell;
        if ( c != L'\t' )
            cell.push_back( c );
        for ( c = reader.next();; c = reader.next() )
        {
            if ( c == L'\t' || c == L'\n' || c == L'\r' || c == END )
            {
                row.push_back( std::move( cell ) );
                cell.clear();
                if ( c == L'\t' )
                    continue;
                if ( c == L'\r' )
                    SkipLine( reader );
                break;
            }
            cell.push_back( c );
        }
        if ( c == END )
            break;
    }
    return rows;
}

std::wstring StripQuotes( std::wstring cell )
{
    if ( cell.size() >= 2 && cell.front() == L'"' && cell.back() == L'"' )
    {
        cell.pop_back();
        cell.erase( 0, 1 );
    }
    return cell;
}
} // namespace lumo2d

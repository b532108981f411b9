#pragma once
// The tokenizer of localisation table files: UTF-16 text, one data line per row, cells separated
// by TAB. A leading FF FE (little-endian) or FE FF (big-endian) byte-order mark selects the byte
// order and is dropped; without one the units are little-endian. A surrogate pair becomes one
// character; a lone surrogate stays as its unit. A line is decided by its first unit: "#" makes a
// comment up to LF; TAB a comment too, unless numbered, where the TAB is dropped and a data line
// starts after it; CR and LF end a blank line, which is skipped; anything else starts a data line.
// Cells end at TAB, LF or CR (CR skips the rest up to LF and ends the line); the end of the file
// ends the last cell, which is kept. A trailing odd byte is ignored. Cells are kept raw: quotes are
// removed by StripQuotes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumo2d
{
// One cell: its data line (counted from 0), its column, and the bytes of its units.
struct LocCell
{
    size_t row = 0;
    size_t column = 0;
    size_t begin = 0; // byte offset of its first unit
    size_t end = 0;   // byte offset past its last unit
};

// The cells of a table file's bytes, in file order, without holding any of them.
class LocTableCells
{
public:
    LocTableCells( const unsigned char* bytes, size_t size, bool numbered );

    // The next cell; false after the last one.
    bool next( LocCell& cell );
    // Appends the cell's characters to text.
    void append( const LocCell& cell, std::wstring& text ) const;

private:
    // The character at m_at, -1 at the end.
    int nextCharacter();
    // Drops characters up to and including the next LF.
    void skipLine();

    const unsigned char* m_bytes;
    size_t m_size;
    size_t m_at = 0;
    bool m_bigEndian = false;
    bool m_numbered;
    bool m_inLine = false; // a TAB ended the last cell
    size_t m_row = 0;      // data lines started
    size_t m_column = 0;   // of the next cell in the line
};

using LocTableRow = std::vector<std::wstring>;

// Every cell, as rows.
std::vector<LocTableRow> ReadLocTable( const unsigned char* bytes, size_t size, bool numbered );

// Whether the cell has two or more characters and a double quote at each end.
bool IsQuoted( std::wstring_view cell );
// A quoted cell loses its two quotes; nothing else is unescaped.
std::wstring StripQuotes( std::wstring cell );
} // namespace lumo2d

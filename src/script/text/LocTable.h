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
#include <vector>

namespace lumo2d
{
using LocTableRow = std::vector<std::wstring>;

std::vector<LocTableRow> ReadLocTable( const unsigned char* bytes, size_t size, bool numbered );

// A cell of two or more characters between double quotes loses them; nothing else is unescaped.
std::wstring StripQuotes( std::wstring cell );
} // namespace lumo2d

/*
 * Turns a list such as "32-34,65" into 16-bit codes: ReadCode takes one number at a time and moves
 * the shared position, while ParseCodeList handles the dashes and commas between them.
 */
#include "CodeList.h"

#include <algorithm>
#include <charconv>

namespace fontgen
{

namespace
{

// Reads a code at text[position] and moves past it.
bool ReadCode( const std::string& text, std::size_t& position, std::uint32_t& code )
{
    const char* first = text.data() + position;
    const char* last = text.data() + text.size();
    const auto [end, failure] = std::from_chars( first, last, code );
    if ( failure != std::errc() || code > 0xFFFF )
        return false;
    position += std::size_t( end - first );
    return true;
}

} // namespace

bool ParseCodeList( const std::string& text, std::vector<std::uint16_t>& codes )
{
    codes.clear();
    std::size_t position = 0;
    while ( true )
    {
        std::uint32_t first = 0, last = 0;
        if ( !ReadCode( text, position, first ) )
            return false;
        last = first;
        if ( position < text.size() && text[position] == '-' && !ReadCode( text, ++position, last ) )
            return false;
        if ( last < first )
            return false;
        // The counter is wider than the stored codes: a 16-bit one would wrap from 65535 to 0 and
        // never pass a range ending there.
        for ( std::uint32_t code = first; code <= last; ++code )
            codes.push_back( std::uint16_t( code ) );
        if ( position == text.size() )
            break;
        // After a comma another code must follow, so "65," fails at the next ReadCode.
        if ( text[position++] != ',' )
            return false;
    }
    std::sort( codes.begin(), codes.end() );
    codes.erase( std::unique( codes.begin(), codes.end() ), codes.end() );
    return true;
}

} // namespace fontgen

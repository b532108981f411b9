#pragma once
// Readings of the docs' Markdown tables for the tests that hold a page to the program: the cells of
// a table row and the backticked spans of a text.

#include <regex>
#include <string>
#include <vector>

// The cells of a table row "| a | b |", without their outer blanks; empty for another line.
inline std::vector<std::string> MarkdownCells( const std::string& line )
{
    std::vector<std::string> cells;
    if ( line.empty() || line[0] != '|' )
        return cells;
    std::string cell;
    for ( size_t i = 1; i < line.size(); ++i )
    {
        if ( line[i] != '|' )
        {
            cell += line[i];
            continue;
        }
        const size_t first = cell.find_first_not_of( ' ' );
        cells.push_back( first == std::string::npos
                             ? ""
                             : cell.substr( first, cell.find_last_not_of( ' ' ) - first + 1 ) );
        cell.clear();
    }
    return cells;
}

// The texts between backticks.
inline std::vector<std::string> Backticked( const std::string& text )
{
    std::vector<std::string> spans;
    static const std::regex kSpan( "`([^`]*)`" );
    for ( std::sregex_iterator it( text.begin(), text.end(), kSpan ), end; it != end; ++it )
        spans.push_back( ( *it )[1] );
    return spans;
}

// Localisation tables from outside bytes. The first byte chooses keyed or numbered lines (bit 0)
// and the languages kept (bits 1 to 3: 1 to 7, or 0 for all the database keeps); the rest is the
// file. Every row must have a cell, no cell may hold a TAB, CR or LF, and the cells cannot hold
// more characters than the file has units. The database must hold what a plain map per language
// holds after filing the rows one by one, every text and no other key, and say whether it dropped
// cells.

#include "script/text/LocTable.h"
#include "script/text/Loc_DB.h"
#include "script/text/WideText.h"

#include <cstdint>
#include <map>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 || size > 1 << 16 )
        return 0;
    const bool numbered = ( data[0] & 1 ) != 0;
    const size_t maxLanguages = ( data[0] >> 1 ) & 7 ? ( data[0] >> 1 ) & 7 : Loc_DB::kMaxLanguages;
    const unsigned char* bytes = data + 1;
    const size_t length = size - 1;

    size_t characters = 0;
    const std::vector<lumo2d::LocTableRow> rows = lumo2d::ReadLocTable( bytes, length, numbered );
    for ( const lumo2d::LocTableRow& row : rows )
    {
        if ( row.empty() )
            __builtin_trap();
        for ( const std::wstring& cell : row )
        {
            if ( cell.find_first_of( L"\t\r\n" ) != std::wstring::npos )
                __builtin_trap();
            characters += cell.size();
        }
    }
    if ( characters > length / 2 )
        __builtin_trap();

    std::vector<std::map<std::string, std::wstring>> languages;
    bool whole = true;
    for ( size_t line = 0; line < rows.size(); ++line )
    {
        const std::string key = numbered ? std::to_string( line ) : lumo2d::Narrow( rows[line][0] );
        for ( size_t column = 0; column < rows[line].size(); ++column )
        {
            if ( !numbered && column >= 1 && column <= 3 )
                continue;
            const size_t language = numbered || column == 0 ? column : column - 3;
            if ( language >= maxLanguages )
            {
                whole = false;
                continue;
            }
            if ( languages.size() <= language )
                languages.resize( language + 1 );
            languages[language][key] = lumo2d::StripQuotes( rows[line][column] );
        }
    }

    Loc_DB database;
    if ( database.loadTable( bytes, length, numbered, maxLanguages ) != whole ||
         database.languageCount() != int( languages.size() ) )
        __builtin_trap();
    for ( size_t language = 0; language < languages.size(); ++language )
    {
        const std::map<std::string, std::wstring>& texts = languages[language];
        if ( database.keyCount( int( language ) ) != int( texts.size() ) )
            __builtin_trap();
        // With the counts equal, finding every text means holding no other.
        for ( const auto& [key, text] : texts )
        {
            if ( !database.existsText( int( language ), key ) ||
                 database.getText( int( language ), key ) != text )
                __builtin_trap();
        }
        // Keys no line has, and numbers as "%i" never writes them.
        for ( const char* key : { "", "x", "01", "+1", "4294967296" } )
        {
            if ( database.existsText( int( language ), key ) != ( texts.count( key ) != 0 ) )
                __builtin_trap();
        }
    }
    return 0;
}

// Localisation tables from outside bytes. The first byte chooses keyed or numbered lines, the rest
// is the file. Every row must have a cell, no cell may hold a TAB, CR or LF, the cells cannot hold
// more characters than the file has units, and a keyed table must find each row's key in language 0.

#include "script/text/LocTable.h"
#include "script/text/Loc_DB.h"
#include "script/text/WideText.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size == 0 || size > 1 << 16 )
        return 0;
    const bool numbered = ( data[0] & 1 ) != 0;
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

    Loc_DB database;
    database.loadTable( bytes, length, numbered );
    for ( size_t i = 0; i < rows.size(); ++i )
    {
        const std::string key = numbered ? std::to_string( i ) : lumo2d::Narrow( rows[i][0] );
        if ( !database.existsText( 0, key ) )
            __builtin_trap();
    }
    return 0;
}

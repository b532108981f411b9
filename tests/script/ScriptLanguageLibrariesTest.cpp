// The standard libraries' list in docs/script-language.md against a machine with them bound: every
// global that the machine and gmBindStandardLibraries register (a function by its name, a table by
// "table.key" for each of its keys) and every method of every type ("type.method") is listed there,
// and the list names nothing else.
//
// The list is the table rows of the section "## Standard libraries"; its entries are the
// backticked spans in a row's first cell: "name( ... )" or "table.name( ... )", or inside a section
// that a heading "### Type `name`" or "### Types `a` and `b`" opens, a method "name( ... )" of each
// type the heading names. One row may give several forms of one call; a name in two rows is an
// error.

#include "MarkdownTable.h"
#include "ScratchFolder.h"
#include "ScriptNameLists.h"
#include "script/gmMachine.h"
#include "script/libs/gmStandardLibraries.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

const char kPagePath[] = LANTERN_TESTS_DIR "/../docs/script-language.md";

ScriptNames RegisteredNames()
{
    gmMachine machine;
    gmBindStandardLibraries( &machine );
    ScriptNames names;
    int position = -2;
    while ( const gmTableNode* global = machine.GetGlobals()->GetNext( position ) )
    {
        const std::string name = TableKeyText( machine, *global );
        const gmTableObject* table = global->m_value.GetTableObjectSafe();
        if ( table == nullptr )
        {
            names.insert( name );
            continue;
        }
        for ( const std::string& key : TableKeys( machine, *table ) )
            names.insert( name + "." + key );
    }
    for ( int type = 0; type < machine.GetTypeCount(); ++type )
        if ( const gmTableObject* methods = machine.GetTypeTable( type ) )
            for ( const std::string& method : TableKeys( machine, *methods ) )
                names.insert( std::string( machine.GetTypeName( type ) ) + "." + method );
    return names;
}

struct Listed_s
{
    ScriptNames names;
    std::vector<std::string> repeated; // entries listed more than once
};

Listed_s ParseList( const std::string& page )
{
    Listed_s listed;
    bool inList = false;
    std::vector<std::string> types; // the types of the open type section
    std::istringstream lines( page );
    for ( std::string line; std::getline( lines, line ); )
    {
        if ( line.starts_with( "#" ) )
        {
            if ( line.starts_with( "## " ) )
                inList = line == "## Standard libraries";
            types = line.starts_with( "### Type" ) ? Backticked( line ) : std::vector<std::string>{};
            continue;
        }
        const std::vector<std::string> cells = MarkdownCells( line );
        if ( !inList || cells.empty() || !cells[0].starts_with( "`" ) )
            continue;
        ScriptNames row; // the forms of one call share a row
        for ( const std::string& span : Backticked( cells[0] ) )
        {
            const std::string name = CallName( span );
            if ( types.empty() )
                row.insert( name );
            for ( const std::string& type : types )
                row.insert( type + "." + name );
        }
        for ( const std::string& name : row )
            if ( !listed.names.insert( name ).second )
                listed.repeated.push_back( name );
    }
    return listed;
}

TEST( ScriptLanguageLibrariesTest, ListsEveryRegisteredFunctionAndMethodAndNothingElse )
{
    const ScriptNames registered = RegisteredNames();
    const Listed_s listed = ParseList( ReadWholeFile( kPagePath ) );
    EXPECT_TRUE( registered.contains( "sqrt" ) && registered.contains( "system.DoFile" ) &&
                 registered.contains( "string.Left" ) && registered.contains( "vector.x" ) );

    ExpectSameNames( registered, listed.names, listed.repeated, kPagePath );
}

} // namespace

#pragma once
// Shared by the tests that hold a docs page's list of script names to the names a machine
// registers: the keys of a script table as text, the name of a call as a page writes it, and the
// comparison of the two lists.

#include "script/gmMachine.h"
#include "script/gmTableObject.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using ScriptNames = std::set<std::string>;

// A table key as the script prints it.
inline std::string TableKeyText( gmMachine& machine, const gmTableNode& node )
{
    char buffer[256];
    return gmTableKeyToVariable( node.m_key ).AsString( &machine, buffer, int( sizeof( buffer ) ) );
}

// The keys of a table as the script prints them, in the table's order.
inline std::vector<std::string> TableKeys( gmMachine& machine, const gmTableObject& table )
{
    std::vector<std::string> keys;
    int position = -2;
    while ( const gmTableNode* node = table.GetNext( position ) )
        keys.push_back( TableKeyText( machine, *node ) );
    return keys;
}

// The name in a page's form of a call: "Name" of "Name( a:int )".
inline std::string CallName( const std::string& call )
{
    std::string name = call.substr( 0, call.find( '(' ) );
    name.erase( name.find_last_not_of( ' ' ) + 1 );
    return name;
}

// The names, one an indented line.
inline std::string NameLines( const std::vector<std::string>& names )
{
    std::string text;
    for ( const std::string& name : names )
        text += "\n  " + name;
    return text;
}

// Fails the test, naming them, for names registered but not listed on the page, listed but not
// registered, and listed more than once (repeated).
inline void ExpectSameNames( const ScriptNames& registered, const ScriptNames& listed,
                             const std::vector<std::string>& repeated, const std::string& page )
{
    std::vector<std::string> missing;
    for ( const std::string& name : registered )
        if ( !listed.contains( name ) )
            missing.push_back( name );
    std::vector<std::string> unknown;
    for ( const std::string& name : listed )
        if ( !registered.contains( name ) )
            unknown.push_back( name );
    EXPECT_TRUE( missing.empty() ) << missing.size() << " registered names missing from " << page << ":"
                                   << NameLines( missing );
    EXPECT_TRUE( unknown.empty() ) << unknown.size() << " names in " << page
                                   << " that are not registered:" << NameLines( unknown );
    EXPECT_TRUE( repeated.empty() ) << "listed more than once in " << page << ":" << NameLines( repeated );
}

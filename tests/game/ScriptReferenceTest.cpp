// The script reference docs/script-reference.md against the machine as the program builds it:
// every name the engine adds to the script machine beyond the standard libraries (the functions
// of Z and of the other global tables, the global constants and the methods of every engine
// type) is in the reference, and the reference names nothing else; its action table is the
// game's action table.
//
// The reference's entries are the backticked spans in the first cell of its table rows: "Z.Name(
// ... )" or "g_NAME" outside a type's section, a method "Name( ... )" inside the section that a
// heading "### Type `Name`" opens (a type name that two types share opens their sections in
// registration order). One row may give several forms of one call; a name in two rows is an error. Each row
// of the section "## Input actions" gives an action's number in its first cell, its script names,
// backticked, in its second and its kind (digital, analogue, both or none) in its third. The table of the
// section "### Key codes" is the one the program's key tables give, row for row.

#include "MarkdownTable.h"
#include "ScriptNameLists.h"
#include "game/Nimbus_App.h"
#include "graphics/null/NullDevice.h"
#include "graphics/null/NullWindow.h"
#include "input/InputNames.h"
#include "input/actions/GameActions.h"
#include "input/sdl/SdlKeyMappings.h"
#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/support/ScriptHost.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const char kReferencePath[] = LANTERN_TESTS_DIR "/../docs/script-reference.md";

using Names = std::set<std::string>;

// The game's application with every script registration and no start script.
class RegistrationsOnly_c : public Nimbus_App
{
public:
    RegistrationsOnly_c() : Nimbus_App( 0, nullptr, LaunchSettings_s{} ) {}
    void start_gm() override {}
};

// The name under which a type's section is found: its name, followed by " (n)" for the n-th
// type of a name that an earlier type has.
std::string SectionName( std::map<std::string, int>& seen, const std::string& name )
{
    const int count = ++seen[name];
    return count == 1 ? name : name + " (" + std::to_string( count ) + ")";
}

// "Table.Name" for what the engine added to a global table, "Name" for another global it added,
// and "Type.Method" for the methods of the types it registered.
Names RegisteredNames()
{
    gmMachine standard;
    gmInitLibsStandard( &standard );

    std::unique_ptr<kel::NullWindow_c> window( kel::NullWindow_c::Create( "" ) );
    std::unique_ptr<kel::NullDevice_c> device( kel::NullDevice_c::Create() );
    RegistrationsOnly_c app;
    app.init();
    gmMachine& machine = *app.GetMachine();

    Names names;
    int position = -2;
    while ( const gmTableNode* global = machine.GetGlobals()->GetNext( position ) )
    {
        const std::string name = TableKeyText( machine, *global );
        const gmVariable standardValue = standard.GetGlobals()->Get( &standard, name.c_str() );
        const gmTableObject* table = global->m_value.GetTableObjectSafe();
        if ( table == nullptr )
        {
            if ( standardValue.m_type == GM_NULL )
                names.insert( name );
            continue;
        }
        const gmTableObject* standardTable = standardValue.GetTableObjectSafe();
        for ( const std::string& key : TableKeys( machine, *table ) )
            if ( standardTable == nullptr || standardTable->Get( &standard, key.c_str() ).m_type == GM_NULL )
                names.insert( name + "." + key );
    }
    std::map<std::string, int> seen;
    for ( int type = standard.GetTypeCount(); type < machine.GetTypeCount(); ++type )
    {
        const std::string section = SectionName( seen, machine.GetTypeName( type ) );
        for ( const std::string& method : TableKeys( machine, *machine.GetTypeTable( type ) ) )
            names.insert( section + "." + method );
    }
    app.shutdown();
    return names;
}

std::string ReadReference()
{
    std::ifstream file( kReferencePath );
    EXPECT_TRUE( file.good() ) << kReferencePath;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Reference_s
{
    Names names;
    std::vector<std::string> repeated;               // entries listed more than once
    std::map<int, std::vector<std::string>> actions; // number: script names
    std::map<int, std::string> actionKinds;          // number: kind
};

Reference_s ParseReference( const std::string& text )
{
    static const std::regex kTypeHeading( "### Type `(\\w+)`.*" );
    Reference_s reference;
    std::map<std::string, int> seen;
    std::string type;     // the open type section, or empty
    bool actions = false; // in the action section
    std::istringstream lines( text );
    for ( std::string line; std::getline( lines, line ); )
    {
        std::smatch match;
        if ( line.starts_with( "#" ) )
        {
            type = std::regex_match( line, match, kTypeHeading ) ? SectionName( seen, match[1] ) : "";
            if ( line.starts_with( "## " ) )
                actions = line == "## Input actions";
            continue;
        }
        const std::vector<std::string> cells = MarkdownCells( line );
        if ( cells.empty() )
            continue;
        if ( actions )
        {
            if ( cells.size() >= 3 && std::regex_match( cells[0], std::regex( "[0-9]+" ) ) )
            {
                reference.actions[std::stoi( cells[0] )] = Backticked( cells[1] );
                reference.actionKinds[std::stoi( cells[0] )] = cells[2];
            }
            continue;
        }
        if ( !cells[0].starts_with( "`" ) )
            continue;
        Names row; // the forms of one call share a row
        for ( const std::string& span : Backticked( cells[0] ) )
        {
            const std::string name = CallName( span );
            row.insert( type.empty() ? name : type + "." + name );
        }
        for ( const std::string& name : row )
            if ( !reference.names.insert( name ).second )
                reference.repeated.push_back( name );
    }
    return reference;
}

// The table rows of the section under the heading line, up to the next heading.
std::vector<std::string> SectionRows( const std::string& text, const std::string& heading )
{
    std::vector<std::string> rows;
    bool inSection = false;
    std::istringstream lines( text );
    for ( std::string line; std::getline( lines, line ); )
    {
        if ( line.starts_with( "#" ) )
            inSection = line == heading;
        else if ( inSection && line.starts_with( "|" ) )
            rows.push_back( line );
    }
    return rows;
}

// Text as a Markdown code span, which a backtick in it makes double.
std::string CodeSpan( const std::string& text )
{
    return text.find( '`' ) == std::string::npos ? "`" + text + "`" : "`` " + text + " ``";
}

// The key-code table from the program's tables: its two heading rows, then a row for each engine
// key code that a key gives or that has a name, with the SDL names of its keys (by place on the
// keyboard, in scancode order) and the name Z.GetKeyStringName gives it.
std::vector<std::string> KeyCodeTable()
{
    std::map<int, std::string> keys;
    for ( int scancode = 0; scancode < kel::kSdlScancodeCount; ++scancode )
    {
        const int code = kel::s_KeyMappings[scancode];
        if ( code == 0 )
            continue;
        std::string& cell = keys[code];
        cell += ( cell.empty() ? "" : ", " ) + CodeSpan( SDL_GetScancodeName( SDL_Scancode( scancode ) ) );
    }
    std::vector<std::string> rows = { "| Code | Key | Name |", "|---|---|---|" };
    for ( int code = 1; code < kel::kKeyCount; ++code )
    {
        const std::string name = KeyStringName( code );
        const auto key = keys.find( code );
        if ( key != keys.end() || name != "_" )
            rows.push_back( "| " + std::to_string( code ) + " | " +
                            ( key == keys.end() ? "none" : key->second ) + " | " + CodeSpan( name ) + " |" );
    }
    return rows;
}

// What a player's action input declares the action as: digital, analogue, both or none, found by
// what a fresh input keeps of a debounce (digital actions) and of a value (analogue ones).
std::string ActionKind( int action )
{
    framework::LanternActionInput_c input;
    input.DebounceAction( action );
    input.SetAnalogueAction( action, 1.0f );
    const bool digital = input.GetDigitialAction( action ) != 0;
    const bool analogue = input.GetAnalogueAction( action ) == 1.0f;
    return digital && analogue ? "both" : digital ? "digital" : analogue ? "analogue" : "none";
}

std::string Joined( const std::vector<std::string>& names )
{
    std::string text;
    for ( const std::string& name : names )
        text += ( text.empty() ? "" : " " ) + name;
    return text;
}

TEST( ScriptReferenceTest, NamesEveryRegisteredFunctionAndMethodAndNothingElse )
{
    const Names registered = RegisteredNames();
    const Reference_s reference = ParseReference( ReadReference() );
    ASSERT_GT( registered.size(), 1000u ) << "the full registration ran";
    EXPECT_TRUE( registered.contains( "Z.NewSprite2D" ) && registered.contains( "Sprite2D.SetPos" ) );

    ExpectSameNames( registered, reference.names, reference.repeated, kReferencePath );
}

TEST( ScriptReferenceTest, ListsTheGamesActionsByNumberWithTheirNamesAndKinds )
{
    const Reference_s reference = ParseReference( ReadReference() );
    std::map<int, std::vector<std::string>> expected;
    for ( int action = 0; action < framework::kActionCount; ++action )
    {
        const framework::GameActionNames_s& names = framework::g_gameActionNames[action];
        expected[action].push_back( names.name );
        if ( names.alias != nullptr )
            expected[action].push_back( names.alias );
    }
    const int last = reference.actions.empty() ? 0 : reference.actions.rbegin()->first;
    std::vector<std::string> differences;
    for ( int action = 0; action <= std::max( int( framework::kActionCount ) - 1, last ); ++action )
    {
        const auto listed = reference.actions.find( action );
        const std::string inReference =
            listed == reference.actions.end()
                ? "none"
                : Joined( listed->second ) + " (" + reference.actionKinds.at( action ) + ")";
        const std::string inGame = expected.contains( action )
                                       ? Joined( expected[action] ) + " (" + ActionKind( action ) + ")"
                                       : "none";
        if ( inReference != inGame )
            differences.push_back( std::to_string( action ) + ": the reference has " + inReference +
                                   ", the game " + inGame );
    }
    EXPECT_TRUE( differences.empty() ) << "actions that differ:" << NameLines( differences );
}

TEST( ScriptReferenceTest, ListsEveryKeyCodeWithItsKeysAndName )
{
    const std::vector<std::string> listed = SectionRows( ReadReference(), "### Key codes" );
    const std::vector<std::string> expected = KeyCodeTable();
    std::string table;
    for ( const std::string& row : expected )
        table += row + "\n";
    EXPECT_EQ( listed, expected ) << "the section \"### Key codes\" should hold this table:\n" << table;
}

} // namespace

// The script console over given streams: transcripts of its commands, Tab completion, script
// lines, the end of the input, and the values it keeps alive.

#include "devtools/gmConsole.h"
#include "devtools/gmConsoleState.h"

#include "core/framework/FileFixture.h"
#include "script/ScriptRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace
{

class ConsoleTest : public DataFolderTest, public ScriptRunner
{
protected:
    ConsoleTest()
    {
        static const gmFunctionEntry s_console = { "ConsoleSetVariable", gmfSetConsoleStack, nullptr };
        m_machine.RegisterLibrary( &s_console, 1, "Z", false );
    }
    ~ConsoleTest() override { gmConsole::Clear(); }

    // The console's output for input; the debug thread is the errored one unless current is set.
    std::string Console( const std::string& input, bool current = false )
    {
        std::istringstream in( input );
        std::ostringstream out;
        gmConsole::Run( &m_machine, nullptr, current, in, out );
        return out.str();
    }
    // The output of the commands after the first line and its prompt.
    std::string Replies( const std::string& input )
    {
        const std::string output = Console( input );
        return output.substr( output.find( "gm>" ) + 3 );
    }
    // Runs source with debug information; it must raise an error, leaving its thread blocked.
    void RaiseIn( const std::string& source )
    {
        m_machine.SetDebugMode( true );
        m_machine.ExecuteString( source.c_str(), nullptr, true, "fault.gm" );
        m_machine.GetLog().Reset();
        ASSERT_NE( m_machine.GetLastExceptionThread(), nullptr );
    }
};

TEST_F( ConsoleTest, HelpListsTheCommandsAndTheirDetail )
{
    EXPECT_EQ(
        Replies( "#help\n#h\n#help show\n#help s\n" ),
        "\n#go \n#show @param1 \n#thread @param1 \n#push @param1 \n#pop @param1\n#restart \n#file @param1 \n"
        "#up \n#down \n#set label:value \n#quit \n\n"
        "gm>\n\n"
        "gm>\n****************Detail***************\n#show @param1 \n@param1 ------------<threads> <locals> "
        "<globals> <CALLSTACK[N]:value> \nif you input param is null then show table stack top \n\n"
        "gm>\n\n"
        "gm>" );
}

// "go" and "restart" end the console, "quit" does not; so does the end of the input, even inside
// a line, and a console started while one runs returns at once.
TEST_F( ConsoleTest, GoRestartAndTheEndOfInputEndTheConsole )
{
    EXPECT_EQ( Replies( "#go\n#help\n" ), "\n\n" );
    EXPECT_EQ( Replies( "#r\n#help\n" ), "\n\n" );
    EXPECT_EQ( Replies( "#quit\n#g\n" ), "\n\ngm>\n\n" );
    EXPECT_EQ( Replies( "global x = 1;" ), "" );
    EXPECT_TRUE( Global( "x" ).IsNull() );
    EXPECT_FALSE( gmConsole::GetFlg() );

    gmConsole::SetFlg( true );
    EXPECT_EQ( Console( "#help\n" ), "" );
    gmConsole::SetFlg( false );
}

TEST_F( ConsoleTest, ScriptLinesRunAndReportTheirOutcome )
{
    EXPECT_EQ( Replies( "global x = 1 + 1;\n1+;\nhelp me\n" ),
               "\n(excution done...)\ngm>\n(excution failed :1+;\n\b)\ngm>\ntype #help for help.\ngm>" );
    EXPECT_EQ( GlobalInt( "x" ), 2 );
    bool first = true;
    EXPECT_EQ( m_machine.GetLog().GetEntry( first ), nullptr ); // cleared at the end
}

TEST_F( ConsoleTest, PushShowAndPopBrowseTheVariableStack )
{
    RunScript( "global T = table( a = 1 ); T[2] = table( b = \"x\" );" );
    EXPECT_EQ( Replies( "#pop\n#pp 3\n" ), "\nnow stack size is 0\n\ngm>\nnow stack size is 0\n\ngm>" );

    const std::string pushed = Replies( "#push T\n#show a\n#show 2\n#ph 2\n#show\n#pop\n#show\n" );
    EXPECT_NE( pushed.find( "push:T\nnow_stack is1\n" ), std::string::npos ) << pushed;
    EXPECT_NE( pushed.find( "a = int: 1\n" ), std::string::npos ) << pushed;
    EXPECT_NE( pushed.find( "push:2\nnow_stack is2\n" ), std::string::npos ) << pushed;
    EXPECT_NE( pushed.find( "2 : table: " ), std::string::npos ) << pushed;
    EXPECT_NE( pushed.find( "{\n    b:x\n}\n" ), std::string::npos ) << pushed;
    EXPECT_NE( pushed.find( "now stack size is 1\n\ngm>\nT : table: " ), std::string::npos ) << pushed;

    // The stack survives the run; a value that is not a table is shown but not looked into.
    EXPECT_EQ( Replies( "#push a\n#show\n#show a\n#pop 9\n" ),
               "\npush:a\nnow_stack is2\n\ngm>\na = int: 1\n\ngm>\n\ngm>\nnow stack size is 0\n\ngm>" );
    const std::string globals = Replies( "#show globals\n" );
    EXPECT_NE( globals.find( "{\n" ), std::string::npos );
    EXPECT_NE( globals.find( "    T:" ), std::string::npos ) << globals;
}

// The stack's values and the value slot stay alive when nothing else holds them.
TEST_F( ConsoleTest, KeptValuesAreCollectorRoots )
{
    RunScript( "global T = table( a = 1 ); Z.ConsoleSetVariable( table( b = 2 ) );" );
    Console( "#push T\n" );
    RunScript( "global T = null;" );
    m_machine.CollectGarbage( true );
    m_machine.CollectGarbage( true );
    EXPECT_NE( Replies( "#show\n" ).find( "{\n    a:1\n}\n" ), std::string::npos );
    gmConsole::state.variables.back().setString( "abc" );
    EXPECT_EQ( Replies( "#show\n" ), "\nT = string: abc\n\ngm>" );
    const gmTableObject* slot = gmConsole::GetValueSlot().GetTableObjectSafe();
    ASSERT_NE( slot, nullptr );
    EXPECT_EQ( slot->Get( &m_machine, "b" ).GetInt(), 2 );

    RunScript( "Z.ConsoleSetVariable();" );
    EXPECT_TRUE( gmConsole::GetValueSlot().IsNull() );
}

TEST_F( ConsoleTest, TabCompletesTheSecondWordFromTheTopTable )
{
    RunScript( "global T = table( alpha = 1, alps = 2, beta = 3 );" );
    Console( "#push T\n" );
    const std::string unique = Replies( "#sx\bhow be\t\n" );
    EXPECT_EQ( unique, "\ngm>#show beta \nbeta = int: 3\n\ngm>" );

    const std::string several = Replies( "#show al\tpha\n" );
    EXPECT_NE( several.find( "\nalpha" ), std::string::npos ) << several;
    EXPECT_NE( several.find( "\nalps" ), std::string::npos ) << several;
    EXPECT_NE( several.find( "\ngm>#show al\nalpha = int: 1\n" ), std::string::npos ) << several;

    // No key begins with the second word: the first two words joined, the rest dropped.
    EXPECT_EQ( Replies( "#show zz more words\t\n" ), "\ngm>#show zz\nzz = null: null\n\ngm>" );
    const std::string longWord( 2000, 'q' );
    EXPECT_EQ( Replies( "#show " + longWord + "\t\n" ),
               "\ngm>#show " + longWord + "\n" + longWord + " = null: null\n\ngm>" );
}

TEST_F( ConsoleTest, SetAssignsTableEntries )
{
    RunScript( "global T = table( a = 1 );" );
    EXPECT_EQ( Replies( "#set g:5\n#set nocolon\n" ), "\n\ngm>\n\ngm>" );
    EXPECT_EQ( GlobalInt( "g" ), 5 );
    Console( "#push T\n#st name:\"text\"\n" );
    EXPECT_STREQ( Global( "T" ).GetTableObjectSafe()->Get( &m_machine, "name" ).GetCStringSafe(), "text" );
    EXPECT_EQ( Replies( "#push a\n#set n:1\n" ), "\npush:a\nnow_stack is2\n\ngm>\ndon't have scope\n\ngm>" );
}

// An errored call chain outer -> inner: its levels, locals, assignments and frame records.
TEST_F( ConsoleTest, CallStackCommandsReadAndWriteLocals )
{
    RaiseIn( "global inner = function( p ) { local q = p * 2; nothing(); };\n"
             "global outer = function() { local o = 7; inner( 3 ); };\nouter();" );
    const std::string levels =
        "CALLSTACK[0]\n{\n    p:int: 3\n    q:int: 6\n}\nCALLSTACK[1]\n{\n    o:int: 7\n}\n"
        "CALLSTACK[2]\n{\n}\n";
    const std::string shown = Replies( "#show c\n#show CALLSTACK\n#show CALLSTACK[1]:o\n#show c[9]:_o_\n"
                                       "#show o\n#show threads\n" );
    // The last "#show o" finds the local of the caller, the frame the newest record returns to.
    EXPECT_EQ( shown, "\n" + levels + "\ngm>\n" + levels +
                          "\ngm>\no = int: 7\n\ngm>\no = null: null\n\ngm>\n"
                          "o = int: 7\n\ngm>\n1 (128) : inner : fault.gm\n\ngm>" );
    EXPECT_EQ( m_machine.GetLastExceptionThread(), nullptr ); // killed when the console ended
}

TEST_F( ConsoleTest, CallStackSetAndFrameWalk )
{
    RaiseIn( "global inner = function( p ) { local q = p * 2; nothing(); };\n"
             "global outer = function() { local o = 7; inner( 3 ); };\nouter();" );
    const std::string replies =
        Replies( "#set c[0]:q:40+1\n#show c[0]:q\n#set CALLSTACK[1]:zz:1\n#set c[0]:q\n"
                 "#push c[1]:o\n#up\n#up\n#up\n#down\n#d\n#d\n#d\n" );
    EXPECT_EQ( replies, "\n40+1\nset:q\n\ngm>\nq = int: 41\n\ngm>\n1\nvariable not found...\n\ngm>\n"
                        "#set command parsing error\n\ngm>\npush:o\n\ngm>\nnow callstack : 1\n\ngm>\n"
                        "now callstack : 2\n\ngm>\nnow callstack : 2\n\ngm>\nnow callstack : 1\n\ngm>\n"
                        "now callstack : 0\n\ngm>\nnow callstack : -1\n\ngm>\nnow callstack : -1\n\ngm>" );
}

// A debug thread killed from a script line is let go with its frame records.
TEST_F( ConsoleTest, AnEndedDebugThreadIsLetGo )
{
    RaiseIn( "global inner = function( p ) { local q = p * 2; nothing(); };\n"
             "global outer = function() { local o = 7; inner( 3 ); };\nouter();" );
    const gmThread* thread = m_machine.GetLastExceptionThread();
    const std::string id = std::to_string( thread->GetId() );
    const std::string address = std::to_string( reinterpret_cast<std::uintptr_t>( thread ) );
    EXPECT_EQ(
        Console( "threadKill( " + id + " );\n#show o\n#show c\n#up\n" ),
        "now thread addr is " + address +
            "\ngm>\n(excution done...)\ngm>\no = null: null\n\ngm>\n\ngm>\nno thread to debug\n\ngm>" );
}

// Threads by id: an id that names no thread, a thread without frames, and no thread at all.
TEST_F( ConsoleTest, ThreadAndUpCheckTheirThread )
{
    int id = 0;
    gmThread* empty = m_machine.CreateThread( &id );
    ASSERT_NE( empty, nullptr );
    const std::string number = std::to_string( id );
    EXPECT_EQ( Replies( "#up\n#thread [99999]\n#th x\n#th [0]\n" ),
               "\nno thread to debug\n\ngm>\nno thread 99999\n\ngm>\n\ngm>\n\ngm>" );
    EXPECT_EQ( Replies( "#thread [" + number + "]\n#set c:x:1\n#up\n" ),
               "\nnow thread:" + std::to_string( reinterpret_cast<std::uintptr_t>( empty ) ) +
                   "\n\ngm>\n1\nno function at this level\n\ngm>\nno thread to debug\n\ngm>" );
}

TEST_F( ConsoleTest, FileRunsOnlyNamesInsideTheDebugFolder )
{
    Write( "data-common/debug/hello.gm", "global g_hello = 5;" );
    Write( "data-common/outside.gm", "global g_outside = 1;" );
    EXPECT_EQ( Replies( "#file hello.gm\n" ), "\n\ngm>" );
    EXPECT_EQ( GlobalInt( "g_hello" ), 5 );
    for ( const std::string name :
          { "../outside.gm", "/data-common/outside.gm", "a\");global(g_outside=1);//", "..\\outside.gm" } )
        EXPECT_EQ( Replies( "#f " + name + "\n" ), "\n#file refuses the name \"" + name + "\"\n\ngm>" );
    EXPECT_TRUE( Global( "g_outside" ).IsNull() );
}

} // namespace

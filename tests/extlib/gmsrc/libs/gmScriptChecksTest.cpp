// Runs the library check lists tests/extlib/gmsrc/scripts/<lib>/<lib>.gmchecks. Each line of a
// check list is a script of its own and one check: script text, then "//=" and the text its print
// calls must produce (several prints are joined with " | "), or "//= exception" (optionally
// ": message") when the line must raise an exception. Lines share one machine, so globals carry
// from line to line. Blank lines and lines starting with "//" are comments.
#include <fstream>
#include <sstream>

#include "binds/gmFormat.h"
#include "gmLibTestUtil.h"

namespace
{
std::string* s_printed = nullptr; // output of print in the running check

// print( values ... ): the printed forms joined by spaces.
int Print( gmThread* thread )
{
    std::string line;
    for ( int index = 0; index < thread->GetNumParams(); ++index )
    {
        char text[2048];
        line += ( index > 0 ? " " : "" );
        line += thread->Param( index ).AsString( thread->GetMachine(), text, int( sizeof( text ) ) );
    }
    if ( s_printed != nullptr )
    {
        *s_printed += ( s_printed->empty() ? "" : " | " ) + line;
    }
    return GM_OK;
}

std::string Trim( const std::string& text )
{
    size_t first = text.find_first_not_of( " \t\r\n" );
    size_t last = text.find_last_not_of( " \t\r\n" );
    return first == std::string::npos ? "" : text.substr( first, last - first + 1 );
}

std::string ScriptPath( const char* library )
{
    std::string here = __FILE__;
    return here.substr( 0, here.rfind( '/' ) ) + "/../scripts/" + library + "/" + library + ".gmchecks";
}

class gmScriptChecks : public gmLibTest, public ::testing::WithParamInterface<const char*>
{
protected:
    gmScriptChecks()
    {
        static const gmFunctionEntry entries[] = { { "print", Print, nullptr },
                                                   { "format", gmfFormat, nullptr } };
        m_machine.RegisterLibrary( entries, 2 );
    }

    // Runs one check; returns "" when it holds, else a description.
    std::string RunCheck( const std::string& source, const std::string& want )
    {
        std::string printed;
        s_printed = &printed;
        m_machine.GetLog().Reset();
        int id = 0;
        int errors = m_machine.ExecuteString( source.c_str(), &id );
        for ( int frame = 0; frame < 3 && errors == 0 && m_machine.Execute( 17 ) > 0; ++frame )
        {
        }
        s_printed = nullptr;
        bool first = true;
        const char* entry = m_machine.GetLog().GetEntry( first );
        std::string message = entry != nullptr ? Trim( entry ) : "";
        if ( errors > 0 )
        {
            return "compile error: " + message;
        }
        gmThread* thread = m_machine.GetThread( id );
        bool raised = thread != nullptr && m_machine.GetLastExceptionThread() == thread;
        m_machine.KillExceptionThreads();
        std::string got = raised ? ( message.empty() ? "exception" : "exception: " + message ) : printed;
        if ( !raised && !message.empty() )
        {
            got += " (log: " + message + ")";
        }
        bool holds = want == "exception" ? raised : got == want;
        return holds ? "" : "got \"" + got + "\", want \"" + want + "\"";
    }
};

// Each file runs once normally and, in debug builds, once more with a full collection at every
// allocation and the heap checked after it.
TEST_P( gmScriptChecks, FileHolds )
{
    for ( bool stress : gmTestStressModes() )
    {
        gmTestSetStress( m_machine, stress );
        std::ifstream file( ScriptPath( GetParam() ) );
        ASSERT_TRUE( file.good() ) << ScriptPath( GetParam() );
        std::string line;
        int lineNumber = 0;
        int checks = 0;
        while ( std::getline( file, line ) )
        {
            ++lineNumber;
            std::string text = Trim( line );
            if ( text.empty() || text.rfind( "//", 0 ) == 0 )
            {
                continue;
            }
            size_t marker = text.rfind( "//=" );
            ASSERT_NE( marker, std::string::npos ) << GetParam() << ":" << lineNumber << " has no \"//=\"";
            std::string failure = RunCheck( text.substr( 0, marker ), Trim( text.substr( marker + 3 ) ) );
            EXPECT_EQ( failure, "" ) << GetParam() << ".gmchecks:" << lineNumber << ": " << text.substr( 0, marker )
                                     << ( stress ? " (stress)" : "" );
            ++checks;
        }
        EXPECT_GT( checks, 0 );
    }
}

INSTANTIATE_TEST_SUITE_P( Libraries, gmScriptChecks,
                          ::testing::Values( "string", "vector3", "vector4", "array", "math", "format" ),
                          []( const ::testing::TestParamInfo<const char*>& info )
                          { return std::string( info.param ); } );
} // namespace

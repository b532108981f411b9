// Scripts compiled from text and run by the machine, once normally and, in debug builds, once
// with a full collection at every allocation and the heap checker after every step.
#include <gtest/gtest.h>

#include <string>

#include "gmTestCode.h"

namespace
{
// Each script case leaves its answer in the global r and is judged by the printed form of that
// global, type included. Yield is bound as a script function so that one case has to be resumed by
// a later Execute call. The second test covers what the machine reports when a script does not
// compile and when a compiled one raises an exception.
int Yield( gmThread* ) { return GM_SYS_YIELD; }

// The text is copied into the returned std::string, so it outlives the stack buffer.
std::string Global( gmMachine& machine, const char* name )
{
    char text[256];
    gmVariable value = machine.GetGlobals()->Get( &machine, name );
    return value.AsStringWithType( &machine, text, sizeof( text ) );
}
} // namespace

TEST( gmLanguage, ScriptsRunToTheirResults )
{
    struct Case_s
    {
        const char* m_source;
        const char* m_want;   // the printed global "r"
    };
    // Joining runs from left to right: "a" + 1 gives "a1", then 2.5 is added with six decimals. "i
    // within 5" counts 0 to 4, hence 10.
    const Case_s cases[] = {
        { "global r = 1 + 2 * 3;", "int: 7" },
        { "global r = \"a\" + 1 + 2.5;", "string: a12.500000" },
        { "global f = function(a, b) { return a * b; }; global r = f(6, 7);", "int: 42" },
        { "global r = 0; foreach (i within 5) { r = r + i; }", "int: 10" },
        { "global t = { 1, 2, x = 3 }; global r = 0; foreach (k and v in t) { r = r + v; }", "int: 6" },
        { "global r = 0; local i = 0; while (i < 100) { global r; r = r + i; i = i + 1; }", "int: 4950" },
        { "global t = table(); t.a = 5; t[\"b\"] = 6; global r = t.a + t.b;", "int: 11" },
        { "global r = 0; fork { global r; r = 5; }", "int: 5" },
        { "global fib = function(n) { if (n < 2) { return n; } return fib(n - 1) + fib(n - 2); }; global r = fib(15);",
          "int: 610" },
        { "global r = 0; global t = {}; local i; for (i = 0; i < 300; i = i + 1) { t[i] = \"s\" + i; } r = t[299];",
          "string: s299" },
        { "global r = 1; yield(); r = 2;", "int: 2" },
    };
    for ( bool stress : gmTestStressModes() )
    {
        for ( const Case_s& c : cases )
        {
            // A fresh machine for each script keeps the global r of one case from satisfying the
            // next.
            gmMachine machine;
            gmTestSetStress( machine, stress );
            static const gmFunctionEntry entries[] = { { "yield", Yield, nullptr } };
            machine.RegisterLibrary( entries, 1 );
            int id = -1;
            ASSERT_EQ( machine.ExecuteString( c.m_source, &id ), 0 ) << c.m_source;
            EXPECT_NE( id, 0 );
            // Execute is repeated while it returns a positive number; the limit of five keeps a
            // thread that goes on yielding from holding the test forever.
            for ( int frame = 0; frame < 5 && machine.Execute( 17 ) > 0; ++frame )
            {
            }
            EXPECT_EQ( Global( machine, "r" ), c.m_want ) << c.m_source << ( stress ? " (stress)" : "" );
        }
    }
}

TEST( gmLanguage, CompileErrorsAndExceptions )
{
    gmMachine machine;
    int id = -1;
    EXPECT_GT( machine.ExecuteString( "global x = ;", &id ), 0 );
    EXPECT_EQ( id, 0 );
    bool first = true;
    EXPECT_NE( machine.GetLog().GetEntry( first ), nullptr );
    // Without this the compile message would still be the first entry when the exception's message
    // is read below.
    machine.GetLog().Reset();

    // A call of a non-function raises an exception with its message and leaves the thread blocked.
    EXPECT_EQ( machine.ExecuteString( "global x = 3; x();", &id ), 0 );
    // ExecuteString returned 0 because the script compiled; the exception shows in the thread,
    // found by its id.
    gmThread* thread = machine.GetThread( id );
    ASSERT_NE( thread, nullptr );
    EXPECT_EQ( thread->GetState(), gmThread::BLOCKED );
    EXPECT_EQ( machine.GetLastExceptionThread(), thread );
    first = true;
    EXPECT_STREQ( machine.GetLog().GetEntry( first ), "ERROR: Attempt to call non function type (int: 3).\n" );
    EXPECT_EQ( machine.CheckSyntax( "local a = 1;" ), 0 );
    EXPECT_GT( machine.CheckSyntax( "local a = ;" ), 0 );
}

// Compiled scripts run on the machine: the meaning of each construct, read back from globals.

#include <pthread.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CompilerTestUtil.h"
#include "script/gmMachine.h"
#include "script/gmTableObject.h"

namespace
{

// A global as text: 5, 2.5f, "s", null, or its type for other values.
std::string Global( gmMachine& a_machine, const char* a_name )
{
    gmVariable value = a_machine.GetGlobals()->Get( &a_machine, a_name );
    if ( value.IsNull() )
    {
        return "null";
    }
    if ( value.IsInt() )
    {
        return std::to_string( value.GetInt() );
    }
    if ( value.IsFloat() )
    {
        char buffer[32];
        // %g prints 0.0 as 0 and 2.5 as 2.5, so the f suffix is what keeps a float apart from an
        // int of the same value: the script "0 or 0.0" must read back as 0f, not 0.
        std::snprintf( buffer, sizeof( buffer ), "%gf", double( value.GetFloat() ) );
        return buffer;
    }
    if ( value.GetStringObjectSafe() != nullptr )
    {
        // The quotes keep the string "5" apart from the int 5, and the string "null" apart from a
        // null value.
        return std::string( "\"" ) + value.GetCStringSafe() + "\"";
    }
    return a_machine.GetTypeName( value.m_type );
}

// Runs a script until every thread has finished; returns the root thread's id.
int RunScript( gmMachine& a_machine, const char* a_source )
{
    int threadId = 0;
    // EXPECT rather than ASSERT, because a GoogleTest ASSERT can stand only in a function that
    // returns void. After a compile error the log text is printed and the helper still goes on.
    EXPECT_EQ( a_machine.ExecuteString( a_source, &threadId, true ), 0 )
        << gmtest::LogText( a_machine.GetLog() );
    // The bound of 100 calls ends the loop even when a script keeps a thread alive, so a hanging
    // script shows up as a wrong global instead of a stuck test.
    for ( int frame = 0; frame < 100 && a_machine.Execute( 17 ) > 0; ++frame )
    {
    }
    return threadId;
}

struct Case_s
{
    // The expected text is in the notation of Global, so a string result carries its own quotes
    // and a float its f.
    const char* source;
    const char* global;
    const char* want;
};

TEST( gmEndToEnd, ConstructsComputeTheirValues )
{
    // The first row is 3 + 2 - 8 + -5 = -8: division truncates, and >> keeps the sign, so -9 >> 1
    // is -5. "within 5, 2" counts down and leaves out the end, giving 5, 4, 3. The keyed foreach
    // sums 0 * 10 + 1 * 20 + 2 * 30 = 80. In { 1, a = 2, 3 } the unnamed entries take keys 0 and
    // 1, so r is 100 + 30 + 2. 'ab' is 97 * 256 + 98 = 24930.
    const Case_s cases[] = {
        { "global r = 7 / 2 + 7 % 3 * 2 - (1 << 3) + (-9 >> 1);", "r", "-8" },
        { "global a = 1; global b = 0; global r = (a / b) + (a % b);", "r", "0" },
        { "global r = 0 and 5;", "r", "0" },
        { "global r = 3 and 5;", "r", "5" },
        { "global r = 0 or 0.0;", "r", "0f" },
        { "global r = 2 or 5;", "r", "2" },
        { "global r ?= 3; r ?= 4;", "r", "3" },
        { "global r = !!null + ?1 * 10 + !0 * 100;", "r", "111" },
        { "global r = 0; local i = 0; while (1) { i += 1; if (i > 5) { break; } if (i % 2) { continue; } r "
          "+= i; }",
          "r", "6" },
        { "global r = 0; dowhile (0) { r += 1; }", "r", "1" },
        { "global r = 0; global i; for (i = 0; i < 4; i += 1) { r += i; }", "r", "6" },
        { "global r = 0; foreach (i within 5, 2) { r = r * 10 + i; }", "r", "543" },
        { "global r = 0; foreach (i within 3) { r = r * 10 + i + 1; }", "r", "123" },
        { "global r = 0; foreach (k and v in { 10, 20, 30 }) { r += k * v; }", "r", "80" },
        { "global r = 0; foreach (v in { a = 1, b = 2 }) { r += v; }", "r", "3" },
        // A parameter default is parsed but not compiled: a missing argument is null.
        { "global f = function(a, b = 10) { return b; }; global r = f(1);", "r", "null" },
        // x:f() reads f as a variable and calls it with this = x; x.f() calls x's member f on x.
        { "global get = function() { return .v * 10; }; global o = { v = 2, get = function() { return .v; } "
          "};\n"
          "global r = o:get() + o.get();",
          "r", "22" },
        { "global o = { v = 3 }; global g = function() { member v; return v; }; global r = o:g();", "r",
          "3" },
        { "global t = { 1, a = 2, 3 }; global r = t[0] * 100 + t[1] * 10 + t.a;", "r", "132" },
        { "global t = table(); t[] = 5; t[] = 6; global r = t[1];", "r", "6" },
        // A compound assignment evaluates its target twice.
        { "global n = 0; global f = function() { global n; n += 1; return 0; }; global t = { 0 }; t[f()] += "
          "1;",
          "n", "2" },
        { "global s = \"a\\tb\" + `c``d`;", "s", "\"a\tbc`d\"" },
        { "global r = 'ab';", "r", "24930" },
        { "global r = 0; global f = function() { cleanup { global r; r = 1; } global r; r = 2; }; f();", "r",
          "1" },
        { "local x = 1; global f = function() { return x; }; global x = 7; global r = f();", "r", "7" },
    };
    for ( const Case_s& c : cases )
    {
        // A new machine for each row keeps the globals and log of one script out of the next.
        gmMachine machine;
        RunScript( machine, c.source );
        EXPECT_EQ( Global( machine, c.global ), c.want ) << c.source;
        // A right value is not enough: the run must also leave the log empty.
        EXPECT_EQ( gmtest::LogText( machine.GetLog() ), "" ) << c.source;
    }
}

TEST( gmEndToEnd, ForkGivesTheNewThreadTheForkingThreadsIdAndTheAsValueAsThis )
{
    gmMachine machine;
    // Both threads see a variable t, but with different contents: inside the block it is the id of
    // the root thread, and after the fork statement it is the id of the new one.
    int root = RunScript( machine, "fork t as 5 { global inner = t; global innerThis = this; }\n"
                                   "global outer = t;" );
    EXPECT_EQ( Global( machine, "inner" ), std::to_string( root ) );
    EXPECT_EQ( Global( machine, "innerThis" ), "5" );
    // The id of the new thread is not known here, so the test can only rule out the root's id and
    // null.
    EXPECT_NE( Global( machine, "outer" ), std::to_string( root ) );
    EXPECT_NE( Global( machine, "outer" ), "null" );
}

TEST( gmEndToEnd, CompileErrorsReachTheMachineLog )
{
    gmMachine machine;
    // Starting from -1 proves that the call itself stores 0 when no thread was started.
    int threadId = -1;
    EXPECT_EQ( machine.ExecuteString( "x = ;", &threadId, true ), 1 );
    EXPECT_EQ( threadId, 0 );
    EXPECT_EQ( gmtest::LogText( machine.GetLog() ), "error (1) parse error\n" );
}

struct DeepCase_s
{
    // An owned string, since the deep texts are built at run time rather than taken from literals.
    std::string source;
    const char* want; // the global x after the run
};

// Deep nesting of each kind, as deep as the parse stack allows and more than the native stack of
// a naive recursion would.
std::vector<DeepCase_s> DeepCases()
{
    // The innermost operand is mostly a global, because constants would be folded while parsing.
    // An odd count of 1001 minus signs turns 5 into -5. For "~!" the innermost step gives !5 = 0
    // and ~0 = -1, and each further pair gives -1 again. The nested tables and functions are
    // unwrapped by a loop with exactly as many steps as there are levels, 300 and 200, which
    // leaves the value in the middle.
    return {
        { "global y = 2; global x = " + std::string( 1000, '(' ) + "y + 1" + std::string( 1000, ')' ) + ";",
          "3" },
        { "global y = 5; global x = " + gmtest::Repeat( "- ", 1001 ) + "y;", "-5" },
        { "global y = 5; global x = " + gmtest::Repeat( "~!", 2000 ) + "y;", "-1" },
        { "global t = " + gmtest::Repeat( "{", 300 ) + "7" + gmtest::Repeat( "}", 300 ) +
              "; local v = t; local i; for (i = 0; i < 300; i += 1) { v = v[0]; } global x = v;",
          "7" },
        { "global f = " + gmtest::Repeat( "function() { return ", 200 ) + "9" + gmtest::Repeat( "; }", 200 ) +
              "; local g = f; local i; for (i = 0; i < 200; i += 1) { g = g(); } global x = g;",
          "9" },
        { "global y = 1; " + gmtest::Repeat( "if (y) { ", 500 ) + "global x = 11;" +
              gmtest::Repeat( " }", 500 ),
          "11" },
        { "global y = 3; if (y == 0) { } " + gmtest::Repeat( "else if (y == 1) { } ", 1000 ) +
              "else { global x = 12; }",
          "12" },
    };
}

TEST( gmEndToEnd, DeeplyNestedScriptsCompileAndRun )
{
    for ( const DeepCase_s& c : DeepCases() )
    {
        gmMachine machine;
        RunScript( machine, c.source.c_str() );
        // The sources run to thousands of characters, so a failure prints just the first 60.
        EXPECT_EQ( Global( machine, "x" ), c.want ) << c.source.substr( 0, 60 );
    }
}

// Compiling does not depend on the calling thread's stack.
TEST( gmEndToEnd, DeepScriptsCompileFromAThreadWithASmallStack )
{
    // Carries data through the void* of the thread: the cases are built by the calling thread, and
    // the worker adds one result per case.
    struct Job_s
    {
        std::vector<DeepCase_s> cases = DeepCases();
        std::vector<std::string> results;
    } job;
    // The lambda captures nothing, so it converts to the plain function pointer that
    // pthread_create takes.
    auto run = []( void* a_job ) -> void*
    {
        Job_s& job = *static_cast<Job_s*>( a_job );
        for ( const DeepCase_s& c : job.cases )
        {
            gmMachine machine;
            // No Execute loop follows, so x must already be set when this call returns.
            int errors = machine.ExecuteString( c.source.c_str(), nullptr, true );
            // The text "errors" matches none of the expected values, so a failed compile shows up
            // in the comparison below.
            job.results.push_back( errors == 0 ? Global( machine, "x" ) : "errors" );
        }
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init( &attributes );
    // 256 << 10 is 262144 bytes, or 256 KiB. The size must be set before pthread_create, which
    // reads it from the attributes.
    pthread_attr_setstacksize( &attributes, 256 << 10 );
    pthread_t thread;
    ASSERT_EQ( pthread_create( &thread, &attributes, run, &job ), 0 );
    // The join must come before job is read or goes out of scope, because the worker writes to it
    // through a pointer into this stack frame.
    pthread_join( thread, nullptr );
    pthread_attr_destroy( &attributes );
    // Checked first, so that the loop below cannot index past the end of results.
    ASSERT_EQ( job.results.size(), job.cases.size() );
    for ( size_t i = 0; i < job.cases.size(); ++i )
    {
        EXPECT_EQ( job.results[i], job.cases[i].want ) << i;
    }
}

} // namespace

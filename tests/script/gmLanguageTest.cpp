// Scripts compiled from text and run by the machine, once normally and, in debug builds, once
// with a full collection at every allocation and the heap checker after every step.
#include <gtest/gtest.h>

#include <string>

#include "gmTestCode.h"

namespace
{
// Suspends the calling script thread, which goes on after the call in a later Execute.
int Yield( gmThread* ) { return GM_SYS_YIELD; }

// Prints type and value together, such as "int: 7", so a result of the wrong type fails even if
// its digits match. The returned string holds its own copy, as text ends with the function.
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
    // The sums do not depend on table order: 1 + 2 + 3 is 6 either way. "a" + 1 + 2.5 groups from
    // the left, giving "a1" and then "a12.500000". The smallest int is written as -2147483647 - 1
    // because 2147483648 does not fit an int. The 300 string entries make the table grow well past
    // its start before t[299] is read.
    const Case_s cases[] = {
        { "global r = 1 + 2 * 3;", "int: 7" },
        { "global r = \"a\" + 1 + 2.5;", "string: a12.500000" },
        { "global r = (-2147483647 - 1) + \"|\" + -7 + \"|\" + 0 + \"|\" + 2147483647;",
          "string: -2147483648|-7|0|2147483647" },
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
        // Debug code marks lines, and each mark runs with the instruction after it.
        for ( bool debug : { false, true } )
        {
            for ( const Case_s& c : cases )
            {
                // A new machine for each script, since they all use the global r and an old value
                // could hide a failure.
                gmMachine machine;
                gmTestSetStress( machine, stress );
                // Has to come before ExecuteString, which compiles the script.
                machine.SetDebugMode( debug );
                static const gmFunctionEntry entries[] = { { "yield", Yield, nullptr } };
                machine.RegisterLibrary( entries, 1 );
                int id = -1;
                ASSERT_EQ( machine.ExecuteString( c.m_source, &id ), 0 ) << c.m_source;
                EXPECT_NE( id, 0 );
                // Gives forked and yielded threads further turns and stops once Execute reports
                // none left. The limit of 5 turns a script that never ends into a failed
                // comparison instead of a hang.
                for ( int frame = 0; frame < 5 && machine.Execute( 17 ) > 0; ++frame )
                {
                }
                EXPECT_EQ( Global( machine, "r" ), c.m_want )
                    << c.m_source << ( stress ? " (stress)" : "" ) << ( debug ? " (debug)" : "" );
            }
        }
    }
}

TEST( gmLanguage, CompileErrorsAndExceptions )
{
    gmMachine machine;
    // Starts at -1 so that the 0 expected after the failed compile must have been written by the
    // call.
    int id = -1;
    EXPECT_GT( machine.ExecuteString( "global x = ;", &id ), 0 );
    EXPECT_EQ( id, 0 );
    bool first = true;
    EXPECT_NE( machine.GetLog().GetEntry( first ), nullptr );
    // Clears the compile error so that the runtime message below is the first entry.
    machine.GetLog().Reset();

    // A call of a non-function raises an exception with its message and leaves the thread blocked.
    EXPECT_EQ( machine.ExecuteString( "global x = 3; x();", &id ), 0 );
    // The return value counts compile errors only, so a script that fails while running still
    // gives 0 and its thread must be looked up by id.
    gmThread* thread = machine.GetThread( id );
    ASSERT_NE( thread, nullptr );
    EXPECT_EQ( thread->GetState(), gmThread::BLOCKED );
    EXPECT_EQ( machine.GetLastExceptionThread(), thread );
    first = true;
    EXPECT_STREQ( machine.GetLog().GetEntry( first ), "ERROR: Attempt to call non function type (int: 3).\n" );
    EXPECT_EQ( machine.CheckSyntax( "local a = 1;" ), 0 );
    EXPECT_GT( machine.CheckSyntax( "local a = ;" ), 0 );
}

namespace
{
// Iterates a user object standing for the ints 10, 20, 30.
void IterateThree( gmThread*, const gmUserObject*, int& position, gmVariable* key, gmVariable* value )
{
    // A negative position asks for the first element. The values run -1, 0, 1, 2, and then 3 is
    // turned back into -1 to signal the end, with key and value left untouched.
    position = position < 0 ? 0 : position + 1;
    if ( position >= 3 )
    {
        position = -1;
        return;
    }
    key->SetInt( position );
    value->SetInt( ( position + 1 ) * 10 );
}

int MakeThree( gmThread* thread )
{
    // The type id travels in the function's m_userData, put there at registration. The object
    // itself carries a null pointer, as IterateThree never looks at it.
    thread->PushNewUser( nullptr, int( thread->GetFunctionObject()->m_userData ) );
    return GM_OK;
}

int WaitFor( gmThread* thread )
{
    gmMachine* machine = thread->GetMachine();
    gmThread* other = machine->GetThread( thread->ParamInt( 0 ) );
    // A thread that is already gone will not signal its death again, so blocking on it would never
    // end.
    if ( other == nullptr )
    {
        return GM_OK;
    }
    gmVariable death( other->GetDeathSignal() );
    // Sys_Block records the signal to wait for, and returning GM_SYS_BLOCK then suspends the
    // thread.
    machine->Sys_Block( thread, 1, &death );
    return GM_SYS_BLOCK;
}
} // namespace

TEST( gmLanguage, StackOverflowIteratorsAndDeath )
{
    gmMachine machine;
    int id = 0;
    // The recursion has no end condition, so it stops only when the thread's stack runs out. The
    // script compiles, hence the 0.
    ASSERT_EQ( machine.ExecuteString( "global f = function(n) { return f(n + 1); }; f(0);", &id ), 0 );
    EXPECT_EQ( machine.GetThread( id )->GetState(), gmThread::BLOCKED );
    bool first = true;
    EXPECT_STREQ( machine.GetLog().GetEntry( first ), "stack overflow\n" );
    machine.KillThread( id );

    int type = machine.CreateUserType( "three" );
    machine.RegisterTypeIterator( type, IterateThree );
    // The int type id is widened to pointer size to pass as user data; MakeThree casts it back.
    const gmFunctionEntry entries[] = { { "three", MakeThree, reinterpret_cast<const void*>( gmptr( type ) ) },
                                        { "waitFor", WaitFor, nullptr } };
    machine.RegisterLibrary( entries, 2 );
    ASSERT_EQ( machine.ExecuteString( "global r = 0; foreach (k and v in three()) { r = r + k * v; }" ), 0 );
    EXPECT_EQ( machine.GetGlobals()->Get( &machine, "r" ).GetInt(), 0 * 10 + 1 * 20 + 2 * 30 );

    // A thread blocked on another's death signal resumes when that thread ends.
    ASSERT_EQ( machine.ExecuteString( "global done = 0;" ), 0 );
    // The worker stops at its yield and is still alive when the waiter starts. Its id is printed
    // into the waiter's script, so it has to run first.
    int worker = 0;
    static const gmFunctionEntry yield[] = { { "yield", []( gmThread* ) -> int { return GM_SYS_YIELD; }, nullptr } };
    machine.RegisterLibrary( yield, 1 );
    ASSERT_EQ( machine.ExecuteString( "yield();", &worker ), 0 );
    char waiter[64];
    std::snprintf( waiter, sizeof( waiter ), "waitFor(%d); global done = 1;", worker );
    ASSERT_EQ( machine.ExecuteString( waiter ), 0 );
    // Still 0, which shows that the waiter stopped inside waitFor and did not run on.
    EXPECT_EQ( machine.GetGlobals()->Get( &machine, "done" ).GetInt(), 0 );
    // Two passes leave room for the worker to end in one and the waiter to resume in the next.
    machine.Execute( 0 );
    machine.Execute( 0 );
    EXPECT_EQ( machine.GetGlobals()->Get( &machine, "done" ).GetInt(), 1 );
}

// The host's utility functions of the table Z called from scripts: result types, argument
// checks and their messages, memory sizes of shared and self-holding values, joined text forms,
// the dump options, the thread listing and the console's value slot.

#include "host/HostUtilityFunctions.h"
#include "devtools/gmConsole.h"
#include "host/ScriptLibraries.h"
#include "script/ScriptRunner.h"
#include "script/gmMachine.h"
#include "script/libs/gmVector4.h"
#include "script/support/CachedGlobalGmKeys.h"
#include "script/support/ScriptHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Calls the utility functions of Z as script text and checks the value, the log or the printed
// output that results. The fixture takes its machine and the Evaluate and RunScript helpers from
// ScriptRunner: Evaluate gives an expression's value, and RunScript gives the text the script
// logged. The standard libraries are set up before the utility functions are registered. The
// cached global keys live outside the machine, so they are cleared after each test, by the
// fixture's destructor or, in the registration test with its own machine, by hand.
class HostUtilityFunctionsTest : public ::testing::Test, public ScriptRunner
{
protected:
    HostUtilityFunctionsTest()
    {
        gmInitLibsStandard( &m_machine );
        RegisterHostUtilityFunctions( &m_machine );
    }
    // This body runs before the ScriptRunner base is destroyed, so the keys are dropped while the
    // machine still exists.
    ~HostUtilityFunctionsTest() override { cached_global_gm_keys::Clear(); }
};

TEST_F( HostUtilityFunctionsTest, ResultsHaveTheirTypes )
{
    EXPECT_EQ( EvaluateInt( "Z.Sign( 0 )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Sign( -0.5 )" ), -1 );
    EXPECT_EQ( EvaluateInt( "Z.IsPowerOf2( 0 )" ), 0 );
    EXPECT_EQ( EvaluateInt( "Z.IsPowerOf2( 64 )" ), 1 );
    EXPECT_EQ( EvaluateInt( "Z.Log2( 1000 )" ), 9 );
    EXPECT_EQ( EvaluateInt( "Z.HDDFreeSpace()" ), 999999 );
    EXPECT_EQ( EvaluateInt( "Z.TendsTo( 5, 10, 2 )" ), 7 );
    // The target lies below, so the fourth argument, the step down, is used: 5 - 0.25 = 4.75.
    EXPECT_EQ( EvaluateFloat( "Z.TendsTo( 5.0, 4.0, 2.0, 0.25 )" ), 4.75f );
    EXPECT_EQ( EvaluateFloat( "Z.TendsTo( 5.0, 4.0, 0.5 )" ), 4.5f ); // step down defaults to step up
    EXPECT_EQ( EvaluateFloat( "Z.SmoothStep( 0.0, 1.0, 0.5 )" ), 0.5f );
    EXPECT_EQ( EvaluateFloat( "Z.SmoothStep( 0.0, 1.0, 0.0 )" ), 0.0f );
    // Going forward from 9 to 1 on a track of length 10 crosses its end: 1 - 9 + 10 = 2. The
    // negative sign in the next call takes the way back, 1 - 9 = -8.
    EXPECT_EQ( EvaluateFloat( "Z.WrapCalcVelocityFromPositions( 9, 1, 10, 1 )" ), 2.0f );
    EXPECT_EQ( EvaluateFloat( "Z.WrapCalcVelocityFromPositions( 9, 1, 10, -1 )" ), -8.0f );
    // The move of 2 from 9 ends at 11, which is 1 after the wrap, and so passes 0.5.
    EXPECT_EQ( EvaluateInt( "Z.WrapTestCrossThruTarget( 9, 10, 0.5, 2 )" ), 1 );
    EXPECT_NEAR( EvaluateFloat( "Z.AngleDiffAbs( 0.1, 6.2 )" ), 0.1832f, 1e-4f );
    EXPECT_NEAR( EvaluateFloat( "Z.AngleTendsTo( 0.0, 3.0, 0.5, -1.0 )" ), -0.5f, 1e-6f );
    // Only a float direction counts.
    EXPECT_NEAR( EvaluateFloat( "Z.AngleTendsTo( 0.0, 3.0, 0.5, -1 )" ), 0.5f, 1e-6f );
    // Half of the short turn across 0 is taken, 0.1832 / 2 = 0.0916 downwards; a plain average
    // would give 3.15, on the far side.
    EXPECT_NEAR( EvaluateFloat( "Z.AngleLerp( 0.1, 6.2, 0.5 )" ), 0.1f - 0.0916f, 1e-4f );
    EXPECT_NEAR( EvaluateFloat( "Z.WrapTWICEPI( -0.5 )" ), 5.7832f, 1e-4f );
    // A range excludes its end, so 10 in a range starting at 0 with period 10 comes back as 0.
    EXPECT_EQ( EvaluateFloat( "Z.Wrap( 10, 0, 10 )" ), 0.0f );
    EXPECT_EQ( Evaluate( "Z.AttachFlip( 1, 2 )" ).m_type, GM_NULL );

    const gmVariable up = Evaluate( "Z.VectorFromAngleUp( 0 )" );
    ASSERT_EQ( up.m_type, GM_VEC3 );
    EXPECT_EQ( up.m_value.m_vec3[1], -1.0f );
}

// Arguments that the float parameters take are converted, not reinterpreted.
TEST_F( HostUtilityFunctionsTest, FloatParametersConvertInts )
{
    EXPECT_EQ( EvaluateFloat( "Z.SmoothStep( 0, 2, 1 )" ), 0.5f );
    // The step of 2 would reach 3, past the target, so the result stops at 4; the first argument
    // is a float and makes the result one.
    EXPECT_EQ( EvaluateFloat( "Z.TendsTo( 5.0, 4, 2 )" ), 4.0f );
    // An int first argument keeps the sum in ints: 2.9 is cut to 2, and 5 + 2 = 7.
    EXPECT_EQ( EvaluateInt( "Z.TendsTo( 5, 10, 2.9 )" ), 7 );
    EXPECT_EQ( EvaluateFloat( "Z.Lerp( 0, 10, 1 )" ), 10.0f );
}

TEST_F( HostUtilityFunctionsTest, SafeUnitsOfAFlatAndAnUprightVector )
{
    // The V2 functions look at x and y only, so this vector has no length for them: the plain form
    // gives null and the Zero form a zero vector, z included.
    EXPECT_EQ( Evaluate( "Z.SafeV2Unit( vector3( 0, 0, 5 ) )" ).m_type, GM_NULL );
    const gmVariable zero = Evaluate( "Z.SafeV2UnitZero( vector3( 0, 0, 5 ) )" );
    ASSERT_EQ( zero.m_type, GM_VEC3 );
    EXPECT_EQ( zero.m_value.m_vec3[2], 0.0f );
    const gmVariable up = Evaluate( "Z.SafeV3Unit( vector3( 0, 0, 5 ) )" );
    ASSERT_EQ( up.m_type, GM_VEC3 );
    EXPECT_EQ( up.m_value.m_vec3[0], 0.0f );
    EXPECT_EQ( up.m_value.m_vec3[1], 0.0f );
    EXPECT_EQ( up.m_value.m_vec3[2], 1.0f );
    EXPECT_EQ( EvaluateFloat( "Z.SafeV2Length( vector3( 3, 4, 12 ) )" ), 5.0f );
}

TEST_F( HostUtilityFunctionsTest, LerpFollowsTheTypeOfItsFirstArgument )
{
    // 15 is halfway from 10 to 20, so the third component is half of 6. Below, 25 and 5 lie
    // outside that range and are held to its ends, giving 3 and 1 instead of 4 and 0.
    const gmVariable v3 =
        Evaluate( "Z.LerpRangeClamp( vector3( 0, 0, 0 ), vector3( 2, 4, 6 ), 15, 10, 20 )" );
    ASSERT_EQ( v3.m_type, GM_VEC3 );
    EXPECT_EQ( v3.m_value.m_vec3[2], 3.0f );
    const gmVariable v4 = Evaluate( "Z.Lerp( vector4( 0, 0, 0, 0 ), vector4( 2, 4, 6, 8 ), 0.25 )" );
    const gmVector4* four = static_cast<const gmVector4*>( v4.GetUserSafe( GM_VECTOR4 ) );
    ASSERT_NE( four, nullptr );
    EXPECT_EQ( four->w, 2.0f );
    EXPECT_EQ( EvaluateFloat( "Z.LerpRangeClamp( 1, 3, 25, 10, 20 )" ), 3.0f );
    EXPECT_EQ( EvaluateFloat( "Z.LerpRangeClamp( 1, 3, 5, 10, 20 )" ), 1.0f );
    EXPECT_EQ( Evaluate( "Z.Lerp( \"a\", 2, 0.5 )" ).m_type, GM_NULL ); // no result, no error
    EXPECT_EQ( m_machine.GetLog().GetEntryCount(), 0 );
}

struct BadArgumentCase_s
{
    const char* call;
    // The whole logged text, its newline included; parameters are counted from 0.
    const char* message;
};

// A wrong type logs its message and ends the calling thread before it does anything.
TEST_F( HostUtilityFunctionsTest, WrongTypesAreNamedAndEndTheThread )
{
    const BadArgumentCase_s kCases[] = {
        { "Z.AngleDiff( 1, `x` )", "Z.AngleDiff: expecting param 1 (second) as float or int\n" },
        { "Z.Wrap( 1, 0, null )", "Z.Wrap: expecting param 2 (period) as float or int\n" },
        { "Z.WrapTestCrossThruTarget( 0, 10, {}, 1 )",
          "Z.WrapTestCrossThruTarget: expecting param 2 (pos_target) as float or int\n" },
        // x, x_min and x_max are checked before a and b.
        { "Z.LerpRangeClamp( 1, `b`, 0, 1, `x_max` )",
          "Z.LerpRangeClamp: expecting param 4 (x_max) as float or int\n" },
        { "Z.LerpRangeClamp( 1, `b`, 0, 1, 2 )",
          "Z.LerpRangeClamp: expecting param 1 (b) as float or int\n" },
        { "Z.Lerp( vector3( 1, 2, 3 ), 4, 0.5 )", "Z.Lerp: expecting param 1 (b) as vector3\n" },
        { "Z.Lerp( vector4( 1, 2, 3, 4 ), vector3( 1, 2, 3 ), 0.5 )",
          "Z.Lerp: expecting param 1 (b) as vector4\n" },
        { "Z.TendsTo( vector3( 1, 2, 3 ), 4.0, 0.5 )", "Z.TendsTo: expecting param 1 (target) as vector3\n" },
        { "Z.SafeV2Unit( 5 )", "Z.SafeV2Unit: expecting param 0 (v) as vector3\n" },
        { "Z.SafeV3UnitZero( vector4( 1, 2, 3, 4 ) )",
          "Z.SafeV3UnitZero: expecting param 0 (v) as vector3\n" },
    };
    for ( const BadArgumentCase_s& c : kCases )
    {
        // g_after is set back to 0 in each run because globals outlive the thread; it stays 0 only
        // if the bad call ended the thread before the last assignment. The comparison covers the
        // whole log, so a second message would fail too.
        EXPECT_EQ( RunScript( std::string( "global g_after = 0; " ) + c.call + "; g_after = 1;" ), c.message )
            << c.call;
        EXPECT_EQ( m_machine.GetGlobals()->Get( &m_machine, "g_after" ).m_value.m_int, 0 ) << c.call;
    }
    // Debugger ends the thread without a message.
    EXPECT_EQ( RunScript( "global g_after = 0; Z.Debugger(); g_after = 1;" ), "" );
    EXPECT_EQ( m_machine.GetGlobals()->Get( &m_machine, "g_after" ).m_value.m_int, 0 );
}

struct SizeCase_s
{
    // In order: the depth limit, where -1 means none; whether a shared object counts once; whether
    // only the used entries of a table count instead of its slots. Left out, they act as -1, 1 and
    // 0.
    const char* arguments; // after the value
    int want;
};

TEST_F( HostUtilityFunctionsTest, VariableSizeCountsEveryObjectOnceAndEndsOnCycles )
{
    // A table holding itself and one string twice.
    ASSERT_EQ( m_machine.ExecuteString( "global t = {}; t.self = t; t.a = `shared`; t.b = `shared`;" ), 0 );
    // The slot count is read from the table, because the expected sizes depend on how far it has
    // grown and not only on its three entries.
    const int slotCount = m_machine.GetGlobals()->Get( &m_machine, "t" ).GetTableObjectSafe()->GetSlotCount();
    // Each slot or entry counts 28, the table itself 32 and the string 28. For entries only, self,
    // a and b make 3 * 28 + 32 = 116, and the string brings it to 144.
    const SizeCase_s kCases[] = {
        { "", slotCount * 28 + 32 + 28 },            // shared once: the string once, the table not again
        { ", -1, 0", slotCount * 28 + 32 + 2 * 28 }, // not shared once: the string twice, the open table 0
        { ", 0", slotCount * 28 + 32 },              // depth 0: the table alone
        { ", -1, 1, 1", 3 * 28 + 32 + 28 },          // entries only
    };
    for ( const SizeCase_s& c : kCases )
        EXPECT_EQ( EvaluateInt( std::string( "Z.CalcGmVariableSize( t" ) + c.arguments + " )" ), c.want )
            << c.arguments;
    EXPECT_EQ( EvaluateInt( "Z.CalcGmVariableSize( array( 40 ) )" ), 544 + 512 );
    EXPECT_EQ( EvaluateInt( "Z.CalcGmVariableSize( vector4( 1, 2, 3, 4 ) )" ), 40 );
    EXPECT_EQ( EvaluateInt( "Z.CalcGmVariableSize( function() {} )" ), 60 );
    EXPECT_EQ( EvaluateInt( "Z.CalcGmVariableSize( 5 )" ), 0 );
}

TEST_F( HostUtilityFunctionsTest, VariableSizeOfADeepChainAndOfAnExponentialShareStaysBounded )
{
    // Nested far deeper than a native call stack could follow.
    ASSERT_EQ( m_machine.ExecuteString( "global chain = { next = 0 }; local i = 0;"
                                        "while( i < 100000 ) { global chain = { next = chain }; i += 1; }" ),
               0 );
    // Each table in the chain has the one entry next, so the outermost one's slot count stands for
    // them all; the loop's 100000 tables and the first make 100001.
    const int slotCount =
        m_machine.GetGlobals()->Get( &m_machine, "chain" ).GetTableObjectSafe()->GetSlotCount();
    EXPECT_EQ( EvaluateInt( "Z.CalcGmVariableSize( chain )" ), 100001 * ( slotCount * 28 + 32 ) );
    // Each level holds the one below twice: counting recorded sizes doubles per level.
    ASSERT_EQ( m_machine.ExecuteString(
                   "global d = {}; local i = 0; while( i < 80 ) { global d = { a = d, b = d }; i += 1; }" ),
               0 );
    // With sharing off, 80 doublings give a total above 2 to the power 80, far beyond an int, and
    // the answer stays at the int maximum instead of wrapping.
    EXPECT_EQ( EvaluateInt( "Z.CalcGmVariableSize( d, -1, 0 )" ), 2147483647 );
}

TEST_F( HostUtilityFunctionsTest, TextFormsAreJoinedAndCompared )
{
    const gmVariable joined = Evaluate( "Z.AsString( 1, ` `, 2.5, `x`, null )" );
    ASSERT_EQ( joined.m_type, GM_STRING );
    EXPECT_STREQ( joined.GetCString(), "1 2.5xnull" );
    EXPECT_STREQ( Evaluate( "Z.AsString()" ).GetCString(), "" );
    // Many arguments grow the buffer past several of its steps.
    ASSERT_EQ( m_machine.ExecuteString(
                   "global s = `abcdefghij`; local i = 0; while( i < 4 ) { global s = s + s; i += 1; }" ),
               0 );
    // Four doublings turn 10 characters into 160; three copies and the digit 7 make 481.
    EXPECT_EQ( std::string( Evaluate( "Z.AsString( s, s, s, 7 )" ).GetCString() ).size(), 3u * 160u + 1u );

    EXPECT_LT( EvaluateInt( "Z.CompareAsString( `abc`, `abd` )" ), 0 );
    EXPECT_EQ( EvaluateInt( "Z.CompareAsString( 12, `12` )" ), 0 );
    EXPECT_GT( EvaluateInt( "Z.CompareAsString( 2, 10 )" ), 0 );
    // Only the first 255 characters count.
    ASSERT_EQ( m_machine.ExecuteString(
                   "global long = ``; local i = 0; while( i < 300 ) { global long = long + `a`; i += 1; }" ),
               0 );
    // The two texts differ only in the 301st character, beyond the part compared.
    EXPECT_EQ( EvaluateInt( "Z.CompareAsString( long, long + `b` )" ), 0 );
}

TEST_F( HostUtilityFunctionsTest, DumpOptionsAreClearedThenSetFromTheTable )
{
    // no_stats is present but 0 and stays off; the unknown key other is passed over.
    RunScript( "Z.DumpOptions( { no_addr = 1, no_stats = 0, other = 1 } );" );
    EXPECT_TRUE( GetDumpOptions().noAddr );
    EXPECT_FALSE( GetDumpOptions().noStats );
    EXPECT_FALSE( GetDumpOptions().noFuncs );
    // noAddr goes off though this table doesn't name it: each call starts from cleared options,
    // and null only clears.
    RunScript( "Z.DumpOptions( { no_funcs = 1 } );" );
    EXPECT_FALSE( GetDumpOptions().noAddr );
    EXPECT_TRUE( GetDumpOptions().noFuncs );
    RunScript( "Z.DumpOptions( null );" );
    EXPECT_FALSE( GetDumpOptions().noFuncs );
}

TEST_F( HostUtilityFunctionsTest, DumpThreadsListsEveryThread )
{
    m_machine.SetDebugMode( true ); // sources and debug names are kept
    // sleep( 10 ) keeps this thread in the machine after ExecuteString returns; the thread that
    // started it has ended by then and isn't listed.
    ASSERT_EQ( m_machine.ExecuteString( "global waiter = function() { sleep( 10 ); }; thread( waiter );",
                                        nullptr, true, "waiting.gm" ),
               0 );
    testing::internal::CaptureStdout();
    ASSERT_EQ( m_machine.ExecuteString( "Z.DumpThreads();" ), 0 );
    const std::string printed = testing::internal::GetCapturedStdout();
    // The sleeping thread, then the one that asked.
    EXPECT_NE( printed.find( " (128) : waiter : waiting.gm\n" ), std::string::npos ) << printed;
    EXPECT_EQ( std::count( printed.begin(), printed.end(), '\n' ), 2 ) << printed;
}

TEST_F( HostUtilityFunctionsTest, ConsoleSetVariableStoresItsArgument )
{
    static const gmFunctionEntry s_console = { "ConsoleSetVariable", gmfSetConsoleStack, nullptr };
    // The false adds to the Z that the fixture filled instead of putting a new table in its place.
    m_machine.RegisterLibrary( &s_console, 1, "Z", false );
    RunScript( "Z.ConsoleSetVariable( 42 );" );
    EXPECT_EQ( gmConsole::GetValueSlot().m_type, GM_INT );
    EXPECT_EQ( gmConsole::GetValueSlot().m_value.m_int, 42 );
}

// The custom libraries add the utility functions and then ConsoleSetVariable to the one table
// Z, keeping what earlier registrations put there.
TEST( HostUtilityRegistrationTest, CustomLibrariesPutEveryFunctionInZ )
{
    gmMachine machine;
    gmInitLibsStandard( &machine );
    gmInitLibsCustom( &machine );
    const gmTableObject* z = machine.GetGlobals()->Get( &machine, "Z" ).GetTableObjectSafe();
    ASSERT_NE( z, nullptr );
    const char* const kNames[] = {
        "AttachFlip",
        "DetachFlip",
        "ConsoleText",
        "TimerCheckPoint",
        "Debugger",
        "DEBUGUseMostOfHeap",
        "DumpGlobals",
        "DumpVar",
        "DumpThreads",
        "DumpCallstack",
        "DumpCurrentThread",
        "DumpOptions",
        "CalcGmVariableSize",
        "SetDebugCommentLevel",
        "AsString",
        "CompareAsString",
        "HDDFreeSpace",
        "SafeV2Length",
        "SafeV2Unit",
        "SafeV2UnitZero",
        "SafeV3Unit",
        "SafeV3UnitZero",
        "Log2",
        "IsPowerOf2",
        "AngleDiff",
        "AngleDiffAbs",
        "AngleLerp",
        "AngleTendsTo",
        "AngleTendsToWithLimits",
        "VectorFromAngle",
        "VectorFromAngleUp",
        "Sign",
        "Lerp",
        "LerpRangeClamp",
        "TendsTo",
        "SmoothStep",
        "Wrap",
        "WrapTWICEPI",
        "WrapTestCrossThruTarget",
        "WrapCalcVelocityFromPositions",
        "ConsoleSetVariable",
        "NewBinaryStreamerFile", // registered before them
    };
    for ( const char* name : kNames )
        EXPECT_EQ( z->Get( &machine, name ).m_type, GM_FUNCTION ) << name;
    EXPECT_EQ( machine.GetGlobals()->Get( &machine, "g_USERNAME" ).m_type, GM_STRING );
    cached_global_gm_keys::Clear();
}

} // namespace

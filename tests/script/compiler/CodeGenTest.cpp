// Byte code of each construct, scope rules, errors, stack sizes, function ids and debug data,
// checked against recording hooks (no machine).

#include <string>

#include <gtest/gtest.h>

#include "CompilerTestUtil.h"
#include "script/gmCodeGen.h"
#include "script/gmCodeTree.h"

namespace
{

using gmtest::CompileResult_s;
using gmtest::RootCode;

struct Case_s
{
    const char* source;
    const char* code;
};

TEST( gmCodeGen, Constructs )
{
    const Case_s cases[] = {
        { "a;", "GETGLOBAL a POP RET" },
        { "global x = 0; x = 1; x = 2; x = 2.5; x = \"s\"; x = null; x = this;",
          "PUSHINT0 SETGLOBAL x PUSHINT1 SETGLOBAL x PUSHINT 2 SETGLOBAL x PUSHFP 2.5 SETGLOBAL x "
          "PUSHSTR \"s\" SETGLOBAL x PUSHNULL SETGLOBAL x PUSHTHIS SETGLOBAL x RET" },
        { "local x = a.b[c];", "GETGLOBAL a GETDOT b GETGLOBAL c GETIND SETLOCAL 0 RET" },
        { "local x = -a + ~b - !c * !!d / ?e % +f;",
          "GETGLOBAL a OP_NEG GETGLOBAL b BIT_INV OP_ADD GETGLOBAL c OP_NOT GETGLOBAL d ISNULL OP_MUL "
          "GETGLOBAL e NOTNULL OP_DIV GETGLOBAL f OP_POS OP_REM OP_SUB SETLOCAL 0 RET" },
        { "local x = a < b; x = a > b; x = a <= b; x = a >= b; x = a == b; x = a != b;",
          "GETGLOBAL a GETGLOBAL b OP_LT SETLOCAL 0 GETGLOBAL a GETGLOBAL b OP_GT SETLOCAL 0 "
          "GETGLOBAL a GETGLOBAL b OP_LTE SETLOCAL 0 GETGLOBAL a GETGLOBAL b OP_GTE SETLOCAL 0 "
          "GETGLOBAL a GETGLOBAL b OP_EQ SETLOCAL 0 GETGLOBAL a GETGLOBAL b OP_NEQ SETLOCAL 0 RET" },
        { "local x = a | b ^ c & d << e >> f;",
          "GETGLOBAL a GETGLOBAL b GETGLOBAL c GETGLOBAL d GETGLOBAL e BIT_SHL GETGLOBAL f BIT_SHR BIT_AND "
          "BIT_XOR BIT_OR SETLOCAL 0 RET" },
        { "local x = a and b; x = a or b;", "GETGLOBAL a BRZK 28 POP GETGLOBAL b SETLOCAL 0 GETGLOBAL a "
                                            "BRNZK 64 POP GETGLOBAL b SETLOCAL 0 RET" },
        { "member m; m = 1; .n = 2; m;", "PUSHINT1 SETTHIS m PUSHINT 2 SETTHIS n GETTHIS m POP RET" },
        { "a.b = 1; a[2] = 3; a[] = 4;",
          "GETGLOBAL a PUSHINT1 SETDOT b GETGLOBAL a PUSHINT 2 PUSHINT 3 SETIND GETGLOBAL a TABLECOUNT "
          "PUSHINT 4 SETIND RET" },
        { "local x; x ?= 5;", "GETLOCAL 0 NOTNULL BRNZ 36 PUSHINT 5 SETLOCAL 0 RET" },
        { "f(); f(1, 2); a.f(3); x:f(); x:(g)(); .h(); member m; m();",
          "PUSHNULL GETGLOBAL f CALL 0 POP PUSHNULL GETGLOBAL f PUSHINT1 PUSHINT 2 CALL 2 POP "
          "GETGLOBAL a DUP GETDOT f PUSHINT 3 CALL 1 POP GETGLOBAL x GETGLOBAL f CALL 0 POP "
          "GETGLOBAL x GETGLOBAL g CALL 0 POP PUSHTHIS GETTHIS h CALL 0 POP PUSHTHIS GETTHIS m CALL 0 POP "
          "RET" },
        // A this-call whose function is a member access calls it on the member's object.
        { "x:a.f();", "GETGLOBAL a DUP GETDOT f CALL 0 POP RET" },
        { "f()();", "PUSHNULL PUSHNULL GETGLOBAL f CALL 0 CALL 0 POP RET" },
        { "local t = {1, a = 2, 3, \"s\" = 4, 5 = 6, 1.5 = 7};",
          "PUSHTBL DUP PUSHINT 0 PUSHINT1 SETIND DUP PUSHINT 2 SETDOT a DUP PUSHINT 1 PUSHINT 3 SETIND "
          "DUP PUSHINT 4 SETDOT s DUP PUSHINT 5 PUSHINT 6 SETIND DUP PUSHFP 1.5 PUSHINT 7 SETIND SETLOCAL 0 "
          "RET" },
        { "return;", "RET RET" },
        { "return 1;", "PUSHINT1 RETV RET" },
        { "if (a) { b; }", "GETGLOBAL a BRZ 28 GETGLOBAL b POP RET" },
        { "if (a) { b; } else { c; }", "GETGLOBAL a BRZ 36 GETGLOBAL b POP BRA 48 GETGLOBAL c POP RET" },
        { "if (a) {} else if (b) {} else { c; }",
          "GETGLOBAL a BRZ 24 BRA 60 GETGLOBAL b BRZ 48 BRA 60 GETGLOBAL c POP RET" },
        { "while (a) { break; continue; }", "GETGLOBAL a BRZ 40 BRA 40 BRA 0 BRA 0 RET" },
        { "dowhile (a) { break; continue; }", "BRA 32 BRA 16 GETGLOBAL a BRNZ 0 RET" },
        { "global i; for (i = 0; i < 3; i += 1) { continue; }",
          "PUSHINT0 SETGLOBAL i GETGLOBAL i PUSHINT 3 OP_LT BRZ 80 BRA 48 GETGLOBAL i PUSHINT1 OP_ADD "
          "SETGLOBAL i BRA 12 RET" },
        { "for (;;) { break; }", "BRA 16 BRA 0 RET" },
        { "foreach (v in t) { break; }",
          "GETGLOBAL t PUSHINT -2 FOREACH 0,1 BRZ 48 BRA 48 BRA 16 ENDFOREACH RET" },
        { "foreach (k and v in t) {} foreach (w in t) {}",
          "GETGLOBAL t PUSHINT -2 FOREACH 0,1 BRZ 40 BRA 16 ENDFOREACH GETGLOBAL t PUSHINT -2 FOREACH 2,3 "
          "BRZ 84 BRA 60 ENDFOREACH RET" },
        { "foreach (i within 3) { i; }", "PUSHINT 0 PUSHINT 3 PUSHINT 0 DUP SETLOCAL 0 FORRANGE 0 BRNZ 72 "
                                         "GETLOCAL 0 POP BRA 36 POP2 POP RET" },
        { "foreach (i within a, b, c) {}",
          "PUSHINT 0 GETGLOBAL b GETGLOBAL a DUP SETLOCAL 0 FORRANGE 0 BRNZ 60 BRA 36 POP2 POP RET" },
        { "fork t as 5 { t; }", "PUSHINT 5 FORK 40 SETLOCAL 0 GETLOCAL 0 POP RET SETLOCAL 0 RET" },
        { "fork { a; }", "PUSHNULL FORK 32 POP GETGLOBAL a POP RET POP RET" },
        { "cleanup t as 1 { a; }", "CLEANUP 24 GETGLOBAL a POP RET RET" },
        { "while (a) { fork { break; } }",
          "GETGLOBAL a BRZ 56 PUSHNULL FORK 44 POP BRA 56 RET POP BRA 0 RET" },
        // A compound assignment evaluates its target twice.
        { "t[f()] += 1;",
          "GETGLOBAL t PUSHNULL GETGLOBAL f CALL 0 GETGLOBAL t PUSHNULL GETGLOBAL f CALL 0 GETIND PUSHINT1 "
          "OP_ADD SETIND RET" },
        { "local f = function(a) { return a; };", "PUSHFN 0 SETLOCAL 0 RET" },
    };
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( RootCode( c.source ), c.code ) << c.source;
    }
}

TEST( gmCodeGen, Errors )
{
    const Case_s cases[] = {
        { "x = 5;", "error (1) assignment to un-scope-qualified variable \n" },
        { "\nbreak;", "error (2) illegal break statement\n" },
        { "continue;", "error (1) illegal continue statement\n" },
        { "1 = 2;", "error (1) illegal l-value for '=' operator\n" },
        { "f() = 2;", "error (1) illegal l-value for '=' operator\n" },
        { "x = a[];", "error (1) no index specified for array subscript operator []\n" },
        { "f = function(a, b, a) {};", "error (1) parameter a already declared\n" },
        // A function constructor has no loop of its own open.
        { "while (1) { f = function() { break; }; }", "error (1) illegal break statement\n" },
        // No closures: an inner function cannot assign an outer local.
        { "local x; f = function() { x = 1; };", "error (1) assignment to un-scope-qualified variable \n" },
        { "global t = { null = 1 };", "error (1) illegal null key in table constructor\n" },
    };
    for ( const Case_s& c : cases )
    {
        CompileResult_s result;
        gmtest::Compile( c.source, result );
        EXPECT_EQ( result.errors, 1 ) << c.source;
        EXPECT_EQ( result.log, c.code ) << c.source;
        EXPECT_EQ( result.hooks.endErrors, 1 ) << c.source;
    }
}

TEST( gmCodeGen, ScopeFollowsDeclarationOrder )
{
    EXPECT_EQ( RootCode( "x; local x; x; global x; x = 1;" ),
               "GETGLOBAL x POP GETLOCAL 0 POP PUSHINT1 SETGLOBAL x RET" );
    // The inner function reads a global of the outer local's name.
    CompileResult_s result;
    gmtest::Compile( "local x = 1; f = function() { return x; }; global f;", result );
    EXPECT_EQ( result.log, "error (1) assignment to un-scope-qualified variable \n" );
    CompileResult_s inner;
    gmtest::Compile( "local x = 1; global f = function() { return x; };", inner );
    ASSERT_EQ( inner.errors, 0 ) << inner.log;
    EXPECT_EQ( gmtest::Disassemble( inner.hooks.Function( 0 ), inner.hooks ), "GETGLOBAL x RETV RET" );
}

TEST( gmCodeGen, StackSizeAndCounts )
{
    CompileResult_s tilde;
    gmtest::Compile( "global f = function(a) { local x; x = ~a; x = ~a; x = f(1, 2, 3); };", tilde );
    CompileResult_s minus;
    gmtest::Compile( "global f = function(a) { local x; x = -a; x = -a; x = f(1, 2, 3); };", minus );
    ASSERT_EQ( tilde.errors + minus.errors, 0 );
    const gmtest::RecordedFunction_s& function = tilde.hooks.Function( 0 );
    EXPECT_EQ( function.stackSize, 5 );
    EXPECT_EQ( function.paramCount, 1 );
    EXPECT_EQ( function.localCount, 1 );
    EXPECT_EQ( minus.hooks.Function( 0 ).stackSize, 5 );

    // Each fork counts +2 when its placeholder is filled: the tracking over-estimates.
    CompileResult_s fork;
    gmtest::Compile( "fork {} fork {}", fork );
    EXPECT_EQ( fork.hooks.Root().stackSize, 3 );
}

TEST( gmCodeGen, FunctionIdsAndDelivery )
{
    CompileResult_s result;
    gmtest::Compile( "global a = function() { global b = function() {}; }; global c = function() {};",
                     result );
    ASSERT_EQ( result.errors, 0 ) << result.log;
    ASSERT_EQ( result.hooks.functions.size(), 4u );
    // Nested functions are delivered before their holder; ids follow the constructors' starts;
    // the root comes last with the largest id.
    EXPECT_EQ( result.hooks.functions[0].id, 1 );
    EXPECT_EQ( result.hooks.functions[1].id, 0 );
    EXPECT_EQ( result.hooks.functions[2].id, 2 );
    EXPECT_EQ( result.hooks.functions[3].id, 3 );
    EXPECT_TRUE( result.hooks.functions[3].isRoot );
    EXPECT_EQ( result.hooks.functions[3].debugName, "__main" );
    EXPECT_EQ( result.hooks.functions[0].debugName, "" ); // names only with debug information
    EXPECT_FALSE( result.hooks.debug );
    EXPECT_EQ( result.hooks.endErrors, 0 );
}

TEST( gmCodeGen, DebugNamesLinesAndLocals )
{
    // Line markers depend on the last marked line of any earlier compilation: start far away.
    CompileResult_s prime;
    gmtest::Compile( std::string( 999, '\n' ).append( "a;" ).c_str(), prime, true );

    // The two sources differ only in the "global" of their last line.
    const std::string source = "local x = 1;\n"
                               "global f = function(p, q) {\n"
                               "  local y = p;\n"
                               "  if (y) {\n"
                               "    y = q;\n"
                               "  }\n"
                               "};\n";
    CompileResult_s result;
    gmtest::Compile( ( source + "t = { g = function() {} };\n" ).c_str(), result, true );
    EXPECT_EQ( result.log, "error (8) assignment to un-scope-qualified variable \n" );

    CompileResult_s ok;
    gmtest::Compile( ( source + "global t = { g = function() {} };\n" ).c_str(), ok, true );
    ASSERT_EQ( ok.errors, 0 ) << ok.log;
    const gmtest::RecordedFunction_s& f = ok.hooks.Function( 0 );
    EXPECT_EQ( f.debugName, "f" );
    EXPECT_EQ( f.localNames, ( std::vector<std::string>{ "p", "q", "y" } ) );
    EXPECT_EQ( gmtest::Disassemble( f, ok.hooks ),
               "LINE GETLOCAL 0 SETLOCAL 2 LINE GETLOCAL 2 BRZ 60 LINE GETLOCAL 1 SETLOCAL 2 RET" );
    std::vector<std::pair<int, int>> lines;
    for ( const gmLineInfo& line : f.lines )
    {
        lines.emplace_back( line.codeOffset, line.lineNumber );
    }
    // Sorted by offset, repeats of the previous line dropped; the BRZ is recorded at the if's line.
    EXPECT_EQ( lines, ( std::vector<std::pair<int, int>>{ { 0, 3 }, { 20, 4 }, { 40, 5 } } ) );
    EXPECT_EQ( ok.hooks.Function( 1 ).debugName, "g" );
    EXPECT_EQ( ok.hooks.Root().localNames, ( std::vector<std::string>{ "x" } ) );
    EXPECT_TRUE( ok.hooks.debug );
}

TEST( gmCodeGen, LongLeftChainsGenerateWithoutRecursion )
{
    std::string source = "global x = a";
    for ( int i = 0; i < 60000; ++i )
    {
        source += i % 3 == 0 ? " + a" : i % 3 == 1 ? ".b" : "[1]";
    }
    source += ";";
    CompileResult_s result;
    gmtest::Compile( source.c_str(), result );
    EXPECT_EQ( result.errors, 0 );
    EXPECT_EQ( result.hooks.Root().stackSize, 3 ); // a + (a.b)[1], repeated
}

TEST( gmCodeGen, LockedTwiceIsRefused )
{
    gmtest::RecordingHooks hooks;
    EXPECT_EQ( gmCodeGen::Get().Lock( nullptr, &hooks, false, nullptr ), 0 );
    EXPECT_EQ( gmCodeGen::Get().Lock( nullptr, &hooks, false, nullptr ), 1 );
    gmCodeGen::Get().Unlock();
    ASSERT_EQ( hooks.functions.size(), 1u );
    EXPECT_EQ( hooks.functions[0].code, std::vector<unsigned int>{ 32 } ); // RET
}

} // namespace

// Grammar: accepted and rejected texts with their exact messages, tree shapes, constant
// conversion and folding, nesting limits.

#include <climits>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "CompilerTestUtil.h"
#include "script/gmCodeTree.h"
#include "script/gmLog.h"

namespace
{

// Indexed by the operator number in m_subTypeType, so the order must follow that enumeration; a
// shifted entry would mislabel the operators after it. A u marks a unary form whose sign is also a
// binary operator or stands for something else.
const char* const s_operators[] = {
    "?", ".",  "+u", "-u", "~",  "!",   "!!", "?u", "[]", "*", "/",  "%",  "+", "-",  "<",
    ">", "<=", ">=", "==", "!=", "and", "or", "|",  "^",  "&", "<<", ">>", "=", "?=", "field" };

// Declared ahead because the two functions call each other: a list dumps its nodes, and a node
// dumps its child lists.
std::string Dump( const gmCodeTreeNode* a_node );

std::string DumpList( const gmCodeTreeNode* a_node )
{
    std::string out;
    // Each node gets a leading space, which is why the expected trees of whole scripts start with
    // one, and an empty list gives an empty string.
    for ( ; a_node != nullptr; a_node = a_node->m_sibling )
    {
        out += ' ' + Dump( a_node );
    }
    return out;
}

// The tree as an S-expression; children that are lists are shown in [ ].
std::string Dump( const gmCodeTreeNode* a_node )
{
    if ( a_node == nullptr )
    {
        // Marks a child that is absent but has a fixed place, as in "t[] = x;", which dumps as (=
        // ([] t _) x).
        return "_";
    }
    const gmCodeTreeNode* const* c = a_node->m_children;
    // Declarations and statements return from inside this switch; what is left over is an
    // expression and is handled below.
    switch ( a_node->m_type )
    {
    case CT_DECLARATION:
        if ( a_node->m_subType == DECL_PARAMETER )
        {
            // The second child is the default value, so "b = 2" gives (param b 2) and a plain "a"
            // gives (param a).
            return "(param " + Dump( c[0] ) + ( c[1] ? " " + Dump( c[1] ) : "" ) + ")";
        }
        return std::string( "(" ) +
               ( a_node->m_subTypeType == VAR_LOCAL    ? "local"
                 : a_node->m_subTypeType == VAR_GLOBAL ? "global"
                                                       : "member" ) +
               " " + Dump( c[0] ) + ")";
    case CT_STATEMENT:
    {
        // Indexed by m_subType, so the order must follow the statement enumeration, with "?"
        // filling entry 0.
        static const char* const s_names[] = { "?",       "return",   "break",   "continue", "for",
                                               "foreach", "while",    "dowhile", "if",       "block",
                                               "fork",    "forrange", "cleanup" };
        std::string out = std::string( "(" ) + s_names[a_node->m_subType];
        // The first child of a block is a list of statements, so it is printed in full and without
        // a slot number.
        if ( a_node->m_subType == STMT_BLOCK )
        {
            return out + DumpList( c[0] ) + ")";
        }
        // Slots are printed with their numbers and empty ones are left out, so a missing part
        // stays visible: "foreach (v in t) {}" shows slots 0, 1 and 3, and the absent 2 is the
        // key.
        for ( int i = 0; i < 4; ++i )
        {
            if ( c[i] != nullptr )
            {
                out += " " + std::to_string( i ) + "=" + Dump( c[i] );
            }
        }
        return out + ")";
    }
    default:
        break;
    }
    // The flag is on an expression used as a statement, whose value is dropped: "a;" gives pop:a,
    // while an assignment carries no such mark.
    std::string flags = ( a_node->m_flags & NODE_FLAG_POP ) ? "pop:" : "";
    switch ( a_node->m_subType )
    {
    case EXPR_OPERATION:
        // The operators from OP_POS to OP_NOTNULL are unary and have no second child to print. The
        // test relies on them being neighbours in the enumeration.
        return flags + "(" + s_operators[a_node->m_subTypeType] + " " + Dump( c[0] ) +
               ( a_node->m_subTypeType >= OP_POS && a_node->m_subTypeType <= OP_NOTNULL
                     ? ""
                     : " " + Dump( c[1] ) ) +
               ")";
    case EXPR_CONSTANT:
        switch ( a_node->m_subTypeType )
        {
        case CONST_INT:
            return flags + std::to_string( a_node->m_data.m_iValue );
        case CONST_FLOAT:
        {
            char buffer[32];
            std::snprintf( buffer, sizeof( buffer ), "%gf", double( a_node->m_data.m_fValue ) );
            return flags + buffer;
        }
        case CONST_STRING:
            // Read as a C string, so a text ends at its first zero byte: "ab\0cd" shows as "ab".
            return flags + "\"" + a_node->m_data.m_string + "\"";
        default:
            return flags + "null";
        }
    case EXPR_IDENTIFIER:
        // The leading dot is rebuilt from a flag, so .m and m differ in the dump although both are
        // identifiers.
        return flags + ( ( a_node->m_flags & NODE_FLAG_THIS ) ? "." : "" ) + a_node->m_data.m_string;
    case EXPR_THIS:
        return flags + "this";
    case EXPR_CALL:
        // Child 0 is what is called, child 1 the argument list and child 2 the object given with a
        // colon, shown only when there is one.
        return flags + "(call " + Dump( c[0] ) + " [" + DumpList( c[1] ) + " ]" +
               ( c[2] ? " this=" + Dump( c[2] ) : "" ) + ")";
    case EXPR_FUNCTION:
        return flags + "(function [" + DumpList( c[0] ) + " ] " + Dump( c[1] ) + ")";
    case EXPR_TABLE:
        return flags + "(table" + DumpList( c[0] ) + ")";
    default:
        return "?";
    }
}

// What is kept of one parse: the value Lock returned, the messages, and the tree as text.
struct Parsed_s
{
    int result;
    std::string log;
    std::string tree;
};

Parsed_s Parse( const char* a_source )
{
    gmLog log;
    Parsed_s parsed;
    parsed.result = gmCodeTree::Get().Lock( a_source, &log );
    // The tree is turned into text before Unlock, because its nodes belong to the code tree. The
    // log is a local object and can be read afterwards.
    parsed.tree = DumpList( gmCodeTree::Get().GetCodeTree() );
    gmCodeTree::Get().Unlock();
    parsed.log = gmtest::LogText( log );
    return parsed;
}

struct Case_s
{
    // The wanted text is a log message in one test, a whole tree in another and a single
    // expression in a third.
    const char* source;
    const char* want;
};

TEST( gmParser, SyntaxErrorMessages )
{
    const Case_s cases[] = {
        { "", "error (1) parse error\n" },
        { "// only a comment\n", "error (2) parse error\n" },
        { "x = 1", "error (1) parse error, expecting `';''\n" },
        { "if (a) b();", "error (1) parse error, expecting `'{''\n" },
        // A statement starting with "{" is a table constructor.
        { "{ x = 1; }", "error (1) parse error, expecting `'}'' or `',''\n" },
        { "local x\n", "error (2) parse error, expecting `SYMBOL_ASGN_IFNULL' or `';'' or `'=''\n" },
        { "local 5;", "error (1) parse error, expecting `IDENTIFIER'\n" },
        { "foreach (x y) {}",
          "error (1) parse error, expecting `KEYWORD_AND' or `KEYWORD_IN' or `KEYWORD_WITHIN'\n" },
        { "foreach (k and v within t) {}", "error (1) parse error, expecting `KEYWORD_IN'\n" },
        { "foreach (i within 1 2) {}", "error (1) parse error, expecting `')'' or `',''\n" },
        { "fork 1 {}", "error (1) parse error, expecting `KEYWORD_AS' or `IDENTIFIER' or `'{''\n" },
        { "fork t 1 {}", "error (1) parse error, expecting `KEYWORD_AS' or `'{''\n" },
        { "fork t as a + 1 {}", "error (1) parse error\n" },
        { "x:a.f(1);", "error (1) parse error, expecting `'('' or `'['' or `':'' or `'.''\n" },
        { "x:(g)(1);", "error (1) parse error, expecting `'('' or `'['' or `':'' or `'.''\n" },
        { "a:b:c();", "error (1) parse error, expecting `'('' or `'['' or `':'' or `'.''\n" },
        { "x = 1; }", "error (1) parse error, expecting `$'\n" },
        { "if (a) {} else x = 1;",
          "error (1) parse error, expecting `KEYWORD_IF' or `KEYWORD_FORK' or `KEYWORD_CLEANUP' or `'{''\n" },
        { "f = function(a b) {};", "error (1) parse error, expecting `')'' or `',''\n" },
        { "f = function(1) {};", "error (1) parse error, expecting `IDENTIFIER' or `')''\n" },
        { "f = function(a,) {};", "error (1) parse error, expecting `IDENTIFIER'\n" },
        { "f = function() x;", "error (1) parse error, expecting `'{''\n" },
        { "a = b = c;", "error (1) parse error, expecting `';''\n" },
        { "f(x = 1);", "error (1) parse error, expecting `')'' or `',''\n" },
        { "(a = b);", "error (1) parse error, expecting `')''\n" },
        { "x = a[1;", "error (1) parse error, expecting `']''\n" },
        { "x = a.1;", "error (1) parse error, expecting `';''\n" }, // a, then the float .1
        { "x = a.;", "error (1) parse error, expecting `IDENTIFIER'\n" },
        { "x = table(1,);", "error (1) parse error\n" },
        { "x = table 1;", "error (1) parse error, expecting `'(''\n" },
        { "while x {}", "error (1) parse error, expecting `'(''\n" },
        { "break", "error (1) parse error, expecting `';''\n" },
        { "$@/", "error (1) parse error\n" },
        { "x = 1;\n\ny = ;", "error (3) parse error\n" },
        { "x = \"unterminated;", "error (1) parse error\n" },
        { "if (a) {} else {} else {}", "error (1) parse error, expecting `$'\n" },
    };
    for ( const Case_s& c : cases )
    {
        Parsed_s parsed = Parse( c.source );
        // One error per text: "if (a) b();" and the like give a single message, with no follow-up
        // errors.
        EXPECT_EQ( parsed.result, 1 ) << c.source;
        EXPECT_EQ( parsed.log, c.want ) << c.source;
    }
}

TEST( gmParser, TreeShapes )
{
    // Folding works on one node at a time: 1 + 2 * 3 becomes 7, but a + 1 + 2 groups as (a + 1) +
    // 2, where neither sum has two constants. A declaration with a value becomes two siblings, the
    // declaration and an assignment. "t[f()] += 1" holds the target twice, call included. With x:
    // in front of a chain, x goes to the outermost call, as in x:(g)()(). The sum with 'ab' is
    // 24930 + 16 + 3 + 1 + 0 = 24950.
    const Case_s cases[] = {
        { ";", "" },
        { "x = 1 + 2 * 3;", " (= x 7)" },
        { "x = a + 1 + 2;", " (= x (+ (+ a 1) 2))" },
        { "x = a < b < c;", " (= x (< (< a b) c))" },
        { "x = a or b and c | d ^ e & f == g < h << i + j * k;",
          " (= x (or a (and b (| c (^ d (& e (== f (< g (<< h (+ i (* j k)))))))))))" },
        { "x = - - a;", " (= x (-u (-u a)))" },
        { "a;", " pop:a" },
        { "t[f()] += 1;", " (= ([] t (call f [ ])) (+ ([] t (call f [ ])) 1))" },
        { "t[] = x;", " (= ([] t _) x)" },
        { "x ?= y;", " (?= x y)" },
        { "local x = function() {};", " (local x) (= x (function [ ] (block)))" },
        { "global g ?= 1;", " (global g) (?= g 1)" },
        { "foreach (k and v in t) {}", " (foreach 0=t 1=v 2=k 3=(block))" },
        { "foreach (k && v in t) {}", " (foreach 0=t 1=v 2=k 3=(block))" },
        { "foreach (v in t) {}", " (foreach 0=t 1=v 3=(block))" },
        { "foreach (i within 1, 5) {}", " (forrange 0=1 1=i 3=(block))" },
        { "for (;;) {}", " (for 3=(block))" },
        { "for (i = 0; i < 3; i += 1) { a; }", " (for 0=(= i 0) 1=(< i 3) 2=(= i (+ i 1)) 3=(block pop:a))" },
        { "if (a) {} else if (b) {} else { c; }",
          " (if 0=a 1=(block) 2=(if 0=b 1=(block) 2=(block pop:c)))" },
        { "fork t as 5 {}", " (fork 0=(block) 1=t 2=5)" },
        { "if (a) {} else fork {}",
          " (if 0=a 1=(block) 2=(fork 0=(block)))" }, // fork is a selection statement
        { "cleanup {}", " (cleanup 0=(block))" },
        { "dowhile (a) {}", " (dowhile 0=a 1=(block))" },
        { "return; return 1; break; continue;", " (return) (return 0=1) (break) (continue)" },
        { "f = function(a, b = 2) {};", " (= f (function [ (param a) (param b 2) ] (block)))" },
        { "x = {1, a = 2, 3, \"s\" = 4, 5 = 6,};",
          " (= x (table 1 (field a 2) 3 (field \"s\" 4) (field 5 6)))" },
        { "x = table(a + 1, b.c);", " (= x (table (+ a 1) (. b c)))" },
        { "x:f(1);", " pop:(call f [ 1 ] this=x)" },
        { "x:(g)();", " pop:(call g [ ] this=x)" },
        { "x:a.f();", " pop:(call (. a f) [ ] this=x)" },
        { "x:a[1]();", " pop:(call ([] a 1) [ ] this=x)" },
        { "a:b():c();", " pop:(call c [ ] this=(call b [ ] this=a))" },
        { "x:(g)()();", " pop:(call (call g [ ]) [ ] this=x)" },
        { ".m = this;", " (= .m this)" },
        { "x = 'ab' + 0x10 + 0b11 + true + false;", " (= x 24950)" },
        { "x = \"a\\qb\\65\\n\" + `r``s`;", " (= x (+ \"aqbA\n\" \"r`s\"))" },
        { "x = \"ab\\0cd\";", " (= x \"ab\")" },
        { "x = null;", " (= x null)" },
    };
    for ( const Case_s& c : cases )
    {
        Parsed_s parsed = Parse( c.source );
        // The log is printed too, so an unexpected parse error explains itself.
        EXPECT_EQ( parsed.result, 0 ) << c.source << "\n" << parsed.log;
        EXPECT_EQ( parsed.tree, c.want ) << c.source;
    }
}

TEST( gmParser, ConstantFolding )
{
    // Division or remainder by zero gives zero. 2147483648 is clamped to 2147483647 before the
    // minus applies, hence -2147483647. A shift uses its count modulo 32, so 1 << 33 equals 1 <<
    // 1. Character constants are built byte by byte: '\n\\' is 10 * 256 + 92 = 2652. An int mixed
    // with a float is computed as a float. Comparisons, and, or and !! stay unfolded even on
    // constants, and so do !, ~ and | on floats, and sums with a string or null.
    const Case_s cases[] = {
        { "7 / 0", "0" },
        { "7 % 0", "0" },
        { "7.0 / 0", "0f" },
        { "7 / 0.0", "0f" },
        { "-2147483647 - 1", "-2147483648" },
        { "(-2147483647 - 1) / -1", "-2147483648" }, // no trap: the machine's rule
        { "(-2147483647 - 1) % -1", "0" },
        { "-2147483648", "-2147483647" }, // the decimal text clamps first
        { "99999999999", "2147483647" },
        { "0xFFFFFFFF", "-1" },
        { "0x1FFFFFFFF", "-1" }, // more than 32 bits saturate
        { "0b11111111111111111111111111111111111", "-1" },
        { "2147483647 + 1", "-2147483648" },
        { "1 << 33", "2" },
        { "-8 >> 1", "-4" },
        { "~0", "-1" },
        { "!0", "1" },
        { "!7", "0" },
        { "-7 / 2", "-3" },
        { "-7 % 2", "-1" },
        { "1.5 + 1", "2.5f" },
        { "5.5 % 2", "1.5f" },
        { "+2.5", "2.5f" },
        { "1e50", "inff" },
        { "'abcd'", "1633837924" },
        { "'\\q'", "92" },
        { "'\\n\\\\'", "2652" },
        { "1 < 2", "(< 1 2)" },
        { "1 and 2", "(and 1 2)" },
        { "!!1", "(!! 1)" },
        { "!1.5", "(! 1.5f)" },
        { "~1.5", "(~ 1.5f)" },
        { "1.5 | 1", "(| 1.5f 1)" },
        { "\"a\" + 1", "(+ \"a\" 1)" },
        { "null + 1", "(+ null 1)" },
    };
    for ( const Case_s& c : cases )
    {
        std::string source = std::string( "x = " ) + c.source + ";";
        Parsed_s parsed = Parse( source.c_str() );
        // A folded row shows a bare number, while an unfolded one keeps its operator in
        // parentheses.
        EXPECT_EQ( parsed.tree, std::string( " (= x " ) + c.want + ")" ) << c.source;
    }
    // Negation must flip the sign bit: computing 0.0 - 0.0 would give a positive zero and print
    // 0f.
    Parsed_s negativeZero = Parse( "x = -0.0;" );
    EXPECT_EQ( negativeZero.tree, " (= x -0f)" );
}

TEST( gmParser, LongCharacterConstantWarnsOnStandardErrorOnly )
{
    // Capturing has to begin before the parse that writes the warning, and the text is fetched
    // right after it.
    testing::internal::CaptureStderr();
    Parsed_s parsed = Parse( "\n\nx = 'abcde';" );
    std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_EQ( parsed.result, 0 );
    // The warning goes round the log and is not counted as an error, so the script still compiles.
    EXPECT_EQ( parsed.log, "" );
    EXPECT_EQ( warning, "truncated char, line 3\n" );
    // The last four characters remain: 98, 99, 100 and 101 as the bytes of one 32-bit word,
    // highest first.
    EXPECT_EQ( parsed.tree, " (= x 1650680933)" ); // 'bcde'
}

TEST( gmParser, NodeLines )
{
    gmLog log;
    // The text is spread over eight lines so that each token of interest has a line of its own: a
    // on 2, b on 4, the semicolon on 5, the condition on 7 and the closing brace on 8.
    ASSERT_EQ( gmCodeTree::Get().Lock( "x =\n a\n +\n b\n;\nif (\nc) {\n}", &log ), 0 );
    // The node pointers stay usable until the Unlock at the end of the test.
    const gmCodeTreeNode* assign = gmCodeTree::Get().GetCodeTree();
    EXPECT_EQ( assign->m_lineNumber, 5 );                // reduced at the ';' look-ahead
    EXPECT_EQ( assign->m_children[1]->m_lineNumber, 5 ); // a + b, also seen at the ';'
    EXPECT_EQ( assign->m_children[0]->m_lineNumber, 1 ); // identifiers keep their own line
    EXPECT_EQ( assign->m_children[1]->m_children[0]->m_lineNumber, 2 );
    // Top-level statements are linked as siblings, so the if statement follows the assignment.
    const gmCodeTreeNode* ifNode = assign->m_sibling;
    EXPECT_EQ( ifNode->m_lineNumber, 7 );                // the condition's line
    EXPECT_EQ( ifNode->m_children[1]->m_lineNumber, 8 ); // a block ends at its '}'
    gmCodeTree::Get().Unlock();
}

// Nesting is measured in parse stack entries, at most 10000: one per '(' or prefix operator, six
// per link of an else-if chain. Far deeper texts fail cleanly, never overflowing the stack.
TEST( gmParser, NestingIsBoundedByTheParseStack )
{
    // A text and the value Lock must return for it: 0 for success, 2 when the parse stack
    // overflows.
    struct Depth_s
    {
        std::string source;
        int result;
    };
    // The pairs enclose the limit. 1600 else-if links need 9600 entries and fit, while 1700 need
    // 10200 and do not. 9000 parentheses fit, but 10000 do not, since the entries for "x =" are
    // already on the stack. The last rows are never closed, yet they report an overflow and not a
    // syntax error, because the stack fills up before the end of the text is reached.
    const Depth_s cases[] = {
        { "x = " + std::string( 9000, '(' ) + "1" + std::string( 9000, ')' ) + ";", 0 },
        { "x = " + std::string( 10000, '(' ) + "1" + std::string( 10000, ')' ) + ";", 2 },
        { "x = " + std::string( 9000, '-' ) + "1;", 0 },
        { "x = " + std::string( 10000, '-' ) + "1;", 2 },
        { "if (a) {} " + gmtest::Repeat( "else if (a) {} ", 1600 ), 0 },
        { "if (a) {} " + gmtest::Repeat( "else if (a) {} ", 1700 ), 2 },
        { "x = " + std::string( 100000, '(' ) + "1" + std::string( 100000, ')' ) + ";", 2 },
        { "x = " + std::string( 100000, '!' ) + "1;", 2 },
        { gmtest::Repeat( "if (a) {", 100000 ), 2 },
        { "x = " + gmtest::Repeat( "{", 100000 ), 2 },
        { "x = " + gmtest::Repeat( "function() { x = ", 100000 ), 2 },
        { "x = " + gmtest::Repeat( "f(1, ", 100000 ), 2 },
        { "x = " + gmtest::Repeat( "a[", 100000 ), 2 },
    };
    // Parsed without dumping: the test's recursive dump would need a deeper stack than the parser.
    for ( const Depth_s& c : cases )
    {
        gmLog log;
        const int result = gmCodeTree::Get().Lock( c.source.c_str(), &log );
        // Needed after a failed Lock as well, or the next row would be refused.
        gmCodeTree::Get().Unlock();
        EXPECT_EQ( result, c.result ) << c.source.substr( 0, 40 );
        EXPECT_EQ( gmtest::LogText( log ), c.result == 2 ? "error (1) parser stack overflow\n" : "" )
            << c.source.substr( 0, 40 );
    }
}

TEST( gmParser, SecondLockBeforeUnlockIsRefused )
{
    gmLog log;
    ASSERT_EQ( gmCodeTree::Get().Lock( "a;", &log ), 0 );
    // The refusal is an error result, and it must leave the first tree in place, which the dump
    // below confirms.
    EXPECT_EQ( gmCodeTree::Get().Lock( "b;", &log ), 1 );
    // Dump on the single node rather than DumpList, so there is no leading space.
    EXPECT_EQ( Dump( gmCodeTree::Get().GetCodeTree() ), "pop:a" );
    gmCodeTree::Get().Unlock();
}

} // namespace

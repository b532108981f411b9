// Fused instruction sequences: each family, run over operands of every built-in type, must give
// what the same instructions give one at a time (kept apart by no-ops, which nothing fuses over).
// Int and float operators computed inline must give what their native operators give.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "gm/gmFusedCode.h"
#include "gmTestCode.h"

namespace
{
// Registered as "vec", so test code obtains its vector operand by calling a native function.
int MakeVector( gmThread* thread )
{
    thread->PushVector( 1.0f, 2.0f, 3.0f );
    return GM_OK;
}

// Operand kinds: int 7, int -3, null, float 2.5, string "s", vector3, table.
enum Kind
{
    SEVEN,
    MINUS_THREE,
    NUL,
    FLOAT,
    STRING,
    VECTOR,
    TABLE,
    KIND_COUNT,
};

// Whatever the kind, the emitted code leaves exactly one value on the stack, which the caller
// stores in a local.
void Emit( gmTestCode& code, int kind )
{
    switch ( kind )
    {
    case SEVEN:
        code.Int( 7 );
        break;
    case MINUS_THREE:
        code.Int( -3 );
        break;
    case NUL:
        code.Op( BC_PUSHNULL );
        break;
    case FLOAT:
        code.Float( 2.5f );
        break;
    case STRING:
        code.Str( "s" );
        break;
    case VECTOR:
        // The null fills the place of "this" below the function, and the call has no arguments.
        code.Op( BC_PUSHNULL ).Sym( BC_GETGLOBAL, "vec" ).Op( BC_CALL, 0 );
        break;
    default: // a table holding "seven" at 7
        // BC_SETIND consumes a table, a key and a value, so the table is duplicated to leave one
        // on the stack. Key 7 equals the SEVEN operand, so indexing with it finds an entry while
        // other keys do not.
        code.Op( BC_PUSHTBL ).Op( BC_DUP ).Int( 7 ).Str( "seven" ).Op( BC_SETIND );
        break;
    }
}

// The second operand pushed from a source: local 1, or a constant.
void EmitSource( gmTestCode& code, int source )
{
    // Indexed by the source number, so the order must follow the GM_FUSED_ values. Local and
    // integer sources need an operand and are emitted separately, which leaves the constants 0 and
    // 1 to be looked up here.
    static const gmuint opcodes[] = { BC_GETLOCAL, BC_PUSHINT, BC_PUSHINT0, BC_PUSHINT1 };
    if ( source == GM_FUSED_INT )
    {
        code.Int( 5 );
    }
    else if ( source == GM_FUSED_LOCAL )
    {
        code.Op( BC_GETLOCAL, 1 );
    }
    else
    {
        code.Op( opcodes[source] );
    }
}

// Appends the instructions, each followed by a no-op when apart is set.
struct Sequence
{
    gmTestCode& m_code;
    bool m_apart;

    Sequence& Op( gmuint opcode )
    {
        m_code.Op( opcode );
        return Gap();
    }
    Sequence& Op( gmuint opcode, gmuint operand )
    {
        m_code.Op( opcode, operand );
        return Gap();
    }
    Sequence& Source( int source )
    {
        EmitSource( m_code, source );
        return Gap();
    }
    // Called after each instruction, so a separated sequence has a no-op between any two
    // neighbours, and also one after its last instruction.
    Sequence& Gap()
    {
        if ( m_apart )
        {
            m_code.Op( BC_NOP );
        }
        return *this;
    }
};

// "type:printed" of the function's result, or "exception".
std::string Outcome( gmMachine& machine, gmFunctionObject* function )
{
    if ( function == nullptr )
    {
        return "refused";
    }
    gmVariable result;
    // KILLED is the state of a thread that ran to its end; any other state counts as an exception.
    if ( gmTestRun( machine, function, &result ) != gmThread::KILLED )
    {
        return "exception";
    }
    char text[128];
    // The type is part of the text so that an int and a float printing the same digits still
    // differ. Comparing text also lets a NaN result equal another NaN.
    return std::string( machine.GetTypeName( result.m_type ) ) + ":" +
           result.AsString( &machine, text, sizeof( text ) );
}

enum Family
{
    STORE,           // GETLOCAL a; source; operator; SETLOCAL c
    BRANCH,          // GETLOCAL a; source; operator; BRZ
    CONSTANT,        // constant; operator
    OPERATOR_STORE,  // operator; SETLOCAL c
    OPERATOR_BRANCH, // operator; BRZ
    PAIR,            // GETLOCAL a; GETLOCAL b; operator
    INDEX,           // GETLOCAL a; GETLOCAL b; GETIND
};

// Locals 0 and 1 hold a and b; the family's sequence runs and its outcome is returned.
std::string RunFamily( gmMachine& machine, Family family, int source, gmuint opcode, int a, int b,
                       bool apart )
{
    gmTestCode code( machine );
    Emit( code, a );
    code.Op( BC_SETLOCAL, 0 );
    Emit( code, b );
    code.Op( BC_SETLOCAL, 1 );
    // Instructions added through the sequence may be separated; those added through code directly
    // are the fixed surroundings, the same in both variants.
    Sequence sequence{ code, apart };
    switch ( family )
    {
    case STORE:
        // With a and b both 7, a local source and BC_OP_ADD, this puts 14 into local 2 and the
        // outcome is "int:14".
        sequence.Op( BC_GETLOCAL, 0 ).Source( source ).Op( opcode ).Op( BC_SETLOCAL, 2 );
        code.Op( BC_GETLOCAL, 2 ).Op( BC_RETV );
        break;
    case CONSTANT:
        code.Op( BC_GETLOCAL, 0 );
        sequence.Source( source ).Op( opcode );
        code.Op( BC_RETV );
        break;
    case OPERATOR_STORE:
        code.Op( BC_GETLOCAL, 0 ).Op( BC_GETLOCAL, 1 );
        sequence.Op( opcode ).Op( BC_SETLOCAL, 2 );
        code.Op( BC_GETLOCAL, 2 ).Op( BC_RETV );
        break;
    case PAIR:
        sequence.Op( BC_GETLOCAL, 0 ).Op( BC_GETLOCAL, 1 );
        // The sequence already left a gap after the second push, so the operator needs no gap of
        // its own before the return.
        code.Op( opcode ).Op( BC_RETV );
        break;
    case INDEX:
        sequence.Op( BC_GETLOCAL, 0 ).Op( BC_GETLOCAL, 1 ).Op( BC_GETIND );
        code.Op( BC_RETV );
        break;
    case BRANCH:
    case OPERATOR_BRANCH:
        if ( family == BRANCH )
        {
            sequence.Op( BC_GETLOCAL, 0 ).Source( source ).Op( opcode );
        }
        else
        {
            code.Op( BC_GETLOCAL, 0 ).Op( BC_GETLOCAL, 1 );
            sequence.Op( opcode );
        }
        // The jump follows the gap left by the operator. Each branch returns its own string, which
        // makes the direction taken visible in the outcome.
        code.Jump( BC_BRZ, "false" );
        code.Str( "true" ).Op( BC_RETV ).Label( "false" ).Str( "false" ).Op( BC_RETV );
        break;
    }
    // No parameters and three locals: a, b and the stored result.
    return Outcome( machine, code.Build( 0, 3 ) );
}

std::vector<gmuint> Operators( bool arithmetic, bool comparison )
{
    std::vector<gmuint> opcodes;
// The operator lists in gmFusedCode.h expand this macro once for each entry, so an operator added
// there is tested without a change here.
#define GM_TEST_ARITHMETIC( name, opcode )                                                                   \
    if ( arithmetic )                                                                                        \
    {                                                                                                        \
        opcodes.push_back( opcode );                                                                         \
    }
#define GM_TEST_COMPARISON( name, opcode )                                                                   \
    if ( comparison )                                                                                        \
    {                                                                                                        \
        opcodes.push_back( opcode );                                                                         \
    }
    GM_FUSED_ARITHMETIC( GM_TEST_ARITHMETIC )
    GM_FUSED_COMPARISON( GM_TEST_COMPARISON )
#undef GM_TEST_ARITHMETIC
#undef GM_TEST_COMPARISON
    if ( opcodes.empty() )
    {
        opcodes.push_back( BC_NOP ); // a family without an operator runs once
    }
    return opcodes;
}

// Runs each combination twice on the same machine, once open to fusing and once kept apart, and
// expects equal outcomes. Operators replaced on the machine beforehand are thereby covered too.
void ExpectFusedAsApart( gmMachine& machine )
{
    static const gmFunctionEntry entries[] = { { "vec", MakeVector, nullptr } };
    // Must come before the first run, because vector operands look up "vec" as a global.
    machine.RegisterLibrary( entries, 1 );
    struct FamilyCase
    {
        Family m_family;
        int m_firstSource; // sources tried: m_firstSource .. GM_FUSED_ONE (once without a source)
        bool m_arithmetic;
        bool m_comparison;
        bool m_readsB; // local 1 takes part
    };
    // A family without a source starts at GM_FUSED_ONE, the last value, so its source loop runs
    // once.
    const FamilyCase families[] = {
        { STORE, GM_FUSED_LOCAL, true, false, true },
        { BRANCH, GM_FUSED_LOCAL, false, true, true },
        { CONSTANT, GM_FUSED_INT, true, true, false },
        { OPERATOR_STORE, GM_FUSED_ONE, true, false, true },
        { OPERATOR_BRANCH, GM_FUSED_ONE, false, true, true },
        { PAIR, GM_FUSED_ONE, true, true, true },
        { INDEX, GM_FUSED_ONE, false, false, true },
    };
    for ( const FamilyCase& family : families )
    {
        for ( int source = family.m_firstSource; source < GM_FUSED_SOURCE_COUNT; ++source )
        {
            for ( gmuint opcode : Operators( family.m_arithmetic, family.m_comparison ) )
            {
                for ( int a = 0; a < KIND_COUNT; ++a )
                {
                    // Families that read local 1 get all 7 * 7 = 49 operand pairs. The others get
                    // 7, with b fixed at SEVEN.
                    for ( int b = 0; b < ( family.m_readsB ? int( KIND_COUNT ) : 1 ); ++b )
                    {
                        EXPECT_EQ( RunFamily( machine, family.m_family, source, opcode, a, b, false ),
                                   RunFamily( machine, family.m_family, source, opcode, a, b, true ) )
                            << "family " << family.m_family << " source " << source << " opcode " << opcode
                            << " operands " << a << ", " << b;
                    }
                }
            }
        }
    }
}
} // namespace

TEST( gmFusedCode, FamiliesMatchTheirInstructions )
{
    gmMachine machine;
    ExpectFusedAsApart( machine );
}

TEST( gmFusedCode, ReplacedIntOperatorsStillApply )
{
    gmMachine machine;
    // An operator leaves its result in operands[0]. This one ignores its input, so a result of 100
    // proves that it was called.
    machine.RegisterTypeOperator( GM_INT, O_ADD, nullptr,
                                  []( gmThread*, gmVariable* operands ) { operands[0].SetInt( 100 ); } );
    machine.RegisterTypeOperator( GM_INT, O_LT, nullptr,
                                  []( gmThread*, gmVariable* operands ) { operands[0].SetInt( 0 ); } );
    ExpectFusedAsApart( machine );
    // An addition computed inline would give 7 + 1 = 8 here.
    EXPECT_EQ( RunFamily( machine, STORE, GM_FUSED_ONE, BC_OP_ADD, SEVEN, SEVEN, false ), "int:100" );
    EXPECT_EQ( RunFamily( machine, BRANCH, GM_FUSED_INT, BC_OP_LT, SEVEN, SEVEN, false ), "string:false" );
}

TEST( gmFusedCode, JumpIntoASequenceRunsItsRest )
{
    gmMachine machine;
    // 5 + 1 into local 2 when entered at the start; entered at the second push, 10 + 1.
    for ( bool skip : { false, true } )
    {
        gmTestCode code( machine );
        // The flag on top is consumed by BC_BRNZ. When it is 1 the jump lands on "middle" with the
        // 10 still on the stack.
        code.Int( 5 ).Op( BC_SETLOCAL, 0 ).Int( 10 ).Int( skip ? 1 : 0 ).Jump( BC_BRNZ, "middle" );
        // Without the jump, the 10 is dropped and local 0 takes its place, so "middle" is reached
        // with one value either way. The jump enters behind BC_GETLOCAL, so the instructions there
        // must still work when run without it.
        code.Op( BC_POP ).Op( BC_GETLOCAL, 0 ).Label( "middle" ).Op( BC_PUSHINT1 ).Op( BC_OP_ADD );
        code.Op( BC_SETLOCAL, 2 ).Op( BC_GETLOCAL, 2 ).Op( BC_RETV );
        EXPECT_EQ( Outcome( machine, code.Build( 0, 3 ) ), skip ? "int:11" : "int:6" );
    }
}

TEST( gmFusedCode, InlineFloatOperatorsMatchTheNatives )
{
    // The second machine holds the same native float operators, registered again, which makes the
    // interpreter call them instead of computing inline.
    gmMachine inlined;
    gmMachine called;
    const gmuint opcodes[] = { BC_OP_ADD, BC_OP_SUB, BC_OP_MUL, BC_OP_DIV, BC_OP_LT,
                               BC_OP_GT,  BC_OP_LTE, BC_OP_GTE, BC_OP_EQ,  BC_OP_NEQ };
    for ( gmuint opcode : opcodes )
    {
        // The table is indexed by opcode and the opcode is cast to gmOperator, which relies on
        // operator opcodes and operators sharing the same numbers.
        gmOperatorFunction native = called.GetType( GM_FLOAT ).m_nativeOperators[opcode];
        called.RegisterTypeOperator( GM_FLOAT, gmOperator( opcode ), nullptr, native );
    }
    // These reach the edges of float arithmetic: dividing by -0.0 gives an infinity, 1e30 * 1e30
    // overflows to one, and ordered comparisons with NaN are false.
    const float floats[] = { 2.5f, -0.0f, 1e30f, std::numeric_limits<float>::quiet_NaN() };
    for ( gmuint opcode : opcodes )
    {
        for ( int left = -2; left < 4; ++left )
        {
            for ( int right = -2; right < 4; ++right )
            {
                // -2: null, -1: int 7, 0..3: floats
                auto run = [&]( gmMachine& machine )
                {
                    gmTestCode code( machine );
                    // The left operand is pushed first. Null and int operands mixed with floats
                    // check that the inline path handles or declines such pairs as the natives do.
                    for ( int operand : { left, right } )
                    {
                        if ( operand == -2 )
                        {
                            code.Op( BC_PUSHNULL );
                        }
                        else if ( operand == -1 )
                        {
                            code.Int( 7 );
                        }
                        else
                        {
                            code.Float( floats[operand] );
                        }
                    }
                    return Outcome( machine, code.Op( opcode ).Op( BC_RETV ).Build() );
                };
                EXPECT_EQ( run( inlined ), run( called ) )
                    << "opcode " << opcode << " operands " << left << ", " << right;
            }
        }
    }
}

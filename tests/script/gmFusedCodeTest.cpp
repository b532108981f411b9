// Fused instruction sequences: each row of the table, run over operands of every built-in type,
// must give what the same instructions give one at a time (kept apart by no-ops, which nothing
// fuses over), and must be found in code.
// Int and float operators computed inline must give what their native operators give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gmTestCode.h"
#include "script/gmFusedCode.h"

namespace
{
int MakeVector( gmThread* thread )
{
    thread->PushVector( 1.0f, 2.0f, 3.0f );
    return GM_OK;
}

// Half its first argument as a float; its float form gives the same for a float.
int Half( gmThread* thread )
{
    thread->PushFloat( thread->ParamFloat( 0 ) / 2.0f );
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
        code.Op( BC_PUSHNULL ).Sym( BC_GETGLOBAL, "vec" ).Op( BC_CALL, 0 );
        break;
    default: // a table holding "seven" at 7
        code.Op( BC_PUSHTBL ).Op( BC_DUP ).Int( 7 ).Str( "seven" ).Op( BC_SETIND );
        break;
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
    Sequence& Gap()
    {
        if ( m_apart )
        {
            m_code.Op( BC_NOP );
        }
        return *this;
    }
};

// "type:printed" of the function's result ("table" alone: a new one each run), or "exception".
std::string Outcome( gmMachine& machine, gmFunctionObject* function )
{
    if ( function == nullptr )
    {
        return "refused";
    }
    gmVariable result;
    if ( gmTestRun( machine, function, &result ) != gmThread::KILLED )
    {
        return "exception";
    }
    if ( result.m_type == GM_TABLE )
    {
        return "table";
    }
    char text[128];
    return std::string( machine.GetTypeName( result.m_type ) ) + ":" +
           result.AsString( &machine, text, sizeof( text ) );
}

// The values a row takes from the stack before its first instruction pushes anything.
int StackOperands( const gmFusedSequence& row, gmuint op )
{
    int depth = 0;
    int deepest = 0;
    for ( int index = 0; index < row.m_opcodeCount; ++index )
    {
        gmuint opcode = row.m_opcodes[index] == GM_FUSED_OP ? op : row.m_opcodes[index];
        gmStackEffect effect = gmByteCodeStackEffect( opcode, 0 );
        deepest = std::max( deepest, effect.m_needed - depth );
        depth += effect.m_change;
    }
    return deepest;
}

gmuint FloatBits( gmfloat value )
{
    gmuint bits;
    std::memcpy( &bits, &value, sizeof( bits ) );
    return bits;
}

// Locals 0 and 1 hold a and b. The row's instructions run with op in its operator slot: local
// pushes read locals 0 and 1 in turn, a local store writes local 2, an int push pushes 5, a float
// push 1.5, a global push the function vec (then called) or, where the row has the call, half (called
// with one argument), values the row takes from the stack are locals 0 and 1 pushed first. The outcome: the
// stored local, which way the branch went, or the value left (two values left are subtracted).
std::string RunRow( gmMachine& machine, const gmFusedSequence& row, gmuint op, int a, int b, bool apart )
{
    gmTestCode code( machine );
    Emit( code, a );
    code.Op( BC_SETLOCAL, 0 );
    Emit( code, b );
    code.Op( BC_SETLOCAL, 1 );
    int nextLocal = 0;
    int depth = 0;
    for ( int stacked = StackOperands( row, op ); stacked > 0; --stacked, ++depth )
    {
        code.Op( BC_GETLOCAL, gmuint( nextLocal++ ) );
    }
    code.Op( BC_NOP ); // nothing fuses across it
    Sequence sequence{ code, apart };
    bool branch = false;
    bool calls = std::count( row.m_opcodes, row.m_opcodes + row.m_opcodeCount, gmuint( BC_CALL ) ) > 0;
    for ( int index = 0; index < row.m_opcodeCount; ++index )
    {
        gmuint opcode = row.m_opcodes[index] == GM_FUSED_OP ? op : row.m_opcodes[index];
        switch ( opcode )
        {
        case BC_GETLOCAL:
            sequence.Op( opcode, gmuint( nextLocal++ % 2 ) );
            break;
        case BC_SETLOCAL:
            sequence.Op( opcode, 2 );
            code.Op( BC_GETLOCAL, 2 );
            break;
        case BC_PUSHINT:
            sequence.Op( opcode, 5 );
            break;
        case BC_PUSHFP:
            sequence.Op( opcode, FloatBits( 1.5f ) );
            break;
        case BC_GETGLOBAL:
            if ( calls )
            {
                code.Sym( opcode, "half" );
                sequence.Gap();
                break;
            }
            // Called with the null before it: the vector3 left.
            code.Sym( opcode, "vec" );
            sequence.Gap();
            code.Op( BC_CALL, 0 );
            --depth;
            break;
        case BC_CALL:
            sequence.Op( opcode, 1 );
            depth -= 1;
            break;
        case BC_BRZ:
            code.Jump( BC_BRZ, "false" );
            sequence.Gap();
            branch = true;
            break;
        default:
            sequence.Op( opcode );
            break;
        }
        depth += gmByteCodeStackEffect( opcode, 0 ).m_change;
    }
    if ( branch )
    {
        code.Str( "true" ).Op( BC_RETV ).Label( "false" ).Str( "false" ).Op( BC_RETV );
    }
    else
    {
        code.Op( depth >= 2 ? BC_OP_SUB : BC_NOP ).Op( BC_RETV );
    }
    return Outcome( machine, code.Build( 0, 3 ) );
}

// The opcodes a row's operator slot takes, or BC_NOP once for a row without one.
std::vector<gmuint> Operators( const gmFusedSequence& row )
{
    if ( row.m_operators == nullptr )
    {
        return { BC_NOP };
    }
    return std::vector<gmuint>( row.m_operators, row.m_operators + row.m_operatorCount );
}

void ExpectFusedAsApart( gmMachine& machine )
{
    static const gmFunctionEntry entries[] = { { "vec", MakeVector, nullptr }, { "half", Half, nullptr } };
    machine.RegisterLibrary( entries, 2 );
    machine.GetGlobals()
        ->Get( &machine, "half" )
        .GetFunctionObjectSafe()
        ->SetFloatForm( []( gmfloat x ) { return x / 2.0f; } );
    for ( int rowIndex = 0; rowIndex < gmFusedSequenceCount; ++rowIndex )
    {
        const gmFusedSequence& row = gmFusedSequences[rowIndex];
        for ( gmuint op : Operators( row ) )
        {
            for ( int a = 0; a < KIND_COUNT; ++a )
            {
                for ( int b = 0; b < KIND_COUNT; ++b )
                {
                    EXPECT_EQ( RunRow( machine, row, op, a, b, false ),
                               RunRow( machine, row, op, a, b, true ) )
                        << row.m_name << " opcode " << op << " operands " << a << ", " << b;
                }
            }
        }
    }
}

// A loop over local 0, from a: the test `local 0 op bound` (bound: local 1, holding b, or the int
// 5), a body counting its passes in local 2 and leaving after five, then the step local 0 += 1 and
// the jump back. The outcome: local 0 and the count, or the exception.
std::string RunLoop( gmMachine& machine, bool localBound, gmuint op, int a, int b, bool apart )
{
    std::string outcome;
    for ( gmuint result : { 0u, 2u } )
    {
        gmTestCode code( machine );
        Emit( code, a );
        code.Op( BC_SETLOCAL, 0 );
        Emit( code, b );
        code.Op( BC_SETLOCAL, 1 ).Op( BC_PUSHINT0 ).Op( BC_SETLOCAL, 2 );
        Sequence sequence{ code, apart };
        code.Label( "test" );
        sequence.Op( BC_GETLOCAL, 0 ).Op( localBound ? BC_GETLOCAL : BC_PUSHINT, localBound ? 1 : 5 ).Op( op );
        code.Jump( BC_BRZ, "end" );
        code.Op( BC_GETLOCAL, 2 ).Op( BC_PUSHINT1 ).Op( BC_OP_ADD ).Op( BC_SETLOCAL, 2 );
        code.Op( BC_GETLOCAL, 2 ).Int( 4 ).Op( BC_OP_GT ).Jump( BC_BRNZ, "end" );
        sequence.Op( BC_GETLOCAL, 0 ).Op( BC_PUSHINT1 ).Op( BC_OP_ADD ).Op( BC_SETLOCAL, 0 );
        code.Jump( BC_BRA, "test" );
        code.Label( "end" ).Op( BC_GETLOCAL, result ).Op( BC_RETV );
        outcome += Outcome( machine, code.Build( 0, 3 ) ) + " ";
    }
    return outcome;
}

void ExpectLoopsAsApart( gmMachine& machine )
{
    const gmuint comparisons[] = { BC_OP_LT, BC_OP_GT, BC_OP_LTE, BC_OP_GTE, BC_OP_EQ, BC_OP_NEQ };
    for ( bool localBound : { true, false } )
    {
        for ( gmuint op : comparisons )
        {
            for ( int a : { SEVEN, MINUS_THREE, NUL, FLOAT, STRING } )
            {
                for ( int b : { SEVEN, MINUS_THREE, NUL, FLOAT } )
                {
                    EXPECT_EQ( RunLoop( machine, localBound, op, a, b, false ),
                               RunLoop( machine, localBound, op, a, b, true ) )
                        << "local bound " << localBound << " opcode " << op << " operands " << a << ", " << b;
                }
            }
        }
    }
}

// The row's run as it would be found in code (operands 0, a jump target of 0).
std::vector<gmuint> RowCode( const gmFusedSequence& row, gmuint op )
{
    std::vector<gmuint> words;
    for ( int index = 0; index < row.m_opcodeCount; ++index )
    {
        gmuint opcode = row.m_opcodes[index] == GM_FUSED_OP ? op : row.m_opcodes[index];
        words.push_back( opcode );
        if ( gmByteCodeHasOperand( opcode ) )
        {
            words.push_back( 0 );
        }
    }
    return words;
}
} // namespace

TEST( gmFusedCode, EveryRowIsFoundWithItsOperator )
{
    for ( int rowIndex = 0; rowIndex < gmFusedSequenceCount; ++rowIndex )
    {
        const gmFusedSequence& row = gmFusedSequences[rowIndex];
        std::vector<gmuint> ops = Operators( row );
        for ( size_t index = 0; index < ops.size(); ++index )
        {
            std::vector<gmuint> words = RowCode( row, ops[index] );
            int length = int( words.size() * 4 );
            EXPECT_EQ( gmFusedHandler( reinterpret_cast<const gmuint8*>( words.data() ), length, 0 ),
                       row.m_firstHandler + int( index ) )
                << row.m_name << " opcode " << ops[index];
            // Without its last instruction, the row is not there.
            gmuint last = row.m_opcodes[row.m_opcodeCount - 1];
            last = last == GM_FUSED_OP ? ops[index] : last;
            int shortLength = length - gmByteCodeSize( last );
            int handler = gmFusedHandler( reinterpret_cast<const gmuint8*>( words.data() ), shortLength, 0 );
            EXPECT_TRUE( handler < row.m_firstHandler || handler >= row.m_firstHandler + row.m_operatorCount )
                << row.m_name << " opcode " << ops[index];
        }
    }
}

TEST( gmFusedCode, PairGivesWayToATableRead )
{
    // GETLOCAL a; GETLOCAL t; GETLOCAL i; GETIND: a alone, then the read.
    const gmuint words[] = { BC_GETLOCAL, 0, BC_GETLOCAL, 1, BC_GETLOCAL, 2, BC_GETIND };
    const gmuint8* code = reinterpret_cast<const gmuint8*>( words );
    EXPECT_EQ( gmFusedHandler( code, int( sizeof( words ) ), 0 ), int( BC_GETLOCAL ) );
    EXPECT_EQ( gmFusedHandler( code, int( sizeof( words ) ), 8 ), int( GM_FUSED_INDEX ) );
}

TEST( gmFusedCode, LineMarkRunsWithTheInstructionAfterIt )
{
    // LINE; LINE; GETLOCAL a; GETLOCAL i; GETIND; LINE: the second mark with the table read; the
    // first, before a mark, and the last, before nothing, alone.
    const gmuint words[] = { BC_LINE, BC_LINE, BC_GETLOCAL, 0, BC_GETLOCAL, 1, BC_GETIND, BC_LINE };
    const gmuint8* code = reinterpret_cast<const gmuint8*>( words );
    int length = int( sizeof( words ) );
    EXPECT_EQ( gmFusedHandler( code, length, 0 ), int( BC_LINE ) );
    EXPECT_EQ( gmFusedHandler( code, length, 4 ), GM_LINE_MARKED + int( GM_FUSED_INDEX ) );
    EXPECT_EQ( gmFusedHandler( code, length, 8 ), int( GM_FUSED_INDEX ) );
    EXPECT_EQ( gmFusedHandler( code, length, 28 ), int( BC_LINE ) );
}

TEST( gmFusedCode, RowsMatchTheirInstructions )
{
    gmMachine machine;
    ExpectFusedAsApart( machine );
}

TEST( gmFusedCode, ReplacedIntOperatorsStillApply )
{
    gmMachine machine;
    machine.RegisterTypeOperator( GM_INT, O_ADD, nullptr,
                                  []( gmThread*, gmVariable* operands ) { operands[0].SetInt( 100 ); } );
    machine.RegisterTypeOperator( GM_INT, O_LT, nullptr,
                                  []( gmThread*, gmVariable* operands ) { operands[0].SetInt( 0 ); } );
    ExpectFusedAsApart( machine );
    const gmFusedSequence* storeOne = nullptr;
    const gmFusedSequence* branchInt = nullptr;
    for ( int rowIndex = 0; rowIndex < gmFusedSequenceCount; ++rowIndex )
    {
        const gmFusedSequence& row = gmFusedSequences[rowIndex];
        storeOne = row.m_firstHandler == GM_FUSED_STORE_ONE ? &row : storeOne;
        branchInt = row.m_firstHandler == GM_FUSED_BRANCH_INT ? &row : branchInt;
    }
    ASSERT_NE( storeOne, nullptr );
    ASSERT_NE( branchInt, nullptr );
    EXPECT_EQ( RunRow( machine, *storeOne, BC_OP_ADD, SEVEN, SEVEN, false ), "int:100" );
    EXPECT_EQ( RunRow( machine, *branchInt, BC_OP_LT, SEVEN, SEVEN, false ), "string:false" );
}

TEST( gmFusedCode, JumpIntoASequenceRunsItsRest )
{
    gmMachine machine;
    // 5 + 1 into local 2 when entered at the start; entered at the second push, 10 + 1.
    for ( bool skip : { false, true } )
    {
        gmTestCode code( machine );
        code.Int( 5 ).Op( BC_SETLOCAL, 0 ).Int( 10 ).Int( skip ? 1 : 0 ).Jump( BC_BRNZ, "middle" );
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
        gmOperatorFunction native = called.GetType( GM_FLOAT ).m_nativeOperators[opcode];
        called.RegisterTypeOperator( GM_FLOAT, gmOperator( opcode ), nullptr, native );
    }
    const float floats[] = { 2.5f, -0.0f, 1e30f, std::numeric_limits<float>::quiet_NaN() };
    for ( gmuint opcode : opcodes )
    {
        for ( int left = -2; left < 4; ++left )
        {
            for ( int right = -2; right < 4; ++right )
            {
                // -2: null, -1: int 7, 0..3: floats. Pushed as constants, or read from two locals,
                // which leaves the operator to its own handler.
                auto run = [&]( gmMachine& machine, bool fromLocals )
                {
                    gmTestCode code( machine );
                    gmuint local = 0;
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
                        if ( fromLocals )
                        {
                            code.Op( BC_SETLOCAL, local++ );
                        }
                    }
                    if ( fromLocals )
                    {
                        code.Op( BC_GETLOCAL, 0 ).Op( BC_GETLOCAL, 1 );
                    }
                    return Outcome( machine, code.Op( opcode ).Op( BC_RETV ).Build( 0, 2 ) );
                };
                for ( bool fromLocals : { false, true } )
                {
                    EXPECT_EQ( run( inlined, fromLocals ), run( called, fromLocals ) )
                        << "opcode " << opcode << " operands " << left << ", " << right << " locals "
                        << fromLocals;
                }
            }
        }
    }
}

TEST( gmFusedCode, LoopBacksRunAsTheirInstructions )
{
    gmMachine machine;
    ExpectLoopsAsApart( machine );
    gmMachine replaced;
    replaced.RegisterTypeOperator( GM_INT, O_ADD, nullptr,
                                   []( gmThread*, gmVariable* operands ) { operands[0].SetInt( 100 ); } );
    replaced.RegisterTypeOperator( GM_INT, O_LT, nullptr,
                                   []( gmThread*, gmVariable* operands ) { operands[0].SetInt( 1 ); } );
    ExpectLoopsAsApart( replaced );
}

TEST( gmFusedCode, LoopBackIsFoundOnlyBeforeAJumpToATest )
{
    // 0: GETLOCAL 0; GETLOCAL 1; OP_LT; BRZ 64  28: GETLOCAL 0; PUSHINT 9; OP_GT; BRZ 64
    // 56: the step GETLOCAL 0; PUSHINT1; OP_ADD; SETLOCAL 0, then at 80 BRA to the target.
    struct Case
    {
        gmuint target;
        int handler;
    };
    const Case cases[] = {
        { 0, GM_FUSED_LOOP_LOCAL },
        { 28, GM_FUSED_LOOP_INT + 1 }, // OP_GT, the second comparison
        { 56, GM_FUSED_STORE_ONE }, // itself: no test there
        { 8, GM_FUSED_STORE_ONE },  // the middle of a test
        { 2, GM_FUSED_STORE_ONE },  // not an instruction
        { 88, GM_FUSED_STORE_ONE }, // past the end
        { 0xfffffffc, GM_FUSED_STORE_ONE },
    };
    for ( const Case& loop : cases )
    {
        const gmuint words[] = { BC_GETLOCAL, 0,  BC_GETLOCAL, 1,         BC_OP_LT,  BC_BRZ,      64,
                                 BC_GETLOCAL, 0,  BC_PUSHINT,  9,         BC_OP_GT,  BC_BRZ,      64,
                                 BC_GETLOCAL, 0,  BC_PUSHINT1, BC_OP_ADD, BC_SETLOCAL, 0,          BC_BRA,
                                 loop.target };
        EXPECT_EQ( gmFusedHandler( reinterpret_cast<const gmuint8*>( words ), int( sizeof( words ) ), 56 ),
                   loop.handler )
            << "target " << loop.target;
    }
}

// Operators across the built-in types, native return codes, exceptions and the call-stack log.
#include <gtest/gtest.h>

#include <string>

#include "gmTestCode.h"

namespace
{
// The kind decides which Value_s field Emit reads; NUL and T read none. NUL comes first and so
// equals 0, which makes a Value_s written as {} a null operand.
enum Operand
{
    NUL,
    I,   // int in m_i
    F,   // float in m_f
    V,   // vector3 (m_f, m_f + 1, m_f + 2)
    S,   // string m_s
    T,   // a new table
};

// Must stay an aggregate, because the case tables fill it by position: { F, 0, 7.0f } needs the 0
// for m_i to reach m_f, and a string needs two fillers before m_s.
struct Value_s
{
    Operand m_kind;
    int m_i = 0;
    float m_f = 0.0f;
    const char* m_s = "";
};

// Appends code that leaves exactly one value on the stack, so that two calls in a row put the left
// operand below the right one.
void Emit( gmTestCode& code, const Value_s& value )
{
    switch ( value.m_kind )
    {
    case NUL:
        code.Op( BC_PUSHNULL );
        break;
    case I:
        code.Int( value.m_i );
        break;
    case F:
        code.Float( value.m_f );
        break;
    case V:
        // No constant form is used for vectors, so one is made by calling the global "vec", which
        // the machine must already have. A call takes a null, the function, then the arguments;
        // BC_CALL's operand counts only the arguments.
        code.Op( BC_PUSHNULL ).Sym( BC_GETGLOBAL, "vec" ).Float( value.m_f ).Op( BC_CALL, 1 );
        break;
    case S:
        code.Str( value.m_s );
        break;
    case T:
        code.Op( BC_PUSHTBL );
        break;
    }
}

// Turns one float into three distinct components, so a result that mixes them up shows: 1 gives
// (1, 2, 3).
int MakeVector( gmThread* thread )
{
    float x = thread->ParamFloat( 0 );
    thread->PushVector( x, x + 1, x + 2 );
    return GM_OK;
}

// Runs "a op b" (b absent for unary operators); returns "type:printed" or "exception".
std::string Evaluate( gmMachine& machine, gmuint opcode, Value_s a, const Value_s* b )
{
    gmTestCode code( machine );
    Emit( code, a );
    if ( b != nullptr )
    {
        Emit( code, *b );
    }
    // The opcode finds its operands on the stack and BC_RETV returns what it leaves there. For
    // BC_GETIND, a is the container and b the index.
    gmFunctionObject* function = code.Op( opcode ).Op( BC_RETV ).Build();
    gmVariable result;
    // KILLED is the state of a thread that ran to its end; any other state is reported as an
    // exception, and result is not read.
    if ( gmTestRun( machine, function, &result ) != gmThread::KILLED )
    {
        return "exception";
    }
    char text[128];
    return std::string( machine.GetTypeName( result.m_type ) ) + ":" + result.AsString( &machine, text, sizeof( text ) );
}
} // namespace

TEST( gmOperators, BuiltInTypes )
{
    // Each mode gets its own machine, so neither types, globals nor log entries carry over from
    // one pass to the next.
    for ( bool stress : gmTestStressModes() )
    {
    gmMachine machine;
    gmTestSetStress( machine, stress );
    static const gmFunctionEntry entries[] = { { "vec", MakeVector, nullptr } };
    machine.RegisterLibrary( entries, 1 );
    struct Case_s
    {
        Value_s m_a;
        gmuint m_op;
        Value_s m_b;
        const char* m_want;
    };
    // Integer division truncates toward zero: -7 / 2 is -3, leaving -1, since -3 * 2 - 1 = -7.
    // INT_MIN / -1 does not fit an int and is expected to stay INT_MIN. A shift by 33 acts as a
    // shift by 1. Vector indices are cut to ints, so 1.9 reads component 1, and 5 or -1 reads the
    // first component. Floats joined to a string get six decimals, while a float result prints
    // short: "x0.500000" against "float:3.5". That is also why "5" equals int 5 but not float 5.
    const Case_s cases[] = {
        { { I, 7 }, BC_OP_DIV, { I, 2 }, "int:3" },
        { { I, -7 }, BC_OP_DIV, { I, 2 }, "int:-3" },
        { { I, -7 }, BC_OP_REM, { I, 2 }, "int:-1" },
        { { I, 7 }, BC_OP_DIV, { I, 0 }, "int:0" },            // no trap: 0
        { { I, INT_MIN }, BC_OP_DIV, { I, -1 }, "int:-2147483648" },
        { { I, INT_MIN }, BC_OP_REM, { I, -1 }, "int:0" },
        { { I, 5 }, BC_OP_REM, { I, 0 }, "int:0" },
        { { F, 0, 7.0f }, BC_OP_REM, { I, 2 }, "float:1" },
        { { F, 0, -7.5f }, BC_OP_REM, { I, 2 }, "float:-1.5" },
        { { I, 1 }, BC_BIT_SHL, { I, 33 }, "int:2" },
        { { I, -8 }, BC_BIT_SHR, { I, 1 }, "int:-4" },
        { { I, 1 }, BC_OP_ADD, { F, 0, 2.5f }, "float:3.5" },
        { { I, 5 }, BC_OP_EQ, { F, 0, 5.0f }, "int:1" },
        { { I, 3 }, BC_OP_LT, { F, 0, 3.5f }, "int:1" },
        { { I, 0 }, BC_OP_EQ, { NUL }, "int:1" },
        { { NUL }, BC_OP_EQ, { I, 0 }, "null:null" },           // int operator keeps the null type
        { { NUL }, BC_OP_EQ, { NUL }, "int:1" },
        { { T }, BC_OP_EQ, { NUL }, "int:0" },
        { { S, 0, 0, "a" }, BC_OP_ADD, { I, 1 }, "string:a1" },
        { { I, 1 }, BC_OP_ADD, { S, 0, 0, "a" }, "string:1a" },
        { { S, 0, 0, "x" }, BC_OP_ADD, { F, 0, 0.5f }, "string:x0.500000" },
        { { S, 0, 0, "v" }, BC_OP_ADD, { V, 0, 1.0f }, "string:v<1.000000,2.000000,3.000000>" },
        { { S, 0, 0, "x" }, BC_OP_ADD, { NUL }, "string:xnull" },
        { { S, 0, 0, "abc" }, BC_OP_LT, { S, 0, 0, "abd" }, "int:1" },
        { { S, 0, 0, "ab" }, BC_OP_GT, { S, 0, 0, "a" }, "int:1" },
        { { S, 0, 0, "a" }, BC_OP_LTE, { S, 0, 0, "a" }, "int:1" },
        { { S, 0, 0, "5" }, BC_OP_EQ, { I, 5 }, "int:1" },
        { { S, 0, 0, "5" }, BC_OP_EQ, { F, 0, 5.0f }, "int:0" },
        { { V, 0, 1.0f }, BC_OP_ADD, { I, 1 }, "vector:<2,3,4>" },
        { { I, 2 }, BC_OP_MUL, { V, 0, 1.0f }, "vector:<2,4,6>" },
        { { V, 0, 2.0f }, BC_OP_DIV, { I, 2 }, "vector:<1,1.5,2>" },
        { { V, 0, 1.0f }, BC_OP_DIV, { NUL }, "vector:<1,2,3>" },
        { { V, 0, 1.0f }, BC_OP_LT, { V, 0, 2.0f }, "int:1" },
        { { V, 0, 1.0f }, BC_OP_LT, { I, 3 }, "int:0" },
        { { V, 0, 1.0f }, BC_OP_LT, { I, 4 }, "int:1" },
        { { V, 0, 1.0f }, BC_OP_LTE, { V, 0, 1.0f }, "int:1" },
        { { V, 0, 1.0f }, BC_OP_EQ, { V, 0, 1.0f }, "int:1" },
        { { V, 0, 1.0f }, BC_GETIND, { I, 1 }, "float:2" },
        { { V, 0, 1.0f }, BC_GETIND, { F, 0, 1.9f }, "float:2" },
        { { V, 0, 1.0f }, BC_GETIND, { I, 5 }, "float:1" },
        { { V, 0, 1.0f }, BC_GETIND, { I, -1 }, "float:1" },
        { { F, 0, 1.5f }, BC_BIT_OR, { I, 1 }, "exception" },
        { { T }, BC_OP_ADD, { I, 1 }, "exception" },
        { { NUL }, BC_GETIND, { I, 1 }, "exception" },
    };
    // The machine is shared by the rows, so a row that ends in an exception must leave it fit to
    // run the next one.
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( Evaluate( machine, c.m_op, c.m_a, &c.m_b ), c.m_want ) << "opcode " << c.m_op;
    }
    // The {} operand only fills the column, as Evaluate gets nullptr for b. The vector row is (0,
    // 1, 2) and not a zero vector, because "vec" adds 1 and 2 to its argument.
    const Case_s unary[] = {
        { { I, 0 }, BC_BIT_INV, {}, "int:-1" },
        { { NUL }, BC_OP_NOT, {}, "int:1" },
        { { F, 0, 0.0f }, BC_OP_NOT, {}, "int:1" },
        { { V, 0, 0.0f }, BC_OP_NOT, {}, "int:0" },
        { { S, 0, 0, "" }, BC_OP_NOT, {}, "int:0" },
        { { S, 0, 0, "x" }, BC_OP_NEG, {}, "exception" },
        { { F, 0, 1.0f }, BC_BIT_INV, {}, "exception" },
    };
    for ( const Case_s& c : unary )
    {
        EXPECT_EQ( Evaluate( machine, c.m_op, c.m_a, nullptr ), c.m_want ) << "opcode " << c.m_op;
    }
    // Operator failures write nothing to the machine log.
    bool first = true;
    // Comes after both tables, so the log would hold anything their exception rows had written. A
    // null first entry means that it is empty.
    EXPECT_EQ( machine.GetLog().GetEntry( first ), nullptr );
    }
}

namespace
{
// Hands its argument back as the native's return code, so a script constant can choose what the
// machine does with the calling thread.
int ReturnCode( gmThread* thread ) { return thread->ParamInt( 0 ); }
}

TEST( gmInterpreter, NativeReturnCodes )
{
    gmMachine machine;
    // Stored as a global because the bytecode below looks the native up by the name "code".
    gmFunctionObject* native = machine.AllocFunctionObject( ReturnCode );
    machine.GetGlobals()->Set( &machine, "code", gmVariable( native ) );
    struct Case_s
    {
        int m_code;
        int m_state;
    };
    // GM_EXCEPTION, 1 and GM_SYS_BLOCK all end in BLOCKED; the exception flag checked below is
    // what tells the first two from the third.
    const Case_s cases[] = {
        { GM_OK, gmThread::KILLED },          { GM_EXCEPTION, gmThread::BLOCKED },
        { 1, gmThread::BLOCKED },             { GM_SYS_YIELD, gmThread::RUNNING },
        { GM_SYS_BLOCK, gmThread::BLOCKED },  { GM_SYS_SLEEP, gmThread::SLEEPING },
        { GM_SYS_KILL, gmThread::KILLED },
    };
    for ( const Case_s& c : cases )
    {
        // Built anew for each case, since the return code is a constant inside the bytecode.
        gmFunctionObject* function = gmTestCode( machine )
                                         .Op( BC_PUSHNULL )
                                         .Sym( BC_GETGLOBAL, "code" )
                                         .Int( c.m_code )
                                         .Op( BC_CALL, 1 )
                                         .Op( BC_RETV )
                                         .Build();
        int id = 0;
        gmThread* thread = machine.CreateThread( gmVariable(), gmVariable( function ), &id );
        EXPECT_EQ( thread->Sys_Execute(), c.m_state ) << c.m_code;
        bool exception = c.m_code == GM_EXCEPTION || c.m_code > 0;
        // The pointer is used only once the id is found again, because a thread that has ended may
        // no longer belong to the machine.
        if ( machine.GetThread( id ) != nullptr )
        {
            EXPECT_EQ( thread->GetExceptionFlag(), exception ) << c.m_code;
            // Ends threads left blocked, sleeping or running, so they do not pile up in the
            // machine across cases.
            machine.KillThread( id );
        }
    }
}

TEST( gmInterpreter, CallStateAgainWithOneArgumentFewer )
{
    gmMachine machine;
    // The native drops its first argument (a function) down into the function slot.
    static const gmFunctionEntry entries[] = {
        { "apply", []( gmThread* thread ) -> int {
              // On entry base[-1] holds apply and base[0..2] hold add, 4, 5. On return base[-1]
              // holds add and base[0..1] hold 4, 5, which is the layout of a plain call to add.
              gmVariable* base = thread->GetBase();
              base[-1] = base[0];
              // Runs upward so that each slot is read before the next round overwrites it.
              for ( int index = 1; index < thread->GetNumParams(); ++index )
              {
                  base[index - 1] = base[index];
              }
              // With three parameters the top becomes base + 2, which drops the stale copy of 5
              // and leaves add two arguments.
              thread->SetTop( base + thread->GetNumParams() - 1 );
              // Asks the machine to make the call now laid out on the stack, instead of returning
              // a value from this native.
              return GM_SYS_STATE;
          },
          nullptr } };
    machine.RegisterLibrary( entries, 1 );
    // Build( 2 ) declares two parameters, so locals 0 and 1 are the 4 and 5 that apply moved down.
    gmFunctionObject* add = gmTestCode( machine ).Op( BC_GETLOCAL, 0 ).Op( BC_GETLOCAL, 1 ).Op( BC_OP_ADD ).Op( BC_RETV ).Build( 2 );
    gmFunctionObject* main = gmTestCode( machine )
                                 .Op( BC_PUSHNULL )
                                 .Sym( BC_GETGLOBAL, "apply" )
                                 .Fn( add )
                                 .Int( 4 )
                                 .Int( 5 )
                                 .Op( BC_CALL, 3 )
                                 .Op( BC_RETV )
                                 .Build();
    gmVariable result;
    EXPECT_EQ( gmTestRun( machine, main, &result ), gmThread::KILLED );
    EXPECT_EQ( result.GetInt(), 9 );
}

TEST( gmInterpreter, CallsMembersAndRanges )
{
    for ( bool stress : gmTestStressModes() )
    {
    gmMachine machine;
    gmTestSetStress( machine, stress );
    // Surplus arguments do not show through as locals.
    gmFunctionObject* callee = gmTestCode( machine ).Op( BC_GETLOCAL, 1 ).Op( BC_RETV ).Build( 1, 1 );
    // The callee has one parameter and one local, so its slot 1 is where the surplus argument 2
    // would land. It must read as null there.
    gmFunctionObject* caller =
        gmTestCode( machine ).Op( BC_PUSHNULL ).Fn( callee ).Int( 1 ).Int( 2 ).Op( BC_CALL, 2 ).Op( BC_RETV ).Build();
    // Starts as 5 so that a null afterwards can only have come from the call.
    gmVariable result( 5 );
    gmTestRun( machine, caller, &result );
    EXPECT_TRUE( result.IsNull() );

    // A method registered for the table type is found through a missing member; null has none.
    machine.RegisterTypeVariable( GM_TABLE, "size", gmVariable( 42 ) );
    // The table is new and has no "size" of its own, so the lookup has to fall back to the
    // variable registered for its type.
    gmFunctionObject* member = gmTestCode( machine ).Op( BC_PUSHTBL ).Sym( BC_GETDOT, "size" ).Op( BC_RETV ).Build();
    gmTestRun( machine, member, &result );
    EXPECT_EQ( result.GetInt(), 42 );
    gmFunctionObject* ofNull = gmTestCode( machine ).Op( BC_PUSHNULL ).Sym( BC_GETDOT, "size" ).Op( BC_RETV ).Build();
    EXPECT_EQ( gmTestRun( machine, ofNull ), gmThread::BLOCKED );

    // Range loops: sum of the values seen, with start 3 and end 0 it sees 3, 2, 1.
    struct Case_s
    {
        int m_start;
        int m_end;
        int m_sum;
    };
    // The end is not included: 5..5 sees nothing, 3..0 sees 3 + 2 + 1, and 0..4 sees 0 + 1 + 2 +
    // 3.
    const Case_s ranges[] = { { 5, 5, 0 }, { 3, 0, 6 }, { 0, 4, 6 } };
    for ( const Case_s& c : ranges )
    {
        gmTestCode code( machine );
        // Keeps three values on the stack for the whole loop: a 0, the end and the start, with a
        // copy of the start in local 0. BC_FORRANGE leaves a flag that is nonzero once the range
        // is done, and BC_BRNZ consumes it. The stack therefore has the same depth each time
        // "step" is reached, and the pops after "end" must remove exactly those three values.
        code.Int( 0 ).Op( BC_SETLOCAL, 1 )                                     // sum = 0
            .Int( 0 ).Int( c.m_end ).Int( c.m_start ).Op( BC_DUP ).Op( BC_SETLOCAL, 0 )
            .Label( "step" ).Op( BC_FORRANGE, 0 ).Jump( BC_BRNZ, "end" )
            .Op( BC_GETLOCAL, 1 ).Op( BC_GETLOCAL, 0 ).Op( BC_OP_ADD ).Op( BC_SETLOCAL, 1 )
            .Jump( BC_BRA, "step" )
            .Label( "end" ).Op( BC_POP2 ).Op( BC_POP ).Op( BC_GETLOCAL, 1 ).Op( BC_RETV );
        // No parameters and two locals: 0 is the loop value, 1 the sum.
        gmTestRun( machine, code.Build( 0, 2 ), &result );
        EXPECT_EQ( result.GetInt(), c.m_sum ) << c.m_start << ".." << c.m_end;
    }
    }
}

// Build must return null for each of these, so unsound code never becomes a function that can run.
// In the last case BC_BRZ uses up the 1 and reaches "join" with an empty stack, while falling
// through arrives there with the 2 still on it.
TEST( gmInterpreter, RejectsUnsoundCode )
{
    gmMachine machine;
    EXPECT_EQ( gmTestCode( machine ).Op( BC_POP ).Op( BC_RET ).Build(), nullptr );               // pops below the locals
    EXPECT_EQ( gmTestCode( machine ).Int( 1 ).Build(), nullptr );                                 // falls off the end
    EXPECT_EQ( gmTestCode( machine ).Op( BC_GETLOCAL, 3 ).Op( BC_RETV ).Build( 1 ), nullptr );    // no such local
    EXPECT_EQ( gmTestCode( machine ).Op( BC_BRA, 2 ).Op( BC_RET ).Build(), nullptr );             // mid-instruction
    EXPECT_EQ( gmTestCode( machine ).Op( BC_PUSHSTR, 0 ).Op( BC_RETV ).Build(), nullptr );        // no constant
    // Different stack depths on two paths into one instruction.
    EXPECT_EQ( gmTestCode( machine ).Int( 1 ).Jump( BC_BRZ, "join" ).Int( 2 ).Label( "join" ).Op( BC_RET ).Build(),
               nullptr );
}

// Fills gmFunctionInfo by hand instead of using gmTestCode, to control the debug names, local
// names, line tables and source id that the log prints.
TEST( gmInterpreter, CallStackLog )
{
    gmMachine machine;
    machine.SetDebugMode( true );
    const char* source = "line one\n  first();\n\tsecond();\n";
    gmuint sourceId = machine.AddSourceCode( source, "test.gm" );
    ASSERT_NE( sourceId, 0u );

    gmLineInfo lines[] = { { 0, 3 } };
    gmFunctionInfo info{};
    // Negating null raises an exception, which stops the thread while both functions are still on
    // its call stack.
    gmuint inner[] = { BC_PUSHNULL, BC_OP_NEG, BC_RETV };
    info.code = inner;
    // The size is in bytes, not in instruction words.
    info.codeSize = sizeof( inner );
    info.stackSize = 2;
    info.debugName = "second";
    info.lineCount = 1;
    info.lines = lines;
    gmFunctionObject* innerFunction = machine.AllocFunctionObject();
    ASSERT_TRUE( innerFunction->Init( &machine, true, info, sourceId, nullptr, 0 ) );

    // The operand of BC_PUSHFN in outer is an index into this array, so 0 means innerFunction.
    gmObject* objects[] = { innerFunction };
    gmuint outer[] = { BC_PUSHNULL, BC_PUSHFN, 0, BC_CALL, 0, BC_RETV };
    gmLineInfo outerLines[] = { { 0, 2 } };
    const char* names[] = { "value" };
    // The same info is reused: stackSize 2 and lineCount 1 carry over and still fit, as outer
    // pushes at most a null and a function. The other fields used must be replaced before Init.
    info.code = outer;
    info.codeSize = sizeof( outer );
    info.debugName = nullptr;
    // The local is never assigned, so the log has to show it as null.
    info.localCount = 1;
    info.localNames = names;
    info.lines = outerLines;
    gmFunctionObject* outerFunction = machine.AllocFunctionObject();
    ASSERT_TRUE( outerFunction->Init( &machine, true, info, sourceId, objects, 1 ) );

    int id = 0;
    gmThread* thread = machine.CreateThread( gmVariable(), gmVariable( outerFunction ), &id );
    ASSERT_EQ( thread->Sys_Execute(), gmThread::BLOCKED );
    EXPECT_STREQ( thread->GetDebugName(), "second" );
    thread->LogCallStack( true );
    std::string log;
    bool first = true;
    // The flag starts the walk at the first entry; each later call moves on until null.
    while ( const char* entry = machine.GetLog().GetEntry( first ) )
    {
        log += entry;
    }
    EXPECT_NE( log.find( "\nDumping call stack & locals:\n" ), std::string::npos ) << log;
    // Frames are numbered from the innermost outward: 0 is second, 1 its caller.
    EXPECT_NE( log.find( "** CALLSTACK [1] test.gm(2): first();\n" ), std::string::npos ) << log;
    EXPECT_NE( log.find( "    local value = null: null\n" ), std::string::npos ) << log;
    // Short format: the function column starts at 70, the source text at 100.
    std::string shortLine = "** CALLSTACK [0] test.gm(3):";
    // Searches from the short heading on, since the dump with locals may hold the same prefix in
    // another layout. A missing heading gives npos, which the assertion below catches.
    size_t at = log.find( shortLine, log.find( "\nDumping call stack:\n" ) );
    ASSERT_NE( at, std::string::npos ) << log;
    std::string entry = log.substr( at, log.find( '\n', at ) - at );
    EXPECT_EQ( entry.find( "function second():" ), 70u ) << entry;
    // The function column cannot match here, because it has "second():" with a colon where the
    // source text has a semicolon.
    EXPECT_EQ( entry.find( "second();" ), 100u ) << entry;
    EXPECT_EQ( log.substr( log.size() - 2 ), "\n\n" ); // the final empty entry

    char buffer[16];
    gmGetLineFromString( "a\r\n  b\n\rc", 2, buffer, sizeof( buffer ) );
    EXPECT_STREQ( buffer, "b" );
    gmGetLineFromString( "a\r\n  b\n\rc", 3, buffer, sizeof( buffer ) );
    EXPECT_STREQ( buffer, "c" );
    gmGetLineFromString( "a", 4, buffer, sizeof( buffer ) );
    EXPECT_STREQ( buffer, "" );
}

TEST( gmInterpreter, ReplacedIntOperatorIsUsed )
{
    gmMachine machine;
    // Built before the operator is replaced and run again unchanged, so the second run shows that
    // existing bytecode picks up the new operator.
    gmFunctionObject* add = gmTestCode( machine ).Int( 2 ).Int( 3 ).Op( BC_OP_ADD ).Op( BC_RETV ).Build();
    machine.GetGlobals()->Set( &machine, "add", gmVariable( add ) );
    gmVariable result;
    gmTestRun( machine, add, &result );
    EXPECT_EQ( result.GetInt(), 5 );
    // The native operator writes its result over the left operand, operands[0]. The constant 100
    // cannot be mistaken for 2 + 3.
    machine.RegisterTypeOperator( GM_INT, O_ADD, nullptr,
                                  []( gmThread*, gmVariable* operands ) { operands[0].SetInt( 100 ); } );
    gmTestRun( machine, add, &result );
    EXPECT_EQ( result.GetInt(), 100 );
}

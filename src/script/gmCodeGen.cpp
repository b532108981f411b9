// Code generator.
//
// Index:
//   [SECTION] Function state
//   [SECTION] Generator
//   [SECTION] Statements
//   [SECTION] Expressions
//   [SECTION] Functions

#include "script/gmCodeGen.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/gmArraySimple.h"
#include "script/gmByteCode.h"
#include "script/gmByteCodeGen.h"
#include "script/gmCodeTree.h"
#include "script/gmCompilerStack.h"
#include "script/gmLog.h"

namespace
{

// [SECTION] Function state

// One function under generation; nested function constructors stack these up.
struct FunctionState
{
    // One name known to the function. A declaration that comes again changes this entry instead of
    // adding a second, so there is one entry per name and a slot, once given, stays with its name.
    struct Variable
    {
        const char* name; // text of the tree
        int scope;        // gmCodeTreeVariableType
        int slot;         // local slot, -1 without one
    };

    std::vector<Variable> variables;                  // in declaration order
    // The keys view the name text held by the tree and do not copy it, so the tree has to stay
    // alive and unchanged while the function is generated.
    std::unordered_map<std::string_view, int> byName; // index into variables
    int localCount = 0;                               // slots handed out, parameters first
    gmByteCodeGen byteCode;
    const char* debugName = nullptr;
    gmArraySimple<gmLineInfo> lines; // (offset, line) as instructions are emitted
    int currentLine = 0;             // line of the node being generated
    // m_loops is one list shared by the nested functions. Records below this index belong to
    // enclosing functions, and PopLoop uses the index to keep a break from binding to them.
    int loopBase = 0;                // first loop record of this function

    // Clears the tables but lets them keep their memory, since states are reused from the pool.
    // The code buffer and loopBase are not touched here; PushFunction sets both right after this
    // call.
    void Reset()
    {
        variables.clear();
        byName.clear();
        localCount = 0;
        debugName = nullptr;
        lines.Reset();
        currentLine = 0;
    }

    // Declares a_name with a_scope (a known name changes scope); returns its slot or -1.
    int SetVariableType( const char* a_name, int a_scope )
    {
        auto found = byName.find( a_name );
        if ( found != byName.end() )
        {
            Variable& variable = variables[found->second];
            variable.scope = a_scope;
            // A name first declared global or member gets a slot the first time it is declared
            // local. Going the other way it keeps its slot, so the slot returned here can be 0 or
            // more while the scope is not local; GetVariableOffset checks the scope for that
            // reason.
            if ( a_scope == VAR_LOCAL && variable.slot < 0 )
            {
                variable.slot = localCount++;
            }
            return variable.slot;
        }
        int slot = ( a_scope == VAR_LOCAL ) ? localCount++ : -1;
        byName.emplace( a_name, int( variables.size() ) );
        variables.push_back( { a_name, a_scope, slot } );
        return slot;
    }

    // The slot of a local; -1 for a declared global or member; -2 for an undeclared name
    // (reported as global).
    int GetVariableOffset( const char* a_name, int& a_scope ) const
    {
        auto found = byName.find( a_name );
        if ( found == byName.end() )
        {
            // Reading and assigning treat this case differently: a read falls back to the global
            // of that name, while GenExprAssign takes the -2 as an error.
            a_scope = VAR_GLOBAL;
            return -2;
        }
        const Variable& variable = variables[found->second];
        a_scope = variable.scope;
        return variable.scope == VAR_LOCAL ? variable.slot : -1;
    }

    // Called by gmByteCodeGen::Emit before the opcode word is written, so the offset is the start
    // of the instruction. Offsets do not arrive in rising order: Fill emits a jump into an earlier
    // placeholder after later code has been recorded, which is why SortLines has to run before
    // delivery.
    static void RecordLine( int a_codeOffset, void* a_context )
    {
        FunctionState* state = static_cast<FunctionState*>( a_context );
        int count = state->lines.Count();
        if ( count > 0 && state->lines[count - 1].codeOffset == a_codeOffset &&
             state->lines[count - 1].lineNumber == state->currentLine )
        {
            return;
        }
        state->lines.InsertLast( { a_codeOffset, state->currentLine } );
    }

    // Sorts the line table by offset and drops entries that repeat the line before them.
    void SortLines()
    {
        gmLineInfo* begin = lines.GetData();
        int count = lines.Count();
        if ( count == 0 )
        {
            return;
        }
        std::stable_sort( begin, begin + count,
                          []( const gmLineInfo& a, const gmLineInfo& b )
                          { return a.codeOffset < b.codeOffset; } );
        int kept = 1;
        for ( int i = 1; i < count; ++i )
        {
            if ( begin[i].lineNumber != begin[kept - 1].lineNumber )
            {
                begin[kept++] = begin[i];
            }
        }
        lines.SetCount( kept );
    }
};

// A jump operand still to be filled: its code offset and the next patch of the same chain.
struct Patch_s
{
    // Offset of the operand word itself, 4 bytes past the start of its BRA, so that PatchWord can
    // overwrite it directly.
    int codeOffset;
    int next; // -1 ends the chain
};

// One open loop: heads of its break and continue chains.
struct Loop_s
{
    int breaks;    // -1 when empty
    int continues; // -1 when empty
};

// Accepts null, so callers can test optional children without a check of their own.
bool IsOperation( const gmCodeTreeNode* a_node, int a_operation )
{
    return a_node != nullptr && a_node->m_type == CT_EXPRESSION && a_node->m_subType == EXPR_OPERATION &&
           a_node->m_subTypeType == a_operation;
}

bool IsIdentifier( const gmCodeTreeNode* a_node )
{
    return a_node != nullptr && a_node->m_type == CT_EXPRESSION && a_node->m_subType == EXPR_IDENTIFIER;
}

unsigned int FloatBits( float a_value )
{
    unsigned int bits;
    std::memcpy( &bits, &a_value, 4 );
    return bits;
}

// [SECTION] Generator

class gmCodeGenPrivate final : public gmCodeGen
{
public:
    void FreeMemory() override;
    int Lock( const gmCodeTreeNode* a_root, gmCodeGenHooks* a_hooks, bool a_debug, gmLog* a_log ) override;
    int Unlock() override;

private:
    using Node = gmCodeTreeNode;

    void Error( int a_line, const char* a_message );
    // Generates the whole tree from m_root between the hooks' Begin and End; returns the error
    // count. Out of memory, the hooks are ended with one error and std::bad_alloc goes on.
    int GenerateRoot();
    void GenerateFunctions();
    // Returns false at the first error, which the callers pass straight up. With a_siblings false
    // it stops after a_node, which is what operands and arguments need: their siblings are further
    // arguments or fields that the caller steps through itself.
    bool Generate( const Node* a_node, bool a_siblings = true );
    void MarkLine( const Node* a_node );

    bool GenStatement( const Node* a_node );
    bool GenStmtIf( const Node* a_node );
    bool GenStmtWhile( const Node* a_node );
    bool GenStmtDoWhile( const Node* a_node );
    bool GenStmtFor( const Node* a_node );
    bool GenStmtForeach( const Node* a_node );
    bool GenStmtForRange( const Node* a_node );
    bool GenStmtFork( const Node* a_node );
    bool GenStmtCleanup( const Node* a_node );
    bool GenStmtJump( const Node* a_node, bool a_isBreak );

    bool GenExpression( const Node* a_node );
    bool GenExprSpine( const Node* a_node );
    bool GenExprOperationTail( const Node* a_node );
    bool GenExprAssign( const Node* a_target, const Node* a_value, int a_line );
    bool GenExprAssignIfNull( const Node* a_node );
    bool GenExprIdentifier( const Node* a_node );
    bool GenExprConstant( const Node* a_node );
    bool GenExprCall( const Node* a_node );
    bool GenExprTable( const Node* a_node );
    bool GenExprFunction( const Node* a_node );

    FunctionState* PushFunction();
    void PopFunction();
    void DeliverFunction( int a_id, bool a_isRoot, int a_paramCount );
    void PushLoop();
    void PopLoop( int a_breakTarget, int a_continueTarget );
    void ApplyPatches( int a_head, int a_target );

    // Forward jumps: an 8-byte placeholder now, the real instruction written over it later.
    int Placeholder() { return Code().Skip( 8 ); }
    void Fill( int a_placeholder, unsigned int a_opcode, int a_target );
    // Refers to the innermost function's buffer, so the result must not be held across
    // PushFunction or PopFunction.
    gmByteCodeGen& Code() { return m_function->byteCode; }
    unsigned int Symbol( const char* a_name ) { return unsigned( m_hooks->GetSymbolId( a_name ) ); }

    bool m_locked = false;
    int m_errors = 0;
    const Node* m_root = nullptr;
    gmLog* m_log = nullptr;
    gmCodeGenHooks* m_hooks = nullptr;
    bool m_debug = false;
    int m_currentLoop = -1;                                     // innermost open loop of the current function
    FunctionState* m_function = nullptr;                        // the function being generated
    std::vector<Loop_s> m_loops;                                // open loops, all functions
    // Chains link these records by index, so they survive the vector growing. Closing a loop does
    // not remove its records; Lock and Unlock empty the list.
    std::vector<Patch_s> m_patches;                             // patch records of the open loops
    std::vector<const Node*> m_spine;                           // left-operand chains being generated
    // Held through pointers so that a state keeps its address when the pool grows. m_function and
    // the line callback's context both point into it while nested functions are being added.
    std::vector<std::unique_ptr<FunctionState>> m_functionPool; // reused between compilations
    int m_functionDepth = 0;                                    // states in use from the pool

    static int s_line; // last line marked with BC_LINE, never reset
};

int gmCodeGenPrivate::s_line = 0;

// Only logs, and stays silent without a log. It neither counts nor stops anything: the caller has
// to return false, and GenerateFunctions turns that into the error count.
void gmCodeGenPrivate::Error( int a_line, const char* a_message )
{
    if ( m_log != nullptr )
    {
        m_log->LogEntry( "error (%d) %s", a_line, a_message );
    }
}

// Generates the whole tree before returning and gives 0 on success or 1 on an error. The generator
// then stays locked, after a failure too, until Unlock. A second Lock before that returns 1 and
// leaves the running state as it was.
int gmCodeGenPrivate::Lock( const gmCodeTreeNode* a_root, gmCodeGenHooks* a_hooks, bool a_debug,
                            gmLog* a_log )
{
    if ( m_locked )
    {
        return 1;
    }
    m_locked = true;
    m_errors = 0;
    m_log = a_log;
    m_hooks = a_hooks;
    m_debug = a_debug;
    m_currentLoop = -1;
    m_loops.clear();
    m_patches.clear();
    m_root = a_root;
    // The generation recurses with the nesting of the tree, so it runs through
    // gmRunOnCompilerStack; Generate checks the room left with gmCompilerStackHasRoom. The lambda
    // captures nothing, hence the generator travels as the context pointer.
    return gmRunOnCompilerStack( []( void* a_generator )
                                 { return static_cast<gmCodeGenPrivate*>( a_generator )->GenerateRoot(); },
                                 this );
}

int gmCodeGenPrivate::GenerateRoot()
{
    m_hooks->Begin( m_debug );
    try
    {
        GenerateFunctions();
    }
    catch ( const std::bad_alloc& )
    {
        // The exception skipped the PopFunction calls of the functions still open. Without this
        // reset the next compilation would start its root at a nested depth. The states themselves
        // stay in the pool for reuse.
        m_functionDepth = 0;
        m_function = nullptr;
        m_hooks->End( 1 );
        throw;
    }
    m_hooks->End( m_errors );
    return m_errors;
}

void gmCodeGenPrivate::GenerateFunctions()
{
    PushFunction();
    // Function constructors inside the tree are delivered during this call, so the root function
    // is the last one handed to the hooks. Its id is requested after theirs as well. An empty tree
    // still gives a root function holding a single RET.
    if ( Generate( m_root ) )
    {
        Code().Emit( BC_RET );
        m_function->debugName = "__main";
        DeliverFunction( m_hooks->GetFunctionId(), true, 0 );
    }
    else
    {
        // Generation stops at the first failure, so the count is never more than 1.
        m_errors = 1;
    }
    PopFunction();
}

// Drops the pointers to the caller's tree, log and hooks, and keeps the function pool and vector
// capacities for the next compilation; FreeMemory gives those back.
int gmCodeGenPrivate::Unlock()
{
    m_locked = false;
    m_root = nullptr;
    m_log = nullptr;
    m_hooks = nullptr;
    m_debug = false;
    m_currentLoop = -1;
    m_loops.clear();
    m_patches.clear();
    m_spine.clear();
    return 0;
}

// Does nothing while locked, because a generation in progress holds pointers into the pool.
void gmCodeGenPrivate::FreeMemory()
{
    if ( m_locked )
    {
        return;
    }
    m_functionPool.clear();
    m_functionDepth = 0;
    // Swapping with an empty temporary releases the storage, whereas clear would keep the
    // capacity.
    std::vector<Loop_s>().swap( m_loops );
    std::vector<Patch_s>().swap( m_patches );
    std::vector<const Node*>().swap( m_spine );
}

// Sets the current line for the node and, in debug, marks a line change with BC_LINE.
void gmCodeGenPrivate::MarkLine( const Node* a_node )
{
    // A block has no code of its own, so marking its line would only add an entry before its first
    // statement marks itself.
    if ( !m_debug || ( a_node->m_type == CT_STATEMENT && a_node->m_subType == STMT_BLOCK ) )
    {
        return;
    }
    m_function->currentLine = a_node->m_lineNumber;
    // s_line is shared by the functions, so marks made inside a nested function also count for the
    // code after it. The line table does not depend on BC_LINE: it is taken from currentLine at
    // each recorded instruction.
    if ( a_node->m_lineNumber != s_line )
    {
        Code().Emit( BC_LINE );
        s_line = a_node->m_lineNumber;
    }
}

// Walks a sibling list in a loop, so a long run of statements costs no stack; only nesting
// recurses. Null is valid and generates nothing, which is how empty bodies and absent for clauses
// pass through.
bool gmCodeGenPrivate::Generate( const Node* a_node, bool a_siblings )
{
    // The parser bounds the nesting; this guards the generator's own stack all the same.
    if ( a_node != nullptr && !gmCompilerStackHasRoom() )
    {
        Error( a_node->m_lineNumber, "nesting too deep" );
        return false;
    }
    while ( a_node != nullptr )
    {
        MarkLine( a_node );
        bool ok = true;
        switch ( a_node->m_type )
        {
        case CT_DECLARATION:
            if ( a_node->m_subType == DECL_VARIABLE )
            {
                // A declaration adds only a table entry, and it takes effect at this point of the
                // walk. A read of the name generated earlier in the same function has already
                // become a global access.
                m_function->SetVariableType( a_node->m_children[0]->m_data.m_string, a_node->m_subTypeType );
            }
            break;
        case CT_STATEMENT:
            ok = GenStatement( a_node );
            break;
        case CT_EXPRESSION:
            ok = GenExpression( a_node );
            break;
        }
        if ( !ok )
        {
            return false;
        }
        // The flag marks an expression whose value nobody uses. Dropping it here keeps the stack
        // level from one statement to the next, which loops rely on for the values they hold below
        // their body.
        if ( a_node->m_flags & NODE_FLAG_POP )
        {
            Code().Emit( BC_POP );
        }
        if ( !a_siblings )
        {
            break;
        }
        a_node = a_node->m_sibling;
    }
    return true;
}

// Uses Emit and not PatchWord so that the jump is recorded in the line table and its stack change
// is counted, although only now. In an if with a local condition and body x = 1, the tracked depth
// reaches 2 because the BRZ that takes the condition is not yet counted; the running code needs 1.
void gmCodeGenPrivate::Fill( int a_placeholder, unsigned int a_opcode, int a_target )
{
    int back = Code().Seek( a_placeholder );
    Code().Emit( a_opcode, unsigned( a_target ) );
    Code().Seek( back );
}

FunctionState* gmCodeGenPrivate::PushFunction()
{
    // The pool grows only when functions nest deeper than they have before; otherwise the state
    // already at this depth is emptied and used again.
    if ( m_functionDepth == int( m_functionPool.size() ) )
    {
        m_functionPool.emplace_back( new FunctionState );
    }
    FunctionState* state = m_functionPool[m_functionDepth++].get();
    state->Reset();
    // Without debug there is no callback, so the line table stays empty and DeliverFunction passes
    // no lines.
    state->byteCode.Reset( m_hooks->SwapEndian(), m_debug ? &FunctionState::RecordLine : nullptr, state );
    state->loopBase = int( m_loops.size() );
    m_function = state;
    return state;
}

void gmCodeGenPrivate::PopFunction()
{
    --m_functionDepth;
    m_function = m_functionDepth > 0 ? m_functionPool[m_functionDepth - 1].get() : nullptr;
}

// Describes the current function to the hooks. The code, lines and names are passed as pointers
// into this state and a local vector, so they hold only during AddFunction: the names die on
// return and the state is reused by the next function at this depth.
void gmCodeGenPrivate::DeliverFunction( int a_id, bool a_isRoot, int a_paramCount )
{
    FunctionState& state = *m_function;
    std::vector<const char*> names;
    if ( m_debug )
    {
        names.assign( size_t( state.localCount ), nullptr );
        for ( const FunctionState::Variable& variable : state.variables )
        {
            if ( variable.slot >= 0 )
            {
                names[size_t( variable.slot )] = variable.name;
            }
        }
    }
    state.SortLines();
    gmFunctionInfo info;
    info.functionId = a_id;
    info.isRoot = a_isRoot;
    info.code = state.byteCode.GetData();
    info.codeSize = state.byteCode.GetSize();
    info.paramCount = a_paramCount;
    // Parameters took the first slots and are counted apart. With 2 parameters and 3 other locals,
    // state.localCount is 5, paramCount is 2 and the value given here is 3.
    info.localCount = state.localCount - a_paramCount;
    info.stackSize = state.byteCode.GetMaxTos();
    info.debugName = state.debugName;
    info.localNames = m_debug ? names.data() : nullptr;
    info.lineCount = state.lines.Count();
    info.lines = state.lines.Count() > 0 ? state.lines.GetData() : nullptr;
    m_hooks->AddFunction( info );
}

void gmCodeGenPrivate::PushLoop()
{
    m_loops.push_back( { -1, -1 } );
    m_currentLoop = int( m_loops.size() ) - 1;
}

// Called once both targets are known, with the loop's own record innermost. The operands are only
// overwritten, because the BRA instructions were already counted and recorded when GenStmtJump
// emitted them.
void gmCodeGenPrivate::PopLoop( int a_breakTarget, int a_continueTarget )
{
    Loop_s loop = m_loops.back();
    ApplyPatches( loop.breaks, a_breakTarget );
    ApplyPatches( loop.continues, a_continueTarget );
    m_loops.pop_back();
    int top = int( m_loops.size() ) - 1;
    // If a nested function begins with one loop open outside it, its loopBase is 1. Closing its
    // own loop leaves top at 0, below the base, so the function has no current loop and a break
    // there is an error.
    m_currentLoop = top >= m_function->loopBase ? top : -1;
}

void gmCodeGenPrivate::ApplyPatches( int a_head, int a_target )
{
    // Follows the chain from the newest jump to the oldest. With breaks stored as records 0 and 2,
    // the head is 2, its next is 0, and the next of 0 is -1, which ends the walk. An empty chain
    // starts at -1.
    for ( int patch = a_head; patch >= 0; patch = m_patches[size_t( patch )].next )
    {
        Code().PatchWord( m_patches[size_t( patch )].codeOffset, unsigned( a_target ) );
    }
}

// [SECTION] Statements

bool gmCodeGenPrivate::GenStatement( const Node* a_node )
{
    switch ( a_node->m_subType )
    {
    case STMT_RETURN:
        if ( a_node->m_children[0] == nullptr )
        {
            Code().Emit( BC_RET );
            return true;
        }
        if ( !Generate( a_node->m_children[0], false ) )
        {
            return false;
        }
        Code().Emit( BC_RETV );
        return true;
    case STMT_BREAK:
        return GenStmtJump( a_node, true );
    case STMT_CONTINUE:
        return GenStmtJump( a_node, false );
    case STMT_FOR:
        return GenStmtFor( a_node );
    case STMT_FOREACH:
        return GenStmtForeach( a_node );
    case STMT_WHILE:
        return GenStmtWhile( a_node );
    case STMT_DOWHILE:
        return GenStmtDoWhile( a_node );
    case STMT_IF:
        return GenStmtIf( a_node );
    case STMT_BLOCK:
        return Generate( a_node->m_children[0] );
    case STMT_FORK:
        return GenStmtFork( a_node );
    case STMT_FORRANGE:
        return GenStmtForRange( a_node );
    case STMT_CLEANUP:
        return GenStmtCleanup( a_node );
    default:
        Error( a_node->m_lineNumber, "internal error" );
        return false;
    }
}

// c, BRZ L1, A [, BRA L2, L1: B], L2. An else-if chain is walked in a loop: every BRA of the
// chain ends where the last if ends.
bool gmCodeGenPrivate::GenStmtIf( const Node* a_node )
{
    std::vector<int> exits;
    const Node* node = a_node;
    for ( ;; )
    {
        if ( node != a_node )
        {
            // Generate marked the first if, but the later ones of the chain are reached by this
            // loop without passing through it.
            MarkLine( node );
        }
        if ( !Generate( node->m_children[0], false ) )
        {
            return false;
        }
        int skipBody = Placeholder();
        if ( !Generate( node->m_children[1], false ) )
        {
            return false;
        }
        const Node* otherwise = node->m_children[2];
        if ( otherwise != nullptr )
        {
            // Reserved before the BRZ is filled, so that a false condition lands behind this jump.
            // With an 8-byte condition and a 12-byte body, the BRZ is at 8, the body at 16, the
            // BRA at 28, and the BRZ jumps to 36, where the else part starts.
            exits.push_back( Placeholder() );
        }
        int currentLine = m_function->currentLine;
        m_function->currentLine = node->m_lineNumber; // the BRZ belongs to the if's line
        Fill( skipBody, BC_BRZ, Code().Tell() );
        m_function->currentLine = currentLine;
        if ( otherwise == nullptr )
        {
            break;
        }
        if ( otherwise->m_type == CT_STATEMENT && otherwise->m_subType == STMT_IF )
        {
            node = otherwise;
            continue;
        }
        if ( !Generate( otherwise, false ) )
        {
            return false;
        }
        break;
    }
    int end = Code().Tell();
    for ( auto exit = exits.rbegin(); exit != exits.rend(); ++exit )
    {
        Fill( *exit, BC_BRA, end );
    }
    return true;
}

// Top: c, BRZ End, A, BRA Top, End:
bool gmCodeGenPrivate::GenStmtWhile( const Node* a_node )
{
    int top = Code().Tell();
    PushLoop();
    if ( !Generate( a_node->m_children[0], false ) )
    {
        return false;
    }
    int exit = Placeholder();
    if ( !Generate( a_node->m_children[1], false ) )
    {
        return false;
    }
    Code().Emit( BC_BRA, unsigned( top ) );
    int end = Code().Tell();
    Fill( exit, BC_BRZ, end );
    // A break goes past the closing BRA. A continue goes to the top, where the condition is
    // evaluated again.
    PopLoop( end, top );
    return true;
}

// Top: A, Cond: c, BRNZ Top, End:
bool gmCodeGenPrivate::GenStmtDoWhile( const Node* a_node )
{
    int top = Code().Tell();
    PushLoop();
    // The body is child 1 and comes first in the code, while the condition is child 0. A continue
    // must still test the condition, whose offset is unknown until the body is generated, so it is
    // patched afterwards.
    if ( !Generate( a_node->m_children[1], false ) )
    {
        return false;
    }
    int condition = Code().Tell();
    if ( !Generate( a_node->m_children[0], false ) )
    {
        return false;
    }
    Code().Emit( BC_BRNZ, unsigned( top ) );
    PopLoop( Code().Tell(), condition );
    return true;
}

// i, Top: [c, BRZ End,] A, Step: s, BRA Top, End:
bool gmCodeGenPrivate::GenStmtFor( const Node* a_node )
{
    if ( !Generate( a_node->m_children[0], false ) )
    {
        return false;
    }
    int top = Code().Tell();
    PushLoop();
    // Stays -1 without a condition. No exit jump is generated then, and the loop ends only through
    // a break or a return in its body.
    int exit = -1;
    if ( a_node->m_children[1] != nullptr )
    {
        if ( !Generate( a_node->m_children[1], false ) )
        {
            return false;
        }
        exit = Placeholder();
    }
    if ( !Generate( a_node->m_children[3], false ) )
    {
        return false;
    }
    int step = Code().Tell();
    // The step is child 2 but is generated after the body, child 3. It gets its own offset so that
    // a continue runs the step before the condition is tested again.
    if ( !Generate( a_node->m_children[2], false ) )
    {
        return false;
    }
    Code().Emit( BC_BRA, unsigned( top ) );
    int end = Code().Tell();
    if ( exit >= 0 )
    {
        Fill( exit, BC_BRZ, end );
    }
    PopLoop( end, step );
    return true;
}

// e, PUSHINT -2, Step: FOREACH (value | key << 16), BRZ End, A, BRA Step, End: ENDFOREACH
bool gmCodeGenPrivate::GenStmtForeach( const Node* a_node )
{
    const Node* key = a_node->m_children[2];
    // Without a key variable the key still needs a slot, so a hidden local is declared. Foreach
    // loops of one function share it, since the name is the same. Both loop names are declared
    // before the container is generated, so a container expression that uses one of them reads the
    // local.
    int keySlot = m_function->SetVariableType( key != nullptr ? key->m_data.m_string : "__t1", VAR_LOCAL );
    int valueSlot = m_function->SetVariableType( a_node->m_children[1]->m_data.m_string, VAR_LOCAL );
    if ( !Generate( a_node->m_children[0], false ) )
    {
        return false;
    }
    Code().Emit( BC_PUSHINT, unsigned( -2 ) );
    int step = Code().Tell();
    PushLoop();
    // Key slot 2 and value slot 3 give 0x00020003. The value slot has to fit in the low 16 bits to
    // stay clear of the key.
    Code().Emit( BC_FOREACH, unsigned( valueSlot ) | ( unsigned( keySlot ) << 16 ) );
    int exit = Placeholder();
    if ( !Generate( a_node->m_children[3], false ) )
    {
        return false;
    }
    Code().Emit( BC_BRA, unsigned( step ) );
    int end = Code().Tell();
    Fill( exit, BC_BRZ, end );
    PopLoop( end, step );
    // Reached by the exit jump and by breaks alike. In both cases the container and the iterator
    // are still on the stack, and this removes them.
    Code().Emit( BC_ENDFOREACH );
    return true;
}

// PUSHINT 0, end, start, DUP, SETLOCAL x, Step: FORRANGE x, BRNZ End, A, BRA Step, End: POP2, POP
bool gmCodeGenPrivate::GenStmtForRange( const Node* a_node )
{
    int slot = m_function->SetVariableType( a_node->m_children[1]->m_data.m_string, VAR_LOCAL );
    const Node* first = a_node->m_children[0];
    const Node* second = first->m_sibling;
    Code().Emit( BC_PUSHINT, 0 );
    // FORRANGE wants the end below the start, so with two bounds the second is evaluated before
    // the first. A single bound is the end, and the start is 0.
    if ( second != nullptr )
    {
        if ( !Generate( second, false ) || !Generate( first, false ) )
        {
            return false;
        }
    }
    else
    {
        if ( !Generate( first, false ) )
        {
            return false;
        }
        Code().Emit( BC_PUSHINT, 0 );
    }
    Code().Emit( BC_DUP );
    Code().Emit( BC_SETLOCAL, unsigned( slot ) );
    int step = Code().Tell();
    PushLoop();
    Code().Emit( BC_FORRANGE, unsigned( slot ) );
    int exit = Placeholder();
    if ( !Generate( a_node->m_children[3], false ) )
    {
        return false;
    }
    Code().Emit( BC_BRA, unsigned( step ) );
    int end = Code().Tell();
    // FORRANGE pushes a done flag, so the exit is taken on true, the opposite of the foreach loop,
    // whose flag says there is more. The three loop values remain at End and are dropped there.
    Fill( exit, BC_BRNZ, end );
    PopLoop( end, step );
    Code().Emit( BC_POP2 );
    Code().Emit( BC_POP );
    return true;
}

// e or PUSHNULL, FORK After, SETLOCAL t or POP, A, RET, After: SETLOCAL t or POP
bool gmCodeGenPrivate::GenStmtFork( const Node* a_node )
{
    const Node* name = a_node->m_children[1];
    int slot = name != nullptr ? m_function->SetVariableType( name->m_data.m_string, VAR_LOCAL ) : -1;
    if ( a_node->m_children[2] != nullptr )
    {
        if ( !Generate( a_node->m_children[2], false ) )
        {
            return false;
        }
    }
    else
    {
        Code().Emit( BC_PUSHNULL );
    }
    int fork = Placeholder();
    // Both threads store what FORK leaves them: the new one at the body, the forking one after it.
    auto storeThreadValue = [&]()
    {
        if ( slot >= 0 )
        {
            Code().Emit( BC_SETLOCAL, unsigned( slot ) );
        }
        else
        {
            Code().Emit( BC_POP );
        }
    };
    storeThreadValue();
    if ( !Generate( a_node->m_children[0], false ) )
    {
        return false;
    }
    // Ends the new thread at the end of its body; without it that thread would run on into the
    // code meant for the forking one.
    Code().Emit( BC_RET );
    Fill( fork, BC_FORK, Code().Tell() );
    storeThreadValue();
    return true;
}

// CLEANUP After, A, RET, After:
bool gmCodeGenPrivate::GenStmtCleanup( const Node* a_node )
{
    // The placeholder sits before the body because the operand is the offset behind it. Execution
    // goes on there, and the RET closes the body when it is run.
    int cleanup = Placeholder();
    if ( !Generate( a_node->m_children[0], false ) )
    {
        return false;
    }
    Code().Emit( BC_RET );
    Fill( cleanup, BC_CLEANUP, Code().Tell() );
    return true;
}

// BRA with its operand chained into the innermost loop's break or continue patches.
bool gmCodeGenPrivate::GenStmtJump( const Node* a_node, bool a_isBreak )
{
    if ( m_currentLoop < 0 )
    {
        Error( a_node->m_lineNumber, a_isBreak ? "illegal break statement" : "illegal continue statement" );
        return false;
    }
    Code().Emit( BC_BRA, 0 );
    Loop_s& loop = m_loops[size_t( m_currentLoop )];
    int& head = a_isBreak ? loop.breaks : loop.continues;
    // The BRA has just been written, so its operand is the last word: for a BRA at 40, Tell is 48
    // and the patch offset 44. The old head becomes next, which puts the new record at the front
    // of the chain.
    m_patches.push_back( { Code().Tell() - 4, head } );
    head = int( m_patches.size() ) - 1;
    return true;
}

// [SECTION] Expressions

bool gmCodeGenPrivate::GenExpression( const Node* a_node )
{
    switch ( a_node->m_subType )
    {
    case EXPR_OPERATION:
        return GenExprSpine( a_node );
    case EXPR_CONSTANT:
        return GenExprConstant( a_node );
    case EXPR_IDENTIFIER:
        return GenExprIdentifier( a_node );
    case EXPR_THIS:
        Code().Emit( BC_PUSHTHIS );
        return true;
    case EXPR_CALL:
        return GenExprCall( a_node );
    case EXPR_FUNCTION:
        return GenExprFunction( a_node );
    case EXPR_TABLE:
        return GenExprTable( a_node );
    default:
        Error( a_node->m_lineNumber, "internal error" );
        return false;
    }
}

// Operations whose left operand is generated first and whose own code follows it: binary
// operators, member reads and subscript reads.
bool IsLeftChained( const gmCodeTreeNode* a_node )
{
    if ( a_node == nullptr || a_node->m_type != CT_EXPRESSION || a_node->m_subType != EXPR_OPERATION )
    {
        return false;
    }
    int op = a_node->m_subTypeType;
    // Depends on the operator enumeration running without gaps from OP_MUL to OP_SHR, as does the
    // opcode table in GenExprOperationTail.
    return op == OP_DOT || op == OP_INDEX || ( op >= OP_MUL && op <= OP_SHR );
}

// An operation and the chain of left operands below it are generated without recursion, so
// that a long a + b + c ... or a.b.c ... chain cannot exhaust the C++ stack. The sequence is the
// same as recursing: lines are marked top-down, then each operation finishes bottom-up.
bool gmCodeGenPrivate::GenExprSpine( const Node* a_node )
{
    if ( !IsLeftChained( a_node ) )
    {
        return GenExprOperationTail( a_node );
    }
    // The chain goes on the shared work stack above whatever enclosing chains left there.
    const size_t base = m_spine.size();
    // For a + b + c the outer sum is pushed first, then a + b, and a is the leaf. The tails then
    // run from the top of the stack: b and ADD, then c and ADD.
    m_spine.push_back( a_node );
    const Node* leaf = a_node->m_children[0];
    while ( IsLeftChained( leaf ) )
    {
        MarkLine( leaf );
        m_spine.push_back( leaf );
        leaf = leaf->m_children[0];
    }
    bool ok = Generate( leaf, false );
    // Generating the leaf restored the stack to the size it had, so it ends with this chain.
    // Entries are fetched by index each time because a right operand may push its own chain and
    // move the storage.
    for ( size_t index = m_spine.size(); ok && index > base; --index )
    {
        ok = GenExprOperationTail( m_spine[index - 1] );
    }
    m_spine.resize( base );
    return ok;
}

// The code of an operation after its left operand (for left-chained ones), or all of it.
bool gmCodeGenPrivate::GenExprOperationTail( const Node* a_node )
{
    const Node* left = a_node->m_children[0];
    const Node* right = a_node->m_children[1];
    int op = a_node->m_subTypeType;
    switch ( op )
    {
    case OP_DOT:
        // The right child is never generated as an expression; its text is the member name and
        // goes into the operand.
        Code().Emit( BC_GETDOT, Symbol( right->m_data.m_string ) );
        return true;
    case OP_INDEX:
        // An empty subscript has a meaning only as an assignment target, where GenExprAssign turns
        // it into an append.
        if ( right == nullptr )
        {
            Error( a_node->m_lineNumber, "no index specified for array subscript operator []" );
            return false;
        }
        if ( !Generate( right, false ) )
        {
            return false;
        }
        Code().Emit( BC_GETIND );
        return true;
    case OP_AND:
    case OP_OR:
    {
        // The left value is on the stack. The jump keeps it and skips the rest when it already
        // decides the result; otherwise it is popped and the right value takes its place. The
        // result is thus one of the two operands, not a 0 or 1.
        int skip = Placeholder();
        Code().Emit( BC_POP );
        if ( !Generate( right, false ) )
        {
            return false;
        }
        Fill( skip, op == OP_AND ? BC_BRZK : BC_BRNZK, Code().Tell() );
        return true;
    }
    case OP_POS:
    case OP_NEG:
    case OP_BITNOT:
    case OP_NOT:
    case OP_ISNULL:
    case OP_NOTNULL:
    {
        if ( !Generate( left, false ) )
        {
            return false;
        }
        static const unsigned int s_unary[] = { BC_OP_POS, BC_OP_NEG, BC_BIT_INV,
                                                BC_OP_NOT, BC_ISNULL, BC_NOTNULL };
        // The table is indexed from OP_POS, so its order must match that of the six operators in
        // the enumeration.
        Code().Emit( s_unary[op - OP_POS] );
        return true;
    }
    case OP_ASSIGN:
        return GenExprAssign( left, right, a_node->m_lineNumber );
    case OP_ASSIGN_IFNULL:
        return GenExprAssignIfNull( a_node );
    default:
        break;
    }
    // Indexed by op - OP_MUL, so the entries must follow the enumeration. OP_AND and OP_OR have
    // returned from the switch above, and the two zeros merely keep the later entries in place.
    static const unsigned int s_binary[] = {
        BC_OP_MUL, BC_OP_DIV, BC_OP_REM, BC_OP_ADD, BC_OP_SUB, BC_OP_LT,   BC_OP_GT,   BC_OP_LTE,  BC_OP_GTE,
        BC_OP_EQ,  BC_OP_NEQ, 0,         0,         BC_BIT_OR, BC_BIT_XOR, BC_BIT_AND, BC_BIT_SHL, BC_BIT_SHR,
    };
    if ( op < OP_MUL || op > OP_SHR )
    {
        Error( a_node->m_lineNumber, "unknown operator" );
        return false;
    }
    if ( !Generate( right, false ) )
    {
        return false;
    }
    Code().Emit( s_binary[op - OP_MUL] );
    return true;
}

// target = value for an identifier, a member access or a subscript (empty: append).
bool gmCodeGenPrivate::GenExprAssign( const Node* a_target, const Node* a_value, int a_line )
{
    if ( IsIdentifier( a_target ) )
    {
        if ( !Generate( a_value, false ) )
        {
            return false;
        }
        const char* name = a_target->m_data.m_string;
        if ( a_target->m_flags & NODE_FLAG_THIS )
        {
            Code().Emit( BC_SETTHIS, Symbol( name ) );
            return true;
        }
        int scope = VAR_GLOBAL;
        int slot = m_function->GetVariableOffset( name, scope );
        // Reading an undeclared name is allowed, but assigning to one is not: it has to be
        // declared in this function first.
        if ( slot == -2 )
        {
            Error( a_line, "assignment to un-scope-qualified variable " );
            return false;
        }
        if ( scope == VAR_LOCAL )
        {
            Code().Emit( BC_SETLOCAL, unsigned( slot ) );
        }
        else
        {
            Code().Emit( scope == VAR_GLOBAL ? BC_SETGLOBAL : BC_SETTHIS, Symbol( name ) );
        }
        return true;
    }
    if ( IsOperation( a_target, OP_DOT ) )
    {
        // SETDOT takes the object below the value, so the object is evaluated first. Like the
        // other set instructions it consumes what it uses, so an assignment leaves nothing on the
        // stack.
        if ( !Generate( a_target->m_children[0], false ) || !Generate( a_value, false ) )
        {
            return false;
        }
        Code().Emit( BC_SETDOT, Symbol( a_target->m_children[1]->m_data.m_string ) );
        return true;
    }
    if ( IsOperation( a_target, OP_INDEX ) )
    {
        if ( !Generate( a_target->m_children[0], false ) )
        {
            return false;
        }
        if ( a_target->m_children[1] != nullptr )
        {
            if ( !Generate( a_target->m_children[1], false ) )
            {
                return false;
            }
        }
        else
        {
            // Pushes the table's count above the table, to serve as the index. With a count of 3,
            // the value is stored at index 3.
            Code().Emit( BC_TABLECOUNT );
        }
        if ( !Generate( a_value, false ) )
        {
            return false;
        }
        Code().Emit( BC_SETIND );
        return true;
    }
    Error( a_line, "illegal l-value for '=' operator" );
    return false;
}

// target, NOTNULL, BRNZ L, target = value, L:
bool gmCodeGenPrivate::GenExprAssignIfNull( const Node* a_node )
{
    // The target is generated here for the test and again inside GenExprAssign, so calls within
    // its object or index run twice when the value is null.
    if ( !Generate( a_node->m_children[0], false ) )
    {
        return false;
    }
    Code().Emit( BC_NOTNULL );
    int skip = Placeholder();
    if ( !GenExprAssign( a_node->m_children[0], a_node->m_children[1], a_node->m_lineNumber ) )
    {
        return false;
    }
    Fill( skip, BC_BRNZ, Code().Tell() );
    return true;
}

bool gmCodeGenPrivate::GenExprIdentifier( const Node* a_node )
{
    const char* name = a_node->m_data.m_string;
    if ( a_node->m_flags & NODE_FLAG_THIS )
    {
        Code().Emit( BC_GETTHIS, Symbol( name ) );
        return true;
    }
    int scope = VAR_GLOBAL;
    int slot = m_function->GetVariableOffset( name, scope );
    if ( slot >= 0 )
    {
        // Only a name whose scope is local now gives a slot of 0 or more. Declared members read
        // from this, and both globals and undeclared names read as globals.
        Code().Emit( BC_GETLOCAL, unsigned( slot ) );
    }
    else
    {
        Code().Emit( scope == VAR_MEMBER ? BC_GETTHIS : BC_GETGLOBAL, Symbol( name ) );
    }
    return true;
}

bool gmCodeGenPrivate::GenExprConstant( const Node* a_node )
{
    switch ( a_node->m_subTypeType )
    {
    case CONST_INT:
    {
        int value = a_node->m_data.m_iValue;
        // 0 and 1 have opcodes of their own and take 4 bytes; other integers, -1 included, take 8.
        if ( value == 0 )
        {
            Code().Emit( BC_PUSHINT0 );
        }
        else if ( value == 1 )
        {
            Code().Emit( BC_PUSHINT1 );
        }
        else
        {
            Code().Emit( BC_PUSHINT, unsigned( value ) );
        }
        return true;
    }
    case CONST_FLOAT:
        Code().Emit( BC_PUSHFP, FloatBits( a_node->m_data.m_fValue ) );
        return true;
    case CONST_STRING:
        Code().Emit( BC_PUSHSTR, unsigned( m_hooks->GetStringId( a_node->m_data.m_string ) ) );
        return true;
    case CONST_NULL:
        Code().Emit( BC_PUSHNULL );
        return true;
    default:
        Error( a_node->m_lineNumber, "unkown constant type" );
        return false;
    }
}

// this value, function value, arguments, CALL n; the depth after is the depth before plus one.
bool gmCodeGenPrivate::GenExprCall( const Node* a_node )
{
    // Emit tracks a CALL as if it had no arguments, a change of -1. With 3 arguments five values
    // are pushed and the tracking ends at +4, while the call really leaves one result. The depth
    // is therefore set by hand afterwards; the maximum already covers the arguments.
    int depthBefore = Code().GetTos();
    const Node* function = a_node->m_children[0];
    const Node* thisValue = a_node->m_children[2];
    if ( IsOperation( function, OP_DOT ) )
    {
        if ( !Generate( function->m_children[0], false ) )
        {
            return false;
        }
        // The object is evaluated once. The lower copy becomes the this value and the upper one is
        // replaced by the member, which gives the order CALL expects.
        Code().Emit( BC_DUP );
        Code().Emit( BC_GETDOT, Symbol( function->m_children[1]->m_data.m_string ) );
    }
    else if ( thisValue != nullptr )
    {
        if ( !Generate( thisValue, false ) || !Generate( function, false ) )
        {
            return false;
        }
    }
    else
    {
        bool member = false;
        if ( IsIdentifier( function ) )
        {
            int scope = VAR_GLOBAL;
            m_function->GetVariableOffset( function->m_data.m_string, scope );
            // A call by plain name passes the caller's this when the name is a member, by flag or
            // by declaration. For locals, globals and undeclared names null is passed.
            member = ( function->m_flags & NODE_FLAG_THIS ) != 0 || scope == VAR_MEMBER;
        }
        Code().Emit( member ? BC_PUSHTHIS : BC_PUSHNULL );
        if ( !Generate( function, false ) )
        {
            return false;
        }
    }
    int count = 0;
    for ( const Node* argument = a_node->m_children[1]; argument != nullptr; argument = argument->m_sibling )
    {
        if ( !Generate( argument, false ) )
        {
            return false;
        }
        ++count;
    }
    Code().Emit( BC_CALL, unsigned( count ) );
    Code().SetTos( depthBefore + 1 );
    return true;
}

// PUSHTBL, then per field DUP, key, value, SETIND (or DUP, value, SETDOT name).
bool gmCodeGenPrivate::GenExprTable( const Node* a_node )
{
    Code().Emit( BC_PUSHTBL );
    int position = 0;
    for ( const Node* field = a_node->m_children[0]; field != nullptr; field = field->m_sibling )
    {
        // SETIND and SETDOT consume the table they store into, so each field works on a copy and
        // the original remains as the value of the expression.
        Code().Emit( BC_DUP );
        if ( !IsOperation( field, OP_FIELD ) )
        {
            // Only fields without a key advance the position: in { 5, x = 1, 6 } the 5 goes to
            // index 0 and the 6 to index 1.
            Code().Emit( BC_PUSHINT, unsigned( position++ ) );
            if ( !Generate( field, false ) )
            {
                return false;
            }
            Code().Emit( BC_SETIND );
            continue;
        }
        const Node* key = field->m_children[0];
        const Node* value = field->m_children[1];
        bool keyIsConstant = key->m_subType == EXPR_CONSTANT;
        if ( keyIsConstant && key->m_subTypeType == CONST_NULL )
        {
            Error( field->m_lineNumber, "illegal null key in table constructor" );
            return false;
        }
        if ( keyIsConstant && ( key->m_subTypeType == CONST_INT || key->m_subTypeType == CONST_FLOAT ) )
        {
            if ( key->m_subTypeType == CONST_INT )
            {
                Code().Emit( BC_PUSHINT, unsigned( key->m_data.m_iValue ) );
            }
            else
            {
                Code().Emit( BC_PUSHFP, FloatBits( key->m_data.m_fValue ) );
            }
            if ( !Generate( value, false ) )
            {
                return false;
            }
            Code().Emit( BC_SETIND );
            continue;
        }
        if ( !Generate( value, false ) )
        {
            return false;
        }
        // Keys that are neither integer, float nor null are stored by their text, so the key
        // itself is not evaluated.
        Code().Emit( BC_SETDOT, Symbol( key->m_data.m_string ) );
    }
    return true;
}

// [SECTION] Functions

// PUSHFN id; the body becomes a function of its own, delivered before the one that holds it.
bool gmCodeGenPrivate::GenExprFunction( const Node* a_node )
{
    // The id is taken before the body is generated, so the enclosing code can refer to a function
    // that is not delivered yet.
    int id = m_hooks->GetFunctionId();
    Code().Emit( BC_PUSHFN, unsigned( id ) );

    const char* debugName = nullptr;
    const Node* parent = a_node->m_parent;
    // Only a function that is directly the assigned or field value gets a name. For f = function
    // it is "f" and for a.b = function it is "b"; behind a subscript it stays null.
    if ( m_debug && parent != nullptr && parent->m_children[1] == a_node &&
         ( IsOperation( parent, OP_ASSIGN ) || IsOperation( parent, OP_ASSIGN_IFNULL ) ||
           IsOperation( parent, OP_FIELD ) ) )
    {
        const Node* target = parent->m_children[0];
        if ( IsIdentifier( target ) )
        {
            debugName = target->m_data.m_string;
        }
        else if ( IsOperation( target, OP_DOT ) )
        {
            debugName = target->m_children[1]->m_data.m_string;
        }
    }

    // A break in the new function must not bind to a loop around its constructor, so the current
    // loop is hidden here and restored at the end.
    int enclosingLoop = m_currentLoop;
    m_currentLoop = -1;
    PushFunction();
    m_function->debugName = debugName;
    bool ok = true;
    int paramCount = 0;
    for ( const Node* parameter = a_node->m_children[0]; parameter != nullptr;
          parameter = parameter->m_sibling )
    {
        const char* name = parameter->m_children[0]->m_data.m_string;
        // Parameters must take slots 0, 1, 2 and so on in order. For ( a, b, a ) the third
        // declaration returns slot 0 where 2 is expected, which exposes the repeated name.
        if ( m_function->SetVariableType( name, VAR_LOCAL ) != paramCount )
        {
            if ( m_log != nullptr )
            {
                m_log->LogEntry( "error (%d) parameter %s already declared", parameter->m_lineNumber, name );
            }
            ok = false;
            // Leaves the loop and does not return, so that the function and the loop state are
            // still restored below.
            break;
        }
        ++paramCount;
    }
    if ( ok )
    {
        ok = Generate( a_node->m_children[1], false );
        Code().Emit( BC_RET );
        if ( ok )
        {
            DeliverFunction( id, false, paramCount );
        }
    }
    // A statement that failed returned without PopLoop, so its records may still be here. After
    // success the list already has this size.
    m_loops.resize( size_t( m_function->loopBase ) );
    PopFunction();
    m_currentLoop = enclosingLoop;
    return ok;
}

} // namespace

// One generator, built on the first call, serves the whole program. Compilations therefore share
// its pool and cannot overlap, which Lock enforces.
gmCodeGen& gmCodeGen::Get()
{
    static gmCodeGenPrivate s_codeGen;
    return s_codeGen;
}

/*
 * Turns one script's text into a syntax tree and folds number arithmetic into constants as the
 * tree grows. Lock gives the text to the scanner and runs the parser on the compiler stack; Create
 * and CopyText draw their memory from the one shared holder through Alloc. Nodes and texts are not
 * freed singly: Unlock drops them together with the root, so a tree must be used up before it.
 */
#include "script/gmCodeTree.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "script/gmCompilerStack.h"
#include "script/gmLog.h"
#include "script/gmScanner.h"

// [SECTION] Nodes

gmCodeTreeNode* gmCodeTreeNode::Create( gmCodeTreeNodeType a_type, int a_subType, int a_line,
                                        int a_subTypeType )
{
    void* memory = gmCodeTree::Get().Alloc( sizeof( gmCodeTreeNode ), alignof( gmCodeTreeNode ) );
    gmCodeTreeNode* node = static_cast<gmCodeTreeNode*>( memory );
    // Pool memory can still hold bytes of an earlier tree; clearing it gives null child, sibling
    // and parent links and no flags.
    std::memset( static_cast<void*>( node ), 0, sizeof( gmCodeTreeNode ) );
    node->m_type = a_type;
    node->m_subType = a_subType;
    node->m_subTypeType = a_subTypeType;
    node->m_lineNumber = a_line;
    return node;
}

void gmCodeTreeNode::SetChild( int a_index, gmCodeTreeNode* a_node )
{
    // The index must be 0 to 3. A null node empties the slot and has no back link to set.
    m_children[a_index] = a_node;
    if ( a_node != nullptr )
    {
        a_node->m_parent = this;
    }
}

namespace
{

bool IsConstantOf( const gmCodeTreeNode* a_node, int a_constantType )
{
    return a_node != nullptr && a_node->m_type == CT_EXPRESSION && a_node->m_subType == EXPR_CONSTANT &&
           a_node->m_subTypeType == a_constantType;
}

bool IsNumber( const gmCodeTreeNode* a_node )
{
    return IsConstantOf( a_node, CONST_INT ) || IsConstantOf( a_node, CONST_FLOAT );
}

float AsFloat( const gmCodeTreeNode* a_node )
{
    // Call only after IsNumber, or the wrong union member is read. Ints above 2^24 may round:
    // 16777217 becomes 16777216.0.
    return a_node->m_subTypeType == CONST_INT ? float( a_node->m_data.m_iValue ) : a_node->m_data.m_fValue;
}

// Integer arithmetic as the machine performs it: 32-bit wrapping, and no trap on a zero divisor
// or on the most negative int divided by -1.
int FoldInt( int a_op, int a_left, int a_right )
{
    // Sums, products and left shifts go through unsigned, where overflow wraps; signed overflow
    // would be undefined.
    unsigned int left = unsigned( a_left );
    unsigned int right = unsigned( a_right );
    switch ( a_op )
    {
    case OP_MUL:
        return int( left * right );
    case OP_DIV:
        if ( a_right == 0 )
        {
            return 0;
        }
        // Negating in unsigned keeps INT_MIN / -1 at INT_MIN, where the plain division would
        // overflow.
        return ( a_right == -1 ) ? int( 0u - left ) : a_left / a_right;
    case OP_REM:
        return ( a_right == 0 || a_right == -1 ) ? 0 : a_left % a_right;
    case OP_ADD:
        return int( left + right );
    case OP_SUB:
        return int( left - right );
    case OP_BITOR:
        return a_left | a_right;
    case OP_BITXOR:
        return a_left ^ a_right;
    case OP_BITAND:
        return a_left & a_right;
    case OP_SHL:
        // Only the low five bits of the count are used, so 1 << 33 gives 2.
        return int( left << ( right & 31 ) );
    default: // OP_SHR
        return a_left >> ( right & 31 );
    }
}

float FoldFloat( int a_op, float a_left, float a_right )
{
    switch ( a_op )
    {
    case OP_MUL:
        return a_left * a_right;
    case OP_DIV:
        return ( a_right == 0.0f || std::isnan( a_right ) ) ? 0.0f : a_left / a_right;
    case OP_REM:
        return std::fmod( a_left, a_right );
    case OP_ADD:
        return a_left + a_right;
    default: // OP_SUB
        return a_left - a_right;
    }
}

} // namespace

// Works on the node itself once its children are set, so an inner fold feeds the outer one: in 2 +
// 3 * 4 the product becomes 12, then the sum 14. A false return leaves the node unchanged.
bool gmCodeTreeNode::ConstantFold()
{
    if ( m_type != CT_EXPRESSION || m_subType != EXPR_OPERATION )
    {
        return false;
    }
    const int op = m_subTypeType;
    const gmCodeTreeNode* left = m_children[0];
    const gmCodeTreeNode* right = m_children[1];
    int intResult = 0;
    float floatResult = 0.0f;
    bool isFloat = false;

    switch ( op )
    {
    case OP_POS:
    case OP_NEG:
        if ( IsConstantOf( left, CONST_FLOAT ) )
        {
            isFloat = true;
            floatResult = left->m_data.m_fValue;
            if ( op == OP_NEG )
            {
                floatResult = -floatResult;
            }
            break;
        }
        [[fallthrough]];
    case OP_BITNOT:
    case OP_NOT:
    {
        // OP_BITNOT and OP_NOT take ints only; on a float constant they stay operations for run
        // time.
        if ( !IsConstantOf( left, CONST_INT ) )
        {
            return false;
        }
        int value = left->m_data.m_iValue;
        if ( op == OP_POS )
        {
            intResult = value;
        }
        else if ( op == OP_NEG )
        {
            intResult = int( 0u - unsigned( value ) );
        }
        else if ( op == OP_BITNOT )
        {
            intResult = ~value;
        }
        else
        {
            intResult = ( value == 0 ) ? 1 : 0;
        }
        break;
    }
    case OP_MUL:
    case OP_DIV:
    case OP_REM:
    case OP_ADD:
    case OP_SUB:
        if ( !IsNumber( left ) || !IsNumber( right ) )
        {
            return false;
        }
        // One float operand makes the whole result float: 7 / 2 folds to 3, 7 / 2.0 to 3.5.
        if ( left->m_subTypeType == CONST_FLOAT || right->m_subTypeType == CONST_FLOAT )
        {
            isFloat = true;
            floatResult = FoldFloat( op, AsFloat( left ), AsFloat( right ) );
        }
        else
        {
            intResult = FoldInt( op, left->m_data.m_iValue, right->m_data.m_iValue );
        }
        break;
    case OP_BITOR:
    case OP_BITXOR:
    case OP_BITAND:
    case OP_SHL:
    case OP_SHR:
        if ( !IsConstantOf( left, CONST_INT ) || !IsConstantOf( right, CONST_INT ) )
        {
            return false;
        }
        intResult = FoldInt( op, left->m_data.m_iValue, right->m_data.m_iValue );
        break;
    default:
        return false;
    }

    // The node keeps its address, so links already pointing to it stay valid; its old operands
    // remain in the pool until Unlock.
    m_subType = EXPR_CONSTANT;
    for ( gmCodeTreeNode*& child : m_children )
    {
        child = nullptr;
    }
    if ( isFloat )
    {
        m_subTypeType = CONST_FLOAT;
        m_data.m_fValue = floatResult;
    }
    else
    {
        m_subTypeType = CONST_INT;
        m_data.m_iValue = intResult;
    }
    return true;
}

// [SECTION] Tree holder

gmCodeTree::gmCodeTree() : m_memory( 1, 4096 )
{
}

gmCodeTree& gmCodeTree::Get()
{
    static gmCodeTree s_tree;
    return s_tree;
}

int gmCodeTree::Lock( const char* a_source, gmLog* a_log )
{
    if ( m_locked )
    {
        return 1;
    }
    m_errors = 0;
    m_locked = true;
    m_log = a_log;
    m_root = nullptr;
    gmlineno = 1;
    // The destructor deletes the scan buffer even when std::bad_alloc leaves the parse.
    struct ScanInput_s
    {
        gmScanBuffer* buffer;
        ~ScanInput_s() { gm_delete_buffer( buffer ); }
    } input = { gm_scan_string( a_source != nullptr ? a_source : "" ) };
    m_errors = gmRunOnCompilerStack( []( void* ) { return gmparse(); }, nullptr );
    // The holder stays locked after a syntax error too; Unlock must come before the next parse.
    return m_errors;
}

int gmCodeTree::Unlock()
{
    m_root = nullptr;
    m_errors = 0;
    m_log = nullptr;
    m_locked = false;
    m_memory.Reset();
    m_largeBlocks.clear();
    return 0;
}

void gmCodeTree::FreeMemory()
{
    if ( !m_locked )
    {
        m_memory.ResetAndFreeMemory();
    }
}

void* gmCodeTree::Alloc( int a_size, int a_alignment )
{
    // The pool's chunks hold 4096 bytes; long texts (a big string constant) get their own block.
    if ( a_size > 1024 )
    {
        // Growth of the vector moves the owners, not the blocks, so texts handed out earlier stay
        // in place.
        m_largeBlocks.emplace_back( new char[size_t( a_size )] );
        return m_largeBlocks.back().get();
    }
    return m_memory.AllocBytes( unsigned( a_size ), unsigned( a_alignment ) );
}

char* gmCodeTree::CopyText( const char* a_text, int a_length )
{
    // The length excludes the terminator, and a_text need not have one. 1023 characters still fit
    // the pool; 1024 ask for 1025 bytes and get a block of their own.
    char* text = static_cast<char*>( Alloc( a_length + 1, 1 ) );
    std::memcpy( text, a_text, size_t( a_length ) );
    text[a_length] = 0;
    return text;
}

void gmerror( const char* a_message )
{
    gmLog* log = gmCodeTree::Get().GetLog();
    if ( log != nullptr )
    {
        log->LogEntry( "error (%d) %s", gmlineno, a_message );
    }
}

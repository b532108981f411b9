#pragma once
// Syntax tree of one script and its process-wide holder. Nodes and texts live in the holder's
// chunked pool until Unlock; Lock parses one text (one compilation at a time, main thread).
// The parser folds operations on int and float constants as it builds them.

#include <memory>
#include <vector>

#include "script/gmMemChain.h"

class gmLog;

enum gmCodeTreeNodeType
{
    CT_DECLARATION = 1,
    CT_STATEMENT = 2,
    CT_EXPRESSION = 3,
};

enum gmCodeTreeNodeDeclarationType
{
    DECL_PARAMETER = 0,
    DECL_VARIABLE = 1,
};

enum gmCodeTreeNodeStatementType
{
    STMT_RETURN = 1,
    STMT_BREAK = 2,
    STMT_CONTINUE = 3,
    STMT_FOR = 4,
    STMT_FOREACH = 5,
    STMT_WHILE = 6,
    STMT_DOWHILE = 7,
    STMT_IF = 8,
    STMT_BLOCK = 9,
    STMT_FORK = 10,
    STMT_FORRANGE = 11,
    STMT_CLEANUP = 12,
};

enum gmCodeTreeNodeExpressionType
{
    EXPR_OPERATION = 1,
    EXPR_CONSTANT = 2,
    EXPR_IDENTIFIER = 3,
    EXPR_THIS = 4,
    EXPR_CALL = 5,
    EXPR_FUNCTION = 6,
    EXPR_TABLE = 7,
};

enum gmCodeTreeNodeOperationType
{
    OP_DOT = 1,
    OP_POS = 2,
    OP_NEG = 3,
    OP_BITNOT = 4,
    OP_NOT = 5,
    OP_ISNULL = 6,
    OP_NOTNULL = 7,
    OP_INDEX = 8,
    OP_MUL = 9,
    OP_DIV = 10,
    OP_REM = 11,
    OP_ADD = 12,
    OP_SUB = 13,
    OP_LT = 14,
    OP_GT = 15,
    OP_LTE = 16,
    OP_GTE = 17,
    OP_EQ = 18,
    OP_NEQ = 19,
    OP_AND = 20,
    OP_OR = 21,
    OP_BITOR = 22,
    OP_BITXOR = 23,
    OP_BITAND = 24,
    OP_SHL = 25,
    OP_SHR = 26,
    OP_ASSIGN = 27,
    OP_ASSIGN_IFNULL = 28,
    OP_FIELD = 29,
};

enum gmCodeTreeNodeConstantType
{
    CONST_INT = 1,
    CONST_FLOAT = 2,
    CONST_STRING = 3,
    CONST_NULL = 4,
};

enum gmCodeTreeVariableType
{
    VAR_LOCAL = 0,
    VAR_GLOBAL = 1,
    VAR_MEMBER = 2,
};

enum
{
    NODE_FLAG_POP = 1,  // an expression statement: its value is discarded
    NODE_FLAG_THIS = 2, // an identifier written with a leading dot (a member of this)
};

struct gmCodeTreeNode
{
    gmCodeTreeNodeType m_type; // declaration, statement or expression
    int m_subType;             // DECL_*, STMT_* or EXPR_*
    int m_subTypeType;         // OP_* of an operation, CONST_* of a constant, VAR_* of a declaration
    int m_flags;               // NODE_FLAG_*
    gmCodeTreeNode* m_children[4];
    gmCodeTreeNode* m_sibling; // next statement, argument, field or parameter
    gmCodeTreeNode* m_parent;  // holder of a child, or the list member before an appended one
    int m_lineNumber;          // source line
    union
    {
        int m_iValue;   // CONST_INT
        float m_fValue; // CONST_FLOAT
        char* m_string; // identifier name or CONST_STRING text; null for CONST_NULL
    } m_data;

    // A zeroed node from the holder's pool.
    static gmCodeTreeNode* Create( gmCodeTreeNodeType a_type, int a_subType, int a_line,
                                   int a_subTypeType = 0 );
    // Stores a child and points its back link here.
    void SetChild( int a_index, gmCodeTreeNode* a_node );
    // Replaces an operation on int or float constants by its result; true when folded.
    bool ConstantFold();
};

class gmCodeTree
{
public:
    static gmCodeTree& Get();

    // Parses a_source; syntax errors go to a_log. Returns 0 on success, 1 for a syntax error,
    // 2 for a parse nested too deeply; 1 at once when already locked.
    int Lock( const char* a_source, gmLog* a_log );
    // Root of the last parse (its first statement); null for a program of empty statements.
    const gmCodeTreeNode* GetCodeTree() const { return m_root; }
    // Forgets the tree and rewinds the pool.
    int Unlock();
    // Releases the pool (only while unlocked).
    void FreeMemory();

    // Pool memory for nodes and texts; valid until Unlock.
    void* Alloc( int a_size, int a_alignment );
    char* CopyText( const char* a_text, int a_length );
    gmLog* GetLog() const { return m_log; }
    void SetRoot( gmCodeTreeNode* a_root ) { m_root = a_root; }

private:
    gmCodeTree();

    gmMemChain m_memory;                                // nodes and texts
    std::vector<std::unique_ptr<char[]>> m_largeBlocks; // texts too long for a pool chunk
    bool m_locked = false;
    int m_errors = 0;       // the parse result
    gmLog* m_log = nullptr; // receives syntax errors; may be null
    gmCodeTreeNode* m_root = nullptr;
};

// Writes "error (%d) %s" with the scanner's line into the tree holder's log.
void gmerror( const char* a_message );

// The parser proper (gmParser.cpp): parses the text already handed to the scanner, sets the
// holder's root and returns 0, 1 (syntax error) or 2 (nesting too deep).
int gmparse();

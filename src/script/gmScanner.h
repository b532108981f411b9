#pragma once
// Scanner of script text. Process-wide state, one compilation at a time on the main thread:
// gm_scan_string takes a private copy of the text, gmlex hands out one token per call with its
// text in gmtext/gmleng and the current line in gmlineno, gm_delete_buffer ends the scan.
// Debug lines and blocks ("@", "/@" ... "@/") are compiled or skipped by the debug comment level.

// Tokens in the grammar's terminal order; syntax error messages list expected tokens in it.
enum gmToken
{
    TOKEN_END = 0, // end of the input
    KEYWORD_LOCAL,
    KEYWORD_GLOBAL,
    KEYWORD_MEMBER,
    KEYWORD_AND,
    KEYWORD_OR,
    KEYWORD_IF,
    KEYWORD_ELSE,
    KEYWORD_WHILE,
    KEYWORD_FOR,
    KEYWORD_FOREACH,
    KEYWORD_IN,
    KEYWORD_BREAK,
    KEYWORD_CONTINUE,
    KEYWORD_NULL,
    KEYWORD_DOWHILE,
    KEYWORD_RETURN,
    KEYWORD_FUNCTION,
    KEYWORD_TABLE,
    KEYWORD_THIS,
    KEYWORD_TRUE,
    KEYWORD_FALSE,
    KEYWORD_FORK,
    KEYWORD_WITHIN,
    KEYWORD_CLEANUP,
    KEYWORD_AS,
    IDENTIFIER,
    CONSTANT_HEX,
    CONSTANT_BINARY,
    CONSTANT_INT,
    CONSTANT_CHAR,
    CONSTANT_FLOAT,
    CONSTANT_STRING,
    SYMBOL_ASGN_BSR,
    SYMBOL_ASGN_BSL,
    SYMBOL_ASGN_ADD,
    SYMBOL_ASGN_MINUS,
    SYMBOL_ASGN_TIMES,
    SYMBOL_ASGN_DIVIDE,
    SYMBOL_ASGN_REM,
    SYMBOL_ASGN_BAND,
    SYMBOL_ASGN_BOR,
    SYMBOL_ASGN_BXOR,
    SYMBOL_ASGN_IFNULL,
    SYMBOL_RIGHT_SHIFT,
    SYMBOL_LEFT_SHIFT,
    SYMBOL_LTE,
    SYMBOL_GTE,
    SYMBOL_EQ,
    SYMBOL_NEQ,
    SYMBOL_ISNULL,
    TOKEN_ERROR,
    TOKEN_LBRACE,    // {
    TOKEN_RBRACE,    // }
    TOKEN_SEMICOLON, // ;
    TOKEN_ASSIGN,    // =
    TOKEN_LPAREN,    // (
    TOKEN_RPAREN,    // )
    TOKEN_BITOR,     // |
    TOKEN_BITXOR,    // ^
    TOKEN_BITAND,    // &
    TOKEN_LT,        // <
    TOKEN_GT,        // >
    TOKEN_PLUS,      // +
    TOKEN_MINUS,     // -
    TOKEN_TIMES,     // *
    TOKEN_DIVIDE,    // /
    TOKEN_REM,       // %
    TOKEN_BITNOT,    // ~
    TOKEN_QUESTION,  // ?
    TOKEN_NOT,       // !
    TOKEN_LBRACKET,  // [
    TOKEN_RBRACKET,  // ]
    TOKEN_COLON,     // :
    TOKEN_DOT,       // .
    TOKEN_COMMA,     // ,

    TOKEN_COUNT
};

// The name a syntax error message gives a token ("$", "KEYWORD_IF", "';'" ...).
const char* gmTokenName( int a_token );

struct gmScanBuffer; // the private copy of the text being scanned

extern int gmlineno;       // current source line, from 1
extern const char* gmtext; // first byte of the last token (not NUL-terminated)
extern int gmleng;         // bytes in the last token

// Starts scanning a copy of a_text; also closes any debug block left open by an earlier scan.
gmScanBuffer* gm_scan_string( const char* a_text );
// The next token (TOKEN_END at the end of the input).
int gmlex();
void gm_delete_buffer( gmScanBuffer* a_buffer );

// Debug lines and blocks written with more "@" than this level are compiled; others are comments.
void gmSetDebugCommentLevel( int a_level );
int gmGetDebugCommentLevel();

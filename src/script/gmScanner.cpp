// Hand-written scanner. At each position the longest text matching a token rule wins; between
// rules of equal length the rule listed first in the language definition wins (keywords before
// identifiers, hex before binary before decimal before floats).

#include "script/gmScanner.h"

#include <cstring>

int gmlineno = 1;
const char* gmtext = "";
int gmleng = 0;

struct gmScanBuffer
{
    char* text;           // copy of the source followed by NUL bytes
    const char* position; // next unread byte
};

namespace
{

int s_debugCommentLevel = 1; // "@" runs longer than this are compiled
int s_commentNestLevel = 0;  // open debug blocks being compiled
gmScanBuffer* s_current = nullptr;

const char* const s_tokenNames[TOKEN_COUNT] = {
    "$",
    "KEYWORD_LOCAL",
    "KEYWORD_GLOBAL",
    "KEYWORD_MEMBER",
    "KEYWORD_AND",
    "KEYWORD_OR",
    "KEYWORD_IF",
    "KEYWORD_ELSE",
    "KEYWORD_WHILE",
    "KEYWORD_FOR",
    "KEYWORD_FOREACH",
    "KEYWORD_IN",
    "KEYWORD_BREAK",
    "KEYWORD_CONTINUE",
    "KEYWORD_NULL",
    "KEYWORD_DOWHILE",
    "KEYWORD_RETURN",
    "KEYWORD_FUNCTION",
    "KEYWORD_TABLE",
    "KEYWORD_THIS",
    "KEYWORD_TRUE",
    "KEYWORD_FALSE",
    "KEYWORD_FORK",
    "KEYWORD_WITHIN",
    "KEYWORD_CLEANUP",
    "KEYWORD_AS",
    "IDENTIFIER",
    "CONSTANT_HEX",
    "CONSTANT_BINARY",
    "CONSTANT_INT",
    "CONSTANT_CHAR",
    "CONSTANT_FLOAT",
    "CONSTANT_STRING",
    "SYMBOL_ASGN_BSR",
    "SYMBOL_ASGN_BSL",
    "SYMBOL_ASGN_ADD",
    "SYMBOL_ASGN_MINUS",
    "SYMBOL_ASGN_TIMES",
    "SYMBOL_ASGN_DIVIDE",
    "SYMBOL_ASGN_REM",
    "SYMBOL_ASGN_BAND",
    "SYMBOL_ASGN_BOR",
    "SYMBOL_ASGN_BXOR",
    "SYMBOL_ASGN_IFNULL",
    "SYMBOL_RIGHT_SHIFT",
    "SYMBOL_LEFT_SHIFT",
    "SYMBOL_LTE",
    "SYMBOL_GTE",
    "SYMBOL_EQ",
    "SYMBOL_NEQ",
    "SYMBOL_ISNULL",
    "TOKEN_ERROR",
    "'{'",
    "'}'",
    "';'",
    "'='",
    "'('",
    "')'",
    "'|'",
    "'^'",
    "'&'",
    "'<'",
    "'>'",
    "'+'",
    "'-'",
    "'*'",
    "'/'",
    "'%'",
    "'~'",
    "'?'",
    "'!'",
    "'['",
    "']'",
    "':'",
    "'.'",
    "','",
};

struct Keyword_s
{
    const char* text;
    int token;
};

const Keyword_s s_keywords[] = {
    { "local", KEYWORD_LOCAL },     { "global", KEYWORD_GLOBAL }, { "member", KEYWORD_MEMBER },
    { "and", KEYWORD_AND },         { "or", KEYWORD_OR },         { "if", KEYWORD_IF },
    { "else", KEYWORD_ELSE },       { "while", KEYWORD_WHILE },   { "for", KEYWORD_FOR },
    { "foreach", KEYWORD_FOREACH }, { "in", KEYWORD_IN },         { "within", KEYWORD_WITHIN },
    { "dowhile", KEYWORD_DOWHILE }, { "break", KEYWORD_BREAK },   { "continue", KEYWORD_CONTINUE },
    { "null", KEYWORD_NULL },       { "return", KEYWORD_RETURN }, { "function", KEYWORD_FUNCTION },
    { "table", KEYWORD_TABLE },     { "this", KEYWORD_THIS },     { "true", KEYWORD_TRUE },
    { "false", KEYWORD_FALSE },     { "fork", KEYWORD_FORK },     { "cleanup", KEYWORD_CLEANUP },
    { "as", KEYWORD_AS },
};

bool IsDigit( char c )
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit( char c )
{
    return IsDigit( c ) || ( c >= 'a' && c <= 'f' ) || ( c >= 'A' && c <= 'F' );
}

bool IsBinaryDigit( char c )
{
    return c == '0' || c == '1';
}

bool IsIdentifierStart( char c )
{
    return ( c >= 'a' && c <= 'z' ) || ( c >= 'A' && c <= 'Z' ) || c == '_';
}

bool IsIdentifierChar( char c )
{
    return IsIdentifierStart( c ) || IsDigit( c );
}

int DigitRun( const char* p )
{
    int n = 0;
    while ( IsDigit( p[n] ) )
    {
        ++n;
    }
    return n;
}

// Length of "0", the letter in either case and one or more digits of the base at p, 0 when none.
int PrefixedLength( const char* p, char a_lowerLetter, bool ( *a_isDigit )( char ) )
{
    if ( p[0] != '0' || ( p[1] != a_lowerLetter && p[1] != a_lowerLetter - 'a' + 'A' ) || !a_isDigit( p[2] ) )
    {
        return 0;
    }
    int length = 3;
    while ( a_isDigit( p[length] ) )
    {
        ++length;
    }
    return length;
}

// Length of an exponent at p (e or E, an optional sign, digits), 0 when none.
int ExponentLength( const char* p )
{
    if ( p[0] != 'e' && p[0] != 'E' )
    {
        return 0;
    }
    int q = ( p[1] == '+' || p[1] == '-' ) ? 2 : 1;
    int digits = DigitRun( p + q );
    return digits > 0 ? q + digits : 0;
}

// Length of the float suffix f or F at p, 0 when none.
int SuffixLength( const char* p )
{
    return ( p[0] == 'f' || p[0] == 'F' ) ? 1 : 0;
}

// Length of the longest float at p, 0 when none: digits exponent [f]; [digits] . digits
// [exponent] [f]; digits . [digits] [exponent] [f].
int FloatLength( const char* p )
{
    int best = 0;
    int whole = DigitRun( p );
    int exponent = whole > 0 ? ExponentLength( p + whole ) : 0;
    if ( exponent > 0 )
    {
        int q = whole + exponent;
        best = q + SuffixLength( p + q );
    }
    if ( p[whole] == '.' )
    {
        int q = whole + 1;
        int fraction = DigitRun( p + q );
        if ( fraction > 0 || whole > 0 )
        {
            q += fraction;
            q += ExponentLength( p + q );
            q += SuffixLength( p + q );
            if ( q > best )
            {
                best = q;
            }
        }
    }
    return best;
}

// Length of a quoted constant opened at p[0] (a ' or "), 0 when unterminated. Escapes take any
// character but a newline; a character constant needs at least one character.
int QuotedLength( const char* p, bool a_allowEmpty )
{
    char quote = p[0];
    int q = 1;
    for ( ;; )
    {
        char c = p[q];
        if ( c == quote )
        {
            break;
        }
        if ( c == 0 )
        {
            return 0;
        }
        if ( c == '\\' )
        {
            if ( p[q + 1] == '\n' || p[q + 1] == 0 )
            {
                return 0;
            }
            q += 2;
        }
        else
        {
            ++q;
        }
    }
    if ( q == 1 && !a_allowEmpty )
    {
        return 0;
    }
    return q + 1;
}

// Length of the longest raw string opened at p[0] (a back quote), 0 when none. Two back quotes
// inside stand for one, so each back quote may either close the string or start such a pair.
int RawStringLength( const char* p )
{
    int best = 0;
    int q = 1;
    while ( p[q] != 0 )
    {
        if ( p[q] == '`' )
        {
            best = q + 1;
            if ( p[q + 1] != '`' )
            {
                break;
            }
            q += 2;
        }
        else
        {
            ++q;
        }
    }
    return best;
}

int Token( int a_token, const char* a_start, int a_length )
{
    gmtext = a_start;
    gmleng = a_length;
    s_current->position = a_start + a_length;
    return a_token;
}

// A string or character constant of a_length bytes, whose text may hold newlines; a one-byte
// error token when a_length is 0 (no such constant at a_start).
int ConstantToken( int a_token, const char* a_start, int a_length )
{
    if ( a_length == 0 )
    {
        return Token( TOKEN_ERROR, a_start, 1 );
    }
    for ( int i = 0; i < a_length; ++i )
    {
        if ( a_start[i] == '\n' )
        {
            ++gmlineno;
        }
    }
    return Token( a_token, a_start, a_length );
}

// Reads one character for the comment handlers, counting newlines; 0 at the end.
char ReadChar()
{
    char c = *s_current->position;
    if ( c != 0 )
    {
        ++s_current->position;
        if ( c == '\n' )
        {
            ++gmlineno;
        }
    }
    return c;
}

// Reads up to and past a_closer followed by "/"; false when the text ends first.
bool SkipPast( char a_closer )
{
    for ( ;; )
    {
        char c = ReadChar();
        if ( c == 0 )
        {
            return false;
        }
        if ( c == a_closer && *s_current->position == '/' )
        {
            ++s_current->position;
            return true;
        }
    }
}

int CountAts()
{
    int count = 0;
    while ( *s_current->position == '@' )
    {
        ++s_current->position;
        ++count;
    }
    return count;
}

// At an "@" run: a block closer, a compiled debug line (only the "@"s vanish) or a skipped line.
void DebugLine()
{
    int ats = CountAts();
    if ( *s_current->position == '/' && s_commentNestLevel > 0 )
    {
        --s_commentNestLevel;
        ++s_current->position;
        return;
    }
    if ( ats > s_debugCommentLevel )
    {
        return;
    }
    for ( ;; )
    {
        char c = ReadChar();
        if ( c == 0 || c == '\n' || c == '\r' )
        {
            return;
        }
    }
}

// After "/": an "@" run opens a debug block whose contents are compiled or skipped up to "@/".
// A run of two or more "@"s right before "/" opens and closes one at once.
void DebugBlock()
{
    int ats = CountAts();
    if ( ats >= 2 && *s_current->position == '/' )
    {
        ++s_current->position;
        return;
    }
    ++s_commentNestLevel;
    if ( ats <= s_debugCommentLevel && SkipPast( '@' ) )
    {
        --s_commentNestLevel; // a skipped block is closed by the "@/" that ends it
    }
}

int ScanIdentifier( const char* p )
{
    int length = 1;
    while ( IsIdentifierChar( p[length] ) )
    {
        ++length;
    }
    for ( const Keyword_s& keyword : s_keywords )
    {
        if ( keyword.text[0] == p[0] && std::strncmp( keyword.text, p, length ) == 0 &&
             keyword.text[length] == 0 )
        {
            return Token( keyword.token, p, length );
        }
    }
    return Token( IDENTIFIER, p, length );
}

// The longest number at p; of equal lengths the earlier form wins.
int ScanNumber( const char* p )
{
    const struct
    {
        int token;
        int length;
    } forms[] = {
        { CONSTANT_HEX, PrefixedLength( p, 'x', IsHexDigit ) },
        { CONSTANT_BINARY, PrefixedLength( p, 'b', IsBinaryDigit ) },
        { CONSTANT_INT, DigitRun( p ) },
        { CONSTANT_FLOAT, FloatLength( p ) },
    };
    int token = 0;
    int length = 0;
    for ( const auto& form : forms )
    {
        if ( form.length > length )
        {
            token = form.token;
            length = form.length;
        }
    }
    return Token( token, p, length );
}

// Operators: the longest of the spellings that start at p.
int ScanOperator( const char* p )
{
    char c = p[0];
    char c1 = p[1];
    switch ( c )
    {
    case '{':
        return Token( TOKEN_LBRACE, p, 1 );
    case '}':
        return Token( TOKEN_RBRACE, p, 1 );
    case ';':
        return Token( TOKEN_SEMICOLON, p, 1 );
    case '(':
        return Token( TOKEN_LPAREN, p, 1 );
    case ')':
        return Token( TOKEN_RPAREN, p, 1 );
    case '[':
        return Token( TOKEN_LBRACKET, p, 1 );
    case ']':
        return Token( TOKEN_RBRACKET, p, 1 );
    case ',':
        return Token( TOKEN_COMMA, p, 1 );
    case '~':
        return Token( TOKEN_BITNOT, p, 1 );
    case ':':
        return Token( TOKEN_COLON, p, 1 );
    case '.':
        return Token( TOKEN_DOT, p, 1 );
    case '=':
        return c1 == '=' ? Token( SYMBOL_EQ, p, 2 ) : Token( TOKEN_ASSIGN, p, 1 );
    case '?':
        return c1 == '=' ? Token( SYMBOL_ASGN_IFNULL, p, 2 ) : Token( TOKEN_QUESTION, p, 1 );
    case '!':
        if ( c1 == '!' )
        {
            return Token( SYMBOL_ISNULL, p, 2 );
        }
        return c1 == '=' ? Token( SYMBOL_NEQ, p, 2 ) : Token( TOKEN_NOT, p, 1 );
    case '+':
        return c1 == '=' ? Token( SYMBOL_ASGN_ADD, p, 2 ) : Token( TOKEN_PLUS, p, 1 );
    case '-':
        return c1 == '=' ? Token( SYMBOL_ASGN_MINUS, p, 2 ) : Token( TOKEN_MINUS, p, 1 );
    case '*':
        return c1 == '=' ? Token( SYMBOL_ASGN_TIMES, p, 2 ) : Token( TOKEN_TIMES, p, 1 );
    case '/':
        return c1 == '=' ? Token( SYMBOL_ASGN_DIVIDE, p, 2 ) : Token( TOKEN_DIVIDE, p, 1 );
    case '%':
        return c1 == '=' ? Token( SYMBOL_ASGN_REM, p, 2 ) : Token( TOKEN_REM, p, 1 );
    case '^':
        return c1 == '=' ? Token( SYMBOL_ASGN_BXOR, p, 2 ) : Token( TOKEN_BITXOR, p, 1 );
    case '&':
        if ( c1 == '&' )
        {
            return Token( KEYWORD_AND, p, 2 );
        }
        return c1 == '=' ? Token( SYMBOL_ASGN_BAND, p, 2 ) : Token( TOKEN_BITAND, p, 1 );
    case '|':
        if ( c1 == '|' )
        {
            return Token( KEYWORD_OR, p, 2 );
        }
        return c1 == '=' ? Token( SYMBOL_ASGN_BOR, p, 2 ) : Token( TOKEN_BITOR, p, 1 );
    case '<':
        if ( c1 == '<' )
        {
            return p[2] == '=' ? Token( SYMBOL_ASGN_BSL, p, 3 ) : Token( SYMBOL_LEFT_SHIFT, p, 2 );
        }
        return c1 == '=' ? Token( SYMBOL_LTE, p, 2 ) : Token( TOKEN_LT, p, 1 );
    case '>':
        if ( c1 == '>' )
        {
            return p[2] == '=' ? Token( SYMBOL_ASGN_BSR, p, 3 ) : Token( SYMBOL_RIGHT_SHIFT, p, 2 );
        }
        return c1 == '=' ? Token( SYMBOL_GTE, p, 2 ) : Token( TOKEN_GT, p, 1 );
    default:
        return Token( TOKEN_ERROR, p, 1 );
    }
}

} // namespace

const char* gmTokenName( int a_token )
{
    return ( a_token >= 0 && a_token < TOKEN_COUNT ) ? s_tokenNames[a_token] : "$undefined";
}

gmScanBuffer* gm_scan_string( const char* a_text )
{
    size_t length = std::strlen( a_text );
    gmScanBuffer* buffer = new gmScanBuffer;
    // Three NULs so that every look-ahead of up to two bytes past a non-NUL byte stays inside.
    buffer->text = new char[length + 3];
    std::memcpy( buffer->text, a_text, length );
    std::memset( buffer->text + length, 0, 3 );
    buffer->position = buffer->text;
    s_current = buffer;
    s_commentNestLevel = 0;
    gmtext = buffer->text;
    gmleng = 0;
    return buffer;
}

void gm_delete_buffer( gmScanBuffer* a_buffer )
{
    if ( a_buffer == nullptr )
    {
        return;
    }
    if ( s_current == a_buffer )
    {
        s_current = nullptr;
        gmtext = "";
        gmleng = 0;
    }
    delete[] a_buffer->text;
    delete a_buffer;
}

int gmlex()
{
    if ( s_current == nullptr )
    {
        return TOKEN_END;
    }
    for ( ;; )
    {
        const char* p = s_current->position;
        char c = p[0];
        switch ( c )
        {
        case 0:
            return Token( TOKEN_END, p, 0 );
        case '\n':
            ++gmlineno;
            ++s_current->position;
            continue;
        case ' ':
        case '\t':
        case '\v':
        case '\f':
        case '\r':
            ++s_current->position;
            continue;
        case '/':
            if ( p[1] == '*' )
            {
                s_current->position = p + 2;
                SkipPast( '*' );
                continue;
            }
            if ( p[1] == '@' )
            {
                s_current->position = p + 1;
                DebugBlock();
                continue;
            }
            if ( p[1] == '/' )
            {
                const char* end = p + 2;
                while ( *end != 0 && *end != '\n' )
                {
                    ++end;
                }
                s_current->position = end;
                continue;
            }
            return ScanOperator( p );
        case '@':
            DebugLine();
            continue;
        case '$':
            if ( p[1] == '@' && p[2] == '/' )
            {
                if ( s_commentNestLevel > 0 )
                {
                    --s_commentNestLevel;
                    s_current->position = p + 3;
                    continue;
                }
                return Token( TOKEN_ERROR, p, 3 );
            }
            return Token( TOKEN_ERROR, p, 1 );
        case '\'':
            return ConstantToken( CONSTANT_CHAR, p, QuotedLength( p, false ) );
        case '"':
            return ConstantToken( CONSTANT_STRING, p, QuotedLength( p, true ) );
        case '`':
            return ConstantToken( CONSTANT_STRING, p, RawStringLength( p ) );
        case '.':
            if ( IsDigit( p[1] ) )
            {
                return ScanNumber( p );
            }
            return ScanOperator( p );
        default:
            if ( IsIdentifierStart( c ) )
            {
                return ScanIdentifier( p );
            }
            if ( IsDigit( c ) )
            {
                return ScanNumber( p );
            }
            return ScanOperator( p );
        }
    }
}

void gmSetDebugCommentLevel( int a_level )
{
    s_debugCommentLevel = a_level;
}

int gmGetDebugCommentLevel()
{
    return s_debugCommentLevel;
}

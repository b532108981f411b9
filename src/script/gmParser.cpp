// Recursive-descent parser of the script grammar. It builds the same trees as the grammar's
// LR(1) form would, reads a look-ahead token only when a decision needs it (so node lines match
// the grammar's reduction points), and on the first unexpected token reports the tokens the
// grammar's state accepts there: by name when there are at most four, else "parse error" alone.
//
// Index:
//   [SECTION] Token sets
//   [SECTION] Constants
//   [SECTION] Parser: statements
//   [SECTION] Parser: expressions

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script/gmCodeTree.h"
#include "script/gmCompilerStack.h"
#include "script/gmScanner.h"

namespace
{

// [SECTION] Token sets

struct TokenSet
{
    // Two words cover the token numbers 0 to 127. A scanner with more tokens would need a third
    // word here and in the operator below.
    uint64_t bits[2] = { 0, 0 };

    constexpr TokenSet() = default;
    constexpr TokenSet( std::initializer_list<int> a_tokens )
    {
        for ( int token : a_tokens )
        {
            // The upper bits of the token choose the word and the low six the bit: token 70 is bit
            // 6 of word 1.
            bits[token >> 6] |= uint64_t( 1 ) << ( token & 63 );
        }
    }
    // Union, used to build the larger sets from the smaller ones, at compile time for the
    // constants below and at run time for error messages.
    constexpr TokenSet operator|( const TokenSet& a_other ) const
    {
        TokenSet result;
        result.bits[0] = bits[0] | a_other.bits[0];
        result.bits[1] = bits[1] | a_other.bits[1];
        return result;
    }
    // The token must not be negative. The parser's -1 for "no token read" must therefore never get
    // here, which holds as long as callers pass the result of Peek.
    constexpr bool Has( int a_token ) const { return ( bits[a_token >> 6] >> ( a_token & 63 ) ) & 1; }
};

// Tokens that start a primary expression, any expression, a statement, a table field.
constexpr TokenSet kPrimaryStart = { IDENTIFIER,      TOKEN_DOT,    KEYWORD_THIS,     CONSTANT_HEX,
                                     CONSTANT_BINARY, CONSTANT_INT, CONSTANT_CHAR,    CONSTANT_FLOAT,
                                     CONSTANT_STRING, KEYWORD_TRUE, KEYWORD_FALSE,    KEYWORD_NULL,
                                     KEYWORD_TABLE,   TOKEN_LBRACE, KEYWORD_FUNCTION, TOKEN_LPAREN };
// A primary expression or one of the prefix operators that Unary accepts. A prefix operator added
// there has to be added here too, or the checks made before an expression would refuse it.
constexpr TokenSet kExpressionStart = kPrimaryStart | TokenSet{ TOKEN_PLUS,    TOKEN_MINUS,    TOKEN_BITNOT,
                                                                SYMBOL_ISNULL, TOKEN_QUESTION, TOKEN_NOT };
// Closing tokens are left out on purpose: Parse and CompoundStatement end their lists at the first
// token that is not in this set and then decide whether it was a proper end.
constexpr TokenSet kStatementStart =
    kExpressionStart | TokenSet{ TOKEN_SEMICOLON, KEYWORD_LOCAL, KEYWORD_GLOBAL,  KEYWORD_MEMBER,
                                 KEYWORD_IF,      KEYWORD_FORK,  KEYWORD_CLEANUP, KEYWORD_WHILE,
                                 KEYWORD_DOWHILE, KEYWORD_FOR,   KEYWORD_FOREACH, KEYWORD_CONTINUE,
                                 KEYWORD_BREAK,   KEYWORD_RETURN };
// After a postfix expression that must stay one (a this-call's function).
constexpr TokenSet kPostfixContinue = { TOKEN_LPAREN, TOKEN_LBRACKET, TOKEN_COLON, TOKEN_DOT };

// The parse stack: nesting is measured in the entries an LR parse of the grammar holds below the
// construct being read (a '(' or a prefix operator is one, an if's "if ( c ) {" four, and so on),
// and a text that needs more than this many is refused.
constexpr int kStackEntries = 10000;

// [SECTION] Constants

// Digits of base 2 or 16 as an unsigned 32-bit number, saturating at 0xffffffff.
int ConvertUnsigned( const char* a_digits, int a_count, unsigned int a_base )
{
    // 64 bits hold 0xffffffff * 16 + 15 without overflow. Once the value is capped, each further
    // digit takes it over the limit again, so it stays capped: 0x1ffffffff gives 0xffffffff.
    uint64_t value = 0;
    for ( int i = 0; i < a_count; ++i )
    {
        char c = a_digits[i];
        // The last branch treats whatever is left as 'A' to 'F', so the digits must already be
        // valid for the base.
        unsigned int digit = ( c >= '0' && c <= '9' )   ? unsigned( c - '0' )
                             : ( c >= 'a' && c <= 'f' ) ? unsigned( c - 'a' + 10 )
                                                        : unsigned( c - 'A' + 10 );
        value = value * a_base + digit;
        if ( value > 0xffffffffu )
        {
            value = 0xffffffffu;
        }
    }
    // The bit pattern is kept, not the amount: 0xffffffff becomes the int -1.
    return int( uint32_t( value ) );
}

// Decimal digits as a signed 32-bit number, clamped to the largest int.
int ConvertDecimal( const char* a_digits, int a_count )
{
    int64_t value = 0;
    for ( int i = 0; i < a_count; ++i )
    {
        value = value * 10 + ( a_digits[i] - '0' );
        // Returning at once keeps the 64-bit value small however many digits follow: 2147483648
        // and anything longer give 2147483647. A minus sign is not part of the digits, it is
        // applied later as a prefix operator.
        if ( value > INT_MAX )
        {
            return INT_MAX;
        }
    }
    return int( value );
}

float ConvertFloat( const char* a_text, int a_length )
{
    // strtod needs a terminated text, while the token's end is given by its length, hence the
    // copy.
    std::string text( a_text, size_t( a_length ) );
    double value = std::strtod( text.c_str(), nullptr );
    // Casting a double that lies outside the float range is undefined, so such values are turned
    // into infinity explicitly: 1e39 gives HUGE_VALF.
    if ( value > FLT_MAX )
    {
        return HUGE_VALF;
    }
    if ( value < -FLT_MAX )
    {
        return -HUGE_VALF;
    }
    return float( value );
}

// The escapes that characters and strings have in common. -1 leaves the decision to the caller,
// and the two callers decide differently about an unknown escape.
int EscapeCode( char c )
{
    switch ( c )
    {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    default:
        return -1;
    }
}

// 'abcd': each byte shifted in from the right; an unknown escape gives the backslash itself.
int ConvertChar( const char* a_text, int a_length )
{
    uint32_t value = 0;
    int count = 0;
    // The bounds leave out the opening and the closing quote.
    for ( int i = 1; i < a_length - 1; ++i )
    {
        unsigned char byte = (unsigned char)a_text[i];
        // An escape uses up two characters even when it is unknown: '\q' gives the single byte 92,
        // the backslash, and the q is dropped.
        if ( byte == '\\' )
        {
            char escaped = a_text[++i];
            int code = EscapeCode( escaped );
            if ( code >= 0 )
            {
                byte = (unsigned char)code;
            }
            else if ( escaped == '\'' || escaped == '"' || escaped == '\\' )
            {
                byte = (unsigned char)escaped;
            }
        }
        // 'ab' gives 0x61 and then 0x6162, which is 24930, so the last character is the lowest
        // byte.
        value = ( count == 0 ) ? byte : ( ( value << 8 ) | byte );
        ++count;
    }
    // Four bytes fill the 32 bits. From the fifth on the earliest ones have been shifted out:
    // 'abcde' keeps the bytes of bcde.
    if ( count >= 5 )
    {
        // A warning, not an error: it goes to standard error and the compilation goes on.
        std::fprintf( stderr, "truncated char, line %d\n", gmlineno );
    }
    return int( value );
}

// The text of a string token: raw strings lose their back quotes (a doubled one stands for one);
// quoted strings lose their quotes and have their escapes applied (\ddd is a decimal byte).
char* ConvertString( const char* a_text, int a_length )
{
    // The copy of the whole token is the output buffer. The result never has more characters than
    // the token has between its quotes, so it fits with its terminator, and the source is read
    // from a_text and not from the copy being overwritten.
    char* out = gmCodeTree::Get().CopyText( a_text, a_length );
    int length = 0;
    if ( a_text[0] == '`' )
    {
        for ( int i = 1; i < a_length - 1; ++i )
        {
            out[length++] = a_text[i];
            // Inside a raw string a back quote comes in pairs, so after the first is stored the
            // second is skipped: `a``b` gives a`b.
            if ( a_text[i] == '`' )
            {
                ++i;
            }
        }
        out[length] = 0;
        return out;
    }
    for ( int i = 1; i < a_length - 1; ++i )
    {
        char c = a_text[i];
        if ( c != '\\' )
        {
            out[length++] = c;
            continue;
        }
        char escaped = a_text[++i];
        int code = EscapeCode( escaped );
        if ( code >= 0 )
        {
            out[length++] = char( code );
        }
        else if ( escaped >= '0' && escaped <= '9' )
        {
            int number = escaped - '0';
            // At most three digits are taken, so \0651 is the byte 65 followed by the character 1.
            // Looking one character ahead stays inside the token, as the closing quote is no digit
            // and stops the loop.
            for ( int digits = 1; digits < 3 && a_text[i + 1] >= '0' && a_text[i + 1] <= '9'; ++digits )
            {
                number = number * 10 + ( a_text[++i] - '0' );
            }
            // Three digits can reach 999, and only the low byte is kept: \300 gives 300 - 256 =
            // 44.
            out[length++] = char( number & 0xff );
        }
        else
        {
            // Covers quotes and the backslash as well as unknown escapes: \q gives q here, where
            // ConvertChar gives the backslash.
            out[length++] = escaped;
        }
    }
    out[length] = 0;
    return out;
}

// [SECTION] Parser: statements

class Parser
{
public:
    // The methods share one way of failing: Fail or Enter sets m_failed, and each caller returns
    // as soon as it sees it. A null node alone is no error, because an empty statement or an
    // omitted expression gives null as well, so code that adds a rule must test m_failed and not
    // the node.
    int Parse();

private:
    using Node = gmCodeTreeNode;

    // At most one token is held ahead. Reading it moves gmtext, gmleng and gmlineno on, so the
    // point of the first Peek after a construct decides which line a node created from gmlineno
    // gets. An extra Peek can change line numbers.
    int Peek()
    {
        if ( m_token < 0 )
        {
            m_token = gmlex();
        }
        return m_token;
    }
    // The consumed token's text stays in gmtext/gmleng until the next Peek.
    void Consume() { m_token = -1; }
    // The expected set may be wider than the token asked for. After an argument list, for one, a
    // comma would have been accepted too, and the error message should name both.
    bool Accept( int a_token, const TokenSet& a_expected );
    void Fail( const TokenSet& a_expected );
    // Takes a_entries more parse stack entries; false, with "parser stack overflow", when the
    // stack or the native stack under the recursion runs out.
    bool Enter( int a_entries );
    // Has to give back exactly what Enter took. An imbalance would add up over a long text and
    // either refuse valid nesting or let too much through.
    void Leave( int a_entries ) { m_entries -= a_entries; }
    // Reads with a_entries more parse stack entries held below.
    template <class Read> Node* Within( int a_entries, Read a_read )
    {
        // The callback runs only when the entries were granted, and they are given back even when
        // it fails, so callers need no cleanup of their own.
        if ( !Enter( a_entries ) )
        {
            return nullptr;
        }
        Node* node = a_read();
        Leave( a_entries );
        return node;
    }

    static void Append( Node*& a_first, Node*& a_last, Node* a_item );
    static Node* LastOf( Node* a_item );
    // A new node with children 0 and 1, either of which may be null.
    static Node* CreateWith( gmCodeTreeNodeType a_type, int a_subType, int a_line, Node* a_first,
                             Node* a_second, int a_subTypeType = 0 );

    Node* Statement();
    Node* VarStatement();
    Node* IfStatement();
    Node* ForkStatement();
    Node* WhileStatement();
    Node* ForStatement();
    Node* ForeachStatement();
    Node* JumpStatement();
    Node* ConditionAndBody( int a_kind );
    Node* CompoundStatement();
    Node* AssignmentExpression();

    // The optional primary has already been consumed by the caller, so reading goes on with what
    // follows it.
    Node* ConstantExpression( Node* a_primary = nullptr );
    Node* OptionalExpression( int a_closer );
    // The minimum level is the loosest operator this call may take. A looser one is left as
    // look-ahead for the caller.
    Node* Binary( int a_minLevel, bool* a_bare, Node* a_primary );
    Node* Unary( bool* a_bare, Node* a_primary );
    Node* Postfix( Node* a_primary );
    Node* Subscript( Node* a_object );
    Node* Call( Node* a_function, const TokenSet& a_expected );
    Node* Member( Node* a_object );
    Node* ThisCall( Node* a_object );
    Node* Primary();
    Node* Identifier();
    Node* Constant( int a_token );
    Node* Table();
    Node* Field();
    Node* Function();
    Node* ArgumentList();

    int m_token = -1; // look-ahead token, -1 when not read
    int m_entries = 1; // parse stack entries in use (the start state is one)
    bool m_failed = false;
    int m_result = 0; // 0, 1 syntax error, 2 nesting too deep
};

bool Parser::Accept( int a_token, const TokenSet& a_expected )
{
    if ( Peek() != a_token )
    {
        Fail( a_expected );
        return false;
    }
    // Nothing beyond the accepted token is read, so a node created right after this still gets
    // that token's line from gmlineno.
    Consume();
    return true;
}

void Parser::Fail( const TokenSet& a_expected )
{
    // The first error wins. Callers on their way out may run into further failures, and these must
    // neither print a second message nor replace the result code.
    if ( m_failed )
    {
        return;
    }
    int count = 0;
    for ( int token = 0; token < TOKEN_COUNT; ++token )
    {
        count += a_expected.Has( token ) ? 1 : 0;
    }
    std::string message = "parse error";
    // Short sets are spelled out. A large one such as kExpressionStart, with its 22 tokens, leaves
    // the message at "parse error".
    if ( count <= 4 )
    {
        bool first = true;
        for ( int token = 0; token < TOKEN_COUNT; ++token )
        {
            if ( a_expected.Has( token ) )
            {
                // The names come out in the order of the token numbers, not in the order in which
                // the set was written down.
                message += first ? ", expecting `" : " or `";
                message += gmTokenName( token );
                message += "'";
                first = false;
            }
        }
    }
    gmerror( message.c_str() );
    m_failed = true;
    m_result = 1;
}

bool Parser::Enter( int a_entries )
{
    // After a failure nothing new may be entered, so a Within that follows one does not run its
    // callback.
    if ( m_failed )
    {
        return false;
    }
    // One more entry for the token that the innermost rule shifts.
    if ( m_entries + a_entries + 1 > kStackEntries || !gmCompilerStackHasRoom() )
    {
        // Exactly kStackEntries is still allowed: with 9997 entries held, taking 2 makes 10000
        // with the extra one and passes, while taking 3 is refused. The entry count is left
        // unchanged, so the caller must not call Leave for a refused request.
        gmerror( "parser stack overflow" );
        m_failed = true;
        m_result = 2;
        return false;
    }
    m_entries += a_entries;
    return true;
}

Parser::Node* Parser::LastOf( Node* a_item )
{
    // The item must not be null; Append sorts that case out before it calls here.
    while ( a_item->m_sibling != nullptr )
    {
        a_item = a_item->m_sibling;
    }
    return a_item;
}

Parser::Node* Parser::CreateWith( gmCodeTreeNodeType a_type, int a_subType, int a_line, Node* a_first,
                                  Node* a_second, int a_subTypeType )
{
    Node* node = Node::Create( a_type, a_subType, a_line, a_subTypeType );
    node->SetChild( 0, a_first );
    node->SetChild( 1, a_second );
    return node;
}

// Links an item (itself possibly a short chain) behind the list; an empty item changes nothing.
void Parser::Append( Node*& a_first, Node*& a_last, Node* a_item )
{
    if ( a_item == nullptr )
    {
        return;
    }
    if ( a_first == nullptr )
    {
        a_first = a_item;
    }
    else
    {
        a_last->m_sibling = a_item;
        // Within a list, the parent link of a later item points at the item before it and not at
        // the enclosing node. Code that climbs through m_parent passes through the earlier
        // siblings first.
        a_item->m_parent = a_last;
    }
    // The item may bring a sibling of its own, as "local x = 1;" does with its declaration and
    // assignment, so the end of the list has to be looked up.
    a_last = LastOf( a_item );
}

// program: statement_list
int Parser::Parse()
{
    Node* first = nullptr;
    Node* last = nullptr;
    // Kept apart from first, because an empty statement counts as a statement but leaves no node.
    // A text that consists of a single ';' is valid and ends with a null root.
    bool any = false;
    while ( !m_failed )
    {
        int token = Peek();
        if ( !kStatementStart.Has( token ) )
        {
            // A text without a statement is an error, since the grammar asks for at least one.
            if ( !any )
            {
                Fail( kStatementStart );
            }
            else if ( token != TOKEN_END )
            {
                // After a complete statement only the end of the text may follow a token that
                // starts no statement. A stray '}' ends up here.
                Fail( { TOKEN_END } );
            }
            break;
        }
        // Statements after the first sit above the statement list's entry.
        Node* statement = any ? Within( 1, [&] { return Statement(); } ) : Statement();
        if ( m_failed )
        {
            break;
        }
        Append( first, last, statement );
        any = true;
    }
    // On failure the root becomes null, so a partly built tree does not become the result.
    gmCodeTree::Get().SetRoot( m_failed ? nullptr : first );
    return m_result;
}

// statement: expression_statement | var_statement | selection_statement | iteration_statement
//          | jump_statement
Parser::Node* Parser::Statement()
{
    switch ( Peek() )
    {
    case TOKEN_SEMICOLON:
        Consume();
        // Null stands for an empty statement here. Append ignores it and m_failed stays false.
        return nullptr;
    case KEYWORD_LOCAL:
    case KEYWORD_GLOBAL:
    case KEYWORD_MEMBER:
        return VarStatement();
    case KEYWORD_IF:
        return IfStatement();
    case KEYWORD_FORK:
    case KEYWORD_CLEANUP:
        return ForkStatement();
    case KEYWORD_WHILE:
    case KEYWORD_DOWHILE:
        return WhileStatement();
    case KEYWORD_FOR:
        return ForStatement();
    case KEYWORD_FOREACH:
        return ForeachStatement();
    case KEYWORD_CONTINUE:
    case KEYWORD_BREAK:
    case KEYWORD_RETURN:
        return JumpStatement();
    default:
    {
        // Parse and CompoundStatement let only tokens of kStatementStart through, so whatever has
        // no case above starts an expression.
        Node* expression = AssignmentExpression();
        if ( m_failed || !Accept( TOKEN_SEMICOLON, { TOKEN_SEMICOLON } ) )
        {
            return nullptr;
        }
        return expression;
    }
    }
}

// var_statement: var_type identifier ';' | var_type identifier ('=' | '?=') constant_expression ';'
Parser::Node* Parser::VarStatement()
{
    int token = Peek();
    int scope = token == KEYWORD_LOCAL ? VAR_LOCAL : token == KEYWORD_GLOBAL ? VAR_GLOBAL : VAR_MEMBER;
    Consume();
    if ( Peek() != IDENTIFIER )
    {
        Fail( { IDENTIFIER } );
        return nullptr;
    }
    Node* name = Identifier();
    token = Peek();
    Node* value = nullptr;
    int assignment = 0;
    if ( token == TOKEN_ASSIGN || token == SYMBOL_ASGN_IFNULL )
    {
        assignment = token == TOKEN_ASSIGN ? OP_ASSIGN : OP_ASSIGN_IFNULL;
        Consume();
        // Three entries are held below the value: the scope keyword, the name and the operator.
        value = Within( 3, [&] { return ConstantExpression(); } );
        if ( m_failed )
        {
            return nullptr;
        }
    }
    else if ( token != TOKEN_SEMICOLON )
    {
        Fail( { SYMBOL_ASGN_IFNULL, TOKEN_SEMICOLON, TOKEN_ASSIGN } );
        return nullptr;
    }
    if ( !Accept( TOKEN_SEMICOLON, { TOKEN_SEMICOLON } ) )
    {
        return nullptr;
    }
    // The ';' was the last token read, so both nodes get its line.
    Node* declaration = Node::Create( CT_DECLARATION, DECL_VARIABLE, gmlineno, scope );
    declaration->SetChild( 0, name );
    if ( assignment != 0 )
    {
        // "local x = 1;" becomes two siblings, the declaration of x and an assignment to x. The
        // name node is child 0 of both, so a change made to it through one shows in the other.
        Node* assign = CreateWith( CT_EXPRESSION, EXPR_OPERATION, gmlineno, name, value, assignment );
        declaration->m_sibling = assign;
        assign->m_parent = declaration;
    }
    return declaration;
}

// selection_statement: if '(' constant_expression ')' compound_statement
//                      [else (compound_statement | selection_statement)]
// (fork and cleanup statements are selection statements as well.)
// An else-if chain is read in a loop; each if becomes child 2 of the one before.
// Each else holds "if ( c ) { } else" (six entries) below what follows it, so a chain takes six
// entries per link.
Parser::Node* Parser::IfStatement()
{
    Node* first = nullptr;
    Node* previous = nullptr;
    int held = 0;
    // Looping instead of recursing keeps a long else-if chain from deepening the native stack with
    // each link. The parse stack entries are still charged, so the nesting limit applies to such a
    // chain as well.
    for ( ;; )
    {
        Consume(); // if
        Node* node = ConditionAndBody( STMT_IF );
        // A null node means that the condition or the body failed. m_failed is set by then, and
        // the return below turns the partly built chain into null.
        if ( node == nullptr )
        {
            break;
        }
        if ( previous != nullptr )
        {
            previous->SetChild( 2, node );
        }
        else
        {
            first = node;
        }
        if ( Peek() != KEYWORD_ELSE )
        {
            break;
        }
        Consume();
        int token = Peek();
        if ( token == KEYWORD_IF )
        {
            if ( !Enter( 6 ) )
            {
                break;
            }
            // Counted only after Enter has succeeded, so the Leave after the loop returns just
            // what was taken.
            held += 6;
            previous = node;
            continue;
        }
        // A plain statement after else is refused: the branch has to be a block, another if, or a
        // fork or cleanup statement.
        if ( token != TOKEN_LBRACE && token != KEYWORD_FORK && token != KEYWORD_CLEANUP )
        {
            Fail( { KEYWORD_IF, KEYWORD_FORK, KEYWORD_CLEANUP, TOKEN_LBRACE } );
            break;
        }
        // fork and cleanup statements are selection statements too
        Node* otherwise =
            Within( 6, [&] { return token == TOKEN_LBRACE ? CompoundStatement() : ForkStatement(); } );
        node->SetChild( 2, otherwise );
        break;
    }
    Leave( held );
    return m_failed ? nullptr : first;
}

// selection_statement: (fork | cleanup) [identifier] [as postfix_expression] compound_statement
Parser::Node* Parser::ForkStatement()
{
    int kind = Peek() == KEYWORD_FORK ? STMT_FORK : STMT_CLEANUP;
    Consume();
    Node* name = nullptr;
    Node* value = nullptr;
    int token = Peek();
    if ( token == IDENTIFIER )
    {
        name = Identifier();
        token = Peek();
        if ( token != KEYWORD_AS && token != TOKEN_LBRACE )
        {
            Fail( { KEYWORD_AS, TOKEN_LBRACE } );
            return nullptr;
        }
    }
    else if ( token != KEYWORD_AS && token != TOKEN_LBRACE )
    {
        Fail( { KEYWORD_AS, IDENTIFIER, TOKEN_LBRACE } );
        return nullptr;
    }
    if ( token == KEYWORD_AS )
    {
        Consume();
        if ( !kPrimaryStart.Has( Peek() ) )
        {
            Fail( kPrimaryStart );
            return nullptr;
        }
        // A postfix expression stops at '{', so the body can follow without parentheses around the
        // value. Held below it are the keyword, the name if there is one, and "as".
        value = Within( name != nullptr ? 3 : 2, [&] { return Postfix( Primary() ); } );
        if ( m_failed )
        {
            return nullptr;
        }
        if ( Peek() != TOKEN_LBRACE )
        {
            // Postfix stopped at a token that does not continue it, so the grammar would have
            // taken those four tokens or the brace. That makes five, one too many for the message
            // to name them.
            Fail( kPostfixContinue | TokenSet{ TOKEN_LBRACE } );
            return nullptr;
        }
    }
    // One entry for the keyword, one for the name, two for "as" and its value: with all of them
    // present the body sits above four.
    int held = 1 + ( name != nullptr ? 1 : 0 ) + ( value != nullptr ? 2 : 0 );
    Node* body = Within( held, [&] { return CompoundStatement(); } );
    if ( m_failed )
    {
        return nullptr;
    }
    // The statement gets the line of its name or, without one, that of the block, which is the
    // line of the closing brace.
    Node* node =
        Node::Create( CT_STATEMENT, kind, name != nullptr ? name->m_lineNumber : body->m_lineNumber );
    // The body is child 0 here, unlike in the loops and in if, and the name and the value are null
    // when left out.
    node->SetChild( 0, body );
    node->SetChild( 1, name );
    node->SetChild( 2, value );
    return node;
}

// iteration_statement: (while | dowhile) '(' constant_expression ')' compound_statement
Parser::Node* Parser::WhileStatement()
{
    int kind = Peek() == KEYWORD_WHILE ? STMT_WHILE : STMT_DOWHILE;
    Consume();
    return ConditionAndBody( kind );
}

// '(' constant_expression ')' compound_statement after if, while or dowhile: a statement of that
// kind on the condition's line.
Parser::Node* Parser::ConditionAndBody( int a_kind )
{
    if ( !Accept( TOKEN_LPAREN, { TOKEN_LPAREN } ) )
    {
        return nullptr;
    }
    // The keyword and '(' are held below the condition; the condition and ')' join them below the
    // body, which makes four.
    Node* condition = Within( 2, [&] { return ConstantExpression(); } );
    if ( m_failed || !Accept( TOKEN_RPAREN, { TOKEN_RPAREN } ) )
    {
        return nullptr;
    }
    Node* body = Within( 4, [&] { return CompoundStatement(); } );
    if ( m_failed )
    {
        return nullptr;
    }
    // The line is taken from the condition, because gmlineno has moved on to the closing brace of
    // the body by now.
    return CreateWith( CT_STATEMENT, a_kind, condition->m_lineNumber, condition, body );
}

// iteration_statement: for '(' expression_statement constant_expression_statement
//                      [assignment_expression] ')' compound_statement
Parser::Node* Parser::ForStatement()
{
    Consume();
    if ( !Accept( TOKEN_LPAREN, { TOKEN_LPAREN } ) )
    {
        return nullptr;
    }
    // Each part may be missing, which leaves null in its place. The condition is read as a plain
    // expression, so an assignment is accepted in the first and the last part but refused in the
    // middle.
    Node* parts[3] = { nullptr, nullptr, nullptr }; // initial statement, condition, step
    for ( int part = 0; part < 3; ++part )
    {
        int closer = part < 2 ? TOKEN_SEMICOLON : TOKEN_RPAREN;
        int token = Peek();
        if ( token == closer )
        {
            Consume();
            continue;
        }
        if ( !kExpressionStart.Has( token ) )
        {
            Fail( kExpressionStart | TokenSet{ closer } );
            return nullptr;
        }
        // "for (" and the parts before this one are held below it.
        parts[part] =
            Within( 2 + part, [&] { return part == 1 ? ConstantExpression() : AssignmentExpression(); } );
        if ( m_failed || !Accept( closer, { closer } ) )
        {
            return nullptr;
        }
    }
    // A missing step takes no entry, which gives 5 instead of 6. A missing initial statement or
    // condition still takes one, because its ';' alone makes a statement.
    Node* body = Within( parts[2] != nullptr ? 6 : 5, [&] { return CompoundStatement(); } );
    if ( m_failed )
    {
        return nullptr;
    }
    // Without an initial statement the line is that of the last token read, the closing brace of
    // the body.
    int line = parts[0] != nullptr ? parts[0]->m_lineNumber : gmlineno;
    Node* node = Node::Create( CT_STATEMENT, STMT_FOR, line );
    node->SetChild( 0, parts[0] );
    node->SetChild( 1, parts[1] );
    node->SetChild( 2, parts[2] );
    node->SetChild( 3, body );
    return node;
}

// iteration_statement: foreach '(' identifier within argument_expression_list ')' compound_statement
//                    | foreach '(' identifier [and identifier] in constant_expression ')' compound_statement
Parser::Node* Parser::ForeachStatement()
{
    Consume();
    if ( !Accept( TOKEN_LPAREN, { TOKEN_LPAREN } ) )
    {
        return nullptr;
    }
    if ( Peek() != IDENTIFIER )
    {
        Fail( { IDENTIFIER } );
        return nullptr;
    }
    Node* first = Identifier();
    Node* second = nullptr;
    int token = Peek();
    if ( token == KEYWORD_WITHIN )
    {
        Consume();
        if ( !kExpressionStart.Has( Peek() ) )
        {
            Fail( kExpressionStart );
            return nullptr;
        }
        // Below the arguments are the keyword, '(', the variable and "within". The list and ')'
        // are added below the body, which makes six.
        Node* arguments = Within( 4, [&] { return ArgumentList(); } );
        if ( m_failed || !Accept( TOKEN_RPAREN, { TOKEN_RPAREN, TOKEN_COMMA } ) )
        {
            return nullptr;
        }
        Node* body = Within( 6, [&] { return CompoundStatement(); } );
        if ( m_failed )
        {
            return nullptr;
        }
        Node* node = Node::Create( CT_STATEMENT, STMT_FORRANGE, arguments->m_lineNumber );
        // The loop variable goes into child 1 and the body into child 3, the same places as in the
        // container form below. Child 2 is not set.
        node->SetChild( 0, arguments );
        node->SetChild( 1, first );
        node->SetChild( 3, body );
        return node;
    }
    if ( token == KEYWORD_AND )
    {
        Consume();
        if ( Peek() != IDENTIFIER )
        {
            Fail( { IDENTIFIER } );
            return nullptr;
        }
        second = Identifier();
        if ( Peek() != KEYWORD_IN )
        {
            Fail( { KEYWORD_IN } );
            return nullptr;
        }
    }
    else if ( token != KEYWORD_IN )
    {
        Fail( { KEYWORD_AND, KEYWORD_IN, KEYWORD_WITHIN } );
        return nullptr;
    }
    Consume(); // in
    int held = second != nullptr ? 6 : 4; // "foreach ( k and v in" or "foreach ( v in"
    Node* container = Within( held, [&] { return ConstantExpression(); } );
    if ( m_failed || !Accept( TOKEN_RPAREN, { TOKEN_RPAREN } ) )
    {
        return nullptr;
    }
    Node* body = Within( held + 2, [&] { return CompoundStatement(); } );
    if ( m_failed )
    {
        return nullptr;
    }
    Node* node = Node::Create( CT_STATEMENT, STMT_FOREACH, container->m_lineNumber );
    node->SetChild( 0, container );
    // Child 1 is the variable for the value in both forms: "foreach ( k and v in t )" puts v into
    // child 1 and k into child 2, although k is read first. With one variable, child 2 is not set.
    if ( second != nullptr )
    {
        node->SetChild( 1, second );
        node->SetChild( 2, first );
    }
    else
    {
        node->SetChild( 1, first );
    }
    node->SetChild( 3, body );
    return node;
}

// jump_statement: continue ';' | break ';' | return [constant_expression] ';'
Parser::Node* Parser::JumpStatement()
{
    int token = Peek();
    Consume();
    Node* value = nullptr;
    if ( token == KEYWORD_RETURN )
    {
        // OptionalExpression also takes the ';', so both branches end with the semicolon consumed.
        value = Within( 1, [&] { return OptionalExpression( TOKEN_SEMICOLON ); } );
    }
    else
    {
        Accept( TOKEN_SEMICOLON, { TOKEN_SEMICOLON } );
    }
    // m_failed is tested and not the value, because a return without an expression has a null
    // value and is valid.
    if ( m_failed )
    {
        return nullptr;
    }
    int kind = token == KEYWORD_CONTINUE ? STMT_CONTINUE : token == KEYWORD_BREAK ? STMT_BREAK : STMT_RETURN;
    Node* node = Node::Create( CT_STATEMENT, kind, gmlineno );
    node->SetChild( 0, value );
    return node;
}

// compound_statement: '{' [statement_list] '}'
Parser::Node* Parser::CompoundStatement()
{
    if ( !Accept( TOKEN_LBRACE, { TOKEN_LBRACE } ) || !Enter( 1 ) )
    {
        return nullptr;
    }
    Node* first = nullptr;
    Node* last = nullptr;
    int held = 1; // '{', then the statement list too once it has a statement
    for ( ;; )
    {
        int token = Peek();
        if ( token == TOKEN_RBRACE )
        {
            break;
        }
        if ( !kStatementStart.Has( token ) )
        {
            Fail( kStatementStart | TokenSet{ TOKEN_RBRACE } );
            break;
        }
        Node* statement = Statement();
        // The statement list becomes an entry of its own with the first statement, even an empty
        // one. If that entry is refused, held stays 1 and the Leave below returns only the
        // brace's.
        if ( m_failed || ( held == 1 && !Enter( 1 ) ) )
        {
            break;
        }
        held = 2;
        Append( first, last, statement );
    }
    Leave( held );
    if ( m_failed )
    {
        return nullptr;
    }
    // The loop saw '}' without consuming it. Consuming it reads nothing further, so the block gets
    // the line of its closing brace, and other statements rely on that line.
    Consume(); // }
    Node* node = Node::Create( CT_STATEMENT, STMT_BLOCK, gmlineno );
    node->SetChild( 0, first );
    return node;
}

// assignment_expression: logical_or_expression
//                      | postfix_expression assignment_operator logical_or_expression
// A compound operator builds target = target op value, the target node shared.
Parser::Node* Parser::AssignmentExpression()
{
    bool bare = false;
    // Whether this is an assignment shows only after the left side, so it is read as a full
    // expression first. The flag then tells whether it was a postfix expression with no operator
    // around it.
    Node* target = Binary( 1, &bare, nullptr );
    if ( m_failed )
    {
        return nullptr;
    }
    // -1 matches no case, so after a + b the token '=' is not taken as an assignment. It stays as
    // look-ahead, and the caller refuses it when it looks for its ';' or ')'.
    int token = bare ? Peek() : -1;
    int operation = 0;
    switch ( token )
    {
    case TOKEN_ASSIGN:
        operation = OP_ASSIGN;
        break;
    case SYMBOL_ASGN_IFNULL:
        operation = OP_ASSIGN_IFNULL;
        break;
    case SYMBOL_ASGN_BSR:
        operation = OP_SHR;
        break;
    case SYMBOL_ASGN_BSL:
        operation = OP_SHL;
        break;
    case SYMBOL_ASGN_ADD:
        operation = OP_ADD;
        break;
    case SYMBOL_ASGN_MINUS:
        operation = OP_SUB;
        break;
    case SYMBOL_ASGN_TIMES:
        operation = OP_MUL;
        break;
    case SYMBOL_ASGN_DIVIDE:
        operation = OP_DIV;
        break;
    case SYMBOL_ASGN_REM:
        operation = OP_REM;
        break;
    case SYMBOL_ASGN_BAND:
        operation = OP_BITAND;
        break;
    case SYMBOL_ASGN_BOR:
        operation = OP_BITOR;
        break;
    case SYMBOL_ASGN_BXOR:
        operation = OP_BITXOR;
        break;
    default:
        // Only an expression that is not an assignment gets this flag here. The assignment nodes
        // made below are returned without it.
        target->m_flags |= NODE_FLAG_POP;
        return target;
    }
    Consume();
    if ( !kExpressionStart.Has( Peek() ) )
    {
        Fail( kExpressionStart );
        return nullptr;
    }
    // The right side is read by Binary and not by this method, so assignments do not chain: in a =
    // b = c the second '=' is an error.
    Node* value = Within( 2, [&] { return Binary( 1, nullptr, nullptr ); } );
    if ( m_failed )
    {
        return nullptr;
    }
    int line = gmlineno;
    if ( operation != OP_ASSIGN && operation != OP_ASSIGN_IFNULL )
    {
        // "x += 2" becomes the assignment x = x + 2. Because the target node then has two places
        // in the tree, code that walks or changes the tree meets it twice.
        value = CreateWith( CT_EXPRESSION, EXPR_OPERATION, line, target, value, operation );
        operation = OP_ASSIGN;
    }
    return CreateWith( CT_EXPRESSION, EXPR_OPERATION, line, target, value, operation );
}

// [SECTION] Parser: expressions

// constant_expression: logical_or_expression. a_primary, when given, is its already-read first
// primary expression (a table field that turned out not to be a key).
Parser::Node* Parser::ConstantExpression( Node* a_primary )
{
    // The start token is checked only when no primary is given. With one, the look-ahead is
    // already the token behind it, for example an operator.
    if ( a_primary == nullptr && !kExpressionStart.Has( Peek() ) )
    {
        Fail( kExpressionStart );
        return nullptr;
    }
    return Binary( 1, nullptr, a_primary );
}

struct BinaryOperator_s
{
    int level;     // 1 loosest (or) .. 10 tightest (* / %)
    int operation; // OP_*
};

BinaryOperator_s BinaryOperatorOf( int a_token )
{
    // A higher level binds tighter, and operators of one level are read from left to right. A
    // token without a case gives level 0, which ends the climb in Binary.
    switch ( a_token )
    {
    case KEYWORD_OR:
        return { 1, OP_OR };
    case KEYWORD_AND:
        return { 2, OP_AND };
    case TOKEN_BITOR:
        return { 3, OP_BITOR };
    case TOKEN_BITXOR:
        return { 4, OP_BITXOR };
    case TOKEN_BITAND:
        return { 5, OP_BITAND };
    case SYMBOL_EQ:
        return { 6, OP_EQ };
    case SYMBOL_NEQ:
        return { 6, OP_NEQ };
    case TOKEN_LT:
        return { 7, OP_LT };
    case TOKEN_GT:
        return { 7, OP_GT };
    case SYMBOL_LTE:
        return { 7, OP_LTE };
    case SYMBOL_GTE:
        return { 7, OP_GTE };
    case SYMBOL_LEFT_SHIFT:
        return { 8, OP_SHL };
    case SYMBOL_RIGHT_SHIFT:
        return { 8, OP_SHR };
    case TOKEN_PLUS:
        return { 9, OP_ADD };
    case TOKEN_MINUS:
        return { 9, OP_SUB };
    case TOKEN_TIMES:
        return { 10, OP_MUL };
    case TOKEN_DIVIDE:
        return { 10, OP_DIV };
    case TOKEN_REM:
        return { 10, OP_REM };
    default:
        return { 0, 0 };
    }
}

// The binary layers from logical_or_expression down to multiplicative_expression, all left
// associative, by precedence climbing. *a_bare tells whether the result is a plain postfix
// expression (a possible assignment target).
Parser::Node* Parser::Binary( int a_minLevel, bool* a_bare, Node* a_primary )
{
    bool bare = false;
    // The first operand may be the primary handed in. The loop then goes on with the token behind
    // it in both cases.
    Node* left = Unary( &bare, a_primary );
    while ( !m_failed )
    {
        BinaryOperator_s op = BinaryOperatorOf( Peek() );
        // An operator looser than the minimum belongs to a caller further out. In a * b + c the
        // operand b is read with minimum level 11, so it stops at '+', and the outer call then
        // takes the sum.
        if ( op.level == 0 || op.level < a_minLevel )
        {
            break;
        }
        // The right operand is read one level tighter than this operator. In a - b - c it is read
        // with level 10, so it ends at the second '-', and the loop builds ( a - b ) - c. Passing
        // the same level would group it from the right.
        Consume();
        if ( !kExpressionStart.Has( Peek() ) )
        {
            Fail( kExpressionStart );
            break;
        }
        // The left operand and the operator are held below the right operand.
        Node* right = Within( 2, [&] { return Binary( op.level + 1, nullptr, nullptr ); } );
        if ( m_failed )
        {
            break;
        }
        Node* node = CreateWith( CT_EXPRESSION, EXPR_OPERATION, gmlineno, left, right, op.operation );
        // Both operands are complete and have had their own chance to fold, so constants can be
        // folded upwards one node at a time.
        node->ConstantFold();
        left = node;
        // An expression with an operator in it is no assignment target.
        bare = false;
    }
    if ( a_bare != nullptr )
    {
        *a_bare = bare;
    }
    return m_failed ? nullptr : left;
}

// unary_expression: postfix_expression | unary_operator unary_expression
Parser::Node* Parser::Unary( bool* a_bare, Node* a_primary )
{
    // No prefix operator can stand before a primary that was already read, so only suffixes are
    // looked for. The result may still be a bare postfix expression.
    if ( a_primary != nullptr )
    {
        *a_bare = true;
        return Postfix( a_primary );
    }
    int operation = 0;
    switch ( Peek() )
    {
    case TOKEN_PLUS:
        operation = OP_POS;
        break;
    case TOKEN_MINUS:
        operation = OP_NEG;
        break;
    case TOKEN_BITNOT:
        operation = OP_BITNOT;
        break;
    case SYMBOL_ISNULL:
        operation = OP_ISNULL;
        break;
    case TOKEN_QUESTION:
        operation = OP_NOTNULL;
        break;
    case TOKEN_NOT:
        operation = OP_NOT;
        break;
    default:
        *a_bare = true;
        // The message uses the wider set, because a prefix operator would have been accepted here
        // as well.
        if ( !kPrimaryStart.Has( Peek() ) )
        {
            Fail( kExpressionStart );
            return nullptr;
        }
        return Postfix( Primary() );
    }
    *a_bare = false;
    Consume();
    // Created before the operand is read, so it keeps the operator's own line. A binary node, in
    // contrast, is created after its right operand.
    Node* node = Node::Create( CT_EXPRESSION, EXPR_OPERATION, gmlineno, operation );
    // The operand's answer is dropped: -x is no assignment target even though x is one.
    bool operandBare = false;
    // The operand is another unary expression, so operators can be stacked. Suffixes bind tighter
    // than the prefix, so -a.b[1] negates the indexed value and not a.
    Node* operand = Within( 1, [&] { return Unary( &operandBare, nullptr ); } );
    if ( m_failed )
    {
        return nullptr;
    }
    node->SetChild( 0, operand );
    node->ConstantFold();
    return node;
}

// postfix_expression: primary_expression followed by any of [ ], [ e ], ( ), ( args ),
// :f( ... ) and .name, read left to right.
Parser::Node* Parser::Postfix( Node* a_primary )
{
    Node* node = a_primary;
    // Each call suffix of the chain stays counted as "f (" held until the chain ends: calls are
    // generated recursively through their function expression.
    int calls = 0;
    // Each suffix wraps what was read so far: a.b( 1 )[2] becomes an index of a call of a member.
    // A suffix that fails returns null, which ends the loop.
    while ( !m_failed && node != nullptr )
    {
        int token = Peek();
        if ( token == TOKEN_LBRACKET )
        {
            node = Subscript( node );
        }
        else if ( token == TOKEN_LPAREN )
        {
            if ( !Enter( 2 ) )
            {
                break;
            }
            ++calls;
            node = Call( node, kExpressionStart | TokenSet{ TOKEN_RPAREN } );
        }
        else if ( token == TOKEN_COLON )
        {
            Consume();
            node = ThisCall( node );
        }
        else if ( token == TOKEN_DOT )
        {
            node = Member( node );
        }
        else
        {
            break;
        }
    }
    // A refused Enter was not counted in calls, so this returns exactly what the chain took.
    Leave( 2 * calls );
    return m_failed ? nullptr : node;
}

// [constant_expression] a_closer: the expression, or null when the closer follows at once.
Parser::Node* Parser::OptionalExpression( int a_closer )
{
    Node* value = nullptr;
    if ( Peek() != a_closer )
    {
        // The closer is added to the expected set because leaving the expression out would have
        // been valid too.
        if ( !kExpressionStart.Has( Peek() ) )
        {
            Fail( kExpressionStart | TokenSet{ a_closer } );
            return nullptr;
        }
        value = ConstantExpression();
    }
    // Null means either "left out" or "failed", so the callers test m_failed before they use it.
    return m_failed || !Accept( a_closer, { a_closer } ) ? nullptr : value;
}

// '[' ']' or '[' constant_expression ']'
Parser::Node* Parser::Subscript( Node* a_object )
{
    Consume();
    // The object and '[' are held below the index. An empty "a[]" is accepted and gives an index
    // operation whose child 1 is null.
    Node* index = Within( 2, [&] { return OptionalExpression( TOKEN_RBRACKET ); } );
    if ( m_failed )
    {
        return nullptr;
    }
    return CreateWith( CT_EXPRESSION, EXPR_OPERATION, gmlineno, a_object, index, OP_INDEX );
}

// '(' ')' or '(' argument_expression_list ')' after a function expression; '(' is next.
Parser::Node* Parser::Call( Node* a_function, const TokenSet& a_expected )
{
    Consume();
    Node* arguments = nullptr;
    if ( Peek() != TOKEN_RPAREN )
    {
        if ( !kExpressionStart.Has( Peek() ) )
        {
            // The set comes from the caller, so the message can match the place the call stands
            // in.
            Fail( a_expected );
            return nullptr;
        }
        arguments = ArgumentList();
        // After a complete argument the list could also have gone on, so a comma belongs to the
        // expected tokens.
        if ( m_failed || !Accept( TOKEN_RPAREN, { TOKEN_RPAREN, TOKEN_COMMA } ) )
        {
            return nullptr;
        }
    }
    else
    {
        Consume();
    }
    // The closing parenthesis was the last token read, so the call gets its line. A call without
    // arguments has a null child 1.
    return CreateWith( CT_EXPRESSION, EXPR_CALL, gmlineno, a_function, arguments );
}

// '.' identifier
Parser::Node* Parser::Member( Node* a_object )
{
    Consume();
    if ( Peek() != IDENTIFIER )
    {
        Fail( { IDENTIFIER } );
        return nullptr;
    }
    Node* name = Identifier();
    // The name is kept as an identifier node in child 1, and the part before the dot is child 0.
    return CreateWith( CT_EXPRESSION, EXPR_OPERATION, gmlineno, a_object, name, OP_DOT );
}

// After "object :": identifier '(' [args] ')', or a postfix expression followed by '(' ')'.
// Within the function expression, "( )" followed by ( [ . or : is a call of its own; otherwise it
// ends the this-call.
Parser::Node* Parser::ThisCall( Node* a_object )
{
    if ( !Enter( 2 ) ) // "object :"
    {
        return nullptr;
    }
    Node* function = nullptr;
    Node* result = nullptr;
    if ( Peek() == IDENTIFIER )
    {
        function = Identifier();
        // The short form, object : name ( arguments ), is finished here. A name followed by
        // something else is just the beginning of a longer function expression and goes on into
        // the loop.
        if ( Peek() == TOKEN_LPAREN )
        {
            result =
                Within( 2, [&] { return Call( function, kExpressionStart | TokenSet{ TOKEN_RPAREN } ); } );
            if ( result != nullptr )
            {
                // Child 2 of a call holds the object before the ':'. Calls built elsewhere by Call
                // leave it unset, which tells the two kinds apart.
                result->SetChild( 2, a_object );
            }
            Leave( 2 );
            return result;
        }
    }
    else if ( kPrimaryStart.Has( Peek() ) )
    {
        function = Primary();
    }
    else
    {
        Fail( kPrimaryStart );
    }
    int calls = 0; // calls inside the function expression, counted as nesting
    // Reads suffixes until an empty "( )" ends the this-call. In o:t.f() the parentheses are
    // followed by no further suffix, so they call t.f with o. In o:t.f()() the first pair is a
    // call inside the function expression, and the second one calls its result with o.
    while ( !m_failed && result == nullptr )
    {
        int token = Peek();
        if ( token == TOKEN_LBRACKET )
        {
            function = Subscript( function );
        }
        else if ( token == TOKEN_DOT )
        {
            function = Member( function );
        }
        else if ( token == TOKEN_COLON )
        {
            Consume();
            function = ThisCall( function );
        }
        else if ( token == TOKEN_LPAREN )
        {
            if ( !Enter( 2 ) )
            {
                break;
            }
            ++calls;
            Consume();
            if ( Peek() == TOKEN_RPAREN )
            {
                Consume();
                Node* node = Node::Create( CT_EXPRESSION, EXPR_CALL, 0 );
                node->SetChild( 0, function );
                if ( !kPostfixContinue.Has( Peek() ) )
                {
                    node->SetChild( 2, a_object );
                    result = node;
                }
                else
                {
                    function = node;
                }
                // Set only now, after the look-ahead, so the line is that of the token behind ')',
                // unlike in Call.
                node->m_lineNumber = gmlineno;
                continue;
            }
            if ( !kExpressionStart.Has( Peek() ) )
            {
                Fail( kExpressionStart | TokenSet{ TOKEN_RPAREN } );
                break;
            }
            Node* arguments = ArgumentList();
            if ( m_failed || !Accept( TOKEN_RPAREN, { TOKEN_RPAREN, TOKEN_COMMA } ) )
            {
                break;
            }
            // A call with arguments always becomes part of the function expression and never ends
            // the this-call. After o:t.f( 1 ) a further suffix has to follow, and in the end an
            // empty "( )".
            function = CreateWith( CT_EXPRESSION, EXPR_CALL, gmlineno, function, arguments );
        }
        else
        {
            // The this-call is not finished yet, so a further suffix is all that is accepted here.
            // These are four tokens, few enough to be named in the message.
            Fail( kPostfixContinue );
        }
    }
    Leave( 2 * calls + 2 );
    return m_failed ? nullptr : result;
}

// primary_expression: identifier | '.' identifier | this | constant | table_constructor
//                   | function_constructor | '(' constant_expression ')'
Parser::Node* Parser::Primary()
{
    int token = Peek();
    switch ( token )
    {
    case IDENTIFIER:
        return Identifier();
    case TOKEN_DOT:
    {
        Consume();
        if ( Peek() != IDENTIFIER )
        {
            Fail( { IDENTIFIER } );
            return nullptr;
        }
        Node* name = Identifier();
        // ".x" makes no member operation: it is a plain identifier node, and this flag is what
        // sets it apart from x.
        name->m_flags |= NODE_FLAG_THIS;
        return name;
    }
    case KEYWORD_THIS:
        Consume();
        return Node::Create( CT_EXPRESSION, EXPR_THIS, gmlineno );
    case KEYWORD_TABLE:
    case TOKEN_LBRACE:
        return Table();
    case KEYWORD_FUNCTION:
        return Function();
    case TOKEN_LPAREN:
    {
        Consume();
        Node* inner = Within( 1, [&] { return ConstantExpression(); } );
        if ( m_failed || !Accept( TOKEN_RPAREN, { TOKEN_RPAREN } ) )
        {
            return nullptr;
        }
        // Parentheses leave no node behind; grouping shows only in the shape of the tree. This
        // also means that "( a ) = 1;" is read just like "a = 1;".
        return inner;
    }
    default:
        // The callers check for kPrimaryStart before they come here, so what is left over is a
        // constant token.
        return Constant( token );
    }
}

// identifier: IDENTIFIER (the current look-ahead)
Parser::Node* Parser::Identifier()
{
    Consume();
    Node* node = Node::Create( CT_EXPRESSION, EXPR_IDENTIFIER, gmlineno );
    // The text has to be copied, because the scanner's buffer changes with the next token that is
    // read.
    node->m_data.m_string = gmCodeTree::Get().CopyText( gmtext, gmleng );
    return node;
}

// constant: the current look-ahead, a constant token
Parser::Node* Parser::Constant( int a_token )
{
    Consume();
    // Starts out as an int constant, which suits the character, true and false as well. The other
    // kinds change the subtype in their case.
    Node* node = Node::Create( CT_EXPRESSION, EXPR_CONSTANT, gmlineno, CONST_INT );
    switch ( a_token )
    {
    case CONSTANT_HEX:
        // The two characters of the prefix are skipped, so only digits reach the conversion.
        node->m_data.m_iValue = ConvertUnsigned( gmtext + 2, gmleng - 2, 16 );
        break;
    case CONSTANT_BINARY:
        node->m_data.m_iValue = ConvertUnsigned( gmtext + 2, gmleng - 2, 2 );
        break;
    case CONSTANT_INT:
        node->m_data.m_iValue = ConvertDecimal( gmtext, gmleng );
        break;
    case CONSTANT_CHAR:
        node->m_data.m_iValue = ConvertChar( gmtext, gmleng );
        break;
    case KEYWORD_TRUE:
        node->m_data.m_iValue = 1;
        break;
    case KEYWORD_FALSE:
        node->m_data.m_iValue = 0;
        break;
    case CONSTANT_FLOAT:
        node->m_subTypeType = CONST_FLOAT;
        node->m_data.m_fValue = ConvertFloat( gmtext, gmleng );
        break;
    case CONSTANT_STRING:
        node->m_subTypeType = CONST_STRING;
        node->m_data.m_string = ConvertString( gmtext, gmleng );
        break;
    default: // KEYWORD_NULL
        node->m_subTypeType = CONST_NULL;
        break;
    }
    return node;
}

// table_constructor: table '(' [field_list] ')' | '{' [field_list [',']] '}'
Parser::Node* Parser::Table()
{
    bool braced = Peek() == TOKEN_LBRACE;
    Consume();
    if ( !braced && !Accept( TOKEN_LPAREN, { TOKEN_LPAREN } ) )
    {
        return nullptr;
    }
    int held = braced ? 1 : 2; // "{" or "table (", then the field list and a comma too
    if ( !Enter( held ) )
    {
        return nullptr;
    }
    const int closer = braced ? TOKEN_RBRACE : TOKEN_RPAREN;
    Node* first = nullptr;
    Node* last = nullptr;
    bool fieldRequired = false; // after a comma of table( ... ) another field must follow
    for ( ;; )
    {
        int token = Peek();
        // An empty constructor is valid in both forms. A comma before the end is accepted in
        // braces only: { 1, 2, } is a table of two fields, while table( 1, 2, ) is an error.
        if ( token == closer && !fieldRequired )
        {
            break;
        }
        if ( !kExpressionStart.Has( token ) )
        {
            Fail( fieldRequired ? kExpressionStart : kExpressionStart | TokenSet{ closer } );
            break;
        }
        Node* field = Field();
        if ( m_failed )
        {
            break;
        }
        Append( first, last, field );
        token = Peek();
        if ( token == TOKEN_COMMA )
        {
            Consume();
            fieldRequired = !braced;
            // A field is a single node, so first and last are equal only until the second field is
            // linked. The list and its comma are therefore charged once and not for each field.
            if ( first == last ) // the first comma
            {
                if ( !Enter( 2 ) )
                {
                    break;
                }
                held += 2;
            }
        }
        else if ( token == closer )
        {
            // The closer is left as look-ahead here, and both ways out of the loop meet at the
            // Consume below.
            break;
        }
        else
        {
            Fail( { closer, TOKEN_COMMA } );
            break;
        }
    }
    Leave( held );
    if ( m_failed )
    {
        return nullptr;
    }
    Consume(); // closer
    Node* node = Node::Create( CT_EXPRESSION, EXPR_TABLE, gmlineno );
    // Child 0 is null for an empty table, otherwise it is the first of the linked fields.
    node->SetChild( 0, first );
    return node;
}

// field: constant_expression | (identifier | constant | string) '=' constant_expression
Parser::Node* Parser::Field()
{
    int token = Peek();
    // An identifier or a constant may be a key or the start of a value, and only the token after
    // it tells. What is excluded here are the primary tokens that are neither.
    bool keyCandidate =
        token == IDENTIFIER || ( kPrimaryStart.Has( token ) && token != TOKEN_DOT && token != KEYWORD_THIS &&
                                 token != KEYWORD_TABLE && token != TOKEN_LBRACE &&
                                 token != KEYWORD_FUNCTION && token != TOKEN_LPAREN );
    if ( !keyCandidate )
    {
        return ConstantExpression();
    }
    Node* key = token == IDENTIFIER ? Identifier() : Constant( token );
    if ( Peek() != TOKEN_ASSIGN )
    {
        // It was no key. The node is already consumed, so it is handed on as the first primary: in
        // { x + 1 } the x is read here and Binary goes on at '+'.
        return ConstantExpression( key );
    }
    Consume();
    Node* value = Within( 2, [&] { return ConstantExpression(); } );
    if ( m_failed )
    {
        return nullptr;
    }
    return CreateWith( CT_EXPRESSION, EXPR_OPERATION, gmlineno, key, value, OP_FIELD );
}

// function_constructor: function '(' [parameter_list] ')' compound_statement
// parameter: identifier ['=' constant_expression]
Parser::Node* Parser::Function()
{
    Consume();
    if ( !Accept( TOKEN_LPAREN, { TOKEN_LPAREN } ) )
    {
        return nullptr;
    }
    Node* first = nullptr;
    Node* last = nullptr;
    // An empty parameter list leaves first null, which becomes child 0 of the function.
    if ( Peek() == TOKEN_RPAREN )
    {
        Consume();
    }
    else
    {
        if ( Peek() != IDENTIFIER )
        {
            Fail( { IDENTIFIER, TOKEN_RPAREN } );
            return nullptr;
        }
        for ( ;; )
        {
            Node* name = Identifier();
            Node* defaultValue = nullptr;
            if ( Peek() == TOKEN_ASSIGN )
            {
                Consume();
                // "function (", the parameters before this one and "name =" are held below.
                int held = first != nullptr ? 6 : 4;
                defaultValue = Within( held, [&] { return ConstantExpression(); } );
                if ( m_failed )
                {
                    return nullptr;
                }
            }
            // Each parameter is a declaration with its name as child 0 and the default, or null
            // when there is none, as child 1. Parameters with and without a default may come in
            // any order.
            Append( first, last, CreateWith( CT_DECLARATION, DECL_PARAMETER, gmlineno, name, defaultValue ) );
            int token = Peek();
            if ( token == TOKEN_RPAREN )
            {
                Consume();
                break;
            }
            if ( token != TOKEN_COMMA )
            {
                Fail( { TOKEN_RPAREN, TOKEN_COMMA } );
                return nullptr;
            }
            Consume();
            // A comma must be followed by another name, so a trailing comma is refused in a
            // parameter list.
            if ( Peek() != IDENTIFIER )
            {
                Fail( { IDENTIFIER } );
                return nullptr;
            }
        }
    }
    if ( Peek() != TOKEN_LBRACE )
    {
        Fail( { TOKEN_LBRACE } );
        return nullptr;
    }
    // Held below the body are the keyword and both parentheses, and the parameter list when there
    // is one.
    Node* body = Within( first != nullptr ? 4 : 3, [&] { return CompoundStatement(); } );
    if ( m_failed )
    {
        return nullptr;
    }
    // The body ended at its '}' and nothing was read after it, so the function gets the line of
    // its closing brace.
    return CreateWith( CT_EXPRESSION, EXPR_FUNCTION, gmlineno, first, body );
}

// argument_expression_list: constant_expression {',' constant_expression}
Parser::Node* Parser::ArgumentList()
{
    // The first argument is the head of the list. A call with one argument simply holds that node,
    // and further ones hang on it as siblings.
    Node* first = ConstantExpression();
    Node* last = first;
    while ( !m_failed && Peek() == TOKEN_COMMA )
    {
        Consume();
        Node* argument = Within( 2, [&] { return ConstantExpression(); } ); // "list ,"
        if ( m_failed )
        {
            break;
        }
        Append( first, last, argument );
    }
    // On failure the part already linked is not handed out, so a caller never sees a shortened
    // list.
    return m_failed ? nullptr : first;
}

} // namespace

// Each call starts with a fresh parser, so no look-ahead or error carries over. The text comes
// from the scanner, which has to be set up before, and the tree is left as the root of gmCodeTree.
// The result is 0 on success, 1 after a syntax error and 2 when the nesting is too deep.
int gmparse()
{
    Parser parser;
    return parser.Parse();
}

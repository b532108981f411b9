// Native operators of the built-in types. Binary operators run for the operand with the larger
// type id and read the other through the readings below: the float reading (a float, else the
// first payload word as an int), the vector reading (a vector3, a float repeated, else the first
// payload word as an int repeated) and the text form ("%d", "%f", "<%f,%f,%f>", the string, or
// "null"). Int operators keep the left operand's type, so null op int leaves a null-typed value.

#include "script/gmOperators.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "script/gmMachine.h"

namespace
{
// [SECTION] Readings

inline gmfloat FloatReading( const gmVariable& value )
{
    // With a 32-bit gmfloat, ints beyond 24 bits are rounded here: 16777217 reads as 16777216.0,
    // so those two compare as equal in a mixed comparison.
    return value.m_type == GM_FLOAT ? value.m_value.m_float : gmfloat( value.m_value.m_int );
}

// The reading goes into three separate floats and not back into the operand, so an operator can
// read both operands before it overwrites the first. The int 2 reads as 2, 2, 2, so adding it to
// <1,2,3> gives <3,4,5>.
inline void VectorReading( const gmVariable& value, gmfloat* out )
{
    if ( value.m_type == GM_VEC3 )
    {
        out[0] = value.m_value.m_vec3[0];
        out[1] = value.m_value.m_vec3[1];
        out[2] = value.m_value.m_vec3[2];
        return;
    }
    out[0] = out[1] = out[2] = FloatReading( value );
}

// Writes the text form of a value other than a string into the buffer when it fits; returns its
// length either way.
int TextForm( const gmVariable& value, char* buffer, int size )
{
    // Strings do not get here, because TextFormOf takes their own text. A type without a case of
    // its own prints as "null".
    switch ( value.m_type )
    {
    case GM_INT:
        // Joins of strings and ints are common: where any int fits ("-2147483648" and the
        // terminator), what "%d" prints without printf's cost.
        if ( size >= 12 )
        {
            // to_chars writes no terminator, so one byte is kept back for it. The longest int has
            // 11 characters, so with 12 bytes the call cannot run out of room and its error code
            // needs no check.
            char* end = std::to_chars( buffer, buffer + size - 1, value.m_value.m_int ).ptr;
            *end = '\0';
            return int( end - buffer );
        }
        return std::snprintf( buffer, size_t( size ), "%d", value.m_value.m_int );
    case GM_FLOAT:
        // snprintf returns the length the whole text needs even when it had to cut it. TextFormOf
        // relies on this to size its second attempt.
        return std::snprintf( buffer, size_t( size ), "%f", double( value.m_value.m_float ) );
    case GM_VEC3:
        return std::snprintf( buffer, size_t( size ), "<%f,%f,%f>", double( value.m_value.m_vec3[0] ),
                              double( value.m_value.m_vec3[1] ), double( value.m_value.m_vec3[2] ) );
    default:
        return std::snprintf( buffer, size_t( size ), "null" );
    }
}

// The text form of a value, whole whatever its length; a string's own text is used in place.
class TextFormOf
{
public:
    // The text ends up in one of three places: the string object itself, the local buffer, or a
    // heap block when the local buffer is too small. m_text points at whichever it is, and only
    // the heap block is owned.
    explicit TextFormOf( const gmVariable& value )
    {
        if ( value.m_type == GM_STRING )
        {
            const gmStringObject* string = value.GetStringObjectSafe();
            m_text = string->GetString();
            m_length = string->GetLength();
            return;
        }
        int length = TextForm( value, m_local, int( sizeof( m_local ) ) );
        m_length = length;
        // Strictly less, because the terminator needs a byte as well: 127 characters fit the 128
        // bytes, 128 do not. Large vectors get past this: -3e38 prints as 47 characters, so three
        // of them with brackets and commas make 145.
        if ( length < int( sizeof( m_local ) ) )
        {
            m_text = m_local;
            return;
        }
        m_heap = static_cast<char*>( std::malloc( size_t( length ) + 1 ) );
        // When the allocation fails the value reads as an empty text, so m_text is never null for
        // the operators that use it.
        if ( m_heap == nullptr )
        {
            m_text = "";
            m_length = 0;
            return;
        }
        // The second pass has room for the full length and the terminator, so nothing is cut this
        // time.
        TextForm( value, m_heap, length + 1 );
        m_text = m_heap;
    }
    // A copy would point into the other object's local buffer, or free the same heap block a
    // second time.
    TextFormOf( const TextFormOf& ) = delete;
    TextFormOf& operator=( const TextFormOf& ) = delete;
    // Freeing null does nothing, so the borrowed and the local text need no case of their own.
    ~TextFormOf() { std::free( m_heap ); }

    // Valid while this object lives and, for a string operand, while the string object itself is
    // kept.
    const char* m_text;
    int m_length;

private:
    char m_local[128];
    char* m_heap = nullptr;
};

// [SECTION] Int

#define GM_INT_BINARY( name, expression )                                                                          \
    void name( gmThread*, gmVariable* operands )                                                                   \
    {                                                                                                              \
        gmint a = operands[0].m_value.m_int;                                                                       \
        gmint b = operands[1].m_value.m_int;                                                                       \
        operands[0].m_value.m_int = ( expression );                                                                \
    }

// Both operands are copied before the first is overwritten. Add, subtract and multiply go through
// unsigned so that overflow wraps instead of being undefined: 2147483647 + 1 gives -2147483648.
// The shifts further down use the low five bits of the count, so a shift by 33 moves by 1, and the
// comparisons leave 1 or 0.
GM_INT_BINARY( gmIntOpAdd, gmint( gmuint( a ) + gmuint( b ) ) )
GM_INT_BINARY( gmIntOpSub, gmint( gmuint( a ) - gmuint( b ) ) )
GM_INT_BINARY( gmIntOpMul, gmint( gmuint( a ) * gmuint( b ) ) )
// Division by zero gives 0; INT_MIN / -1 gives INT_MIN and INT_MIN % -1 gives 0, without a trap.
GM_INT_BINARY( gmIntOpDiv, b == 0 ? 0 : ( b == -1 ? gmint( 0u - gmuint( a ) ) : a / b ) )
GM_INT_BINARY( gmIntOpRem, ( b == 0 || b == -1 ) ? 0 : a % b )
GM_INT_BINARY( gmIntOpBitOr, a | b )
GM_INT_BINARY( gmIntOpBitXor, a ^ b )
GM_INT_BINARY( gmIntOpBitAnd, a & b )
GM_INT_BINARY( gmIntOpBitShiftLeft, gmint( gmuint( a ) << ( b & 31 ) ) )
GM_INT_BINARY( gmIntOpBitShiftRight, a >> ( b & 31 ) )
GM_INT_BINARY( gmIntOpLT, a < b ? 1 : 0 )
GM_INT_BINARY( gmIntOpGT, a > b ? 1 : 0 )
GM_INT_BINARY( gmIntOpLTE, a <= b ? 1 : 0 )
GM_INT_BINARY( gmIntOpGTE, a >= b ? 1 : 0 )
GM_INT_BINARY( gmIntOpEQ, a == b ? 1 : 0 )
GM_INT_BINARY( gmIntOpNEQ, a != b ? 1 : 0 )

void gmIntOpInv( gmThread*, gmVariable* operands ) { operands[0].m_value.m_int = ~operands[0].m_value.m_int; }
// Negating through unsigned keeps the smallest int defined: -2147483648 negated stays -2147483648.
void gmIntOpNEG( gmThread*, gmVariable* operands )
{
    operands[0].m_value.m_int = gmint( 0u - gmuint( operands[0].m_value.m_int ) );
}
// Unary plus has nothing to change, since operand and result share a slot. The function exists so
// that the type's table has an entry for the operator.
void gmIntOpPOS( gmThread*, gmVariable* ) {}
void gmIntOpNOT( gmThread*, gmVariable* operands )
{
    operands[0].m_value.m_int = operands[0].m_value.m_int == 0 ? 1 : 0;
}

// [SECTION] Float

#define GM_FLOAT_ARITHMETIC( name, expression )                                                                    \
    void name( gmThread*, gmVariable* operands )                                                                   \
    {                                                                                                              \
        gmfloat a = FloatReading( operands[0] );                                                                   \
        gmfloat b = FloatReading( operands[1] );                                                                   \
        operands[0].SetFloat( expression );                                                                        \
    }
// Unlike the arithmetic above, a comparison turns the first operand into an int, whatever its type
// was. With a NaN on either side each comparison gives 0, except the "not equal" one, which gives
// 1.
#define GM_FLOAT_COMPARE( name, expression )                                                                       \
    void name( gmThread*, gmVariable* operands )                                                                   \
    {                                                                                                              \
        gmfloat a = FloatReading( operands[0] );                                                                   \
        gmfloat b = FloatReading( operands[1] );                                                                   \
        operands[0].SetInt( ( expression ) ? 1 : 0 );                                                              \
    }

// The result is a float even when the left operand was an int: 1 + 0.5 gives 1.5. Division by zero
// follows floating point rules, not the int rule of giving 0: 1.0 / 0 is infinity, and fmod with a
// zero divisor is NaN.
GM_FLOAT_ARITHMETIC( gmFloatOpAdd, a + b )
GM_FLOAT_ARITHMETIC( gmFloatOpSub, a - b )
GM_FLOAT_ARITHMETIC( gmFloatOpMul, a * b )
GM_FLOAT_ARITHMETIC( gmFloatOpDiv, a / b )
GM_FLOAT_ARITHMETIC( gmFloatOpRem, std::fmod( a, b ) )
GM_FLOAT_COMPARE( gmFloatOpLT, a < b )
GM_FLOAT_COMPARE( gmFloatOpGT, a > b )
GM_FLOAT_COMPARE( gmFloatOpLTE, a <= b )
GM_FLOAT_COMPARE( gmFloatOpGTE, a >= b )
GM_FLOAT_COMPARE( gmFloatOpEQ, a == b )
GM_FLOAT_COMPARE( gmFloatOpNEQ, a != b )

void gmFloatOpNEG( gmThread*, gmVariable* operands ) { operands[0].SetFloat( -FloatReading( operands[0] ) ); }
void gmFloatOpPOS( gmThread*, gmVariable* ) {}
// Negative zero compares equal to zero and so gives 1, while NaN gives 0. The result is an int, as
// with the comparisons.
void gmFloatOpNOT( gmThread*, gmVariable* operands ) { operands[0].SetInt( FloatReading( operands[0] ) == 0.0f ? 1 : 0 ); }

// [SECTION] Vector3

#define GM_VECTOR_ARITHMETIC( name, expression )                                                                   \
    void name( gmThread*, gmVariable* operands )                                                                   \
    {                                                                                                              \
        gmfloat a[3], b[3], r[3];                                                                                  \
        VectorReading( operands[0], a );                                                                           \
        VectorReading( operands[1], b );                                                                           \
        for ( int i = 0; i < 3; ++i )                                                                              \
        {                                                                                                          \
            r[i] = ( expression );                                                                                 \
        }                                                                                                          \
        operands[0].SetVector( r[0], r[1], r[2] );                                                                 \
    }
// Counts the components for which the test holds. With all set, the three must hold, else one is
// enough. <1,2,3> less than <2,2,4> holds for two components and gives 0, and so does the opposite
// comparison, so "not less" does not mean "greater or equal" for vectors.
#define GM_VECTOR_COMPARE( name, expression, all )                                                                 \
    void name( gmThread*, gmVariable* operands )                                                                   \
    {                                                                                                              \
        gmfloat a[3], b[3];                                                                                        \
        VectorReading( operands[0], a );                                                                           \
        VectorReading( operands[1], b );                                                                           \
        int count = 0;                                                                                             \
        for ( int i = 0; i < 3; ++i )                                                                              \
        {                                                                                                          \
            count += ( expression ) ? 1 : 0;                                                                       \
        }                                                                                                          \
        operands[0].SetInt( all ? ( count == 3 ? 1 : 0 ) : ( count > 0 ? 1 : 0 ) );                               \
    }

// These work component by component, multiplication included: <1,2,3> times <4,5,6> gives
// <4,10,18>. Equality needs the three components to match, so its opposite is the one comparison
// that passes false and is content with a single difference.
GM_VECTOR_ARITHMETIC( gmVectorOpAdd, a[i] + b[i] )
GM_VECTOR_ARITHMETIC( gmVectorOpSub, a[i] - b[i] )
GM_VECTOR_ARITHMETIC( gmVectorOpMul, a[i] * b[i] )
GM_VECTOR_ARITHMETIC( gmVectorOpRem, std::fmod( a[i], b[i] ) )
GM_VECTOR_COMPARE( gmVectorOpLT, a[i] < b[i], true )
GM_VECTOR_COMPARE( gmVectorOpGT, a[i] > b[i], true )
GM_VECTOR_COMPARE( gmVectorOpLTE, a[i] <= b[i], true )
GM_VECTOR_COMPARE( gmVectorOpGTE, a[i] >= b[i], true )
GM_VECTOR_COMPARE( gmVectorOpEQ, a[i] == b[i], true )
GM_VECTOR_COMPARE( gmVectorOpNEQ, a[i] != b[i], false )

void gmVectorOpDiv( gmThread*, gmVariable* operands )
{
    // The left operand may be a plain number, which is spread over three components here. It is
    // copied because SetVector overwrites it.
    gmfloat a[3];
    VectorReading( operands[0], a );
    const gmVariable& right = operands[1];
    // The right operand picks the way to divide: a vector divides by component, a number scales
    // the whole vector. With a right operand of another type, such as null, neither branch runs
    // and the left operand stays as it is.
    if ( right.m_type == GM_VEC3 )
    {
        operands[0].SetVector( a[0] / right.m_value.m_vec3[0], a[1] / right.m_value.m_vec3[1],
                               a[2] / right.m_value.m_vec3[2] );
    }
    else if ( right.m_type == GM_INT || right.m_type == GM_FLOAT )
    {
        // One division and three multiplications instead of three divisions, so the last bit can
        // differ from a true division. A zero divisor makes the reciprocal infinite: a component
        // of 1 becomes infinity and a component of 0 becomes NaN.
        gmfloat reciprocal = 1.0f / FloatReading( right );
        operands[0].SetVector( a[0] * reciprocal, a[1] * reciprocal, a[2] * reciprocal );
    }
}

void gmVectorOpNEG( gmThread*, gmVariable* operands )
{
    gmfloat a[3];
    VectorReading( operands[0], a );
    operands[0].SetVector( -a[0], -a[1], -a[2] );
}
void gmVectorOpPOS( gmThread*, gmVariable* ) {}
// A vector counts as true whatever it holds, <0,0,0> included.
void gmVectorOpNOT( gmThread*, gmVariable* operands ) { operands[0].SetInt( 0 ); }

void gmVectorOpGetInd( gmThread*, gmVariable* operands )
{
    // The index may be an int, a float, or a vector of which the first component is used. Another
    // type leaves the component at 0.
    const gmVariable& index = operands[1];
    gmint component = 0;
    if ( index.m_type == GM_INT )
    {
        component = index.m_value.m_int;
    }
    else if ( index.m_type == GM_FLOAT )
    {
        component = gmFloatToInt( index.m_value.m_float );
    }
    else if ( index.m_type == GM_VEC3 )
    {
        component = gmFloatToInt( index.m_value.m_vec3[0] );
    }
    // Every index other than 1 and 2 reads component 0, so v[5] and v[-1] give the same as v[0]
    // and no read leaves the array. The value is taken out before SetFloat replaces the vector
    // that holds it.
    gmfloat value = operands[0].m_value.m_vec3[( component == 1 || component == 2 ) ? component : 0];
    operands[0].SetFloat( value );
}

// [SECTION] String

void gmStringOpAdd( gmThread* thread, gmVariable* operands )
{
    // A string operand is read in place, a number or vector through a buffer in these locals: "a"
    // + 5 gives "a5" and 5 + "a" gives "5a".
    TextFormOf left( operands[0] );
    TextFormOf right( operands[1] );
    const int limit = thread->GetMachine()->GetStringJoinLimit();
    // The lengths are added in 64 bits, because the sum of two ints may not fit an int. The test
    // comes before the allocation, so a join that is too long costs no memory and leaves both
    // operands untouched.
    if ( int64_t( left.m_length ) + int64_t( right.m_length ) > limit )
    {
        thread->LogException( "string join of %d and %d bytes is longer than %d", left.m_length,
                              right.m_length, limit );
        thread->FailOperator();
        return;
    }
    // A string carries its hash already, so only a text made from another type is hashed here. The
    // hash has to belong to exactly the bytes in left.m_text, since the two are passed on
    // together.
    gmuint leftHash = operands[0].m_type == GM_STRING ? operands[0].GetStringObjectSafe()->GetHash()
                                                       : gmStringHash( left.m_text, left.m_length );
    // Both operands stay below the top, so that a collection while the result is made keeps the
    // strings whose texts are read in place.
    thread->SetTop( operands + 2 );
    gmStringObject* string = thread->GetMachine()->AllocJoinedStringObject( left.m_text, left.m_length, leftHash,
                                                                           right.m_text, right.m_length );
    // The left operand is replaced last. Until here its slot kept the left string alive, and the
    // text was read from that string.
    operands[0].SetString( string );
}

// The order is that of the texts, byte by byte as strcmp sees them, not that of the numbers: the
// int 10 is less than the string "9", because '1' comes before '9'.
#define GM_STRING_COMPARE( name, expression )                                                                      \
    void name( gmThread*, gmVariable* operands )                                                                   \
    {                                                                                                              \
        TextFormOf left( operands[0] );                                                                            \
        TextFormOf right( operands[1] );                                                                           \
        int order = std::strcmp( left.m_text, right.m_text );                                                      \
        operands[0].SetInt( ( expression ) ? 1 : 0 );                                                              \
    }

GM_STRING_COMPARE( gmStringOpLT, order < 0 )
GM_STRING_COMPARE( gmStringOpGT, order > 0 )
GM_STRING_COMPARE( gmStringOpLTE, order <= 0 )
GM_STRING_COMPARE( gmStringOpGTE, order >= 0 )

bool StringsEqual( const gmVariable* operands )
{
    // Comparing references is enough for two strings because strings are kept unique, one object
    // for each text. Code that makes string objects must keep to that, or equal texts would
    // compare as different.
    if ( operands[0].m_type == GM_STRING && operands[1].m_type == GM_STRING )
    {
        return operands[0].GetReference() == operands[1].GetReference();
    }
    // With one operand of another type the texts decide: 5 equals "5" and null equals "null", but
    // 1.0 does not equal "1.0", since its text is "1.000000".
    TextFormOf left( operands[0] );
    TextFormOf right( operands[1] );
    // The lengths are compared first, so memcmp stays within both texts.
    return left.m_length == right.m_length && std::memcmp( left.m_text, right.m_text, size_t( left.m_length ) ) == 0;
}

void gmStringOpEQ( gmThread*, gmVariable* operands ) { operands[0].SetInt( StringsEqual( operands ) ? 1 : 0 ); }
void gmStringOpNEQ( gmThread*, gmVariable* operands ) { operands[0].SetInt( StringsEqual( operands ) ? 0 : 1 ); }
// A string counts as true even when it is empty.
void gmStringOpNOT( gmThread*, gmVariable* operands ) { operands[0].SetInt( 0 ); }

// [SECTION] Table, reference and user defaults

} // namespace

void gmTableGetDot( gmThread*, gmVariable* operands )
{
    // The lookup is finished before the assignment puts its result into the slot that held the
    // table.
    operands[0] = static_cast<gmTableObject*>( operands[0].GetReference() )->Get( operands[1] );
}

void gmTableSetDot( gmThread* thread, gmVariable* operands )
{
    // setdot gets object, value, key, so the last two operands change places on their way to Set,
    // which takes the key first. Copying this line to setind would store the index under the
    // value.
    static_cast<gmTableObject*>( operands[0].GetReference() )->Set( thread->GetMachine(), operands[2], operands[1] );
}

namespace
{

void gmTableGetInd( gmThread*, gmVariable* operands )
{
    operands[0] = static_cast<gmTableObject*>( operands[0].GetReference() )->Get( operands[1] );
}

void gmTableSetInd( gmThread* thread, gmVariable* operands )
{
    // setind already gets the index before the value, so here the operands keep their order.
    static_cast<gmTableObject*>( operands[0].GetReference() )->Set( thread->GetMachine(), operands[1], operands[2] );
}

void gmRefOpEQ( gmThread*, gmVariable* operands ) { operands[0].SetInt( operands[0].IsSame( operands[1] ) ? 1 : 0 ); }
void gmRefOpNEQ( gmThread*, gmVariable* operands ) { operands[0].SetInt( operands[0].IsSame( operands[1] ) ? 0 : 1 ); }
// A type that uses this operator counts as false only when the value is null, so a table or
// function gives 0 even if it is empty.
void gmRefOpNOT( gmThread*, gmVariable* operands ) { operands[0].SetInt( operands[0].IsNull() ? 1 : 0 ); }

void gmUserGetInd( gmThread* thread, gmVariable* operands )
{
    // Indexing a user object looks the key up in the table of its type, so objects of one type
    // share what is found there. A type without a table gives null. The type id has to be read
    // before the slot is overwritten.
    gmTableObject* methods = thread->GetMachine()->GetTypeTable( operands[0].m_type );
    operands[0] = methods != nullptr ? methods->Get( operands[1] ) : gmVariable::s_null;
}

// gmOperator values index this array, so the order must follow the enum exactly. Note that O_REM
// goes by the name "mod".
const char* const s_operatorNames[O_MAXOPERATORS] = {
    "getdot", "setdot", "getind",    "setind",     "add", "sub", "mul", "div", "mod", "bitor", "bitxor", "bitand",
    "shiftleft", "shiftright", "bitinv", "lt", "gt", "lte", "gte", "eq", "neq", "neg", "pos", "not",
};
} // namespace

void gmInitBasicType( int type, gmOperatorFunction* operators )
{
    // Each slot is cleared first, so an operator not listed for a type stays null instead of
    // keeping an old pointer: floats get no bit operators and strings no subtraction.
    for ( int op = 0; op < O_MAXOPERATORS; ++op )
    {
        operators[op] = nullptr;
    }
    switch ( type )
    {
    case GM_INT:
        operators[O_ADD] = gmIntOpAdd;
        operators[O_SUB] = gmIntOpSub;
        operators[O_MUL] = gmIntOpMul;
        operators[O_DIV] = gmIntOpDiv;
        operators[O_REM] = gmIntOpRem;
        operators[O_BIT_OR] = gmIntOpBitOr;
        operators[O_BIT_XOR] = gmIntOpBitXor;
        operators[O_BIT_AND] = gmIntOpBitAnd;
        operators[O_BIT_SHIFTLEFT] = gmIntOpBitShiftLeft;
        operators[O_BIT_SHIFTRIGHT] = gmIntOpBitShiftRight;
        operators[O_BIT_INV] = gmIntOpInv;
        operators[O_LT] = gmIntOpLT;
        operators[O_GT] = gmIntOpGT;
        operators[O_LTE] = gmIntOpLTE;
        operators[O_GTE] = gmIntOpGTE;
        operators[O_EQ] = gmIntOpEQ;
        operators[O_NEQ] = gmIntOpNEQ;
        operators[O_NEG] = gmIntOpNEG;
        operators[O_POS] = gmIntOpPOS;
        operators[O_NOT] = gmIntOpNOT;
        break;
    case GM_FLOAT:
        operators[O_ADD] = gmFloatOpAdd;
        operators[O_SUB] = gmFloatOpSub;
        operators[O_MUL] = gmFloatOpMul;
        operators[O_DIV] = gmFloatOpDiv;
        operators[O_REM] = gmFloatOpRem;
        operators[O_LT] = gmFloatOpLT;
        operators[O_GT] = gmFloatOpGT;
        operators[O_LTE] = gmFloatOpLTE;
        operators[O_GTE] = gmFloatOpGTE;
        operators[O_EQ] = gmFloatOpEQ;
        operators[O_NEQ] = gmFloatOpNEQ;
        operators[O_NEG] = gmFloatOpNEG;
        operators[O_POS] = gmFloatOpPOS;
        operators[O_NOT] = gmFloatOpNOT;
        break;
    // Vectors can be read by index but get no setind, so a component cannot be assigned through a
    // native operator.
    case GM_VEC3:
        operators[O_GETIND] = gmVectorOpGetInd;
        operators[O_ADD] = gmVectorOpAdd;
        operators[O_SUB] = gmVectorOpSub;
        operators[O_MUL] = gmVectorOpMul;
        operators[O_DIV] = gmVectorOpDiv;
        operators[O_REM] = gmVectorOpRem;
        operators[O_LT] = gmVectorOpLT;
        operators[O_GT] = gmVectorOpGT;
        operators[O_LTE] = gmVectorOpLTE;
        operators[O_GTE] = gmVectorOpGTE;
        operators[O_EQ] = gmVectorOpEQ;
        operators[O_NEQ] = gmVectorOpNEQ;
        operators[O_NEG] = gmVectorOpNEG;
        operators[O_POS] = gmVectorOpPOS;
        operators[O_NOT] = gmVectorOpNOT;
        break;
    case GM_STRING:
        operators[O_ADD] = gmStringOpAdd;
        operators[O_LT] = gmStringOpLT;
        operators[O_GT] = gmStringOpGT;
        operators[O_LTE] = gmStringOpLTE;
        operators[O_GTE] = gmStringOpGTE;
        operators[O_EQ] = gmStringOpEQ;
        operators[O_NEQ] = gmStringOpNEQ;
        operators[O_NOT] = gmStringOpNOT;
        break;
    case GM_TABLE:
        operators[O_GETDOT] = gmTableGetDot;
        operators[O_SETDOT] = gmTableSetDot;
        operators[O_GETIND] = gmTableGetInd;
        operators[O_SETIND] = gmTableSetInd;
        operators[O_EQ] = gmRefOpEQ;
        operators[O_NEQ] = gmRefOpNEQ;
        operators[O_NOT] = gmRefOpNOT;
        break;
    // Null has no arithmetic of its own. An expression such as null + 1 is run by the int
    // operator, since the operand with the larger type id decides.
    case GM_NULL:
    case GM_FUNCTION:
        operators[O_EQ] = gmRefOpEQ;
        operators[O_NEQ] = gmRefOpNEQ;
        operators[O_NOT] = gmRefOpNOT;
        break;
    default:
        // An id that is neither listed above nor in the user range keeps all its slots null.
        if ( type >= GM_USER )
        {
            operators[O_GETIND] = gmUserGetInd;
            operators[O_EQ] = gmRefOpEQ;
            operators[O_NEQ] = gmRefOpNEQ;
            operators[O_NOT] = gmRefOpNOT;
        }
        break;
    }
}

namespace
{
// Only 'A' to 'Z' are folded, by adding 32 ('A' is 65, 'a' is 97), so the result does not depend
// on the locale as it would with tolower.
bool EqualIgnoringAsciiCase( const char* a, const char* b )
{
    for ( ;; ++a, ++b )
    {
        char lowerA = ( *a >= 'A' && *a <= 'Z' ) ? char( *a + 32 ) : *a;
        char lowerB = ( *b >= 'A' && *b <= 'Z' ) ? char( *b + 32 ) : *b;
        if ( lowerA != lowerB )
        {
            return false;
        }
        // Reaching the terminator here means that both names ended together. If just one had
        // ended, the characters would have differed and the test above would have returned.
        if ( lowerA == '\0' )
        {
            return true;
        }
    }
}
} // namespace

gmOperator gmGetOperator( const char* name )
{
    // A null name skips the loop and gives O_MAXOPERATORS, the same answer as an unknown name.
    // Callers must check for it before they use the result as an index.
    for ( int op = 0; op < O_MAXOPERATORS && name != nullptr; ++op )
    {
        if ( EqualIgnoringAsciiCase( name, s_operatorNames[op] ) )
        {
            return gmOperator( op );
        }
    }
    return O_MAXOPERATORS;
}

// Negative numbers are caught too, so the array is not read outside its bounds.
const char* gmGetOperatorName( int op ) { return op >= 0 && op < O_MAXOPERATORS ? s_operatorNames[op] : "undefined"; }

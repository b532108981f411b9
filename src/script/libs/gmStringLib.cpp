// Index:
//   [SECTION] Readings and results
//   [SECTION] Operators
//   [SECTION] Length, slices and comparison
//   [SECTION] Case, spans and replacement
//   [SECTION] Searching
//   [SECTION] Bytes and trimming
//   [SECTION] Paths
//   [SECTION] Binding
//
// Positions count bytes from 0. Exceptions named by the methods' contracts carry no message;
// calling a method on something that is not a string, or giving a non-number where a position
// is read, logs a message first.

#include "script/libs/gmStringLib.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "script/gmMachine.h"
#include "script/libs/gmBindArgs.h"
#include "script/libs/gmMathLib.h"
#include "script/libs/gmTextBuilder.h"

namespace
{
// [SECTION] Readings and results

// The text of `this` as a view; false (after logging) when `this` is not a string.
bool ReadThis( gmThread* thread, std::string_view& text )
{
    const gmStringObject* self = thread->GetThis()->GetStringObjectSafe();
    if ( self == nullptr )
    {
        thread->LogException( "string method called on %s",
                              thread->GetMachine()->GetTypeName( thread->GetThis()->m_type ) );
        return false;
    }
    text = std::string_view( self->GetString(), size_t( self->GetLength() ) );
    return true;
}

// A string argument as a view; false when the argument is not a string.
bool StringParam( gmThread* thread, int index, std::string_view& text )
{
    const gmStringObject* string = thread->ParamStringObject( index );
    if ( string == nullptr )
    {
        return false;
    }
    text = std::string_view( string->GetString(), size_t( string->GetLength() ) );
    return true;
}

// A string argument, or the fallback for any other type or a missing argument.
std::string_view StringParamOr( gmThread* thread, int index, std::string_view fallback )
{
    std::string_view text;
    return StringParam( thread, index, text ) ? text : fallback;
}

// Pushes part of `this`: `this` itself when the part is all of it.
int PushPart( gmThread* thread, std::string_view self, size_t offset, size_t length )
{
    if ( offset == 0 && length == self.size() )
    {
        thread->Push( *thread->GetThis() );
        return GM_OK;
    }
    thread->PushNewString( self.data() + offset, int( length ) );
    return GM_OK;
}

int PushBuilt( gmThread* thread, gmTextBuilder& text )
{
    thread->PushNewString( text.GetText(), text.GetLength() );
    return GM_OK;
}

int PushInt( gmThread* thread, gmint value )
{
    thread->PushInt( value );
    return GM_OK;
}

bool IsSeparator( char c )
{
    return c == '/' || c == '\\';
}

bool InSet( std::string_view set, char c )
{
    return set.find( c ) != std::string_view::npos;
}

// Index of the last slash or backslash, npos when there is none.
size_t LastSeparator( std::string_view text )
{
    return text.find_last_of( "/\\" );
}

// Clamps an int to 0..limit.
size_t ClampPosition( gmint value, size_t limit )
{
    if ( value < 0 )
    {
        return 0;
    }
    return size_t( value ) < limit ? size_t( value ) : limit;
}

// [SECTION] Operators

// a ^ b: b when a is empty, a when b is empty, else a, a backslash unless a ends with a
// separator, and b without one leading separator. Null unless both are strings.
void gmStringOpPathJoin( gmThread* thread, gmVariable* operands )
{
    const gmStringObject* a = operands[0].GetStringObjectSafe();
    const gmStringObject* b = operands[1].GetStringObjectSafe();
    if ( a == nullptr || b == nullptr )
    {
        operands[0].Nullify();
        return;
    }
    if ( a->GetLength() == 0 || b->GetLength() == 0 )
    {
        operands[0] = a->GetLength() == 0 ? operands[1] : operands[0];
        return;
    }
    gmTextBuilder text;
    text.Append( a->GetString(), a->GetLength() );
    if ( !IsSeparator( text.Last() ) )
    {
        text.Append( '\\' );
    }
    int skip = IsSeparator( b->GetString()[0] ) ? 1 : 0;
    text.Append( b->GetString() + skip, b->GetLength() - skip );
    operands[0].SetString( thread->GetMachine()->AllocStringObject( text.GetText(), text.GetLength() ) );
}

// s[i]: the byte at an int index as a signed byte; null for any other index.
void gmStringOpGetInd( gmThread*, gmVariable* operands )
{
    const gmStringObject* string = operands[0].GetStringObjectSafe();
    const gmVariable& index = operands[1];
    if ( string == nullptr || index.m_type != GM_INT || index.m_value.m_int < 0 ||
         index.m_value.m_int >= string->GetLength() )
    {
        operands[0].Nullify();
        return;
    }
    operands[0].SetInt( static_cast<signed char>( string->GetString()[index.m_value.m_int] ) );
}

// [SECTION] Length, slices and comparison

int gmfStringIsEmpty( gmThread* thread )
{
    std::string_view self;
    return ReadThis( thread, self ) ? PushInt( thread, self.empty() ? 1 : 0 ) : GM_EXCEPTION;
}

int gmfStringLength( gmThread* thread )
{
    std::string_view self;
    return ReadThis( thread, self ) ? PushInt( thread, gmint( self.size() ) ) : GM_EXCEPTION;
}

// The first n bytes; empty for a negative n.
int gmfStringLeft( gmThread* thread )
{
    std::string_view self;
    gmint n;
    if ( !ReadThis( thread, self ) || !gmGetIntParam( thread, 0, n ) )
    {
        return GM_EXCEPTION;
    }
    return PushPart( thread, self, 0, ClampPosition( n, self.size() ) );
}

// The last n bytes; empty for a negative n.
int gmfStringRight( gmThread* thread )
{
    std::string_view self;
    gmint n;
    if ( !ReadThis( thread, self ) || !gmGetIntParam( thread, 0, n ) )
    {
        return GM_EXCEPTION;
    }
    size_t count = ClampPosition( n, self.size() );
    return PushPart( thread, self, self.size() - count, count );
}

// The bytes from position i to the end.
int gmfStringRightAt( gmThread* thread )
{
    std::string_view self;
    gmint i;
    if ( !ReadThis( thread, self ) || !gmGetIntParam( thread, 0, i ) )
    {
        return GM_EXCEPTION;
    }
    size_t start = ClampPosition( i, self.size() );
    return PushPart( thread, self, start, self.size() - start );
}

// An int, or a float truncated toward zero; false for any other type.
bool MidArgument( const gmVariable& value, gmint& out )
{
    if ( value.m_type == GM_INT )
    {
        out = value.m_value.m_int;
        return true;
    }
    if ( value.m_type == GM_FLOAT )
    {
        out = gmFloatToInt( value.m_value.m_float );
        return true;
    }
    return false;
}

// At most count bytes from start; negative values count as 0.
int gmfStringMid( gmThread* thread )
{
    std::string_view self;
    gmint start, count;
    if ( !ReadThis( thread, self ) || !MidArgument( thread->Param( 0 ), start ) ||
         !MidArgument( thread->Param( 1 ), count ) )
    {
        return GM_EXCEPTION;
    }
    size_t from = ClampPosition( start, self.size() );
    return PushPart( thread, self, from, ClampPosition( count, self.size() - from ) );
}

int gmfStringCompare( gmThread* thread )
{
    std::string_view self, other;
    if ( !ReadThis( thread, self ) || !StringParam( thread, 0, other ) )
    {
        return GM_EXCEPTION;
    }
    return PushInt( thread, std::strcmp( self.data(), other.data() ) );
}

// strcmp order with ASCII letters folded to lower case.
int gmfStringCompareNoCase( gmThread* thread )
{
    std::string_view self, other;
    if ( !ReadThis( thread, self ) || !StringParam( thread, 0, other ) )
    {
        return GM_EXCEPTION;
    }
    auto lower = []( char c )
    { return int( ( c >= 'A' && c <= 'Z' ) ? c + 32 : static_cast<unsigned char>( c ) ); };
    const char* a = self.data();
    const char* b = other.data();
    while ( *a != '\0' && lower( *a ) == lower( *b ) )
    {
        ++a;
        ++b;
    }
    return PushInt( thread, lower( *a ) - lower( *b ) );
}

// [SECTION] Case, spans and replacement

// `this` with every byte passed through change.
int ChangeCase( gmThread* thread, int ( *change )( unsigned char ) )
{
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    gmTextBuilder text;
    text.Append( self.data(), int( self.size() ) );
    char* bytes = text.GetText();
    for ( int index = 0; index < text.GetLength(); ++index )
    {
        bytes[index] = char( change( static_cast<unsigned char>( bytes[index] ) ) );
    }
    return PushBuilt( thread, text );
}

int gmfStringUpper( gmThread* thread )
{
    return ChangeCase( thread, []( unsigned char byte ) { return std::toupper( byte ); } );
}

int gmfStringLower( gmThread* thread )
{
    return ChangeCase( thread, []( unsigned char byte ) { return std::tolower( byte ); } );
}

// The longest prefix made only of bytes in the set.
int gmfStringSpanIncluding( gmThread* thread )
{
    std::string_view self, set;
    if ( !ReadThis( thread, self ) || !StringParam( thread, 0, set ) )
    {
        return GM_EXCEPTION;
    }
    size_t end = self.find_first_not_of( set );
    return PushPart( thread, self, 0, end == std::string_view::npos ? self.size() : end );
}

// The longest prefix containing no byte of the set.
int gmfStringSpanExcluding( gmThread* thread )
{
    std::string_view self, set;
    if ( !ReadThis( thread, self ) || !StringParam( thread, 0, set ) )
    {
        return GM_EXCEPTION;
    }
    size_t end = self.find_first_of( set );
    return PushPart( thread, self, 0, end == std::string_view::npos ? self.size() : end );
}

// Every byte found in the set becomes the low byte of c; c's byte may be neither 0 nor in the set.
int gmfStringReplaceCharsInSet( gmThread* thread )
{
    static const char s_defaultSet[] = " \\/:-+";
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    char replacement = char( thread->ParamInt( 0, '_' ) & 0xff );
    std::string_view set =
        StringParamOr( thread, 1, std::string_view( s_defaultSet, sizeof( s_defaultSet ) - 1 ) );
    if ( replacement == '\0' || InSet( set, replacement ) )
    {
        return GM_EXCEPTION;
    }
    gmTextBuilder text;
    text.Append( self.data(), int( self.size() ) );
    char* bytes = text.GetText();
    for ( int index = 0; index < text.GetLength(); ++index )
    {
        if ( InSet( set, bytes[index] ) )
        {
            bytes[index] = replacement;
        }
    }
    return PushBuilt( thread, text );
}

// [SECTION] Searching

// Find( x [, start] ): the first occurrence of the text x, or of x's low byte, at or after start.
int gmfStringFind( gmThread* thread )
{
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    int count = thread->GetNumParams();
    if ( count < 1 || count > 2 || ( count == 2 && thread->ParamType( 1 ) != GM_INT ) )
    {
        return GM_EXCEPTION;
    }
    gmint start = thread->ParamInt( 1, 0 );
    if ( self.empty() || start < 0 || size_t( start ) > self.size() )
    {
        return PushInt( thread, -1 );
    }
    const gmVariable& x = thread->Param( 0 );
    size_t found;
    if ( x.m_type == GM_STRING )
    {
        found = self.find( std::string_view( x.GetCString(), size_t( x.GetStringObjectSafe()->GetLength() ) ),
                           size_t( start ) );
    }
    else if ( x.m_type == GM_INT )
    {
        char byte = char( x.m_value.m_int & 0xff );
        found = byte == '\0' ? self.size() : self.find( byte, size_t( start ) );
    }
    else
    {
        return GM_EXCEPTION;
    }
    return PushInt( thread, found == std::string_view::npos ? -1 : gmint( found ) );
}

// The bytes in reverse order; null for the empty string.
int gmfStringReverse( gmThread* thread )
{
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    if ( self.empty() )
    {
        return GM_OK;
    }
    gmTextBuilder text;
    char* bytes = text.Reserve( int( self.size() ) );
    for ( size_t index = 0; index < self.size(); ++index )
    {
        bytes[index] = self[self.size() - 1 - index];
    }
    text.Commit( int( self.size() ) );
    return PushBuilt( thread, text );
}

// The last of the non-overlapping occurrences found from the left (an empty text gives the
// length), or the last occurrence of an int's low byte (a zero byte gives the length).
int gmfStringReverseFind( gmThread* thread )
{
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    const gmVariable& x = thread->Param( 0 );
    if ( x.m_type == GM_INT )
    {
        char byte = char( x.m_value.m_int & 0xff );
        size_t found = byte == '\0' ? self.size() : self.rfind( byte );
        return PushInt( thread, found == std::string_view::npos ? -1 : gmint( found ) );
    }
    std::string_view needle;
    if ( !StringParam( thread, 0, needle ) )
    {
        return GM_EXCEPTION;
    }
    if ( needle.empty() )
    {
        return PushInt( thread, gmint( self.size() ) );
    }
    gmint last = -1;
    for ( size_t found = self.find( needle ); found != std::string_view::npos;
          found = self.find( needle, found + needle.size() ) )
    {
        last = gmint( found );
    }
    return PushInt( thread, last );
}

// [SECTION] Bytes and trimming

// The byte at i as a signed byte; null outside the string.
int gmfStringGetAt( gmThread* thread )
{
    std::string_view self;
    gmint i;
    if ( !ReadThis( thread, self ) || !gmGetIntParam( thread, 0, i ) )
    {
        return GM_EXCEPTION;
    }
    if ( i < 0 || size_t( i ) >= self.size() )
    {
        return GM_OK;
    }
    return PushInt( thread, static_cast<signed char>( self[size_t( i )] ) );
}

// A copy with the byte at i replaced by c's low byte; `this` when i is outside the string.
int gmfStringSetAt( gmThread* thread )
{
    std::string_view self;
    gmint i, c;
    if ( !ReadThis( thread, self ) || !gmGetIntParam( thread, 0, i ) || !gmGetIntParam( thread, 1, c ) )
    {
        return GM_EXCEPTION;
    }
    if ( i < 0 || size_t( i ) >= self.size() )
    {
        return PushPart( thread, self, 0, self.size() );
    }
    gmTextBuilder text;
    text.Append( self.data(), int( self.size() ) );
    text.GetText()[i] = char( c & 0xff );
    return PushBuilt( thread, text );
}

const char TRIM_DEFAULT_SET[] = " \t\v\r\n";

std::string_view TrimSet( gmThread* thread )
{
    return StringParamOr( thread, 0, std::string_view( TRIM_DEFAULT_SET, sizeof( TRIM_DEFAULT_SET ) - 1 ) );
}

int gmfStringTrimLeft( gmThread* thread )
{
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    size_t start = self.find_first_not_of( TrimSet( thread ) );
    start = start == std::string_view::npos ? self.size() : start;
    return PushPart( thread, self, start, self.size() - start );
}

int gmfStringTrimRight( gmThread* thread )
{
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    size_t last = self.find_last_not_of( TrimSet( thread ) );
    return PushPart( thread, self, 0, last == std::string_view::npos ? 0 : last + 1 );
}

// [SECTION] Paths

// this and name joined with a backslash; a nonzero flag ends the result with a separator, a zero
// or missing flag removes one trailing separator.
int gmfStringAppendPath( gmThread* thread )
{
    std::string_view self, name;
    if ( !ReadThis( thread, self ) || !StringParam( thread, 0, name ) )
    {
        return GM_EXCEPTION;
    }
    bool trailing = thread->ParamInt( 1, 0 ) != 0;
    gmTextBuilder text;
    text.Append( self.data(), int( self.size() ) );
    if ( text.GetLength() > 0 && !IsSeparator( text.Last() ) )
    {
        text.Append( '\\' );
    }
    if ( !name.empty() && IsSeparator( name[0] ) )
    {
        name.remove_prefix( 1 );
    }
    text.Append( name.data(), int( name.size() ) );
    if ( text.GetLength() > 0 )
    {
        if ( trailing && !IsSeparator( text.Last() ) )
        {
            text.Append( '\\' );
        }
        else if ( !trailing && IsSeparator( text.Last() ) )
        {
            text.Truncate( text.GetLength() - 1 );
        }
    }
    return PushBuilt( thread, text );
}

// The part after the last separator.
std::string_view FileName( std::string_view path )
{
    size_t separator = LastSeparator( path );
    return separator == std::string_view::npos ? path : path.substr( separator + 1 );
}

int gmfStringGetFilename( gmThread* thread )
{
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    std::string_view name = FileName( self );
    return PushPart( thread, self, self.size() - name.size(), name.size() );
}

// The file name without the part from its last "." on.
int gmfStringGetFilenameNoExt( gmThread* thread )
{
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    std::string_view name = FileName( self );
    size_t dot = name.rfind( '.' );
    return PushPart( thread, self, self.size() - name.size(),
                     dot == std::string_view::npos ? name.size() : dot );
}

// The part after the last "." of the whole string (with the "." for a nonzero flag).
int gmfStringGetExtension( gmThread* thread )
{
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    size_t dot = self.rfind( '.' );
    if ( dot == std::string_view::npos )
    {
        return PushPart( thread, self, 0, 0 );
    }
    size_t start = thread->ParamInt( 0, 0 ) != 0 ? dot : dot + 1;
    return PushPart( thread, self, start, self.size() - start );
}

// Cut at the last "." of the whole string, then "." and ext (without one leading ".") appended
// when that is not empty.
int gmfStringSetExtension( gmThread* thread )
{
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    std::string_view extension = StringParamOr( thread, 0, std::string_view() );
    if ( !extension.empty() && extension[0] == '.' )
    {
        extension.remove_prefix( 1 );
    }
    size_t dot = self.rfind( '.' );
    gmTextBuilder text;
    text.Append( self.data(), int( dot == std::string_view::npos ? self.size() : dot ) );
    if ( !extension.empty() )
    {
        text.Append( '.' );
        text.Append( extension.data(), int( extension.size() ) );
    }
    return PushBuilt( thread, text );
}

// The part before the last separator (with the separator for a nonzero flag).
int gmfStringGetPath( gmThread* thread )
{
    std::string_view self;
    if ( !ReadThis( thread, self ) )
    {
        return GM_EXCEPTION;
    }
    size_t separator = LastSeparator( self );
    if ( separator == std::string_view::npos )
    {
        return PushPart( thread, self, 0, 0 );
    }
    return PushPart( thread, self, 0, thread->ParamInt( 0, 0 ) != 0 ? separator + 1 : separator );
}

// [SECTION] Binding

const gmFunctionEntry s_stringLib[] = {
    { "IsEmpty", gmfStringIsEmpty, nullptr },
    { "Length", gmfStringLength, nullptr },
    { "Left", gmfStringLeft, nullptr },
    { "Right", gmfStringRight, nullptr },
    { "RightAt", gmfStringRightAt, nullptr },
    { "Mid", gmfStringMid, nullptr },
    { "Compare", gmfStringCompare, nullptr },
    { "CompareNoCase", gmfStringCompareNoCase, nullptr },
    { "Int", gmfToInt, nullptr },
    { "Float", gmfToFloat, nullptr },
    { "Vector", gmfToVector, nullptr },
    { "String", gmfToString, nullptr },
    { "Upper", gmfStringUpper, nullptr },
    { "Lower", gmfStringLower, nullptr },
    { "SpanIncluding", gmfStringSpanIncluding, nullptr },
    { "SpanExcluding", gmfStringSpanExcluding, nullptr },
    { "AppendPath", gmfStringAppendPath, nullptr },
    { "ReplaceCharsInSet", gmfStringReplaceCharsInSet, nullptr },
    { "Find", gmfStringFind, nullptr },
    { "Reverse", gmfStringReverse, nullptr },
    { "ReverseFind", gmfStringReverseFind, nullptr },
    { "GetAt", gmfStringGetAt, nullptr },
    { "SetAt", gmfStringSetAt, nullptr },
    { "TrimLeft", gmfStringTrimLeft, nullptr },
    { "TrimRight", gmfStringTrimRight, nullptr },
    { "GetFilenameNoExt", gmfStringGetFilenameNoExt, nullptr },
    { "GetFilename", gmfStringGetFilename, nullptr },
    { "GetExtension", gmfStringGetExtension, nullptr },
    { "SetExtension", gmfStringSetExtension, nullptr },
    { "GetPath", gmfStringGetPath, nullptr },
};
static_assert( sizeof( s_stringLib ) / sizeof( s_stringLib[0] ) == 30 );
} // namespace

void gmBindStringLib( gmMachine* machine )
{
    machine->RegisterTypeOperator( GM_STRING, O_BIT_XOR, nullptr, gmStringOpPathJoin );
    machine->RegisterTypeOperator( GM_STRING, O_GETIND, nullptr, gmStringOpGetInd );
    machine->RegisterTypeLibrary( GM_STRING, s_stringLib,
                                  int( sizeof( s_stringLib ) / sizeof( s_stringLib[0] ) ) );
}

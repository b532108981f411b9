#pragma once
// Functions over plain character buffers: bounded copies and formatting, C library
// wrappers, tokenising and splitting, digit counts. The bounded forms never write past
// the size they are given. Escaping and UTF-8 conversion come with this header.

#include "core/common/StringEscape.h"
#include "core/common/Types.h"
#include "core/common/Utf8.h"

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace kel
{

class String_c;
template <typename T> class Vector_c;

// vsnprintf into buffer of size bytes; returns its result.
int Vsprintf( char* buffer, size_t size, const char* format, va_list arguments )
    __attribute__( ( format( printf, 3, 0 ) ) );
int Sprintf( char* buffer, size_t size, const char* format, ... ) __attribute__( ( format( printf, 3, 4 ) ) );
template <size_t N>
int Sprintf( char ( &buffer )[N], const char* format, ... ) __attribute__( ( format( printf, 2, 3 ) ) );
// Formats into a 4096-byte buffer and prints it on standard output.
int Vprintf( const char* format, va_list arguments ) __attribute__( ( format( printf, 1, 0 ) ) );
int Printf( const char* format, ... ) __attribute__( ( format( printf, 1, 2 ) ) );
// The length the formatted text would have.
int Vscprintf( const char* format, va_list arguments ) __attribute__( ( format( printf, 1, 0 ) ) );
// Formats into a new[] buffer stored in *out; returns the length (-1 and null on failure).
int Vasprintf( char** out, const char* format, va_list arguments )
    __attribute__( ( format( printf, 2, 0 ) ) );
int Sscanf( const char* text, const char* format, ... ) __attribute__( ( format( scanf, 2, 3 ) ) );

// Copies at most size - 1 characters and terminates (when size > 0).
char* Strcpy( char* destination, size_t size, const char* source );
// Copies at most count characters within size bytes; when source ends first, zero-fills
// up to count or the buffer's end. Like strncpy, adds no terminator when count
// characters or the whole buffer were used.
char* Strncpy( char* destination, size_t size, const char* source, size_t count );
// Appends within size bytes and terminates, at size - 1 at the latest.
char* Strcat( char* destination, size_t size, const char* source );
// A new[] copy of text (null for null).
char* Strdup( const char* text );

inline size_t Strlen( const char* text )
{
    return std::strlen( text );
}
inline const char* Strchr( const char* text, int c )
{
    return std::strchr( text, c );
}
inline const char* Strrchr( const char* text, int c )
{
    return std::strrchr( text, c );
}
inline const char* Strstr( const char* text, const char* part )
{
    return std::strstr( text, part );
}
inline size_t Strspn( const char* text, const char* set )
{
    return std::strspn( text, set );
}
inline size_t Strcspn( const char* text, const char* set )
{
    return std::strcspn( text, set );
}
inline int Strcmp( const char* a, const char* b )
{
    return std::strcmp( a, b );
}
inline int Strncmp( const char* a, const char* b, size_t count )
{
    return std::strncmp( a, b, count );
}
inline int Stricmp( const char* a, const char* b )
{
    return strcasecmp( a, b );
}
inline int Strnicmp( const char* a, const char* b, size_t count )
{
    return strncasecmp( a, b, count );
}
// strtok with the position kept per thread; cursor is not used.
char* Strtok( char* text, const char* delimiters, char** cursor );

inline int Atoi( const char* text )
{
    return std::atoi( text );
}
inline s64 Atoll( const char* text )
{
    return std::atoll( text );
}
inline u32 Atou( const char* text )
{
    return u32( std::atol( text ) );
}
inline float Atof( const char* text )
{
    return float( std::atof( text ) );
}
// Decimal text of value; base is not used.
char* Itoa( int value, char* buffer, size_t size, int base );
// toupper / tolower on the first count bytes.
char* Strupr( char* buffer, size_t count );
char* Strlwr( char* buffer, size_t count );

// Digits of the magnitude of value in base (2 or more): 1 plus the number of powers
// base, base^2, ... not above it.
int GetNumDigits( s32 value, s32 base );
int GetNumDigits( s64 value, s32 base );
int GetNumDigitsUint( u32 value, s32 base );

// The platform word in platform file names: "osx".
const char* GetPlatformCharString();

// Decimal digits with a comma between groups of three: 1234567 gives "1,234,567".
String_c PrettyPrint( u64 value );

// The next token of [text, text + length), or null. Starts at cursor (text when cursor is
// null), skips one delimiter (every delimiter with skipRuns), and leaves cursor at the
// token's end. A zero byte ends the text.
const char* Strtok2( const char* text, s32 length, const char* delimiters, const char*& cursor,
                     bool skipRuns );

// Replaces pieces by the tokens of text (empty ones included unless skipRuns); returns
// their number.
s32 StrSplit( const String_c& text, const char* delimiters, Vector_c<String_c>& pieces, bool skipRuns );

template <size_t N> int Sprintf( char ( &buffer )[N], const char* format, ... )
{
    va_list arguments;
    va_start( arguments, format );
    int result = Vsprintf( buffer, N, format, arguments );
    va_end( arguments );
    return result;
}

} // namespace kel

/*
 * Thin layers over the C library's formatting, scanning and string functions, plus digit counting,
 * comma grouping and a tokeniser that leaves its text unchanged. StrSplit drives Strtok2, whose
 * cursor carries the position from one token to the next, while Strtok keeps its position in a
 * per-thread variable. Buffers from Vasprintf and Strdup belong to the caller, who frees them with
 * delete[].
 */
#include "core/common/StringUtil.h"

#include "core/common/String.h"
#include "core/container/Vector.h"

#include <cctype>
#include <cstdio>

namespace kel
{

// The result is the full length even when the text was cut: "hello" into 4 bytes stores "hel" and
// returns 5, so a result of size or more means truncation.
int Vsprintf( char* buffer, size_t size, const char* format, va_list arguments )
{
    return std::vsnprintf( buffer, size, format, arguments );
}

int Sprintf( char* buffer, size_t size, const char* format, ... )
{
    va_list arguments;
    va_start( arguments, format );
    int result = Vsprintf( buffer, size, format, arguments );
    va_end( arguments );
    return result;
}

int Vprintf( const char* format, va_list arguments )
{
    // Longer text is cut to 4095 characters, and the result counts what was printed, not the full
    // length.
    char buffer[4096];
    std::vsnprintf( buffer, sizeof( buffer ), format, arguments );
    return std::printf( "%s", buffer );
}

int Printf( const char* format, ... )
{
    va_list arguments;
    va_start( arguments, format );
    const int result = Vprintf( format, arguments );
    va_end( arguments );
    return result;
}

int Vscprintf( const char* format, va_list arguments )
{
    return std::vsnprintf( nullptr, 0, format, arguments );
}

int Vasprintf( char** out, const char* format, va_list arguments )
{
    va_list measure;
    // Measuring uses up a va_list, so it runs on a copy and leaves arguments fresh for the second
    // pass.
    va_copy( measure, arguments );
    int length = std::vsnprintf( nullptr, 0, format, measure );
    va_end( measure );
    if ( length < 0 )
    {
        *out = nullptr;
        return -1;
    }
    *out = new char[size_t( length ) + 9];
    std::vsnprintf( *out, size_t( length ) + 1, format, arguments );
    ( *out )[length] = 0;
    return length;
}

int Sscanf( const char* text, const char* format, ... )
{
    va_list arguments;
    va_start( arguments, format );
    int result = std::vsscanf( text, format, arguments );
    va_end( arguments );
    return result;
}

char* Strcpy( char* destination, size_t size, const char* source )
{
    if ( size == 0 )
        return destination;
    size_t count = strnlen( source, size - 1 );
    std::memcpy( destination, source, count );
    destination[count] = 0;
    return destination;
}

char* Strncpy( char* destination, size_t size, const char* source, size_t count )
{
    size_t copied = 0;
    while ( copied < count && copied < size && source[copied] )
    {
        destination[copied] = source[copied];
        ++copied;
    }
    if ( copied < count && copied < size )
        std::memset( destination + copied, 0, std::min( size - copied, count - copied ) );
    return destination;
}

char* Strcat( char* destination, size_t size, const char* source )
{
    if ( size == 0 )
        return destination;
    size_t length = strnlen( destination, size );
    if ( length == size )
    {
        destination[size - 1] = 0;
        return destination;
    }
    Strcpy( destination + length, size - length, source );
    return destination;
}

char* Strdup( const char* text )
{
    if ( !text )
        return nullptr;
    size_t size = std::strlen( text ) + 1;
    char* copy = new char[size];
    std::memcpy( copy, text, size );
    return copy;
}

char* Strtok( char* text, const char* delimiters, char** )
{
    // One position serves the whole thread: two texts cannot be tokenised in turns, and a null
    // text continues the last one.
    thread_local char* position = nullptr;
    return strtok_r( text, delimiters, &position );
}

char* Itoa( int value, char* buffer, size_t size, int )
{
    std::snprintf( buffer, size, "%d", value );
    return buffer;
}

char* Strupr( char* buffer, size_t count )
{
    // The u8 cast keeps bytes above 127 from reaching toupper as negative values, which it does
    // not accept.
    for ( size_t i = 0; i < count; ++i )
        buffer[i] = char( std::toupper( u8( buffer[i] ) ) );
    return buffer;
}

char* Strlwr( char* buffer, size_t count )
{
    for ( size_t i = 0; i < count; ++i )
        buffer[i] = char( std::tolower( u8( buffer[i] ) ) );
    return buffer;
}

namespace
{
// Counts the powers of base up to magnitude: 1234 in base 10 passes 10, 100 and 1000, giving 4
// digits; 0 gives 1.
int CountDigits( u64 magnitude, s32 base )
{
    // Base 1 would never raise power, and base 0 would divide by zero.
    if ( base < 2 )
        return 1;
    u64 step = u64( base );
    int digits = 1;
    for ( u64 power = step; power <= magnitude; power *= step )
    {
        ++digits;
        // Stops when the next power would exceed magnitude, before the multiplication can overflow
        // u64.
        if ( power > magnitude / step )
            break;
    }
    return digits;
}

u64 Magnitude( s64 value )
{
    // Subtracting as unsigned also works for the lowest s64, whose negation does not fit in s64.
    return value < 0 ? 0 - u64( value ) : u64( value );
}
} // namespace

int GetNumDigits( s32 value, s32 base )
{
    return CountDigits( Magnitude( value ), base );
}

int GetNumDigits( s64 value, s32 base )
{
    return CountDigits( Magnitude( value ), base );
}

int GetNumDigitsUint( u32 value, s32 base )
{
    return CountDigits( value, base );
}

const char* GetPlatformCharString()
{
    return "osx";
}

String_c PrettyPrint( u64 value )
{
    char digits[24];
    int count = std::snprintf( digits, sizeof( digits ), "%llu", static_cast<unsigned long long>( value ) );
    String_c text;
    for ( int i = 0; i < count; ++i )
    {
        // A comma goes in where the number of digits left is a multiple of three: 1234567 gets one
        // before index 1 (6 left) and index 4 (3 left).
        if ( i > 0 && ( count - i ) % 3 == 0 )
            text.append( 1, ',' );
        text.append( 1, digits[i] );
    }
    return text;
}

const char* Strtok2( const char* text, s32 length, const char* delimiters, const char*& cursor,
                     bool skipRuns )
{
    const char* end = text + length;
    const char* start = cursor ? cursor : text;
    if ( start < text || start >= end || *start == 0 )
        return nullptr;

    // strchr also finds the terminator of delimiters, so a zero byte is ruled out first.
    auto isDelimiter = [delimiters]( char c ) { return c != 0 && std::strchr( delimiters, c ); };
    if ( skipRuns )
    {
        while ( start < end && isDelimiter( *start ) )
            ++start;
    }
    else if ( isDelimiter( *start ) )
    {
        ++start;
    }
    if ( start >= end )
        return nullptr;

    cursor = start;
    while ( cursor < end && *cursor != 0 && !isDelimiter( *cursor ) )
        ++cursor;
    return start;
}

s32 StrSplit( const String_c& text, const char* delimiters, Vector_c<String_c>& pieces, bool skipRuns )
{
    pieces.Clear();
    const char* cursor = nullptr;
    // With "," as delimiter, "a,,b" gives "a", "" and "b", or just "a" and "b" with skipRuns.
    while ( const char* token = Strtok2( text.c_str(), text.length(), delimiters, cursor, skipRuns ) )
    {
        String_c piece;
        piece.assign( token, s32( cursor - token ) );
        pieces.PushBack( piece );
    }
    return pieces.Size();
}

} // namespace kel

/*
 * Walks a printf format once from left to right and reports the class of its single conversion, so
 * that a caller can match it to the argument it will pass.
 */
#include "core/config/ConfigFormat.h"

#include <cstring>

namespace kel
{

namespace
{

constexpr int kMaxNumberDigits = 2; // width and precision stay below 100 characters

// Skips up to kMaxNumberDigits digits; false when more follow.
bool SkipNumber( const char*& cursor )
{
    for ( int digits = 0; *cursor >= '0' && *cursor <= '9'; ++cursor, ++digits )
    {
        if ( digits == kMaxNumberDigits )
            return false;
    }
    return true;
}

FormatConversion_e ConversionClass( char conversion )
{
    // strchr also finds the terminating zero of its search string, so without the zero test a
    // format ending in "%" would count as an integer one.
    if ( conversion != '\0' && std::strchr( "dioxXuc", conversion ) )
        return kFormatInteger;
    if ( conversion != '\0' && std::strchr( "fFeEgGaA", conversion ) )
        return kFormatFloating;
    if ( conversion == 's' )
        return kFormatString;
    return kFormatInvalid;
}

} // namespace

FormatConversion_e ClassifyFormat( const char* format )
{
    if ( !format )
        return kFormatInvalid;
    FormatConversion_e found = kFormatInvalid;
    for ( const char* cursor = format; *cursor != '\0'; ++cursor )
    {
        if ( *cursor != '%' )
            continue;
        ++cursor;
        if ( *cursor == '%' )
            continue;
        if ( found != kFormatInvalid )
            return kFormatInvalid; // a second conversion
        // After the flags come width, precision and conversion: "%-5.2f" passes "-", 5, 2 and f
        // and is floating, while "%100d" fails at its third digit.
        cursor += std::strspn( cursor, "-+ #0" );
        if ( !SkipNumber( cursor ) )
            return kFormatInvalid;
        if ( *cursor == '.' )
        {
            ++cursor;
            if ( !SkipNumber( cursor ) )
                return kFormatInvalid;
        }
        found = ConversionClass( *cursor );
        if ( found == kFormatInvalid )
            return kFormatInvalid;
    }
    return found;
}

} // namespace kel

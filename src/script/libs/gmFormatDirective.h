// One printf directive of script text, parsed into whitelisted parts and printed from them with an
// argument of the matching C type, so that the text itself never reaches printf. Shared by the
// script function "format" and the engine's wide-string formatting.
#pragma once

#include <cstddef>

struct gmVariable;

namespace gmFormatDirectives
{
const int FIELD_CAP = 1 << 24; // widths and precisions are read up to this and saturate there

enum ValueKind
{
    VALUE_INT,
    VALUE_FLOAT,
    VALUE_STRING,
    VALUE_LETTER, // prints the conversion letter itself
};

struct Directive_s
{
    char m_flags[8];   // the flags that apply to the conversion, NUL-terminated
    int m_width;       // -1 when absent
    int m_precision;   // -1 when absent
    char m_narrow[3];  // "", "h" or "hh" (integer conversions only)
    char m_conversion; // the printf letter used
    char m_letter;     // the letter as written
    ValueKind m_kind;
    int m_length; // characters from the "%" through the conversion letter
};

// The directives a text may hold: the script function's, or those of wide text, which add the
// letter o and take l on the string letters.
enum LetterSet
{
    LETTERS_SCRIPT,
    LETTERS_WIDE_TEXT,
};

// Parses the directive at text ("%" first, read no further than end); false when it must be
// refused: a "*" width or precision, %n, a length modifier other than h and hh on integer letters
// or l on integer and float letters, or a letter outside d D i u U x X c C e E f F g G s S b B I.
bool ParseDirective( const char* text, const char* end, Directive_s& directive,
                     LetterSet letters = LETTERS_SCRIPT );

// The value as the float of a float directive: a script float, else 0.0.
double FloatOf( const gmVariable& value );

// Formats one value into buffer (size bytes, may be 0) from the whitelisted parts; returns the
// length printf gives for the whole output, or -1. An int directive takes an int value (else 0), a
// float one a float (else 0.0), a string one a script string's text (else "").
int Print( const Directive_s& directive, const gmVariable& value, char* buffer, size_t size );
} // namespace gmFormatDirectives

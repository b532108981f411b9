#pragma once
// Checks a display format before it reaches printf. A format is usable only when it holds
// exactly one conversion, built from flags, a width and a precision of at most two digits
// and one conversion character; "%%" stands for itself. No '*', length modifier or %n, so
// a format read from a file can neither pull extra arguments nor write memory.

namespace kel
{

// The argument class a format's one conversion takes.
enum FormatConversion_e
{
    kFormatInvalid = 0,  // not a usable format
    kFormatInteger = 1,  // d i o u x X c: a 32-bit integer
    kFormatFloating = 2, // f F e E g G a A: a double
    kFormatString = 3,   // s: a zero-terminated text
};

FormatConversion_e ClassifyFormat( const char* format );

} // namespace kel

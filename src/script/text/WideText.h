#pragma once
// Narrow script text and wide engine text. Narrow text is UTF-8; the conversions are our own and
// never depend on the C library's locale. A wide string holds one 32-bit character code per
// character.

#include <string>
#include <string_view>

static_assert( sizeof( wchar_t ) == 4, "wide strings hold 32-bit character codes" );

namespace lumo2d
{
// Decodes UTF-8. A byte that does not start a well-formed sequence (a stray continuation byte, an
// overlong form, a surrogate, a code above U+10FFFF or a cut sequence) becomes one character whose
// code is the byte taken as a signed 8-bit number (0xE9 gives -23), and decoding goes on with the
// next byte.
std::wstring Widen( std::string_view text );

// Encodes UTF-8. The codes -128 to -1 that Widen makes of stray bytes give those bytes back, so
// every narrow text survives Widen then Narrow unchanged; surrogates and codes beyond U+10FFFF give
// U+FFFD.
std::string Narrow( std::wstring_view text );
} // namespace lumo2d

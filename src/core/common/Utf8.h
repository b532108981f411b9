#pragma once
// UTF-8 to and from 16-bit character codes, one character at a time. Both directions
// stay inside [pointer, end): a sequence cut off by the end decodes to 0, and a code that
// does not fit writes a terminator instead. Continuation bytes are not validated and
// four-byte sequences decode as three-byte ones.

#include "core/common/Types.h"

namespace kel
{

// Decodes the character at text and moves text past it; 0 (text at end) when text is at
// or past end or the sequence would run past end.
u16 CharMultiByteToWChar( const char*& text, const char* end );

// Writes code as one to three bytes at out and moves out past them. When they do not fit,
// writes a terminator at out (when out is before end) and sets out to end.
void CharWCharToMultiByte( u16 code, char*& out, char* end );

} // namespace kel

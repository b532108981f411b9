#pragma once
// C-style escaping of text: the control bytes 0, 8, 9, 10, 12, 13, the double quote and
// the backslash get letter escapes; other control bytes and bytes from 0x80 become "\u"
// and four hexadecimal digits. Unescaping never writes past its output buffer.

#include "core/common/Types.h"

namespace kel
{

class String_c;

// Appends the escaped form of [begin, end) (end null: up to the terminator) to out.
// With utf8 set a byte from 0x80 starts a UTF-8 sequence whose code is written; without
// it the byte is sign-extended, so 0xE9 gives "\uffe9". Returns the new length of out.
s32 EscapeString( String_c& out, const char* begin, const char* end, bool utf8 );

// Decodes the escapes of [begin, end) (end null: up to the terminator) into out, which
// holds size bytes, and terminates it. "\u" codes are written as UTF-8 with utf8 set and
// as their low byte without it. Decoding ends early at a lone final backslash and at a
// "\u" without four hexadecimal digits. Returns the bytes written, terminator included
// (0 when size is not positive).
s32 UnescapeString( char* out, s32 size, const char* begin, const char* end, bool utf8 );

} // namespace kel

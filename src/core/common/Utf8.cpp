/*
 * Converts between UTF-8 bytes and 16-bit codes by moving payload bits with shifts and masks; the
 * calls advance the caller's pointer, so a loop can run until it reaches end.
 */
#include "core/common/Utf8.h"

namespace kel
{

u16 CharMultiByteToWChar( const char*& text, const char* end )
{
    if ( text >= end )
        return 0;
    u32 lead = u8( text[0] );
    if ( lead < 0x80 )
    {
        ++text;
        return u16( lead );
    }
    // Lead bytes below 0xE0 (continuation bytes included) start two-byte sequences.
    s32 size = lead < 0xE0 ? 2 : 3;
    if ( end - text < size )
    {
        // Moving to end makes a cut-off sequence finish the caller's loop.
        text = end;
        return 0;
    }
    u32 second = u8( text[1] );
    if ( size == 2 )
    {
        text += 2;
        // The mask drops the lead byte's marker bits: C3 A9 gives 0xC0 | 0x29 = 0xE9.
        return u16( ( ( lead << 6 ) & 0x7FF ) | ( second & 0x3F ) );
    }
    u32 third = u8( text[2] );
    text += 3;
    return u16( ( ( lead << 12 ) & 0xFFFF ) | ( ( second << 6 ) & 0xFFF ) | ( third & 0x3F ) );
}

void CharWCharToMultiByte( u16 code, char*& out, char* end )
{
    if ( out >= end )
        return;
    if ( code < 0x80 )
    {
        *out++ = char( code );
        return;
    }
    ptrdiff_t room = end - out;
    if ( code < 0x800 && room >= 2 )
    {
        *out++ = char( 0xC0 | ( code >> 6 ) );
        *out++ = char( 0x80 | ( code & 0x3F ) );
        return;
    }
    // For example, 0x20AC becomes E2 82 AC.
    if ( code >= 0x800 && room > 2 )
    {
        *out++ = char( 0xE0 | ( code >> 12 ) );
        *out++ = char( 0x80 | ( ( code >> 6 ) & 0x3F ) );
        *out++ = char( 0x80 | ( code & 0x3F ) );
        return;
    }
    *out = 0;
    out = end;
}

} // namespace kel

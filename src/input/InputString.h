#pragma once
// The text typed into the game window. Texts whose first byte is on the ignore list
// (0xEF, the lead byte of the private-use keys) are dropped; a text that would take it
// beyond kMaxLength bytes is dropped too, since nothing reads or clears it.

#include "core/common/String.h"

namespace kel
{

class InputString_c : public String_c
{
public:
    static constexpr s32 kMaxLength = 4096;

    // Appends one character's UTF-8 text.
    void AddChar( const char* text );
};

} // namespace kel

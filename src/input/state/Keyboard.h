#pragma once
// The framework keyboard: one record per key in the Windows virtual-key numbering, a disabled
// flag and the developer GUI's read lock. Nothing delivers key events to it on this platform, so
// every key reads as up unless a caller writes the records itself. Main thread only.

#include "core/common/Types.h"

namespace framework
{

struct Keyboard
{
    static constexpr int kKeyCount = 256;

    struct Key_s
    {
        bool down = false;
        kel::s32 downCounter = 0; // frames held
        bool pressed = false;     // went down this frame
        bool released = false;    // went up this frame
    };

    // The record of a key code; a key that is up outside 0..255.
    const Key_s& key( int code ) const { return code >= 0 && code < kKeyCount ? keys[code] : s_up; }

    Key_s keys[kKeyCount];
    bool disabled = false;
    // The developer GUI's keyboard read lock: set while a text field takes the keyboard.
    kel::u8 readLock = 0;
    // The character each key code types; 0 for none.
    char keyChar[kKeyCount] = {};

    static Keyboard _single_keyboard;

private:
    static const Key_s s_up;
};

} // namespace framework

// Key and mouse button names: the exact texts of the key table, single characters and unknown
// names.

#include "input/state/KeyNames.h"

#include <gtest/gtest.h>

namespace
{

// Feeds literal names to the two lookup functions and compares the numbers they return. Both
// answer 0 for a name they don't know. For keys that is distinct from every code in the table, but
// for mouse buttons it is also the number of LEFT, so a caller cannot tell the two apart.
TEST( KeyNamesTest, KeyboardKeys )
{
    // Single letters match in either case and give the capital's character code (a and A are both
    // 65), digits give their own (7 is 55). Longer names must match in case and in full. Numbered
    // keys run on from the first: F13 is 112 + 12 = 124.
    const struct
    {
        const char* name;
        int code;
    } cases[] = {
        { "A", 65 },
        { "a", 65 },
        { "z", 90 },
        { "0", 48 },
        { "7", 55 },
        { "9", 57 },
        { "BACKSPACE", 8 },
        { "TAB", 9 },
        { "RETURN", 13 },
        { "SHIFT", 16 },
        { "LSHIFT", 160 },
        { "RSHIFT", 161 },
        { "CONTROL", 17 },
        { "LCONTROL", 162 },
        { "RCONTROL", 163 },
        { "MENU", 18 },
        { "LMENU", 164 },
        { "RMENU", 165 },
        { "SPACE", 32 },
        { "PRIOR", 33 },
        { "NEXT", 34 },
        { "END", 35 },
        { "HOME", 36 },
        { "LEFT", 37 },
        { "UP", 38 },
        { "RIGHT", 39 },
        { "DOWN", 40 },
        { "SNAPSHOT", 44 },
        { "INSERT", 45 },
        { "DELETE_KEY", 46 },
        { "ESCAPE", 27 },
        { "NUMPAD0", 96 },
        { "NUMPAD9", 105 },
        { "MULTIPLY", 106 },
        { "ADD", 107 },
        { "SEPARATO", 108 },
        { "SUBTRACT", 109 },
        { "SUBTRACT2", 189 },
        { "DECIMAL", 110 },
        { "DECIMAL2", 190 },
        { "DIVIDE", 111 },
        { "F1", 112 },
        { "F13", 124 },
        { "F24", 135 },
        // Not in the table: the Windows spellings, other cases, other characters, the empty text.
        { "DELETE", 0 },
        { "SEPARATOR", 0 },
        { "F25", 0 },
        { "F0", 0 },
        { "F01", 0 },
        { "NUMPAD10", 0 },
        { "lshift", 0 },
        { "Escape", 0 },
        { "+", 0 },
        { "", 0 },
        { "AB", 0 },
        // A name followed by more text.
        { "DELETE_KEYxxxxx", 0 },
        { "SUBTRACT2345678", 0 },
        { "F1234567890123456", 0 },
    };
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which row failed.
    for ( const auto& c : cases )
        EXPECT_EQ( framework::StringToKeyboardKey( c.name ), c.code ) << c.name;
}

TEST( KeyNamesTest, MouseButtons )
{
    EXPECT_EQ( framework::StringToMouseButton( "LEFT" ), 0 );
    EXPECT_EQ( framework::StringToMouseButton( "MIDDLE" ), 1 );
    EXPECT_EQ( framework::StringToMouseButton( "RIGHT" ), 2 );
    // Lower case is unknown here, so this gives 0 and not the 2 of RIGHT.
    EXPECT_EQ( framework::StringToMouseButton( "right" ), 0 );
    EXPECT_EQ( framework::StringToMouseButton( "WHEEL" ), 0 );
    EXPECT_EQ( framework::StringToMouseButton( "" ), 0 );
}

} // namespace

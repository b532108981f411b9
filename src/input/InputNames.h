#pragma once
// Names of inputs for the options screens: the engine key codes' fixed names, and for mouse
// and gamepad buttons the localisation key and the number that the key's text is formatted with.

#include <string>

// The name of an engine key code ("ESCAPE", "1", "Q", "F1", ...); "_" for a code without one.
const char* KeyStringName( int code );

// The localisation key of a mouse button: "MOUSE_LEFT_BUTTON" 0, "MOUSE_RIGHT_BUTTON" 1,
// "MOUSE_MIDDLE_BUTTON" 2, "_" for any other number.
const char* MouseStringKey( int button );

// How a gamepad button is named: the localisation key, and when formatted the number put into
// its text and the text's limit in wide characters (terminator included).
struct GamepadStringName_s
{
    const char* key;
    bool formatted;
    int number;
    int limit;
};
// "JOYPAD_BUTTON" for 0..147 (b + 1 up to 19, then b - 19), "JOYPAD_HAT" for 148..163,
// "JOYPAD_AXIS_NEGATIVE" or "JOYPAD_AXIS_POSITIVE" with the axis for 164..179, and
// "BUTTON_UNDEFINED" unformatted for any other number.
GamepadStringName_s GamepadStringName( int button );

// The text with its integer conversion ("%d" or "%i", with flags and a width of at most two
// digits) replaced by value and "%%" by "%", cut to limit - 1 characters. A text with another
// conversion, or more than one, is taken as it is (then cut), so translated texts never act as
// a format.
std::wstring FormatOneInteger( const std::wstring& text, int value, int limit );

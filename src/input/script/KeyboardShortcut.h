#pragma once
// A keyboard shortcut of the developer GUI: a framework key code and modifier flags.

namespace nimbus_input
{

struct KeyboardShortcut
{
    // Clears the modifiers and takes the key from its name (0 for an unknown name); always
    // true.
    bool parse( const char* text );

    int modifiers = 0;
    int key = 0;
};

} // namespace nimbus_input

#pragma once
// The developer GUI's text and click widgets. Each is called every frame while a layout is
// open: it places itself at the current layout's flow cursor, draws its box at once, queues
// its text, handles the mouse and moves the cursor on. With no layout open they do nothing
// (and report no click). Main thread only.

#include "devtools/simgui.h"
#include "input/script/KeyboardShortcut.h"

#include <string>

namespace SIMGUI
{

// Modifier flags of a shortcut.
constexpr int kShortcutShift = 0x10000;
constexpr int kShortcutControl = 0x20000;
constexpr int kShortcutAlt = 0x40000;

void static_text( const char* text );
void static_text( const std::string& text );
// At cursor (x, y), the cursor restored afterwards.
void static_text( int x, int y, const char* text );
void static_text( int x, int y, const std::string& text );
// Formats into 1024 bytes, cutting longer results.
void static_text_printf( const char* format, ... ) __attribute__( ( format( printf, 1, 2 ) ) );

// Clicked (pressed and released over it) or its shortcut pressed.
bool button( const ID& id, const char* label, const nimbus_input::KeyboardShortcut* shortcut );
// Toggled by a click released anywhere or by its shortcut, once per frame.
bool check_box( const ID& id, bool& value, const char* label,
                const nimbus_input::KeyboardShortcut* shortcut );
bool check_box( const ID& id, int x, int y, bool& value, const char* label,
                const nimbus_input::KeyboardShortcut* shortcut );

// The shortcut's key went down this frame with its modifiers held, while the keyboard read
// lock is clear. False for no shortcut or one with neither key nor modifiers.
bool keyboard_shortcut_press( const nimbus_input::KeyboardShortcut* shortcut );

} // namespace SIMGUI

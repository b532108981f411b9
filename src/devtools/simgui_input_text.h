#pragma once
// The developer GUI's one-line text field and the hexadecimal colour field built on it. While a
// field is active it edits its own copy of the text with the framework keyboard: cursor and
// shift selection, deletion, filtered character entry, an internal clipboard, and Return,
// Escape and Tab to finish or move on. Main thread only.

#include "core/maths/Vector.h"
#include "devtools/simgui.h"

#include <string>

namespace SIMGUI
{

enum InputTextFlags
{
    INPUT_TEXT_ANY = 1,     // any printable character
    INPUT_TEXT_NUMERIC = 2, // digits, '-' and '.'
    INPUT_TEXT_HEX = 4,     // digits, 'A' to 'F', 'a' to 'f'
};

// One edit at a time.
extern std::string s_input_text_current_text; // the active field's text
extern int s_input_text_cursor_pos;           // -1 stands for the end of the text
extern ID s_input_text_selection_id;
extern int s_input_text_selection_start;
extern int s_input_text_selection_end;
extern std::string s_input_text_clipboard; // inside the GUI only
extern int s_input_text_blink_counter;     // frames since the last edit

// A field over buffer (size bytes). Without write-back the buffer receives the text only in the
// frame editing finishes (Return, Escape, Tab); with it, every frame. Text beyond size - 1
// characters is cut when written. Always 0; nothing while no layout is open.
int input_text( const ID& id, char* buffer, int size, const char* label, bool write_back,
                InputTextFlags kind, int width, bool hide_label, bool select_all );
// colour's components in 0..255, edited as "RRGGBBAA"; components missing from the text read
// as 255. Always 0.
int input_color_hex( const ID& id, math::v4& colour, const char* label, bool unused );

// The character under a pixel offset into the text, and the offset of character k.
int input_text_get_character_index_by_x_position( const char* text, int px );
int input_text_get_character_x_position( const char* text, int k );
// Both do nothing unless id holds a selection. Erase puts the cursor at the span's start.
void input_text_selection_erase( const ID& id, std::string& text, int& cursor );
void input_text_selection_copy_to_clipboard( const ID& id, const std::string& text );

} // namespace SIMGUI

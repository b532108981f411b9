/*
 * Runs a one-line text field. input_text takes the focus from a click or a focus request, lets
 * EditWithMouse and then EditWithKeys change a local copy of the text, draws the result and writes
 * it to the caller's buffer on request or when editing finishes. One field is active at a time, so
 * its text, cursor and blink counter are shared globals, loaded at the start of the call and
 * stored at the end. The selection carries its field's id, which keeps other fields from acting on
 * it.
 */
#include "devtools/simgui_input_text.h"

#include "core/common/StringUtil.h"
#include "devtools/simgui_draw.h"
#include "devtools/simgui_layout.h"
#include "devtools/simgui_widget.h"
#include "input/state/Keyboard.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace SIMGUI
{

// The active field's text between frames; while it edits, the caller's buffer is not read for the
// text.
std::string s_input_text_current_text;
// -1 stands for the end of the text and is resolved on the field's next pass.
int s_input_text_cursor_pos = -1;
ID s_input_text_selection_id;
// Where the selection was begun. The end follows the cursor and may lie before the start.
int s_input_text_selection_start = -1;
int s_input_text_selection_end = -1;
// Shared by the fields of this GUI; the system clipboard is not touched.
std::string s_input_text_clipboard;
int s_input_text_blink_counter = 0;

namespace
{
// The values are Windows virtual-key codes.
enum Key_e
{
    kBackspace = 0x08,
    kTab = 0x09,
    kReturn = 0x0D,
    kShift = 0x10,
    kControl = 0x11,
    kEscape = 0x1B,
    kEnd = 0x23,
    kHome = 0x24,
    kLeft = 0x25,
    kRight = 0x27,
    kDelete = 0x2E,
    kC = 0x43,
    kV = 0x56,
    kX = 0x58,
};

constexpr int kFieldHeight = 20;
constexpr int kRepeatDelay = 22; // held frames before auto-repeat
constexpr int kBlinkPeriod = 48;
// The cursor shows for counts 0 to 23 of each 48 and is hidden for 24 to 47.
constexpr int kBlinkOn = 23;

const framework::Keyboard& Keys()
{
    return framework::Keyboard::_single_keyboard;
}

bool Down( int code )
{
    return Keys().key( code ).down;
}

bool Pressed( int code )
{
    return Keys().key( code ).pressed;
}

// Down for its first frame, then again every frame from the 22nd on.
bool Repeating( int code )
{
    const framework::Keyboard::Key_s& key = Keys().key( code );
    return key.down && ( key.downCounter == 1 || key.downCounter >= kRepeatDelay );
}

int TextWidth( const char* text )
{
    int width = 0;
    int height = 0;
    Font_Out().get_size( width, height, text );
    return width;
}

int Length( const std::string& text )
{
    return int( text.size() );
}

bool Accepts( InputTextFlags kind, char c )
{
    // As signed values, bytes from 0x80 up are negative, so this drops them along with the control
    // characters.
    if ( static_cast<signed char>( c ) < ' ' )
        return false;
    // Characters are judged one by one, so text such as "1-2." can be typed; the number's form is
    // not checked.
    if ( ( kind & INPUT_TEXT_NUMERIC ) && !std::isdigit( static_cast<unsigned char>( c ) ) && c != '-' && c != '.' )
        return false;
    return !( kind & INPUT_TEXT_HEX ) || std::isxdigit( static_cast<unsigned char>( c ) );
}

bool HasSelection( const ID& id )
{
    // Equal ends are a bare cursor left by a click, not a selection.
    return s_input_text_selection_id == id && s_input_text_selection_start != -1 &&
           s_input_text_selection_start != s_input_text_selection_end;
}

void ClearSelection()
{
    s_input_text_selection_id = ID();
    s_input_text_selection_start = -1;
    s_input_text_selection_end = -1;
}

// The selection's span [first, last) held to the text.
void SelectionSpan( const std::string& text, int& first, int& last )
{
    // A selection made backwards from 5 to 2 gives the span [2, 5). The clamp covers a text that
    // has become shorter since the ends were stored.
    first = std::clamp( std::min( s_input_text_selection_start, s_input_text_selection_end ), 0, Length( text ) );
    last = std::clamp( std::max( s_input_text_selection_start, s_input_text_selection_end ), 0, Length( text ) );
}

// Left or right (step -1 or 1) to target, extending the selection with shift.
void MoveCursor( const ID& id, bool shift, int& cursor, int target )
{
    // The first shifted step anchors the selection at the old cursor: from 3 to the right gives
    // start 3, end 4. Without shift, a step with a selection just drops it and leaves the cursor
    // where it is.
    if ( shift )
    {
        if ( !HasSelection( id ) )
        {
            s_input_text_selection_id = id;
            s_input_text_selection_start = cursor;
        }
        cursor = target;
        s_input_text_selection_end = cursor;
    }
    else if ( HasSelection( id ) )
        ClearSelection();
    else
        cursor = target;
    s_input_text_blink_counter = 0;
}

// Home or End: to target, extending the selection with shift, else dropping it.
void JumpCursor( const ID& id, bool shift, int& cursor, int target )
{
    if ( shift )
    {
        if ( !HasSelection( id ) )
        {
            s_input_text_selection_id = id;
            s_input_text_selection_start = cursor;
        }
        s_input_text_selection_end = target;
    }
    else if ( s_input_text_selection_id == id )
        ClearSelection();
    // Unlike MoveCursor, the jump happens even when a selection was dropped.
    cursor = target;
}

void Insert( std::string& text, int& cursor, const std::string& inserted )
{
    text.insert( size_t( cursor ), inserted );
    cursor += Length( inserted );
}

// The keyboard's edits of an active field; true when editing finished with a write-back.
bool EditWithKeys( Layout& layout, const ID& id, int item, std::string& text, int& cursor, int size,
                   InputTextFlags kind )
{
    // Lifts the lock set by the field's last pass while it reads its keys; lock_keyboard_read
    // below sets it again for the rest of the frame.
    framework::Keyboard::_single_keyboard.readLock = 0;
    s_keyboard_read_unlock_countdown = 0;
    const bool shift = Down( kShift );
    const bool control = Down( kControl );

    if ( Repeating( kLeft ) )
        MoveCursor( id, shift, cursor, std::max( cursor - 1, 0 ) );
    if ( Repeating( kRight ) )
        MoveCursor( id, shift, cursor, std::min( cursor + 1, Length( text ) ) );
    if ( Pressed( kHome ) )
        JumpCursor( id, shift, cursor, 0 );
    if ( Pressed( kEnd ) )
        JumpCursor( id, shift, cursor, Length( text ) );
    if ( Repeating( kDelete ) )
    {
        if ( HasSelection( id ) )
            input_text_selection_erase( id, text, cursor );
        else if ( cursor < Length( text ) )
            text.erase( size_t( cursor ), 1 );
        s_input_text_blink_counter = 0;
    }
    if ( Repeating( kBackspace ) )
    {
        if ( HasSelection( id ) )
            input_text_selection_erase( id, text, cursor );
        else if ( cursor > 0 )
            text.erase( size_t( --cursor ), 1 );
        s_input_text_blink_counter = 0;
    }
    // With control held the letters are commands, not text.
    for ( int code = 0; !control && code < framework::Keyboard::kKeyCount && Length( text ) + 1 < size; ++code )
    {
        if ( !Repeating( code ) )
            continue;
        const char c = framework::Keyboard::_single_keyboard.keyChar[code];
        if ( !Accepts( kind, c ) )
            continue;
        // A typed character replaces the selection. The erase also moves the cursor to the span's
        // start, so it must precede the insert, and it follows the filter so that a refused key
        // leaves the selection alone.
        input_text_selection_erase( id, text, cursor );
        text.insert( size_t( cursor ), 1, c );
        ++cursor;
        s_input_text_blink_counter = 0;
    }
    if ( control && Pressed( kX ) )
    {
        // The copy comes first because the erase clears the selection.
        input_text_selection_copy_to_clipboard( id, text );
        input_text_selection_erase( id, text, cursor );
        s_input_text_blink_counter = 0;
    }
    if ( control && Pressed( kC ) )
    {
        input_text_selection_copy_to_clipboard( id, text );
        s_input_text_blink_counter = 0;
    }
    if ( control && Pressed( kV ) )
    {
        input_text_selection_erase( id, text, cursor );
        Insert( text, cursor, s_input_text_clipboard );
        s_input_text_blink_counter = 0;
    }

    bool finished = false;
    // Escape ends editing just as Return does: the changes are kept, not undone.
    if ( Pressed( kReturn ) || Pressed( kEscape ) )
    {
        s_active = ID();
        ClearSelection();
        finished = true;
    }
    if ( Repeating( kTab ) )
    {
        // The text is reported finished now because the field that takes the focus will overwrite
        // the shared copy.
        layout.focusItemFocusRequest( shift ? item - 1 : item + 1 );
        finished = true;
    }
    lock_keyboard_read();
    return finished;
}

// The mouse places the cursor; a press starts a selection there, dragging moves its end.
void EditWithMouse( const ID& id, bool hover, int x0, const std::string& text, int& cursor )
{
    // Left of the text this gives 0 and right of it the length, so a drag may run past either end.
    const int index = input_text_get_character_index_by_x_position( text.c_str(), s_mouse_x - x0 );
    if ( hover && left_mouse_pressed() )
    {
        cursor = index;
        s_input_text_selection_id = id;
        s_input_text_selection_start = cursor;
        s_input_text_blink_counter = 0;
    }
    // On the press itself this sets the end equal to the start, an empty selection that grows once
    // the mouse moves.
    if ( s_left_mouse_button_cur_down )
    {
        cursor = index;
        s_input_text_selection_end = cursor;
        s_input_text_blink_counter = 0;
    }
}
} // namespace

int input_text_get_character_index_by_x_position( const char* text, int px )
{
    const int length = int( std::strlen( text ) );
    for ( int i = 0; i < length; ++i )
    {
        const char character[] = { text[i], '\0' };
        // With characters 9 wide, px = 20 falls to 11, 2 and then -7, which returns index 2.
        px -= TextWidth( character );
        if ( px <= 0 )
            return i;
    }
    return length;
}

int input_text_get_character_x_position( const char* text, int k )
{
    k = std::clamp( k, 0, int( std::strlen( text ) ) );
    // The whole width less the tail's is the width before k, found without copying the text:
    // "hello" with k = 2 gives 45 - 27 = 18.
    return TextWidth( text ) - TextWidth( text + k );
}

void input_text_selection_erase( const ID& id, std::string& text, int& cursor )
{
    if ( !HasSelection( id ) )
        return;
    int first = 0;
    int last = 0;
    SelectionSpan( text, first, last );
    text.erase( size_t( first ), size_t( last - first ) );
    // The old cursor could lie inside the removed span or past the shortened text.
    cursor = first;
    ClearSelection();
}

void input_text_selection_copy_to_clipboard( const ID& id, const std::string& text )
{
    if ( !HasSelection( id ) )
        return;
    int first = 0;
    int last = 0;
    SelectionSpan( text, first, last );
    s_input_text_clipboard = text.substr( size_t( first ), size_t( last - first ) );
}

int input_text( const ID& id, char* buffer, int size, const char* label, bool write_back,
                InputTextFlags kind, int width, bool hide_label, bool select_all )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr || buffer == nullptr || size <= 0 )
        return 0;
    Layout& L = *layout;
    // The bounded length keeps a buffer without a terminator from being read past size.
    const std::string held( buffer, strnlen( buffer, size_t( size ) ) );
    std::string text = s_active == id ? s_input_text_current_text : held;

    // Registered on each pass, active or not, because Tab reaches fields by their item number.
    const int item = L.focusItemRegister();
    const bool requested = L.focusItemTestFocusRequest( item );
    // The box grows with the text and leaves room for one more character: ten characters need 90 +
    // 9 + 6 = 105 pixels, even if width is 80.
    const int boxWidth = std::max( width, TextWidth( text.c_str() ) + TextWidth( "M" ) + 6 );
    const Box box = widget_box( L, boxWidth, kFieldHeight );
    const bool hover = is_hover( L, box );

    bool fresh = false;
    bool selectAll = false;
    if ( ( requested || ( hover && left_mouse_pressed() ) ) && !( s_active == id ) )
    {
        s_active = id;
        s_input_text_cursor_pos = -1;
        s_input_text_current_text = held;
        s_input_text_blink_counter = 0;
        ClearSelection();
        fresh = true;
        selectAll = requested || select_all;
    }
    // A press elsewhere ends editing without marking it finished, so the buffer is then written
    // just when write_back is set.
    if ( s_active == id && !hover && left_mouse_pressed() )
        s_active = ID();

    int cursor = s_input_text_cursor_pos == -1 ? Length( text ) : s_input_text_cursor_pos;
    cursor = std::clamp( cursor, 0, Length( text ) );
    bool finished = false;
    if ( s_active == id )
    {
        EditWithMouse( id, hover, box.x0, text, cursor );
        // Done after the mouse, since the click that gave the focus has just set an empty
        // selection of its own.
        if ( fresh && selectAll )
        {
            cursor = Length( text );
            s_input_text_selection_id = id;
            s_input_text_selection_start = 0;
            s_input_text_selection_end = cursor;
        }
        finished = EditWithKeys( L, id, item, text, cursor, size, kind );
    }
    else if ( s_input_text_selection_id == id )
        ClearSelection();

    gl_normal_passive_color();
    gl_draw_solid( box );
    queue_text( L, box.x0 + 2, box.y0 + 2, text.c_str() );
    if ( s_active == id )
    {
        // Edits reset the counter to 0, so the cursor is visible right after a key or click.
        ++s_input_text_blink_counter;
        if ( s_input_text_blink_counter % kBlinkPeriod <= kBlinkOn )
        {
            const float x = float( box.x0 + input_text_get_character_x_position( text.c_str(), cursor ) );
            gl_white_color();
            gl_line2d( x, float( box.y0 ), x, float( box.y1 ), 1.0f );
        }
    }
    if ( HasSelection( id ) )
    {
        int first = 0;
        int last = 0;
        SelectionSpan( text, first, last );
        gl_active_title_color();
        gl_draw_solid( { box.x0 + input_text_get_character_x_position( text.c_str(), first ), box.y0,
                         box.x0 + input_text_get_character_x_position( text.c_str(), last ), box.y1 } );
    }

    // Only the active field keeps its cursor; another field drawn after it must not move it.
    if ( s_active == id )
    {
        s_input_text_cursor_pos = std::min( cursor, size );
        s_input_text_current_text = text;
    }
    // Finishing writes the buffer even without write_back, which is how a caller gets the text
    // once at the end instead of on each frame.
    if ( write_back || finished )
        kel::Sprintf( buffer, size_t( size ), "%s", text.c_str() );

    int labelPart = 0;
    if ( !hide_label && label != nullptr )
    {
        queue_text( L, box.x1 + 2, box.y0 + 2, label );
        const int labelWidth = TextWidth( label );
        if ( labelWidth > 0 )
            labelPart = labelWidth + 2;
    }
    // A 105 pixel box with a three-letter label advances 105 + 29 + 6 = 140; without a visible
    // label the middle part is 0.
    L.advance( ( box.x1 - box.x0 ) + labelPart + 6, 24 );
    return 0;
}

} // namespace SIMGUI

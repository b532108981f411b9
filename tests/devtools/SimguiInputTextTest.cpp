// The developer GUI's text field and hexadecimal colour field, fed with key records: filters,
// selection, clipboard, write-back, Tab focus, key repeat, the caret's blink and the guards.

#include "FieldFrameFixture.h"

#include "graphics/DrawBundles.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{

constexpr int kShift = 0x10;
constexpr int kControl = 0x11;
constexpr int kLeft = 0x25;
constexpr int kHome = 0x24;
constexpr int kEnd = 0x23;
constexpr int kReturn = 0x0D;
constexpr int kEscape = 0x1B;
constexpr int kTab = 0x09;

// A test queues keys with Key or Type and then calls Field to draw the frame in which they are
// read. The field takes write_back, kind and size anew on every call, so a test that departs from
// the defaults must pass the same values to Activate, TypeText and Field.
class SimguiInputTextTest : public FieldFrameFixture
{
protected:
    // m_buffer has no initialiser of its own, and the field reads it as a terminated string from
    // the first frame on. Tests that set no text of their own start from this empty one.
    SimguiInputTextTest() { std::strcpy( m_buffer, "" ); }

    // One frame of the field over m_buffer (size bytes).
    void Field( bool write_back = true, SIMGUI::InputTextFlags kind = SIMGUI::INPUT_TEXT_ANY, int size = 64 )
    {
        Frame( [&] {
            SIMGUI::input_text( m_id, m_buffer, size, "name", write_back, kind, 100, false, false );
            m_shown = FirstText();
        } );
    }
    // Draws the field once, then requests focus for it: it becomes active with all its text
    // selected.
    void Activate( bool write_back = true, SIMGUI::InputTextFlags kind = SIMGUI::INPUT_TEXT_ANY, int size = 64 )
    {
        // This first draw registers the field as focus item 0. A request is resolved against the
        // items of the previous frame, so without it the request below would have no item to land
        // on.
        Field( write_back, kind, size );
        m_layout->focusItemFocusRequest( 0 );
        Field( write_back, kind, size );
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on.
        ASSERT_EQ( SIMGUI::s_active, m_id );
    }
    void TypeText( const char* text, bool write_back = true,
                   SIMGUI::InputTextFlags kind = SIMGUI::INPUT_TEXT_ANY, int size = 64 )
    {
        for ( const char* c = text; *c != '\0'; ++c )
        {
            // One character to a frame, so the filter, the size limit and the write-back run
            // between one character and the next.
            Type( *c );
            Field( write_back, kind, size );
        }
    }

    const int m_key = 0;
    // The id is built on the address of a member, which stays the same between frames; that is
    // what lets s_active be compared with it.
    const SIMGUI::ID m_id{ &m_key, 0 };
    // Matches the default size of Field. Tests may pass a smaller size to try the limit, but a
    // larger one would let the field write past the array.
    char m_buffer[64];
    std::string m_shown;
};

TEST_F( SimguiInputTextTest, CharactersAreFilteredByKindAndBySize )
{
    // In the third row the z also ends the \xC8 escape; a letter from a to f in its place would be
    // read as one more hexadecimal digit.
    const struct
    {
        SIMGUI::InputTextFlags kind;
        int size;
        const char* typed;
        const char* expected;
    } cases[] = {
        { SIMGUI::INPUT_TEXT_NUMERIC, 64, "1a-.", "1-." },
        { SIMGUI::INPUT_TEXT_HEX, 64, "0g9F", "09F" },
        { SIMGUI::INPUT_TEXT_ANY, 64, "a\x01\xC8z", "az" }, // control bytes and bytes above 127
        { SIMGUI::INPUT_TEXT_ANY, 4, "abcde", "abc" },      // room for the terminator only
    };
    for ( const auto& c : cases )
    {
        std::strcpy( m_buffer, "" );
        // The case before leaves the field active, so it is cleared here and Activate begins a new
        // edit from the emptied buffer.
        SIMGUI::s_active = SIMGUI::ID();
        Activate( true, c.kind, c.size );
        TypeText( c.typed, true, c.kind, c.size );
        EXPECT_STREQ( m_buffer, c.expected ) << c.typed;
    }
}

TEST_F( SimguiInputTextTest, CharacterPositionsFollowTheFontCells )
{
    // A cell is 9 pixels wide and its last pixel still belongs to the lower index: 9 gives 0 and
    // 10 gives 1, 18 gives 1 and 19 gives 2. Positions left of the text give 0, those beyond it
    // the text's length, 4.
    const struct
    {
        int px;
        int index;
    } cases[] = { { -5, 0 }, { 9, 0 }, { 10, 1 }, { 18, 1 }, { 19, 2 }, { 500, 4 } };
    for ( const auto& c : cases )
        EXPECT_EQ( SIMGUI::input_text_get_character_index_by_x_position( "abcd", c.px ), c.index ) << c.px;
    EXPECT_EQ( SIMGUI::input_text_get_character_x_position( "abcd", 2 ), 18 );
    // Index 99 is brought down to the length: 4 characters of 9 pixels make 36.
    EXPECT_EQ( SIMGUI::input_text_get_character_x_position( "abcd", 99 ), 36 ); // held to the text
}

TEST_F( SimguiInputTextTest, AClickPlacesTheCursorUnderTheMouse )
{
    std::strcpy( m_buffer, "abcd" );
    Mouse( kX + 10, kY + 5, true ); // 10 pixels into the field: after the first character
    Field();
    Mouse( kX + 10, kY + 5, false );
    Type( 'x' );
    Field();
    EXPECT_STREQ( m_buffer, "axbcd" );
    // A click elsewhere ends the editing.
    Mouse( 590, 390, true );
    Field();
    EXPECT_TRUE( SIMGUI::s_active.empty() );
}

TEST_F( SimguiInputTextTest, AFocusRequestSelectsEverything )
{
    std::strcpy( m_buffer, "abcd" );
    Activate();
    // With all four letters selected, z replaces them; without the selection it would be added to
    // abcd.
    TypeText( "z" );
    EXPECT_STREQ( m_buffer, "z" );
}

TEST_F( SimguiInputTextTest, ShiftLeftSelectsAndTypingReplacesTheSelection )
{
    std::strcpy( m_buffer, "abcd" );
    Activate();
    Key( kEnd ); // drops the selection of everything
    Field();
    for ( int i = 0; i < 2; ++i )
    {
        // Shift and Left are set again for each of the two frames, and each frame moves the cursor
        // by one, from 4 to 3 to 2.
        Key( kShift );
        Key( kLeft );
        Field();
    }
    // The start stays where the selection began and the end follows the cursor, so the end may be
    // the smaller of the two. Typing x then replaces characters 2 and 3, the cd.
    EXPECT_EQ( SIMGUI::s_input_text_selection_start, 4 );
    EXPECT_EQ( SIMGUI::s_input_text_selection_end, 2 );
    TypeText( "x" );
    EXPECT_STREQ( m_buffer, "abx" );
}

TEST_F( SimguiInputTextTest, CutAndPasteGoThroughTheInternalClipboard )
{
    std::strcpy( m_buffer, "abcd" );
    Activate();
    Key( kControl );
    Key( 'X' );
    Field();
    EXPECT_STREQ( m_buffer, "" );
    EXPECT_EQ( SIMGUI::s_input_text_clipboard, "abcd" );
    // Home puts the cursor in front of the new text, so the result abcd12 shows that the paste
    // goes in at the cursor and not at the end.
    TypeText( "12" );
    Key( kHome );
    Field();
    Key( kControl );
    Key( 'V' );
    Field();
    EXPECT_STREQ( m_buffer, "abcd12" );
    // Control+C copies without erasing; the letters are not typed while control is held.
    Key( kShift );
    // The paste left the cursor at 4, behind abcd, so Shift+End selects 4 to 6, which is the 12
    // that the copy must find.
    Key( kEnd );
    Field();
    Key( kControl );
    Key( 'C' );
    Field();
    EXPECT_STREQ( m_buffer, "abcd12" );
    EXPECT_EQ( SIMGUI::s_input_text_clipboard, "12" );
}

TEST_F( SimguiInputTextTest, APasteBeyondTheBufferIsCutWhenWrittenBack )
{
    SIMGUI::s_input_text_clipboard.assign( 10000, 'q' );
    Activate( true, SIMGUI::INPUT_TEXT_ANY, 8 );
    Key( kControl );
    Key( 'V' );
    Field( true, SIMGUI::INPUT_TEXT_ANY, 8 );
    EXPECT_STREQ( m_buffer, "qqqqqqq" );
    // The limit applies to the write-back: the text being edited keeps its 10000 characters while
    // the buffer of 8 receives 7 and the terminator.
    EXPECT_EQ( SIMGUI::s_input_text_current_text.size(), 10000u );
    // A stale cursor far past the text is held to it.
    SIMGUI::s_input_text_current_text = "ab";
    // Position 5000 in a text of 2 is brought to 2, so c is appended. Used as it stands, it would
    // lie outside the string.
    SIMGUI::s_input_text_cursor_pos = 5000;
    TypeText( "c" );
    EXPECT_STREQ( m_buffer, "abc" );
}

// The cursor is a static shared by the fields. If the second field held it to its own two
// characters, the cursor would drop from 4 to 2 and z would give abzcd.
TEST_F( SimguiInputTextTest, AnInactiveFieldDrawnAfterTheActiveOneLeavesItsCursor )
{
    std::strcpy( m_buffer, "abcd" );
    char other[8] = "xy";
    const int otherKey = 0;
    const auto fields = [&] {
        Frame( [&] {
            SIMGUI::input_text( m_id, m_buffer, 64, "", true, SIMGUI::INPUT_TEXT_ANY, 100, true, false );
            SIMGUI::input_text( { &otherKey, 0 }, other, 8, "", true, SIMGUI::INPUT_TEXT_ANY, 100, true, false );
        } );
    };
    fields();
    m_layout->focusItemFocusRequest( 0 );
    fields();
    Key( kEnd );
    fields();
    Type( 'z' );
    fields();
    EXPECT_STREQ( m_buffer, "abcdz" );
    EXPECT_STREQ( other, "xy" );
}

TEST_F( SimguiInputTextTest, WithoutWriteBackTheBufferChangesOnlyWhenEditingFinishes )
{
    const struct
    {
        const char* name;
        int key;
        bool shift;
        bool staysActive;
        int focusRequest;
    } cases[] = {
        { "Return", kReturn, false, false, SIMGUI::Layout::kNoFocusItem },
        { "Escape", kEscape, false, false, SIMGUI::Layout::kNoFocusItem },
        { "Tab", kTab, false, true, 1 },
        { "Shift+Tab", kTab, true, true, 0 }, // item -1: the last item
    };
    // Return and Escape both hand the text over and end the editing, so Escape does not bring old
    // back. Tab hands it over as well but leaves the field active in this frame and moves on
    // through a focus request.
    for ( const auto& c : cases )
    {
        std::strcpy( m_buffer, "old" );
        SIMGUI::s_active = SIMGUI::ID();
        // The field starts with old selected, so new replaces it in the edited text while the
        // buffer still holds old.
        Activate( false );
        TypeText( "new", false );
        EXPECT_STREQ( m_buffer, "old" ) << c.name;
        Key( c.key );
        if ( c.shift )
            Key( kShift );
        Frame( [&] {
            SIMGUI::input_text( m_id, m_buffer, 64, "", false, SIMGUI::INPUT_TEXT_ANY, 100, true, false );
            // Tab asks for the item after this one, 1. Shift+Tab asks for the one before, which in
            // a layout with a single item is item 0 again.
            EXPECT_EQ( m_layout->focus_request, c.focusRequest ) << c.name;
        } );
        EXPECT_STREQ( m_buffer, "new" ) << c.name;
        EXPECT_EQ( SIMGUI::s_active == m_id, c.staysActive ) << c.name;
    }
}

TEST_F( SimguiInputTextTest, WithWriteBackTheBufferFollowsEveryKey )
{
    Activate( true );
    TypeText( "ab" );
    EXPECT_STREQ( m_buffer, "ab" );
    Key( 0x08 ); // backspace
    Field();
    EXPECT_STREQ( m_buffer, "a" );
}

TEST_F( SimguiInputTextTest, KeysRepeatFromTheTwentySecondFrame )
{
    std::strcpy( m_buffer, "abcd" );
    Activate();
    Key( kEnd );
    Field();
    const struct
    {
        int held;
        bool moves;
    } cases[] = { { 1, true }, { 2, false }, { 21, false }, { 22, true }, { 40, true } };
    for ( const auto& c : cases )
    {
        // Set back for each case, so a step to the left shows as 2 and no step as 3. The key acts
        // in its first frame, pauses through frame 21 and acts again from frame 22.
        SIMGUI::s_input_text_cursor_pos = 3;
        Key( kLeft, c.held );
        Field();
        EXPECT_EQ( SIMGUI::s_input_text_cursor_pos, c.moves ? 2 : 3 ) << c.held;
    }
}

TEST_F( SimguiInputTextTest, TheCaretBlinksTwentyFourFramesOnAndOff )
{
    Activate();
    TypeText( "a" ); // an edit: this frame's blink is 1
    int frame = 1;
    // The caret is the one line primitive of the frame, so counting lines tells whether it is
    // drawn.
    const auto caretShown = [&] { return Count( kel::kLines ) == 1; };
    EXPECT_TRUE( caretShown() );
    // The count starts at 1 after an edit, so the caret shows in frames 1 to 23, is off from 24 to
    // 47 and returns at 48. Running to 49 covers the wrap.
    for ( ++frame; frame <= 49; ++frame )
    {
        Field();
        EXPECT_EQ( caretShown(), frame % 48 <= 23 ) << frame;
    }
}

TEST_F( SimguiInputTextTest, WhileActiveTheFieldHoldsTheKeyboardReadLock )
{
    Activate();
    EXPECT_TRUE( SIMGUI::is_keyboard_read_locked() );
    EXPECT_EQ( SIMGUI::s_keyboard_read_unlock_countdown, 1 ); // 2, one frame ticked
    Key( kReturn );
    Field();
    // Nothing renews the countdown once Return has ended the editing; two empty frames let it run
    // out.
    Frame( [] {} );
    Frame( [] {} );
    EXPECT_FALSE( SIMGUI::is_keyboard_read_locked() );
}

TEST_F( SimguiInputTextTest, HexColourFieldShowsClampedBytesAndReadsMissingOnesAs255 )
{
    const float nan = std::nanf( "" );
    // Bytes are clamped and then truncated: 300 gives FF, -5 and NaN give 00, and 12.9 gives 0C,
    // where rounding would give 0D.
    const struct
    {
        math::v4 colour;
        const char* shown;
    } cases[] = {
        { { 255, 128, 0, 255 }, "FF8000FF" },
        { { 300, -5, nan, 12.9f }, "FF00000C" },
        { { -1, -1, -1, -1 }, "00000000" },
    };
    for ( const auto& c : cases )
    {
        math::v4 colour = c.colour;
        Frame( [&] {
            SIMGUI::input_color_hex( m_id, colour, "c", false );
            EXPECT_EQ( FirstText(), c.shown );
        } );
    }

    math::v4 colour{ 255, 128, 0, 255 };
    const auto field = [&] { Frame( [&] { SIMGUI::input_color_hex( m_id, colour, "c", false ); } ); };
    field();
    m_layout->focusItemFocusRequest( 0 );
    field();
    for ( char c : { '1', '2' } )
    {
        Type( c );
        field();
    }
    // The two digits replace the selected text, leaving 12, which is 18 in decimal. The three
    // missing bytes read as 255, so y and z change from 128 and 0.
    EXPECT_EQ( colour.x, 18.0f );
    EXPECT_EQ( colour.y, 255.0f );
    EXPECT_EQ( colour.z, 255.0f );
    EXPECT_EQ( colour.w, 255.0f );
}

TEST_F( SimguiInputTextTest, WithNoLayoutOpenNothingHappens )
{
    std::strcpy( m_buffer, "keep" );
    // A pending request would activate the field if it ran at all, so the empty s_active below
    // shows that the call left early. Likewise the colour keeps 300 and 2.5, unclamped and
    // untruncated.
    m_layout->focusItemFocusRequest( 0 );
    EXPECT_EQ( SIMGUI::input_text( m_id, m_buffer, 64, "x", true, SIMGUI::INPUT_TEXT_ANY, 100, false, true ), 0 );
    math::v4 colour{ 300, 2.5f, 3, 4 };
    SIMGUI::input_color_hex( m_id, colour, "c", false );
    EXPECT_EQ( colour.x, 300.0f );
    EXPECT_EQ( colour.y, 2.5f );
    EXPECT_STREQ( m_buffer, "keep" );
    EXPECT_TRUE( SIMGUI::s_active.empty() );
}

} // namespace

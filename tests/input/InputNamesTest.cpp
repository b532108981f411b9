// Names of keys and gamepad buttons for the options screens, and the one-integer formatting of
// translated texts.

#include "input/InputNames.h"

#include <gtest/gtest.h>

#include <string>

TEST( InputNames, KeyNamesByEngineCode )
{
    // Codes without a name, such as 0, 84 and 255, answer "_", and so do -1 and 256, so a caller
    // gets a printable string for these too. Names are not unique: 43 and 53 are both "/".
    const struct
    {
        int code;
        const char* name;
    } cases[] = {
        { 1, "ESCAPE" },  { 2, "1" },      { 11, "0" }, { 16, "Q" }, { 25, "P" },  { 30, "A" },  { 38, "L" },
        { 41, "#" },      { 43, "/" },     { 44, "Z" }, { 50, "M" }, { 53, "/" },  { 84, "_" },  { 146, ":" },
        { 156, "ENTER" }, { 220, "RWIN" }, { 0, "_" },  { -1, "_" }, { 255, "_" }, { 256, "_" },
    };
    for ( const auto& c : cases )
        EXPECT_STREQ( KeyStringName( c.code ), c.name ) << c.code;
}

TEST( InputNames, GamepadButtonsNameAKeyAndANumber )
{
    // Buttons 0 to 19 count from 1, and 20 to 147 start again at 1, so 147 gives 147 - 19 = 128.
    // Hats run from 148 and count from 0. Axis halves come in pairs from 164: 171 gives ( 171 -
    // 164 ) / 2 = 3.
    const struct
    {
        int button;
        const char* key;
        bool formatted;
        int number;
        int limit;
    } cases[] = {
        { 0, "JOYPAD_BUTTON", true, 1, 64 },           { 19, "JOYPAD_BUTTON", true, 20, 64 },
        { 20, "JOYPAD_BUTTON", true, 1, 64 },          { 147, "JOYPAD_BUTTON", true, 128, 64 },
        { 148, "JOYPAD_HAT", true, 0, 128 },           { 163, "JOYPAD_HAT", true, 15, 128 },
        { 164, "JOYPAD_AXIS_NEGATIVE", true, 0, 128 }, { 166, "JOYPAD_AXIS_POSITIVE", true, 1, 128 },
        { 171, "JOYPAD_AXIS_NEGATIVE", true, 3, 128 }, { 176, "JOYPAD_AXIS_POSITIVE", true, 6, 128 },
        { 179, "JOYPAD_AXIS_NEGATIVE", true, 7, 128 }, { 180, "BUTTON_UNDEFINED", false, 0, 128 },
        { -1, "BUTTON_UNDEFINED", false, 0, 128 },
    };
    for ( const auto& c : cases )
    {
        const GamepadStringName_s name = GamepadStringName( c.button );
        EXPECT_STREQ( name.key, c.key ) << c.button;
        EXPECT_EQ( name.formatted, c.formatted ) << c.button;
        // Number and limit mean something only for a text that is to be formatted.
        if ( c.formatted )
        {
            EXPECT_EQ( name.number, c.number ) << c.button;
            EXPECT_EQ( name.limit, c.limit ) << c.button;
        }
    }
    EXPECT_STREQ( MouseStringKey( 1 ), "MOUSE_RIGHT_BUTTON" );
    EXPECT_STREQ( MouseStringKey( 3 ), "_" );
}

TEST( InputNames, TranslatedTextsNeverActAsFormats )
{
    // A text is filled in only if it holds exactly one plain integer directive; then %% also
    // becomes %. With two of them, a %s, a %n, a huge width or a lone %, it comes back unchanged.
    const struct
    {
        const wchar_t* text;
        const wchar_t* result;
    } cases[] = {
        { L"Button %d", L"Button 7" },  { L"%i.", L"7." },
        { L"[%03d]", L"[007]" },        { L"100%% %d", L"100% 7" },
        { L"no number", L"no number" }, { L"%s %d", L"%s %d" },
        { L"%d and %d", L"%d and %d" }, { L"%n", L"%n" },
        { L"%999d", L"%999d" },         { L"ends %", L"ends %" },
    };
    for ( const auto& c : cases )
        EXPECT_EQ( FormatOneInteger( c.text, 7, 64 ), c.result ) << c.text;
    // The limit of 64 includes the terminator, so 63 characters remain and the %d is cut off.
    EXPECT_EQ( FormatOneInteger( std::wstring( 100, L'x' ) + L"%d", 1, 64 ), std::wstring( 63, L'x' ) );
}

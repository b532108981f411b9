/*
 * Turns input codes into names or localisation keys, and puts a number into the text of such a
 * key. Key names come from a table of 256 pointers built on first use; gamepad codes are sorted by
 * range into a key, a number and a length limit, which FormatOneInteger can take once the key has
 * become text. FormatOneInteger checks the conversion itself before anything reaches swprintf, so
 * a text with an unexpected one is shown as written.
 */
#include "input/InputNames.h"

#include <array>
#include <cstdio>
#include <cwchar>

namespace
{

constexpr int kKeyCount = 256;

using KeyTable = std::array<const char*, kKeyCount>;

void Letters( KeyTable& table, int first, const char* letters )
{
    // Static because the table keeps pointers into it. Each code has its own slot whose second
    // character stays zero, so Q at 16 and W at 17 are separate strings.
    static char s_text[kKeyCount][2];
    for ( int code = first; *letters != '\0'; ++code, ++letters )
    {
        s_text[code][0] = *letters;
        table[code] = s_text[code];
    }
}

KeyTable BuildKeyTable()
{
    // Unnamed codes stay null, which KeyStringName turns into "_"; 84 is one of them.
    KeyTable table{};
    const struct
    {
        int code;
        const char* name;
    } named[] = {
        { 1, "ESCAPE" },  { 2, "1" },        { 3, "2" },        { 4, "3" },          { 5, "4" },
        { 6, "5" },       { 7, "6" },        { 8, "7" },        { 9, "8" },          { 10, "9" },
        { 11, "0" },      { 12, "-" },       { 13, "=" },       { 14, "BACKSPACE" }, { 15, "TAB" },
        { 26, "[" },      { 27, "]" },       { 28, "RETURN" },  { 29, "LCTRL" },     { 39, ";" },
        { 40, "'" },      { 41, "#" },       { 42, "LSHIFT" },  { 43, "/" },         { 51, "," },
        { 52, "." },      { 53, "/" },       { 54, "RSHIFT" },  { 55, "*" },         { 56, "LALT" },
        { 57, "SPACE" },  { 58, "CAPITAL" }, { 59, "F1" },      { 60, "F2" },        { 61, "F3" },
        { 62, "F4" },     { 63, "F5" },      { 64, "F6" },      { 65, "F7" },        { 66, "F8" },
        { 67, "F9" },     { 68, "F10" },     { 69, "NUMLOCK" }, { 70, "SCROLL" },    { 71, "NUM7" },
        { 72, "NUM8" },   { 73, "NUM9" },    { 74, "-" },       { 75, "NUM4" },      { 76, "NUM5" },
        { 77, "NUM6" },   { 78, "+" },       { 79, "NUM1" },    { 80, "NUM2" },      { 81, "NUM3" },
        { 82, "NUM0" },   { 83, "." },       { 87, "F11" },     { 88, "F12" },       { 100, "F13" },
        { 101, "F14" },   { 102, "F15" },    { 146, ":" },      { 156, "ENTER" },    { 157, "RCTRL" },
        { 184, "RALT" },  { 199, "HOME" },   { 200, "UP" },     { 201, "PAGEUP" },   { 203, "LEFT" },
        { 205, "RIGHT" }, { 208, "DOWN" },   { 209, "PAGEDN" }, { 219, "LWIN" },     { 220, "RWIN" },
    };
    for ( const auto& entry : named )
        table[entry.code] = entry.name;
    Letters( table, 16, "QWERTYUIOP" );
    Letters( table, 30, "ASDFGHJKL" );
    Letters( table, 44, "ZXCVBNM" );
    return table;
}

// The axis-half ids 164..179 in order: the axis and whether the half is the positive one.
const struct
{
    int axis;
    bool positive;
} s_axisHalves[] = {
    { 0, false }, { 0, true },  { 1, true },  { 1, false }, { 2, false }, { 2, true },
    { 3, true },  { 3, false }, { 4, false }, { 4, true },  { 5, true },  { 5, false },
    { 6, true },  { 6, false }, { 7, true },  { 7, false },
};

constexpr int kLastRawButton = 147;
constexpr int kFirstHat = 148;
constexpr int kFirstAxisHalf = 164;
constexpr int kLastAxisHalf = 179;
constexpr int kShortLimit = 64;
constexpr int kLongLimit = 128;

bool IsFlag( wchar_t c )
{
    return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0';
}
bool IsDigit( wchar_t c )
{
    return c >= L'0' && c <= L'9';
}

} // namespace

const char* KeyStringName( int code )
{
    static const KeyTable s_table = BuildKeyTable();
    if ( code < 0 || code >= kKeyCount || s_table[code] == nullptr )
        return "_";
    return s_table[code];
}

const char* MouseStringKey( int button )
{
    switch ( button )
    {
    case 0:
        return "MOUSE_LEFT_BUTTON";
    case 1:
        return "MOUSE_RIGHT_BUTTON";
    case 2:
        return "MOUSE_MIDDLE_BUTTON";
    default:
        return "_";
    }
}

GamepadStringName_s GamepadStringName( int button )
{
    // The numbers start at 1 and start again at button 20: 0 gives 1, 19 gives 20, 20 gives 1 and
    // 147 gives 128.
    if ( button >= 0 && button <= kLastRawButton )
        return { "JOYPAD_BUTTON", true, button < 20 ? button + 1 : button - 19, kShortLimit };
    if ( button >= kFirstHat && button < kFirstAxisHalf )
        return { "JOYPAD_HAT", true, button - kFirstHat, kLongLimit };
    if ( button >= kFirstAxisHalf && button <= kLastAxisHalf )
    {
        // Button 167 is entry 3, { 1, false }: the negative key with the number 1. The signs do
        // not simply alternate, so odd and even cannot replace the table.
        const auto& half = s_axisHalves[button - kFirstAxisHalf];
        return { half.positive ? "JOYPAD_AXIS_POSITIVE" : "JOYPAD_AXIS_NEGATIVE", true, half.axis,
                 kLongLimit };
    }
    return { "BUTTON_UNDEFINED", false, 0, kLongLimit };
}

std::wstring FormatOneInteger( const std::wstring& text, int value, int limit )
{
    std::wstring result;
    int conversions = 0;
    bool refused = false;
    for ( std::size_t at = 0; at < text.size() && !refused; ++at )
    {
        if ( text[at] != L'%' )
        {
            result += text[at];
            continue;
        }
        if ( at + 1 < text.size() && text[at + 1] == L'%' )
        {
            result += L'%';
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while ( end < text.size() && IsFlag( text[end] ) )
            ++end;
        const std::size_t widthStart = end;
        while ( end < text.size() && IsDigit( text[end] ) )
            ++end;
        // The count comes first, so a second conversion is refused whatever it is. The end of the
        // text is tested before text[end] is read, which also refuses a lone % at the end. "%123d"
        // fails for its three width digits.
        refused = ++conversions > 1 || end - widthStart > 2 || end >= text.size() ||
                  ( text[end] != L'd' && text[end] != L'i' );
        if ( refused )
            break;
        // A width of at most 99 keeps a padded number inside the 128 characters.
        wchar_t number[128];
        // Only the checked flags and width are copied, and i becomes d: "%02i" with 7 runs as
        // "%02d" and gives "07".
        const std::wstring conversion = text.substr( at, end - at ) + L'd';
        std::swprintf( number, std::size( number ), conversion.c_str(), value );
        result += number;
        at = end;
    }
    // The original text replaces what was built so far, so "%d of %d" comes out unchanged and a
    // "%%" in it stays doubled.
    if ( refused )
        result = text;
    // A limit of 0 or less means no cut; 64 leaves at most 63 characters.
    if ( limit > 0 && int( result.size() ) > limit - 1 )
        result.resize( std::size_t( limit - 1 ) );
    return result;
}

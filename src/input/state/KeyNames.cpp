/*
 * Turns button and key names into codes. A keyboard name is tried as a single digit or letter,
 * then against the table of named keys, then as a numbered keypad or function key, and the first
 * match wins. The text must not be null, as its first character is read unchecked.
 */
#include "input/state/KeyNames.h"

#include <cstdio>
#include <cstring>

namespace framework
{
namespace
{

constexpr std::size_t kNameChars = 15; // names are 16-byte blocks with their terminator

struct Name_s
{
    const char* name;
    int code;
};

const Name_s kMouseButtons[] = { { "LEFT", 0 }, { "MIDDLE", 1 }, { "RIGHT", 2 } };

const Name_s kKeys[] = {
    { "BACKSPACE", 8 },  { "TAB", 9 },        { "RETURN", 13 },    { "SHIFT", 16 },      { "LSHIFT", 160 },
    { "RSHIFT", 161 },   { "CONTROL", 17 },   { "LCONTROL", 162 }, { "RCONTROL", 163 },  { "MENU", 18 },
    { "LMENU", 164 },    { "RMENU", 165 },    { "SPACE", 32 },     { "PRIOR", 33 },      { "NEXT", 34 },
    { "END", 35 },       { "HOME", 36 },      { "LEFT", 37 },      { "UP", 38 },         { "RIGHT", 39 },
    { "DOWN", 40 },      { "SNAPSHOT", 44 },  { "INSERT", 45 },    { "DELETE_KEY", 46 }, { "ESCAPE", 27 },
    { "MULTIPLY", 106 }, { "ADD", 107 },      { "SEPARATO", 108 }, { "SUBTRACT", 109 },  { "SUBTRACT2", 189 },
    { "DECIMAL", 110 },  { "DECIMAL2", 190 }, { "DIVIDE", 111 },
};

constexpr int kNumpad0 = 96;
constexpr int kF1 = 112;
constexpr int kFunctionKeys = 24;

bool SameName( const char* text, const char* name )
{
    // The listed and built names are all shorter than the limit, so the terminator is compared as
    // well and only the whole name matches: "F1" does not match "F10".
    return std::strncmp( text, name, kNameChars ) == 0;
}

// "NUMPAD0" .. "NUMPAD9" and "F1" .. "F24": the code of the numbered key, or 0.
int NumberedKey( const char* text )
{
    char name[16];
    for ( int digit = 0; digit < 10; ++digit )
    {
        std::snprintf( name, sizeof( name ), "NUMPAD%d", digit );
        if ( SameName( text, name ) )
            return kNumpad0 + digit;
    }
    for ( int number = 1; number <= kFunctionKeys; ++number )
    {
        std::snprintf( name, sizeof( name ), "F%d", number );
        // "F5" gives 112 + 5 - 1 = 116.
        if ( SameName( text, name ) )
            return kF1 + number - 1;
    }
    return 0;
}

} // namespace

int StringToMouseButton( const char* text )
{
    for ( const Name_s& button : kMouseButtons )
        if ( SameName( text, button.name ) )
            return button.code;
    // An unknown name gives the same code as "LEFT", so callers cannot tell the two apart.
    return 0;
}

int StringToKeyboardKey( const char* text )
{
    if ( text[0] != '\0' && text[1] == '\0' )
    {
        const char c = text[0];
        if ( c >= '0' && c <= '9' )
            return c;
        if ( c >= 'A' && c <= 'Z' )
            return c;
        // Lower case folds to the capital's code: 'a' gives 97 - 97 + 65 = 65. Other single
        // characters fall through to the names and end as 0.
        if ( c >= 'a' && c <= 'z' )
            return c - 'a' + 'A';
    }
    for ( const Name_s& key : kKeys )
        if ( SameName( text, key.name ) )
            return key.code;
    return NumberedKey( text );
}

} // namespace framework

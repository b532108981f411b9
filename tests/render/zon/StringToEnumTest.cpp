// Render-state names to codes: exact, case-sensitive matches on the first 15 characters, first
// match in table order, 0 for anything else.

#include "render/zon/StringToEnum.h"

#include <gtest/gtest.h>

namespace
{

struct NameCase
{
    int ( *convert )( const char* );
    const char* name;
    int code;
};

TEST( StringToEnumTest, ConvertsNamesAsTheTablesGiveThem )
{
    const NameCase cases[] = {
        { zon::StringToEnum, "SRC_ALPHA", 4 },
        { zon::StringToEnum, "ONE_MINUS_DST_ALPHA", 10 },
        { zon::StringToEnum, "BLEND", 258 },
        { zon::StringToEnum, "POLYGON_OFFSET_FILL", 273 },
        { zon::StringToEnum, "COLOR_BUFFER_BIT", 1 },
        { zon::StringToEnum, "STENCIL_BUFFER_BIT", 4 },
        // Stored cut to 15 characters: the cut name and any longer text with that start match.
        { zon::StringToEnum, "ONE_MINUS_SRC_COLOR", 3 },
        { zon::StringToEnum, "ONE_MINUS_SRC_C", 3 },
        { zon::StringToEnum, "ONE_MINUS_SRC_COLOR_AND_MORE", 3 },
        { zon::StringToEnum, "FUNC_REVERSE_SUBTRACT", 3 },
        { zon::StringToEnum, "FUNC_REVERSE_SUBXXX", 3 },
        // Codes shared by several names, and misses.
        { zon::StringToEnum, "CONSTANT_ALPHA", 2 },
        { zon::StringToEnum, "NONE", 0 },
        { zon::StringToEnum, "ZERO", 0 },
        { zon::StringToEnum, "src_alpha", 0 },
        { zon::StringToEnum, "", 0 },
        { zon::StringToEnum, nullptr, 0 },
        { zon::StringToEnum, "GEQUAL", 0 },
        { zon::StringToEnumTest, "GEQUAL", 6 },
        { zon::StringToEnumTest, "ALWAYS", 7 },
        { zon::StringToEnumTest, "ZCULL_LONES", 1 },
        { zon::StringToEnumTest, "ZCULL_MSB", 2 },
        { zon::StringToEnumTest, "GEQAL", 0 },
        { zon::StringToEnumTest, "SRC_ALPHA", 0 },
        { zon::StringToPrimitives, "QUADS", 6 },
        { zon::StringToPrimitives, "TRIANGLE_FAN", 5 },
        { zon::StringToPrimitives, "LINE_LOOP", 1 },
        { zon::StringToPrimitives, "POLYGON", 4 },
        { zon::StringToPrimitives, "QUAD_STRIP", 0 },
        { zon::StringToPrimitives, "LINE_STRIP", 0 },
        { zon::StringToPrimitives, "quads", 0 },
    };
    for ( const NameCase& c : cases )
        EXPECT_EQ( c.convert( c.name ), c.code ) << ( c.name != nullptr ? c.name : "(null)" );
}

} // namespace

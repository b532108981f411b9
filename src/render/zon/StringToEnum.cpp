/*
 * Turns names into integer codes through three tables, one for each public function. During static
 * initialisation MakeTable turns the name lists into fixed-size keys. A call then builds the key
 * of its own name in the same way and Lookup scans the table for an equal one.
 */
#include "render/zon/StringToEnum.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zon
{
namespace
{

// A name as a key: its first 15 characters, zero-filled to 16 bytes, compared as four words.
struct NameKey
{
    uint32_t words[4] = {};

    bool operator==( const NameKey& ) const = default;
};

// The last byte stays zero. Fifteen characters are just enough to tell ONE_MINUS_SRC_COLOR from
// ONE_MINUS_SRC_ALPHA, which first differ at the fifteenth; with a shorter key both would give 3.
constexpr size_t kKeyChars = sizeof( NameKey ) - 1;

NameKey KeyOf( const char* name )
{
    // The comparison covers all 16 bytes, so the bytes after a short name must be zero for equal
    // names to match. The name must not be null, which Lookup checks before calling.
    char bytes[sizeof( NameKey )] = {};
    for ( size_t i = 0; i < kKeyChars && name[i] != '\0'; ++i )
        bytes[i] = name[i];
    NameKey key;
    // Copying avoids reading a char array through a pointer to words. The word values depend on
    // byte order, but both sides of a comparison are built here.
    std::memcpy( key.words, bytes, sizeof( bytes ) );
    return key;
}

struct NamedCode
{
    NameKey key;
    int code;
};

struct NameCode
{
    const char* name;
    int code;
};

template <size_t N> std::array<NamedCode, N> MakeTable( const NameCode ( &names )[N] )
{
    std::array<NamedCode, N> table;
    for ( size_t i = 0; i < N; ++i )
        table[i] = { KeyOf( names[i].name ), names[i].code };
    return table;
}

template <size_t N> int Lookup( const std::array<NamedCode, N>& table, const char* name )
{
    if ( name == nullptr )
        return 0;
    const NameKey key = KeyOf( name );
    // The first match wins, so a new name that shares its first 15 characters with an earlier
    // entry would never be found.
    for ( const NamedCode& entry : table )
        if ( entry.key == key )
            return entry.code;
    // Real entries such as NONE and NEVER also have code 0, so the result does not tell them from
    // an unknown name.
    return 0;
}

// Built once during static initialisation, before any script runs; read-only afterwards.
const NameCode kEnumNames[] = {
    { "NONE", 0 },
    { "FUNC_ADD", 1 },
    { "MIN", 4 },
    { "MAX", 5 },
    { "FUNC_SUBTRACT", 2 },
    { "FUNC_REVERSE_SUBTRACT", 3 },
    { "BLEND", 258 },
    { "TEXTURE_2D", 771 },
    { "ZERO", 0 },
    { "ONE", 1 },
    { "SRC_COLOR", 2 },
    { "ONE_MINUS_SRC_COLOR", 3 },
    { "SRC_ALPHA", 4 },
    { "ONE_MINUS_SRC_ALPHA", 5 },
    { "DST_ALPHA", 9 },
    { "ONE_MINUS_DST_ALPHA", 10 },
    { "DST_COLOR", 7 },
    { "ONE_MINUS_DST_COLOR", 8 },
    { "SRC_ALPHA_SATURATE", 6 },
    { "CONSTANT_ALPHA", 2 },
    { "DEPTH_TEST", 262 },
    { "ALPHA_TEST", 257 },
    { "POLYGON_OFFSET_FILL", 273 },
    { "POLYGON_SMOOTH", 30 },
    { "LINE_SMOOTH", 31 },
    { "DEPTH_BUFFER_BIT", 2 },
    { "STENCIL_BUFFER_BIT", 4 },
    { "COLOR_BUFFER_BIT", 1 },
};

const NameCode kTestNames[] = {
    { "NEVER", 0 },    { "LESS", 1 },   { "EQUAL", 2 },  { "LEQUAL", 3 },      { "GREATER", 4 },
    { "NOTEQUAL", 5 }, { "GEQUAL", 6 }, { "ALWAYS", 7 }, { "ZCULL_LONES", 1 }, { "ZCULL_MSB", 2 },
};

const NameCode kPrimitiveNames[] = {
    { "POINTS", 0 },       { "LINES", 1 }, { "LINE_LOOP", 1 },  { "TRIANGLES", 3 }, { "TRIANGLE_STRIP", 4 },
    { "TRIANGLE_FAN", 5 }, { "QUADS", 6 }, { "QUAD_STRIP", 0 }, { "POLYGON", 4 },
};

const auto s_enumTable = MakeTable( kEnumNames );
const auto s_testTable = MakeTable( kTestNames );
const auto s_primitiveTable = MakeTable( kPrimitiveNames );

} // namespace

int StringToEnum( const char* name )
{
    return Lookup( s_enumTable, name );
}

int StringToEnumTest( const char* name )
{
    return Lookup( s_testTable, name );
}

int StringToPrimitives( const char* name )
{
    return Lookup( s_primitiveTable, name );
}

} // namespace zon

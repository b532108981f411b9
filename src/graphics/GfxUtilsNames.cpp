/*
 * Turns words into enum values. Each lookup passes its own constant table and fallback to
 * FindValue, which scans from the first row and returns the first match without regard to case. A
 * null name gives the same fallback as an unknown word, so the result does not tell the two apart.
 * Nothing is stored between calls, so they need no order.
 */
#include "core/common/StringUtil.h"
#include "graphics/BlendState.h"
#include "graphics/DepthStencilState.h"
#include "graphics/GfxUtils.h"
#include "graphics/RasterState.h"
#include "graphics/SamplerState.h"

namespace kel
{

namespace
{
// One row of a table. The value is a plain int so that a single search serves the tables of all
// the different enums.
struct NamedValue_s
{
    const char* name;
    int value;
};

// The value of name in the table, or unknown.
template <size_t N> int FindValue( const NamedValue_s ( &table )[N], const char* name, int unknown )
{
    // Tested here so that Stricmp is not handed a null name.
    if ( !name )
        return unknown;
    // N is deduced from the array, so a row added to a table is searched without a count to
    // update.
    for ( const NamedValue_s& entry : table )
    {
        if ( Stricmp( entry.name, name ) == 0 )
            return entry.value;
    }
    return unknown;
}

// No word names the constant-colour factors.
const NamedValue_s kBlendModes[] = {
    { "Zero", kBlendZero },
    { "One", kBlendOne },
    { "SrcColor", kBlendSrcColour },
    { "InvSrcColor", kBlendInvSrcColour },
    { "SrcAlpha", kBlendSrcAlpha },
    { "InvSrcAlpha", kBlendInvSrcAlpha },
    { "SrcAlphaSaturate", kBlendSrcAlphaSaturate },
    { "DestColor", kBlendDestColour },
    { "InvDestColor", kBlendInvDestColour },
    { "DestAlpha", kBlendDestAlpha },
    { "InvDestAlpha", kBlendInvDestAlpha },
};
const NamedValue_s kBlendFunctions[] = {
    { "Add", kBlendAdd }, { "Subtract", kBlendSubtract }, { "RevSubtract", kBlendRevSubtract },
    { "Min", kBlendMin }, { "Max", kBlendMax },
};
const NamedValue_s kCullModes[] = {
    { "None", kCullNone },
    { "CW", kCullClockwise },
    { "CCW", kCullCounterClockwise },
};
// No word names less-or-equal: it is what every other word gives.
const NamedValue_s kCompareModes[] = {
    { "Never", kCompareNever },       { "Less", kCompareLess },
    { "Equal", kCompareEqual },       { "Greater", kCompareGreater },
    { "NotEqual", kCompareNotEqual }, { "GreaterEqual", kCompareGreaterEqual },
    { "Always", kCompareAlways },
};
const NamedValue_s kAddressModes[] = {
    { "Wrap", kAddressWrap },
    { "Clamp", kAddressClamp },
};
const NamedValue_s kFilterModes[] = {
    { "None", kFilterNone },
    { "Point", kFilterPoint },
    { "Linear", kFilterLinear },
};
} // namespace

int GfxUtils_c::GetBlendModeFromName( const char* name )
{
    return FindValue( kBlendModes, name, kBlendUnknown );
}

int GfxUtils_c::GetBlendFunctionFromName( const char* name )
{
    return FindValue( kBlendFunctions, name, kBlendFunctionUnknown );
}

int GfxUtils_c::GetCullModeFromName( const char* name )
{
    return FindValue( kCullModes, name, kCullUnknown );
}

int GfxUtils_c::GetCompareModeFromName( const char* name )
{
    // This fallback is a usable mode: a misspelt "Grater" compares as less-or-equal, with nothing
    // in the result to show the mistake.
    return FindValue( kCompareModes, name, kCompareLessEqual );
}

int GfxUtils_c::GetTextureAddressModeFromName( const char* name )
{
    return FindValue( kAddressModes, name, kAddressUnknown );
}

int GfxUtils_c::GetTextureFilterModeFromName( const char* name )
{
    return FindValue( kFilterModes, name, kFilterUnknown );
}

} // namespace kel

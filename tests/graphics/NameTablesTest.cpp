/*
 * Checks name lookups, blend predicates and sampler defaults without making a device. The first
 * two tests walk a table whose rows pair an input with the expected answers, and name the row when
 * a check fails. The tests meet at blend factor 15: the lookup gives it for an unknown word, and a
 * description that carries it asks for a constant colour.
 */
#include "graphics/BlendState.h"
#include "graphics/GfxUtils.h"
#include "graphics/SamplerState.h"

#include <gtest/gtest.h>

using namespace kel;

// A lookup answers an unknown word with a fixed value: 15 for blend modes, 5 for blend functions,
// 3 for the compare, address and filter modes. The blend mode lookup has to take an empty or null
// word the same way.
TEST( GfxUtilsNames, WordsGiveTheirValuesAndOtherWordsTheUnknownValue )
{
    struct Case_s
    {
        // A plain function pointer lets one table cover the lookups, so they have to stay static
        // functions of this exact signature.
        int ( *lookUp )( const char* );
        const char* word;
        int value;
    };
    static const Case_s kCases[] = {
        { GfxUtils_c::GetBlendModeFromName, "Zero", 0 },
        { GfxUtils_c::GetBlendModeFromName, "InvDestAlpha", 10 },
        { GfxUtils_c::GetBlendModeFromName, "srcalpha", 4 },       // case does not matter
        { GfxUtils_c::GetBlendModeFromName, "ConstantColor", 15 }, // no word for constant factors
        { GfxUtils_c::GetBlendModeFromName, "", 15 },
        { GfxUtils_c::GetBlendModeFromName, nullptr, 15 },
        { GfxUtils_c::GetBlendFunctionFromName, "RevSubtract", 2 },
        { GfxUtils_c::GetBlendFunctionFromName, "MAX", 4 },
        { GfxUtils_c::GetBlendFunctionFromName, "Multiply", 5 },
        { GfxUtils_c::GetCullModeFromName, "CCW", 2 },
        { GfxUtils_c::GetCullModeFromName, "cw", 1 },
        { GfxUtils_c::GetCullModeFromName, "Back", 3 },
        { GfxUtils_c::GetCompareModeFromName, "Never", 0 },
        { GfxUtils_c::GetCompareModeFromName, "ALWAYS", 7 },
        { GfxUtils_c::GetCompareModeFromName, "GreaterEqual", 6 },
        { GfxUtils_c::GetCompareModeFromName, "LessEqual", 3 }, // only reachable as "unknown"
        { GfxUtils_c::GetCompareModeFromName, "Sometimes", 3 },
        { GfxUtils_c::GetTextureAddressModeFromName, "Wrap", 0 },
        { GfxUtils_c::GetTextureAddressModeFromName, "clamp", 1 },
        { GfxUtils_c::GetTextureAddressModeFromName, "Border", 3 }, // no word for the border mode
        { GfxUtils_c::GetTextureFilterModeFromName, "Linear", 2 },
        { GfxUtils_c::GetTextureFilterModeFromName, "POINT", 1 },
        { GfxUtils_c::GetTextureFilterModeFromName, "Anisotropic", 3 },
    };
    for ( const Case_s& c : kCases )
        EXPECT_EQ( c.lookUp( c.word ), c.value ) << ( c.word ? c.word : "(null)" );
}

// Blending is separate when the colour factors differ from the alpha factors, as in { 4, 5, 1, 0
// }, or when the two functions differ, as in { 0, 2 }. Factors { 1, 1, 1, 1 } with equal functions
// are not.
TEST( BlendStateDesc, BlendingPredicates )
{
    struct Case_s
    {
        const char* what;
        bool enabled;
        int factors[4]; // source colour, destination colour, source alpha, destination alpha
        int functions[2];
        bool blending;
        bool separate;
        bool constantColour;
    };
    static const Case_s kCases[] = {
        { "alpha over, alpha kept", true, { 4, 5, 1, 0 }, { 0, 0 }, true, true, false },
        { "disabled", false, { 4, 5, 4, 5 }, { 0, 0 }, false, false, false },
        { "additive", true, { 1, 1, 1, 1 }, { 0, 0 }, true, false, false },
        { "functions differ", true, { 4, 5, 4, 5 }, { 0, 2 }, true, true, false },
        { "constant colour", true, { 11, 12, 11, 12 }, { 0, 0 }, true, false, true },
        { "unknown factor", true, { 15, 0, 1, 0 }, { 0, 0 }, true, true, true },
    };
    const BlendStateDesc_c defaults;
    EXPECT_FALSE( defaults.RequiresBlending() );
    EXPECT_FALSE( defaults.RequiresSeparateBlending() );
    EXPECT_FALSE( defaults.RequiresConstantColour() );
    for ( const Case_s& c : kCases )
    {
        BlendStateDesc_c desc;
        desc.SetBlendModes( c.factors[0], c.factors[1], c.factors[2], c.factors[3], c.functions[0],
                            c.functions[1] );
        // Set after SetBlendModes, so the row's flag holds whatever that call does to it.
        desc.blendEnabled = c.enabled;
        EXPECT_EQ( desc.RequiresBlending(), c.blending ) << c.what;
        EXPECT_EQ( desc.RequiresSeparateBlending(), c.separate ) << c.what;
        EXPECT_EQ( desc.RequiresConstantColour(), c.constantColour ) << c.what;
    }
}

// The constructor spreads one address mode over U, V and W and one filter over mag, min and mip.
// With null as its first argument the border colour is zero in every channel.
TEST( SamplerStateDesc, OneAddressModeAndOneFilterForEveryAxis )
{
    const SamplerStateDesc_c desc( nullptr, kAddressClamp, kFilterLinear );
    EXPECT_EQ( desc.addressU, kAddressClamp );
    EXPECT_EQ( desc.addressV, kAddressClamp );
    EXPECT_EQ( desc.addressW, kAddressClamp );
    EXPECT_EQ( desc.magFilter, kFilterLinear );
    EXPECT_EQ( desc.minFilter, kFilterLinear );
    EXPECT_EQ( desc.mipFilter, kFilterLinear );
    for ( float channel : desc.borderColour )
        EXPECT_EQ( channel, 0.0f );
}

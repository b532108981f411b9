#pragma once
// How drawn colours combine with the target: a description filled on the stack, and the
// immutable state object the device makes from up to four of them (one per colour target,
// the constant colour taken from the first).

#include "core/container/IntrusivePtr.h"
#include "graphics/Colour.h"
#include "graphics/GfxResource.h"

namespace kel
{

// Blend factors; kBlendUnknown names no factor and blends as zero.
enum BlendMode_e
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendSrcColour = 2,
    kBlendInvSrcColour = 3,
    kBlendSrcAlpha = 4,
    kBlendInvSrcAlpha = 5,
    kBlendSrcAlphaSaturate = 6,
    kBlendDestColour = 7,
    kBlendInvDestColour = 8,
    kBlendDestAlpha = 9,
    kBlendInvDestAlpha = 10,
    kBlendConstantColour = 11,
    kBlendInvConstantColour = 12,
    kBlendConstantAlpha = 13,
    kBlendInvConstantAlpha = 14,
    kBlendUnknown = 15,
};

// kBlendFunctionUnknown names no function and blends as add.
enum BlendFunction_e
{
    kBlendAdd = 0,
    kBlendSubtract = 1, // source minus destination
    kBlendRevSubtract = 2,
    kBlendMin = 3,
    kBlendMax = 4,
    kBlendFunctionUnknown = 5,
};

class BlendStateDesc_c
{
public:
    void SetBlendModes( int srcColour, int destColour, int srcAlpha, int destAlpha, int colourFunction,
                        int alphaFunction );

    // Enabled, and not the pass-through (one, zero) for both colour and alpha.
    bool RequiresBlending() const;
    // Colour and alpha differ in a factor or the function.
    bool RequiresSeparateBlending() const;
    // A factor reads the constant colour (or is unknown).
    bool RequiresConstantColour() const;

    bool operator==( const BlendStateDesc_c& other ) const = default;

    bool blendEnabled = true;
    int srcColour = kBlendOne;
    int destColour = kBlendZero;
    int srcAlpha = kBlendOne;
    int destAlpha = kBlendZero;
    int colourFunction = kBlendAdd;
    int alphaFunction = kBlendAdd;
    Colour_c constantColour;
    u32 writeMask = 15; // bit 0 red, 1 green, 2 blue, 3 alpha
};

class BlendState_c : public GfxResource_c
{
public:
    // Null when the device cannot make it.
    static IntrusivePtr_c<BlendState_c> Create( const BlendStateDesc_c& desc );
};

} // namespace kel

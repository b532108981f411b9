/*
 * Fills in a blend description and answers what it demands of a device: blending at all, separate
 * colour and alpha settings, or a constant colour.
 */
#include "graphics/BlendState.h"

namespace kel
{

void BlendStateDesc_c::SetBlendModes( int srcColourFactor, int destColourFactor, int srcAlphaFactor,
                                      int destAlphaFactor, int colourBlendFunction, int alphaBlendFunction )
{
    srcColour = srcColourFactor;
    destColour = destColourFactor;
    srcAlpha = srcAlphaFactor;
    destAlpha = destAlphaFactor;
    colourFunction = colourBlendFunction;
    alphaFunction = alphaBlendFunction;
}

bool BlendStateDesc_c::RequiresBlending() const
{
    const bool passThrough = srcColour == kBlendOne && srcAlpha == kBlendOne && destColour == kBlendZero &&
                             destAlpha == kBlendZero;
    return blendEnabled && !passThrough;
}

bool BlendStateDesc_c::RequiresSeparateBlending() const
{
    return srcColour != srcAlpha || destColour != destAlpha || colourFunction != alphaFunction;
}

bool BlendStateDesc_c::RequiresConstantColour() const
{
    // Relies on the order of BlendMode_e: the factors above kBlendInvDestAlpha (10) are the four
    // constant ones, 11 to 14, and kBlendUnknown, 15. A new factor numbered above 10 would count
    // as constant too.
    return srcColour > kBlendInvDestAlpha || destColour > kBlendInvDestAlpha ||
           srcAlpha > kBlendInvDestAlpha || destAlpha > kBlendInvDestAlpha;
}

} // namespace kel

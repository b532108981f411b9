/*
 * Translates blend descriptions into OpenGL values when a state is constructed, so binding needs
 * no lookup. The two table functions convert single enum values, GlBlendDesc_c gathers them for
 * one colour target, and GlBlendState_c holds up to four such records with one blend colour for
 * them all.
 */
#include "graphics/gl/GlBlendState.h"

#include <GL/glew.h>

#include <algorithm>

namespace kel
{

u32 GetGlBlendFactor( int blendMode )
{
    // Indexed by the enum's value, so the order must follow BlendMode_e; the range test below
    // keeps other values out of the table.
    static const u32 kFactors[] = { GL_ZERO,
                                    GL_ONE,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_SRC_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_ALPHA,
                                    GL_SRC_ALPHA_SATURATE,
                                    GL_DST_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_CONSTANT_COLOR,
                                    GL_ONE_MINUS_CONSTANT_COLOR,
                                    GL_CONSTANT_ALPHA,
                                    GL_ONE_MINUS_CONSTANT_ALPHA };
    return blendMode >= kBlendZero && blendMode <= kBlendInvConstantAlpha ? kFactors[blendMode] : GL_ZERO;
}

u32 GetGlBlendEquation( int blendFunction )
{
    static const u32 kEquations[] = { GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN,
                                      GL_MAX };
    return blendFunction >= kBlendAdd && blendFunction <= kBlendMax ? kEquations[blendFunction] : GL_FUNC_ADD;
}

// The mask keeps the four channel bits, so 0x1F is stored as 15 and masks that differ only in
// higher bits compare equal.
GlBlendDesc_c::GlBlendDesc_c( const BlendStateDesc_c& desc )
    : writeMask( u8( desc.writeMask & 15 ) ), blendingNeeded( desc.RequiresBlending() ),
      usesConstantColour( desc.RequiresConstantColour() ), srcColour( GetGlBlendFactor( desc.srcColour ) ),
      destColour( GetGlBlendFactor( desc.destColour ) ), srcAlpha( GetGlBlendFactor( desc.srcAlpha ) ),
      destAlpha( GetGlBlendFactor( desc.destAlpha ) ),
      colourEquation( GetGlBlendEquation( desc.colourFunction ) ),
      alphaEquation( GetGlBlendEquation( desc.alphaFunction ) )
{
}

// The count is clamped before descs is read: 6 gives four targets, and -1 gives none and leaves
// descs untouched.
GlBlendState_c::GlBlendState_c( const BlendStateDesc_c* descs, int count )
    : m_targetCount( std::clamp( count, 0, kMaxTargets ) )
{
    for ( int i = 0; i < m_targetCount; ++i )
    {
        m_targets[i] = GlBlendDesc_c( descs[i] );
        m_usesConstantColour = m_usesConstantColour || m_targets[i].usesConstantColour;
    }
    if ( m_targetCount > 0 )
    {
        // OpenGL has a single blend colour for all targets, so the first description supplies it.
        const Colour_c& colour = descs[0].constantColour;
        m_constantColour[0] = colour.r;
        m_constantColour[1] = colour.g;
        m_constantColour[2] = colour.b;
        m_constantColour[3] = colour.a;
    }
}

} // namespace kel

#pragma once
// A blend state translated once into OpenGL factors and equations, one record per colour
// target, so the context can compare them field by field with its shadow.

#include "core/common/Types.h"
#include "graphics/BlendState.h"
#include "graphics/gl/GlStatePool.h"

namespace kel
{

// The OpenGL factor of a BlendMode_e; zero for a value outside the list.
u32 GetGlBlendFactor( int blendMode );
// The OpenGL equation of a BlendFunction_e; add for a value outside the list.
u32 GetGlBlendEquation( int blendFunction );

class GlBlendDesc_c
{
public:
    GlBlendDesc_c() : GlBlendDesc_c( BlendStateDesc_c() ) {}
    explicit GlBlendDesc_c( const BlendStateDesc_c& desc );

    bool operator==( const GlBlendDesc_c& ) const = default;

    u8 writeMask;            // bit 0 red, 1 green, 2 blue, 3 alpha
    bool blendingNeeded;     // RequiresBlending
    bool usesConstantColour; // RequiresConstantColour
    u32 srcColour;           // OpenGL factors
    u32 destColour;
    u32 srcAlpha;
    u32 destAlpha;
    u32 colourEquation; // OpenGL equations
    u32 alphaEquation;
};

class GlBlendState_c : public BlendState_c
{
public:
    // Objects live in the class's pool of 256; new yields null when it is full.
    static void* operator new( size_t size ) noexcept
    {
        return GlStatePool_c<GlBlendState_c>::Allocate( size );
    }
    static void operator delete( void* slot ) { GlStatePool_c<GlBlendState_c>::Free( slot ); }

    static constexpr int kMaxTargets = 4;

    // The first count descriptions (at most kMaxTargets), one per colour target; the constant
    // colour comes from the first.
    GlBlendState_c( const BlendStateDesc_c* descs, int count );

    int GetTargetCount() const { return m_targetCount; }
    const GlBlendDesc_c& GetTarget( int target ) const { return m_targets[target]; }
    bool UsesConstantColour() const { return m_usesConstantColour; }
    const float* GetConstantColour() const { return m_constantColour; }

private:
    int m_targetCount;
    GlBlendDesc_c m_targets[kMaxTargets]; // the first m_targetCount filled
    bool m_usesConstantColour = false;    // by any target
    float m_constantColour[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
};

} // namespace kel

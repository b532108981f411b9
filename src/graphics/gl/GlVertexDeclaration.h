#pragma once
// A vertex declaration with OpenGL attribute locations: position, normal and tangent at 0, 1 and
// 2, texture coordinates from 3 and colours from 6 in the order added, every other kind at 8.
// Attributes are packed in their stream in the order added. An attribute that cannot be
// recorded (a 17th, or one whose location another attribute already holds) is refused: nothing
// is recorded for it, but its bytes still count in its stream's stride so the others keep their
// offsets, and Create reports false. So is one with a stream outside 0 .. 7 or a component count
// outside 1 .. 4, which adds no bytes.

#include "core/common/Types.h"
#include "graphics/VertexDeclaration.h"

namespace kel
{

class GlVertexDeclaration_c : public VertexDeclaration_c
{
public:
    // Finds each stream's first attribute; false when an attribute was refused.
    bool Create() override;
    void AddAttribute( int stream, int attribute, int component, int count, int divisor ) override;

    // One bit per attribute location in use.
    u32 GetLocationMask() const { return m_locationMask; }

private:
    // The location of the next attribute of that kind.
    int GetNextLocation( int attribute ) const;

    u32 m_locationMask = 0;
    bool m_refused = false; // an attribute could not be recorded
};

} // namespace kel

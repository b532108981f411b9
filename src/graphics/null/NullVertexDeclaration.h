#pragma once
// The null device's vertex declaration: records are laid out one after another in their
// stream's vertex, with the component types' own sizes.

#include "graphics/VertexDeclaration.h"

namespace kel
{

class NullVertexDeclaration_c : public VertexDeclaration_c
{
public:
    bool Create() override;
    // Ignored when the declaration is full or the stream, attribute, component or count is
    // outside its range.
    void AddAttribute( int stream, int attribute, int component, int count, int divisor ) override;
};

} // namespace kel

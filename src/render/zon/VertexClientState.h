#pragma once
// The vertex-attribute slots vertex arrays have switched on, one bit a slot.

#include <cstdint>

namespace zon::glwrap_internal
{

class VertexClientState
{
public:
    uint32_t m_enabledAttributes = 0;
};

} // namespace zon::glwrap_internal

#pragma once
// A thread's graphics context: its device context and the names of the debug markers it has
// open, innermost last. Each thread has its own, made on its first Get and kept until the
// thread ends; only that thread touches it.

#include "Core/Common/String.h"
#include "Core/Container/Vector.h"
#include "GraphicsDevice/GfxDeviceContext.h"

namespace kel
{

class GfxContext_c
{
public:
    // The calling thread's context.
    static GfxContext_c* Get();

    GfxDeviceContext_c& GetDeviceContext() { return m_deviceContext; }
    Vector_c<String_c>& GetMarkerNames() { return m_markerNames; }

private:
    GfxDeviceContext_c m_deviceContext; // commands of this thread
    Vector_c<String_c> m_markerNames;   // open markers, innermost last
};

} // namespace kel

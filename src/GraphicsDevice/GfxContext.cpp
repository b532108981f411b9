/*
 * Gives each thread its own context, so access needs no lock.
 */
#include "GraphicsDevice/GfxContext.h"

namespace kel
{

GfxContext_c* GfxContext_c::Get()
{
    thread_local GfxContext_c context;
    return &context;
}

} // namespace kel

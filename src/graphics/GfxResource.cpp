/*
 * Hands out resource ids from one shared atomic counter, drawing again when it yields 0.
 */
#include "graphics/GfxResource.h"

namespace kel
{

std::atomic<u32> g_ResourceId = 1;

u32 AllocateResourceId()
{
    u32 id = g_ResourceId.fetch_add( 1, std::memory_order_relaxed );
    while ( id == 0 )
        id = g_ResourceId.fetch_add( 1, std::memory_order_relaxed );
    return id;
}

} // namespace kel

/*
 * Numbers audio resources and counts their holders with atomics, without a lock.
 */
#include "audio/AudioResource.h"

namespace kel
{

namespace
{
std::atomic<int> g_ResourceId = 1; // the next serial
}

AudioResource_c::AudioResource_c() : m_serial( g_ResourceId.fetch_add( 1, std::memory_order_relaxed ) ) {}

void AddRef( AudioResource_c* resource )
{
    resource->m_referenceCount.fetch_add( 1, std::memory_order_relaxed );
}

void Release( AudioResource_c* resource )
{
    // fetch_sub returns the count before the drop, so 1 means this was the last holder.
    if ( resource->m_referenceCount.fetch_sub( 1, std::memory_order_acq_rel ) == 1 )
        delete resource;
}

} // namespace kel

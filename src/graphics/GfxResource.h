#pragma once
// Base of every GPU object but textures and shaders (which are engine resources): an atomic
// reference count and an id that no other live object shares. Ids are never 0, also after the
// counter wraps, because the graphics context's caches read 0 as "nothing bound".

#include "core/common/Types.h"

#include <atomic>

namespace kel
{

// The next id to hand out; starts at 1. Any thread may take one.
extern std::atomic<u32> g_ResourceId;

// Takes the next id, stepping over 0 when the counter wraps.
u32 AllocateResourceId();

class GfxResource_c
{
public:
    GfxResource_c() : m_id( AllocateResourceId() ) {}
    GfxResource_c( const GfxResource_c& ) = delete;
    GfxResource_c& operator=( const GfxResource_c& ) = delete;

    virtual void SetName( [[maybe_unused]] const char* name ) {}
    virtual ~GfxResource_c() = default;

    u32 GetId() const { return m_id; }
    s32 GetReferenceCount() const { return m_referenceCount.load( std::memory_order_acquire ); }

    void AddRef() { m_referenceCount.fetch_add( 1, std::memory_order_relaxed ); }
    // Deletes the object when this was the last reference.
    void Release()
    {
        if ( m_referenceCount.fetch_sub( 1, std::memory_order_acq_rel ) == 1 )
            delete this;
    }

private:
    std::atomic<s32> m_referenceCount = 0; // holders; objects start unowned
    const u32 m_id;                        // unique among live objects, never 0
};

// The reference functions IntrusivePtr_c finds by argument-dependent lookup.
inline void AddRef( GfxResource_c* resource )
{
    resource->AddRef();
}
inline void Release( GfxResource_c* resource )
{
    resource->Release();
}

// The id a graphics context compares: 0 for null.
inline u32 GetResourceId( const GfxResource_c* resource )
{
    return resource ? resource->GetId() : 0;
}

} // namespace kel

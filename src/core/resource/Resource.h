#pragma once
// Base of every resource shared by name (textures, shader stages, fonts, sounds). The
// reference count changes only atomically; the last Release frees the resource's device
// objects (ReleaseResources) and deletes it, and the Release that leaves one reference
// tells the resource system, whose class map may be that last holder.

#include "core/common/StrId.h"
#include "core/common/Types.h"

#include <atomic>

namespace kel
{

class Resource_c
{
public:
    Resource_c() = default;
    // A copy is a fresh resource: empty name, no references, size 0.
    Resource_c( const Resource_c& ) {}
    Resource_c& operator=( const Resource_c& ) { return *this; }

    // The resource's class id (its index in the resource system's class list).
    virtual s32 GetId() const = 0;
    virtual void Unbind() {}
    virtual bool LoadStreaming( [[maybe_unused]] const char* name ) { return false; }
    virtual ~Resource_c() = default;
    // Frees device or audio objects before the resource is deleted.
    virtual void ReleaseResources() {}

    void AddRef() { m_referenceCount.fetch_add( 1, std::memory_order_relaxed ); }
    void Release();
    s32 GetReferenceCount() const { return m_referenceCount.load( std::memory_order_acquire ); }

    // The name text ("UnnamedResource" for a resource added without a name).
    const char* GetName() const { return m_id.GetName(); }
    const StrId_c& GetStrId() const { return m_id; }
    void SetStrId( const StrId_c& id ) { m_id = id; }
    u32 GetSize() const { return m_size; }

protected:
    u32 m_size = 0; // bytes, set by subclasses

private:
    StrId_c m_id;                          // name and FNV-1 hash; the empty name until named
    std::atomic<s32> m_referenceCount = 0; // holders
};

// The reference functions IntrusivePtr_c finds by argument-dependent lookup.
inline void AddRef( Resource_c* resource )
{
    resource->AddRef();
}
inline void Release( Resource_c* resource )
{
    resource->Release();
}

} // namespace kel

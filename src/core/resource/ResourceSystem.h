#pragma once
// Shares resources by class and name. Each registered class has a map from name hash to
// resource (holding one reference each) and a map of loads in progress, so that a second
// request for a name still loading waits for that load. A mapped resource whose only
// reference is the map's is listed as unreferenced, each at most once; Update frees at
// most the collection rate of them, oldest first. The classes, their maps and that list are
// guarded by one recursive lock (a Release inside a locked operation re-enters it); loads
// run outside it.

#include "core/common/StrId.h"
#include "core/common/String.h"
#include "core/common/Types.h"
#include "core/container/HashMap.h"
#include "core/container/IntrusivePtr.h"
#include "core/container/Vector.h"
#include "core/engine/EngineSystem.h"
#include "core/resource/Resource.h"
#include "core/threading/CriticalSection.h"
#include "core/threading/ManualResetEvent.h"

#include <atomic>

namespace kel
{

class ResourceSystem_c : public TEngineSystem_c<ResourceSystem_c>
{
public:
    static constexpr s32 kDefaultGarbageCollectionRate = 100; // resources freed per Update

    // One load in progress or just finished. Its event is set once the load has ended;
    // resource is then the loaded resource, or null after a failed load.
    struct LoadingResource_s
    {
        std::atomic<s32> referenceCount = 0; // the loading map and each caller
        ManualResetEvent_c event;            // set when the load has ended
        IntrusivePtr_c<Resource_c> resource; // the object being loaded; null after a failure
        StrId_c id;                          // the name being loaded

        friend void AddRef( LoadingResource_s* record )
        {
            record->referenceCount.fetch_add( 1, std::memory_order_relaxed );
        }
        // The last reference deletes the record, and with it its reference to the resource.
        friend void Release( LoadingResource_s* record )
        {
            if ( record->referenceCount.fetch_sub( 1, std::memory_order_acq_rel ) == 1 )
                delete record;
        }
    };

    using TEngineSystem_c<ResourceSystem_c>::Get;

    // Makes the system (rate 100) and registers it with the engine per frame.
    static ResourceSystem_c* Create();
    ~ResourceSystem_c() override;

    // The new class's id, or -1 when a class of that name (case-sensitive) exists.
    s32 RegisterResourceClass( const char* className );
    // Names the resource and puts it in its class map, which then holds a reference; a
    // hash the class already holds keeps its first resource. A null name gives
    // "UnnamedResource::<n>" from a process-wide count, known by its hash alone.
    void AddResource( Resource_c* resource, const char* name );
    // Names the resource (a null name gets a recorded "UnnamedResource::<n>") and records
    // a load of it for its class; the record comes with a reference for the caller. A
    // record of another name under the same hash keeps its place, leaving this one
    // unshared. Null for a resource of an unregistered class.
    IntrusivePtr_c<LoadingResource_s> AddLoadingResource( Resource_c* resource, const char* name );
    // The load recorded for exactly that name, or null.
    IntrusivePtr_c<LoadingResource_s> GetLoadingResource( s32 classId, const char* name );

    // The resource of the class with exactly that name, or null; a different name with the
    // same hash is not a hit.
    IntrusivePtr_c<Resource_c> GetPtr( s32 classId, const char* name );
    // The resource of the class under that name hash, or null.
    IntrusivePtr_c<Resource_c> GetPtr( s32 classId, u32 nameHash );
    // As GetPtr; the pointer carries a reference that the caller releases.
    Resource_c* Get( s32 classId, const char* name );
    Resource_c* Get( s32 classId, u32 nameHash );
    bool CheckResourceExists( s32 classId, const char* name );

    // Drops every finished load record that only the loading map still holds.
    void ClearLoadingResources();
    // Lists resource as unreferenced when its class map holds that very resource under
    // nameHash and it is not listed yet. classId and nameHash were read while the caller
    // still held a reference; resource itself is only compared, never used.
    void AddUnreferencedResource( Resource_c* resource, s32 classId, u32 nameHash );
    // Frees at most budget listed resources that are still unreferenced, oldest first;
    // listed ones taken again since leave the list without costing budget.
    void GarbageCollectResources( s32 budget );
    void SetGarbageCollectionRate( s32 rate ) { m_garbageCollectionRate = rate; }
    // Clears finished load records, then collects with the rate.
    void Update( float seconds ) override;
    // Waits for the class's loads, then drops every resource of the class from the system;
    // those held elsewhere live on until their last holder lets go.
    void ForceResourceClassRelease( s32 classId );
    // Releases every class, last registered first, and forgets the classes.
    void Shutdown() override;

    // The resource of class T named name, loading it when no one holds or loads it:
    // concurrent requests for one name share a single load. Null without a name, when the load fails
    // (for every waiter too, until the next Update clears the record) and for a class
    // that is not registered. T provides static s32 GetClassId() and bool Load( name ).
    template <typename T> IntrusivePtr_c<T> LoadPtr( const char* name, bool streaming );

private:
    // The class's records, and its name.
    struct ResourceInstances_s
    {
        String_c className;
        HashMap_c<u32, Resource_c*> resources;      // name hash to resource; one reference each
        HashMap_c<u32, LoadingResource_s*> loading; // name hash to load record; one reference each
    };

    ResourceSystem_c() = default;
    // The class's records, or null for an id that names no class. Lock held.
    ResourceInstances_s* FindClass( s32 classId );
    // The id of name; a null name gets the next "UnnamedResource::<n>", recorded as the
    // name when recordUnnamed is set and otherwise known by its hash alone.
    static StrId_c MakeResourceId( const char* name, bool recordUnnamed );

    CriticalSection_c m_lock;                 // guards the classes, their maps and m_unreferenced
    Vector_c<ResourceInstances_s*> m_classes; // index is the class id; owned
    Vector_c<Resource_c*> m_unreferenced;     // mapped resources only the map holds, oldest first
    s32 m_garbageCollectionRate = kDefaultGarbageCollectionRate; // main thread
};

template <typename T> IntrusivePtr_c<T> ResourceSystem_c::LoadPtr( const char* name, bool streaming )
{
    IntrusivePtr_c<T> object;
    IntrusivePtr_c<LoadingResource_s> record;
    {
        ScopedLock_c lock( m_lock );
        if ( !name || !FindClass( T::GetClassId() ) )
            return object;
        if ( IntrusivePtr_c<Resource_c> found = GetPtr( T::GetClassId(), name ) )
            return IntrusivePtr_c<T>( static_cast<T*>( found.Get() ) );
        record = GetLoadingResource( T::GetClassId(), name );
        if ( !record )
        {
            object = new T();
            record = AddLoadingResource( object.Get(), name );
        }
    }
    if ( !object )
    {
        record->event.Wait( kWaitForever );
        return IntrusivePtr_c<T>( static_cast<T*>( record->resource.Get() ) );
    }
    try
    {
        if ( streaming ? object->LoadStreaming( name ) : object->Load( name ) )
            AddResource( object.Get(), name );
        else
        {
            record->resource = nullptr;
            object = nullptr;
        }
    }
    catch ( ... )
    {
        // A load or listing that throws ends as a failed load, so the requests waiting for it
        // go on.
        record->resource = nullptr;
        record->event.Set();
        throw;
    }
    record->event.Set();
    return object;
}

} // namespace kel

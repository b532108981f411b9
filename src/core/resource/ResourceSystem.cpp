/*
 * Registers resource classes, shares their resources between threads and frees those that are no
 * longer used. A load first enters its class's loading map through AddLoadingResource, then the
 * resource map through AddResource; its record lingers until ClearLoadingResources drops it.
 * Lookups hand out counted references, and a resource left with only the map's reference waits in
 * m_unreferenced until GarbageCollectResources frees it or finds it taken again. Shutdown empties
 * the classes through ForceResourceClassRelease before it deletes them.
 */
#include "core/resource/ResourceSystem.h"

#include "core/algorithm/Hash.h"
#include "core/common/StringUtil.h"

#include <algorithm>
#include <cstring>

namespace kel
{

namespace
{

std::atomic<s32> g_unnamedCount = 0; // numbers the resources added without a name

} // namespace

ResourceSystem_c* ResourceSystem_c::Create()
{
    ResourceSystem_c* system = new ResourceSystem_c();
    system->RegisterSystem( true );
    return system;
}

ResourceSystem_c::~ResourceSystem_c()
{
    // After an explicit Shutdown this second pass does nothing, because the class list is already
    // empty.
    Shutdown();
}

ResourceSystem_c::ResourceInstances_s* ResourceSystem_c::FindClass( s32 classId )
{
    return classId >= 0 && classId < m_classes.Size() ? m_classes[classId] : nullptr;
}

StrId_c ResourceSystem_c::MakeResourceId( const char* name, bool recordUnnamed )
{
    if ( name )
        return MakeStrId( name );
    // The longest text fits: 17 characters of prefix, up to 11 for the number and the terminator
    // make 29 of 40. The atomic count needs no lock, and fetch_add returns the old value, so the
    // first unnamed resource is number 0.
    char text[40];
    Sprintf( text, "UnnamedResource::%i", int( g_unnamedCount.fetch_add( 1, std::memory_order_relaxed ) ) );
    // A loading record needs the text itself, because GetLoadingResource compares names after the
    // hash lookup.
    return recordUnnamed ? MakeStrId( text ) : StrId_c( Hash( text ) );
}

s32 ResourceSystem_c::RegisterResourceClass( const char* className )
{
    ScopedLock_c lock( m_lock );
    for ( const ResourceInstances_s* instances : m_classes )
    {
        if ( instances->className.compare( className ) == 0 )
            return -1;
    }
    ResourceInstances_s* instances = new ResourceInstances_s;
    instances->className = className;
    m_classes.PushBack( instances );
    return m_classes.Size() - 1;
}

void ResourceSystem_c::AddResource( Resource_c* resource, const char* name )
{
    resource->SetStrId( MakeResourceId( name, false ) );
    ScopedLock_c lock( m_lock );
    ResourceInstances_s* instances = FindClass( resource->GetId() );
    if ( !instances )
        return;
    // The map stores raw pointers, so its reference is counted by hand, and only when the entry
    // was really inserted; counting a rejected duplicate would keep it alive for good.
    if ( instances->resources.Insert( { resource->GetStrId().GetHash(), resource } ).second )
        resource->AddRef();
}

IntrusivePtr_c<ResourceSystem_c::LoadingResource_s>
ResourceSystem_c::AddLoadingResource( Resource_c* resource, const char* name )
{
    resource->SetStrId( MakeResourceId( name, true ) );
    ScopedLock_c lock( m_lock );
    ResourceInstances_s* instances = FindClass( resource->GetId() );
    if ( !instances )
        return {};
    IntrusivePtr_c<LoadingResource_s> record( new LoadingResource_s );
    record->resource = resource;
    record->id = resource->GetStrId();
    if ( instances->loading.Insert( { record->id.GetHash(), record.Get() } ).second )
        AddRef( record.Get() );
    return record;
}

IntrusivePtr_c<ResourceSystem_c::LoadingResource_s> ResourceSystem_c::GetLoadingResource( s32 classId,
                                                                                          const char* name )
{
    ScopedLock_c lock( m_lock );
    ResourceInstances_s* instances = FindClass( classId );
    const HashMap_c<u32, LoadingResource_s*>::Node_c* node =
        instances && name ? instances->loading.Lookup( Hash( name ) ) : nullptr;
    // Different names can share a hash; without the comparison a caller would wait for the load of
    // another resource.
    if ( !node || std::strcmp( node->m_value->id.GetName(), name ) != 0 )
        return {};
    return node->m_value;
}

IntrusivePtr_c<Resource_c> ResourceSystem_c::GetPtr( s32 classId, const char* name )
{
    if ( !name )
        return {};
    ScopedLock_c lock( m_lock );
    IntrusivePtr_c<Resource_c> found = GetPtr( classId, Hash( name ) );
    if ( found && std::strcmp( found->GetName(), name ) != 0 )
        return {};
    return found;
}

IntrusivePtr_c<Resource_c> ResourceSystem_c::GetPtr( s32 classId, u32 nameHash )
{
    ScopedLock_c lock( m_lock );
    ResourceInstances_s* instances = FindClass( classId );
    const HashMap_c<u32, Resource_c*>::Node_c* node =
        instances ? instances->resources.Lookup( nameHash ) : nullptr;
    // The returned pointer takes its reference before the lock is released, so the collector,
    // which checks the count under the same lock, cannot free the resource in between.
    return node ? node->m_value : nullptr;
}

Resource_c* ResourceSystem_c::Get( s32 classId, const char* name )
{
    IntrusivePtr_c<Resource_c> found = GetPtr( classId, name );
    Resource_c* resource = found.Get();
    if ( resource )
        resource->AddRef();
    return resource;
}

Resource_c* ResourceSystem_c::Get( s32 classId, u32 nameHash )
{
    IntrusivePtr_c<Resource_c> found = GetPtr( classId, nameHash );
    Resource_c* resource = found.Get();
    if ( resource )
        resource->AddRef();
    return resource;
}

bool ResourceSystem_c::CheckResourceExists( s32 classId, const char* name )
{
    return bool( GetPtr( classId, name ) );
}

void ResourceSystem_c::ClearLoadingResources()
{
    ScopedLock_c lock( m_lock );
    for ( ResourceInstances_s* instances : m_classes )
    {
        HashMap_c<u32, LoadingResource_s*>& loading = instances->loading;
        for ( HashMap_c<u32, LoadingResource_s*>::Iterator_c it = loading.Begin(); it != loading.End(); )
        {
            LoadingResource_s* record = it->m_value;
            // A count of 1 is the map's own reference, and it cannot rise here because
            // GetLoadingResource needs the lock to hand out another. The zero wait only polls the
            // event, so a load still running keeps its record.
            if ( record->referenceCount.load( std::memory_order_acquire ) != 1 || !record->event.Wait( 0 ) )
            {
                ++it;
                continue;
            }
            it = loading.Erase( it );
            Release( record );
        }
    }
}

void ResourceSystem_c::AddUnreferencedResource( Resource_c* resource, s32 classId, u32 nameHash )
{
    ScopedLock_c lock( m_lock );
    ResourceInstances_s* instances = FindClass( classId );
    const HashMap_c<u32, Resource_c*>::Node_c* node =
        instances ? instances->resources.Lookup( nameHash ) : nullptr;
    // A pointer match under the lock proves that the object is still mapped and therefore alive.
    if ( !node || node->m_value != resource )
        return;
    // A second entry would leave a dangling pointer in the list once the collector frees the
    // resource through the first.
    if ( std::find( m_unreferenced.Begin(), m_unreferenced.End(), resource ) == m_unreferenced.End() )
        m_unreferenced.PushBack( resource );
}

void ResourceSystem_c::GarbageCollectResources( s32 budget )
{
    Vector_c<Resource_c*> freed;
    {
        ScopedLock_c lock( m_lock );
        s32 visited = 0;
        // With budget 2 and a list A, B, C, D where B is in use again, A is freed, B only leaves
        // the list, C uses up the budget and D stays: visited ends at 3.
        while ( budget > 0 && visited < m_unreferenced.Size() )
        {
            Resource_c* resource = m_unreferenced[visited++];
            // Listed resources are mapped, so the count is at least the map's reference.
            if ( resource->GetReferenceCount() > 1 )
                continue;
            ResourceInstances_s* instances = FindClass( resource->GetId() );
            instances->resources.Erase( resource->GetStrId().GetHash() );
            freed.PushBack( resource );
            --budget;
        }
        m_unreferenced.Erase( m_unreferenced.Begin(), m_unreferenced.Begin() + visited );
    }
    // Only the map held these, and it no longer does: nothing else can reach them.
    for ( Resource_c* resource : freed )
        resource->Release();
}

void ResourceSystem_c::Update( float )
{
    // A finished record still holds a reference to its resource, so records go first; otherwise
    // that resource could not be collected in this pass.
    ClearLoadingResources();
    GarbageCollectResources( m_garbageCollectionRate );
}

void ResourceSystem_c::ForceResourceClassRelease( s32 classId )
{
    // Wait for the class's loads without the lock: a load ends by taking it. New loads may
    // start meanwhile, so repeat until none is recorded.
    for ( ;; )
    {
        Vector_c<LoadingResource_s*> records; // with the map's references
        {
            ScopedLock_c lock( m_lock );
            ResourceInstances_s* instances = FindClass( classId );
            if ( !instances )
                return;
            for ( HashMap_c<u32, LoadingResource_s*>::Iterator_c it = instances->loading.Begin();
                  it != instances->loading.End(); ++it )
                records.PushBack( it->m_value );
            // Clearing drops the pointers without releasing them: the references now belong to
            // records.
            instances->loading.Clear();
        }
        if ( records.IsEmpty() )
            break;
        for ( LoadingResource_s* record : records )
        {
            // The caller must not hold m_lock, since the loading thread needs it in AddResource
            // before it can set the event.
            record->event.Wait( kWaitForever );
            Release( record );
        }
    }

    Vector_c<Resource_c*> released; // with the map's references
    {
        ScopedLock_c lock( m_lock );
        ResourceInstances_s* instances = FindClass( classId );
        if ( !instances )
            return;
        // The list must lose the class's entries before the resources are released, or the
        // collector would later read freed objects. remove_if keeps the other classes' entries
        // oldest first.
        Resource_c** kept =
            std::remove_if( m_unreferenced.Begin(), m_unreferenced.End(),
                            [classId]( Resource_c* resource ) { return resource->GetId() == classId; } );
        m_unreferenced.Erase( kept, m_unreferenced.End() );
        for ( HashMap_c<u32, Resource_c*>::Iterator_c it = instances->resources.Begin();
              it != instances->resources.End(); ++it )
            released.PushBack( it->m_value );
        instances->resources.Clear();
    }
    for ( Resource_c* resource : released )
        resource->Release();
}

void ResourceSystem_c::Shutdown()
{
    for ( s32 classId = m_classes.Size() - 1; classId >= 0; --classId )
        ForceResourceClassRelease( classId );
    ScopedLock_c lock( m_lock );
    // ForceResourceClassRelease finds each class through m_classes, so the records are deleted
    // only after the classes have been emptied.
    for ( ResourceInstances_s* instances : m_classes )
        delete instances;
    m_classes.Reset();
    m_unreferenced.Reset();
}

} // namespace kel

#include "core/resource/Resource.h"

#include "core/resource/ResourceSystem.h"

namespace kel
{

void Resource_c::Release()
{
    // Read while this reference still keeps the resource alive: once the count drops,
    // another thread may free it, and the resource system only compares the pointer.
    const s32 classId = GetId();
    const u32 hash = m_id.GetHash();
    const s32 previous = m_referenceCount.fetch_sub( 1, std::memory_order_acq_rel );
    if ( previous == 1 )
    {
        ReleaseResources();
        delete this;
    }
    else if ( previous == 2 )
    {
        if ( ResourceSystem_c* system = ResourceSystem_c::Get() )
            system->AddUnreferencedResource( this, classId, hash );
    }
}

} // namespace kel

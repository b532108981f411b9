#pragma once
// Gives a resource type its own class id in the resource system.

#include "core/resource/ResourceSystem.h"

namespace kel
{

// Registers Class_t::kClassName with the resource system, when there is one, and stores the
// new id; a name registered before leaves the id as it was.
template <typename Class_t> void RegisterResourceClassOf()
{
    ResourceSystem_c* resources = ResourceSystem_c::Get();
    if ( !resources )
        return;
    const s32 classId = resources->RegisterResourceClass( Class_t::kClassName );
    if ( classId != -1 )
        Class_t::SetClassId( classId );
}

} // namespace kel

/*
 * Connects video-memory managers to scripts: one function table supplies methods of the wrapped
 * type, the other supplies entries of Z. Memory queries share a helper that answers with a table
 * of zeros, and entries with nothing to do share one no-op. Of the handlers defined here, only the
 * one for Clear looks at the object it is called on. gm_vram_manager_init has to run on a machine
 * before its scripts can use these functions.
 */
#include "render/VramManagerBinding.h"

#include "script/gmTableObject.h"

#include <iterator>

using zon::VramManager;

namespace
{

// Pushes no value and reads no argument, which lets one function serve entries of both the type
// and Z.
int gmfNothing( gmThread* )
{
    return GM_OK;
}

// A new table of the keys, each holding the int 0.
template <size_t N> int PushZeros( gmThread* thread, const char* const ( &keys )[N] )
{
    // The new table is already on the thread's stack as the return value, so it is filled in place
    // and not pushed again.
    gmTableObject* table = thread->PushNewTable();
    for ( const char* key : keys )
        table->Set( thread->GetMachine(), key, gmVariable( 0 ) );
    return GM_OK;
}

// manager.Clear()
int gmVramManagerClear( gmThread* thread )
{
    VramManager* self = StrongWrapper<VramManager>::GetThis( thread, "zon::VramManager" );
    // A null self ends the call as a script exception before freeAll can be reached.
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->freeAll();
    return GM_OK;
}

// manager.GetTotalAvailableMemory()
int gmVramManagerGetTotalAvailableMemory( gmThread* thread )
{
    static const char* const s_keys[] = { "total_available_local", "total_available_main" };
    return PushZeros( thread, s_keys );
}

// Z.DefaultVramManagerTotalAvailable()
int gmfDefaultVramManagerTotalAvailable( gmThread* thread )
{
    static const char* const s_keys[] = {
        "DefaultVramManager_total_available_local",
        "DefaultVramManager_total_available_main",
        "SystemVramManager_total_available_local",
        "SystemVramManager_total_available_main",
    };
    return PushZeros( thread, s_keys );
}

// Z.GetDefaultVramManager()
int gmfGetDefaultVramManager( gmThread* thread )
{
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), zon::DefaultVramManager::Get() ) );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<VramManager>::s_name = "VramManager";

template <> int StrongWrapper<VramManager>::gmfNew( gmThread* thread )
{
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), VramManager::Create( "" ) ) );
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<VramManager>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( VramManager ),
    { "Clear", gmVramManagerClear, nullptr },
    { "Dump", gmfNothing, nullptr },
    { "Activate", gmfNothing, nullptr },
    { "Lock", gmfNothing, nullptr },
    { "GetTotalAvailableMemory", gmVramManagerGetTotalAvailableMemory, nullptr },
};
// Counted from the array, so a new entry needs no second edit. This definition must stay below the
// array, where its size is known.
template <> int StrongWrapper<VramManager>::s_num_functions = int( std::size( s_type_functions ) );

void gm_vram_manager_init( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "GLFinish", gmfNothing, nullptr },
        { "DumpVramManager", gmfNothing, nullptr },
        { "DumpDefaultVramManager", gmfNothing, nullptr },
        { "LockDefaultVramManager", gmfNothing, nullptr },
        { "DefaultVramManagerTotalAvailable", gmfDefaultVramManagerTotalAvailable, nullptr },
        { "GetDefaultVramManager", gmfGetDefaultVramManager, nullptr },
    };
    // The final false adds the entries to a Z table that already exists instead of replacing it,
    // which keeps functions registered there earlier.
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
    StrongWrapper<VramManager>::Init( &machine );
}

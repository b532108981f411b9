/*
 * Makes manager tokens and hands out two shared ones, each held in a function-local static that
 * its first Get creates.
 */
#include "render/zon/VramManager.h"

namespace zon
{

common::StrongHandle<VramManager> VramManager::Create( [[maybe_unused]] const char* name )
{
    return common::StrongHandle<VramManager>( new VramManager );
}

common::StrongHandle<VramManager> DefaultVramManager::Get()
{
    static const common::StrongHandle<VramManager> s_manager = VramManager::Create( "Default" );
    return s_manager;
}

common::StrongHandle<VramManager> SystemVramManager::Get()
{
    // A separate static, so the two managers differ despite the equal name.
    static const common::StrongHandle<VramManager> s_manager = VramManager::Create( "Default" );
    return s_manager;
}

} // namespace zon

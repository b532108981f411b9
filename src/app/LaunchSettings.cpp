#include "app/LaunchSettings.h"

#include "Core/Config/ConfigSystem.h"
#include "Core/Engine/Engine.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The command-line value of name, null when the argument was not given.
const char* CommandLineValue( const char* name )
{
    const kel::ConfigSystem_c* config = kel::ConfigSystem_c::Get();
    const kel::ConfigVariable_c* variable =
        config ? config->GetVariable( name, kel::Engine_c::GetCommandLineNameSpace() ) : nullptr;
    return variable ? variable->GetString().c_str() : nullptr;
}
} // namespace

LaunchSettings_s ReadLaunchSettings()
{
    LaunchSettings_s settings;
    const char* device = CommandLineValue( "Device" );
    settings.nullDevice = device && std::strcmp( device, "null" ) == 0;
    if ( const char* frames = CommandLineValue( "QuitAfterFrames" ) )
        settings.quitAfterFrames = kel::u32( std::strtoul( frames, nullptr, 10 ) );
    const char* print = CommandLineValue( "ScriptPrint" );
    settings.scriptPrint = print && std::strcmp( print, "1" ) == 0;
    return settings;
}

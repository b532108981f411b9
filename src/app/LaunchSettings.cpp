/*
 * Turns command-line variables into launch settings. Everything is first reset to defaults, then
 * Device, QuitAfterFrames and ScriptPrint are checked in that order, and an absent argument keeps
 * its default. The first bad value is reported on standard error and ends the read with false,
 * leaving later settings at their defaults.
 */
#include "app/LaunchSettings.h"

#include "Core/Config/ConfigSystem.h"
#include "Core/Engine/Engine.h"

#include <cstdint>
#include <cstdio>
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

// Decimal digits only, at most UINT32_MAX.
bool ParseWholeNumber( const char* text, kel::u32& number )
{
    // Without this test an empty value would skip the loop and be accepted as 0.
    if ( *text == '\0' )
        return false;
    std::uint64_t value = 0;
    for ( const char* digit = text; *digit != '\0'; ++digit )
    {
        if ( *digit < '0' || *digit > '9' )
            return false;
        value = value * 10 + std::uint64_t( *digit - '0' );
        // Checking after every digit keeps the 64-bit sum from overflowing however long the text
        // is: 4294967295 passes, 4294967296 is refused at its last digit. The caller's number is
        // written only on success.
        if ( value > UINT32_MAX )
            return false;
    }
    number = kel::u32( value );
    return true;
}

// Returns false in every case, so a caller can report and fail in one statement.
bool Refuse( const char* name, const char* value, const char* expected )
{
    std::fprintf( stderr, "lantern: %s=%s: expected %s\n", name, value, expected );
    return false;
}

} // namespace

bool ReadLaunchSettings( LaunchSettings_s& settings )
{
    settings = LaunchSettings_s();
    if ( const char* device = CommandLineValue( "Device" ) )
    {
        settings.nullDevice = std::strcmp( device, "null" ) == 0;
        // The flag is false both for "gl" and for an unknown name; this second comparison tells
        // them apart.
        if ( !settings.nullDevice && std::strcmp( device, "gl" ) != 0 )
            return Refuse( "Device", device, "null or gl" );
    }
    if ( const char* frames = CommandLineValue( "QuitAfterFrames" ) )
    {
        if ( !ParseWholeNumber( frames, settings.quitAfterFrames ) )
            return Refuse( "QuitAfterFrames", frames, "a whole number" );
    }
    if ( const char* print = CommandLineValue( "ScriptPrint" ) )
    {
        settings.scriptPrint = std::strcmp( print, "1" ) == 0;
        if ( !settings.scriptPrint && std::strcmp( print, "0" ) != 0 )
            return Refuse( "ScriptPrint", print, "0 or 1" );
    }
    return true;
}

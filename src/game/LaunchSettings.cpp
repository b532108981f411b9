/*
 * Turns the program's name=value arguments into checked launch settings and prints the usage text.
 * The raw arguments are first searched for settings with an empty value; the values themselves
 * come from the engine's configuration variables, so the engine must have taken in the command
 * line before ReadLaunchSettings runs. The first value a setting does not take ends the reading
 * with a message and false. AsksForUsage looks at the raw arguments alone and can run before the
 * engine exists.
 */
#include "game/LaunchSettings.h"

#include "core/config/ConfigSystem.h"
#include "core/engine/Engine.h"
#include "core/file/FolderServices.h"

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
    // Without this test an empty text would skip the loop and pass as 0.
    if ( *text == '\0' )
        return false;
    std::uint64_t value = 0;
    for ( const char* digit = text; *digit != '\0'; ++digit )
    {
        if ( *digit < '0' || *digit > '9' )
            return false;
        value = value * 10 + std::uint64_t( *digit - '0' );
        // Checked after each digit, so value is at most UINT32_MAX before the next multiplication
        // and the 64-bit sum cannot wrap. 4294967295 passes; 4294967296 is refused at its tenth
        // digit.
        if ( value > UINT32_MAX )
            return false;
    }
    number = kel::u32( value );
    return true;
}

bool Refuse( const char* name, const char* value, const char* expected )
{
    std::fprintf( stderr, "lantern: %s=%s: expected %s\n", name, value, expected );
    return false;
}

struct Setting_s
{
    const char* name;
    const char* expected;
};

// ReadLaunchSettings takes the expected texts by position, 0 to 2, so moving a row means changing
// those indices too.
const Setting_s kSettings[] = {
    { "Device", "null or gl" },
    { "QuitAfterFrames", "a whole number" },
    { "ScriptPrint", "0 or 1" },
};

// The command line drops an empty value, so "name=" is looked for among the arguments.
bool RefuseEmptyValues( int argumentCount, const char* const* arguments )
{
    for ( int i = 1; i < argumentCount; ++i )
        for ( const Setting_s& setting : kSettings )
        {
            const size_t length = std::strlen( setting.name );
            // A match on the first length characters means the argument is at least that long, so
            // the second comparison starts inside it. "Device=" is caught, while "Device=gl" and
            // "DeviceX=" go on.
            if ( std::strncmp( arguments[i], setting.name, length ) == 0 &&
                 std::strcmp( arguments[i] + length, "=" ) == 0 )
                return Refuse( setting.name, "", setting.expected );
        }
    return true;
}

} // namespace

bool ReadLaunchSettings( int argumentCount, const char* const* arguments, LaunchSettings_s& settings )
{
    // Starts from the defaults, which stay for each setting not given. After a refusal the
    // settings may be partly filled: ScriptPrint=2 fails with the device and frame limit already
    // stored.
    settings = LaunchSettings_s();
    if ( !RefuseEmptyValues( argumentCount, arguments ) )
        return false;
    if ( const char* device = CommandLineValue( "Device" ) )
    {
        settings.nullDevice = std::strcmp( device, "null" ) == 0;
        if ( !settings.nullDevice && std::strcmp( device, "gl" ) != 0 )
            return Refuse( "Device", device, kSettings[0].expected );
    }
    if ( const char* frames = CommandLineValue( "QuitAfterFrames" ) )
    {
        if ( !ParseWholeNumber( frames, settings.quitAfterFrames ) )
            return Refuse( "QuitAfterFrames", frames, kSettings[1].expected );
    }
    if ( const char* print = CommandLineValue( "ScriptPrint" ) )
    {
        settings.scriptPrint = std::strcmp( print, "1" ) == 0;
        if ( !settings.scriptPrint && std::strcmp( print, "0" ) != 0 )
            return Refuse( "ScriptPrint", print, kSettings[2].expected );
    }
    return true;
}

bool AsksForUsage( int argumentCount, const char* const* arguments )
{
    for ( int i = 1; i < argumentCount; ++i )
        if ( std::strcmp( arguments[i], "--help" ) == 0 || std::strcmp( arguments[i], "-h" ) == 0 )
            return true;
    return false;
}

void PrintUsage()
{
    std::printf(
        "Usage: lantern [name=value ...]\n"
        "Runs the game in its data folder ($LANTERN_DATA, else the build's default), now %s:\n"
        "the pack lantern.pkiosx/.pkdosx there, or plain files, starting with scripts/modules.gm.\n"
        "\n"
        "Settings:\n"
        "  Device=gl           a window with OpenGL (the default)\n"
        "  Device=null         no window or screen (headless runs)\n"
        "  QuitAfterFrames=N   quit after N frames (0, the default, never quits)\n"
        "  ScriptPrint=1       the scripts' print writes to standard output (0, the default, drops it)\n"
        "Other name=value arguments become configuration variables of the namespace CommandLineArgs.\n"
        "\n"
        "Saves go to BMLantern/ in the documents folder ($XDG_DOCUMENTS_DIR, else ~/Documents).\n"
        "Left Alt+Q or closing the window quits; so do Ctrl+C and SIGTERM.\n",
        kel::os::GetDataDirectory().c_str() );
}

#include "core/framework/DataPath.h"

#include <cstring>

namespace framework
{

namespace
{

constexpr int kMaxSwitchLevels = 32;

// The data-path switch; levels [0, count) are in use and the top one decides.
struct DataPathSwitch_s
{
    bool levels[kMaxSwitchLevels]; // mapping on at this level
    int count;                     // levels in use, 1 .. kMaxSwitchLevels
};

constinit DataPathSwitch_s g_switch = { { true }, 1 };

const char kCommonFolder[] = "data-common/";
const char kPlatformFolder[] = "data-win32/";

// One prefix and what replaces it, in the order they are tried.
struct PrefixRule_s
{
    const char* prefix;      // script-visible prefix, with its slashes
    const char* replacement; // folder put in its place (empty: the prefix is just dropped)
};

constexpr PrefixRule_s kRules[] = {
    { "/raw/", "" },
    { "/hdd0/", "" },
    { "/cache/", ".syscache/" },
    { "/apphome/", "" },
    { "/datacom/", kCommonFolder },
    { "/dataplat/", kPlatformFolder },
};

bool StartsWith( const std::string& text, const char* prefix )
{
    return text.compare( 0, std::strlen( prefix ), prefix ) == 0;
}

} // namespace

std::string MakeDataPath( const std::string& name )
{
    if ( !g_switch.levels[g_switch.count - 1] )
        return name;
    for ( const PrefixRule_s& rule : kRules )
    {
        if ( StartsWith( name, rule.prefix ) )
            return rule.replacement + name.substr( std::strlen( rule.prefix ) );
    }
    // A name that already names a data folder is taken as mapped.
    if ( name.find( kPlatformFolder ) != std::string::npos ||
         name.find( kCommonFolder ) != std::string::npos )
        return name;
    return kPlatformFolder + name;
}

std::string MakeDataPath( const char* name )
{
    return MakeDataPath( std::string( name != nullptr ? name : "" ) );
}

std::string MakeDataPathCommon( const std::string& name )
{
    return MakeDataPath( DataPathCommonPrefix() + name );
}

const char* DataPathCommonPrefix()
{
    return "/datacom/";
}

const char* DataPathPlatformPrefix()
{
    return "/dataplat/";
}

void EnableDataPath( bool on )
{
    g_switch.levels[g_switch.count - 1] = on;
}

void EnableDataPathPush()
{
    if ( g_switch.count < kMaxSwitchLevels )
    {
        g_switch.levels[g_switch.count] = g_switch.levels[g_switch.count - 1];
        ++g_switch.count;
    }
}

void EnableDataPathPush( bool on )
{
    EnableDataPathPush();
    EnableDataPath( on );
}

void EnableDataPathPop()
{
    if ( g_switch.count > 1 )
        --g_switch.count;
}

} // namespace framework

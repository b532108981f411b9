#include "core/framework/DataPath.h"

#include <gtest/gtest.h>

namespace
{

using framework::EnableDataPath;
using framework::EnableDataPathPop;
using framework::EnableDataPathPush;
using framework::MakeDataPath;

struct Case_s
{
    const char* name;
    const char* want;
};

TEST( DataPath, PrefixesMapToTheirFolders )
{
    const Case_s cases[] = {
        { "/raw/a/b.bin", "a/b.bin" },
        { "/hdd0/save.bin", "save.bin" },
        { "/cache/t.bin", ".syscache/t.bin" },
        { "/apphome/scripts/modules.gm", "scripts/modules.gm" },
        { "/datacom/fonts/a.abc", "data-common/fonts/a.abc" },
        { "/dataplat/x.vp", "data-win32/x.vp" },
        { "textures/a.dds", "data-win32/textures/a.dds" },
        // Names that already name a data folder, anywhere in them, are taken as mapped.
        { "data-common/x", "data-common/x" },
        { "/somewhere/data-win32/y", "/somewhere/data-win32/y" },
        // Only a whole prefix at the start counts.
        { "/datacomx/a", "data-win32//datacomx/a" },
        { "x/apphome/a", "data-win32/x/apphome/a" },
        { "", "data-win32/" },
    };
    for ( const Case_s& c : cases )
    {
        EXPECT_EQ( MakeDataPath( c.name ), c.want ) << c.name;
        EXPECT_EQ( MakeDataPath( std::string( c.name ) ), c.want ) << c.name;
    }
    EXPECT_STREQ( framework::DataPathCommonPrefix(), "/datacom/" );
    EXPECT_STREQ( framework::DataPathPlatformPrefix(), "/dataplat/" );
    EXPECT_EQ( framework::MakeDataPathCommon( "fonts/a.abc" ), "data-common/fonts/a.abc" );
}

TEST( DataPath, SwitchStackTurnsMappingOffAndBack )
{
    EnableDataPathPush( false );
    EXPECT_EQ( MakeDataPath( "/datacom/x" ), "/datacom/x" );
    EnableDataPathPush(); // a copy of the top: still off
    EXPECT_EQ( MakeDataPath( "/datacom/x" ), "/datacom/x" );
    EnableDataPathPop();
    EnableDataPathPop();
    EXPECT_EQ( MakeDataPath( "/datacom/x" ), "data-common/x" );

    // The bottom level is never popped, but can be switched.
    EnableDataPathPop();
    EXPECT_EQ( MakeDataPath( "/datacom/x" ), "data-common/x" );
    EnableDataPath( false );
    EnableDataPathPop();
    EXPECT_EQ( MakeDataPath( "/datacom/x" ), "/datacom/x" );
    EnableDataPath( true );

    // A full stack pushes nothing; the push with a value then only sets the top.
    for ( int level = 1; level < 32; ++level )
        EnableDataPathPush( level % 2 == 0 );
    EXPECT_EQ( MakeDataPath( "/datacom/x" ), "/datacom/x" ); // level 31 is off
    EnableDataPathPush( true );
    EXPECT_EQ( MakeDataPath( "/datacom/x" ), "data-common/x" );
    EnableDataPathPop(); // back to level 30, which is on
    EXPECT_EQ( MakeDataPath( "/datacom/x" ), "data-common/x" );
    for ( int level = 0; level < 40; ++level )
        EnableDataPathPop();
    EXPECT_EQ( MakeDataPath( "/datacom/x" ), "data-common/x" );
}

} // namespace

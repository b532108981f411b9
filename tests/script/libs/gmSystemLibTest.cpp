// System library parts that scripts cannot reach: the fileInfo and fileFind types (no script
// function creates them), the size cap on script files and what is printed on standard error.
// Script-level behaviour is in the script files under scripts/system.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ScratchFolder.h"
#include "script/gmMachine.h"
#include "script/libs/gmSystemLib.h"

namespace
{
int TypeNamed( gmMachine& machine, const char* name )
{
    for ( int type = GM_USER; type < machine.GetTypeCount(); ++type )
    {
        if ( std::string( machine.GetTypeName( type ) ) == name )
        {
            return type;
        }
    }
    return GM_INVALID_TYPE;
}

std::string FirstLogEntry( gmMachine& machine )
{
    bool first = true;
    const char* entry = machine.GetLog().GetEntry( first );
    return entry != nullptr ? entry : "";
}

TEST( gmSystemLib, FileInfoMembersReadTheBlockAndFileFindMembersAreTheObject )
{
    gmMachine machine;
    gmBindSystemLib( &machine );
    int infoType = TypeNamed( machine, "fileInfo" );
    int findType = TypeNamed( machine, "fileFind" );
    ASSERT_NE( infoType, GM_INVALID_TYPE );
    ASSERT_NE( findType, GM_INVALID_TYPE );

    gmint* block = static_cast<gmint*>( machine.GetFixedSet().Alloc( 4 * int( sizeof( gmint ) ) ) );
    block[0] = 10;
    block[1] = 20;
    block[2] = 30;
    block[3] = 40;
    gmVariable info;
    info.SetUser( machine.AllocUserObject( block, infoType ) );
    machine.GetGlobals()->Set( &machine, "info", info );
    gmVariable find;
    find.SetUser( machine.AllocUserObject( nullptr, findType ) );
    machine.GetGlobals()->Set( &machine, "find", find );

    ASSERT_EQ( machine.ExecuteString( "global r = info.accessedTime * 1000 + info.creationTime * 100"
                                      " + info.modifiedTime * 10 + info.size;"
                                      "global other = info.name; global same = find.anything == find;" ),
               0 );
    EXPECT_EQ( machine.GetGlobals()->Get( &machine, "r" ).GetInt(), 10000 + 2000 + 300 + 40 );
    EXPECT_TRUE( machine.GetGlobals()->Get( &machine, "other" ).IsNull() );
    EXPECT_EQ( machine.GetGlobals()->Get( &machine, "same" ).GetInt(), 1 );

    // The destructor returns the block: the machine's counted memory goes back down.
    int withBlock = machine.GetFixedSet().GetMemUsed();
    machine.GetGlobals()->Set( &machine, "info", gmVariable() );
    machine.CollectGarbage( true );
    machine.CollectGarbage( true );
    EXPECT_LT( machine.GetFixedSet().GetMemUsed(), withBlock );
}

TEST( gmSystemLib, DoFileRefusesFilesAboveTheSizeCap )
{
    char path[] = "/tmp/gmhugeXXXXXX";
    int descriptor = mkstemp( path );
    ASSERT_GE( descriptor, 0 );
    ASSERT_EQ( ftruncate( descriptor, 16 * 1024 * 1024 + 1 ), 0 ); // sparse: no disk blocks
    close( descriptor );

    gmMachine machine;
    gmBindSystemLib( &machine );
    std::string source = std::string( "system.DoFile( \"" ) + path + "\" ); global after = 1;";
    ASSERT_EQ( machine.ExecuteString( source.c_str() ), 0 );
    EXPECT_EQ( FirstLogEntry( machine ),
               std::string( "file '" ) + path + "' is larger than 16777216 bytes\n" );
    EXPECT_TRUE( machine.GetGlobals()->Get( &machine, "after" ).IsNull() );
    std::remove( path );
}

// Asking whether a file is there is no attempt to read it: a folder or a FIFO answers 0 without
// the refusal line that opening one prints.
TEST( gmSystemLib, FileExistsOfAFolderOrAFifoIsZeroWithoutAWord )
{
    ScratchFolder_c folder;
    ASSERT_EQ( mkfifo( ( folder / "fifo" ).c_str(), 0600 ), 0 );
    gmMachine machine;
    gmBindSystemLib( &machine );
    for ( const std::string& path : { folder.Path().string(), ( folder / "fifo" ).string() } )
    {
        const std::string source = "global exists = system.FileExists( `" + path + "` );";
        testing::internal::CaptureStderr();
        ASSERT_EQ( machine.ExecuteString( source.c_str() ), 0 );
        EXPECT_EQ( testing::internal::GetCapturedStderr(), "" ) << path;
        EXPECT_EQ( machine.GetGlobals()->Get( &machine, "exists" ).GetInt(), 0 ) << path;
    }
}
} // namespace

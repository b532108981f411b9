/*
 * Checks how the mount manager picks a file system for a path and what remains of the path once
 * the prefix is taken off. In-memory file systems stand behind the mounts and record the paths
 * they receive, so a test can tell which mount served a call. Reads try matching mounts from the
 * newest to the oldest, while writes go to the writable mount with the longest matching prefix.
 * The last test uses the global file system and real files.
 */
#include "core/file/MountManager.h"
#include "FileSystemFiles.h"
#include "TempFolder.h"
#include "core/file/PosixFileSystem.h"
#include "core/file/StringStream.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace kel;

namespace
{

// Files held as strings; each file system answers with its own files only, so a read shows
// which mount served it.
class TableFileSystem_c : public FileSystem_c
{
public:
    // Sets the base class flag that the manager consults when it looks for a mount to write to.
    explicit TableFileSystem_c( bool writable ) { m_writable = writable; }

    Stream_c* OpenForRead( const char* path, ShareMode_e ) override
    {
        auto file = files.find( path );
        if ( file == files.end() )
            return nullptr;
        Vector_c<unsigned char> bytes;
        bytes.Append( reinterpret_cast<const unsigned char*>( file->second.data() ),
                      reinterpret_cast<const unsigned char*>( file->second.data() + file->second.size() ) );
        return new StringStream_c( bytes );
    }
    Stream_c* OpenForWrite( const char* path, bool, ShareMode_e ) override
    {
        // Only the path is recorded. Bytes written to the returned stream do not come back into
        // the map, so the tests look at which keys appear.
        files[path] = "";
        return new StringStream_c();
    }
    bool RenameFile( const char* from, const char* to ) override
    {
        // Holds the last rename only, in the form "from>to", with the paths as they arrive after
        // the prefix is removed.
        renamed = std::string( from ) + ">" + to;
        return true;
    }
    bool CreateDir( const char* path ) override
    {
        folders[path] = true;
        return true;
    }
    // Defined below, since it creates a NoEntries_c, which is not declared yet.
    DirEnum_c* OpenDirectory( const char* path ) override;

    std::map<std::string, std::string> files;
    std::map<std::string, bool> folders;
    std::string renamed;
};

// An existing folder without entries: it lets a caller tell a folder that is there from a null
// result.
class NoEntries_c : public DirEnum_c
{
public:
    bool Read( DirectoryEntry_c& ) override { return false; }
};

DirEnum_c* TableFileSystem_c::OpenDirectory( const char* path )
{
    return folders.count( path ) ? new NoEntries_c() : nullptr;
}

} // namespace

TEST( MountManager, NormalisesPrefixes )
{
    struct Case_s
    {
        const char* prefix;
        const char* want;
    };
    // Backslashes become slashes, a leading slash is dropped and a closing slash is added, except
    // after a colon. So "\\data\\" and "data" name the same mount, and "/" becomes the empty
    // prefix that matches every path.
    const Case_s cases[] = {
        { "/", "" }, { "memory:", "memory:" }, { "data", "data/" }, { "\\data\\", "data/" },
        { "", "" },  { "\\data", "data/" },    { "a/b", "a/b/" },
    };
    for ( const Case_s& c : cases )
        EXPECT_STREQ( MountManager_c::GetMountPath( c.prefix ).c_str(), c.want ) << c.prefix;
}

TEST( MountManager, ReadsSearchNewestFirstAndWritesTakeTheLongestPrefix )
{
    TableFileSystem_c disk( true ), ram( true ), pack( false );
    // "both.txt" is in disk and pack with different text, so the bytes read tell which of the two
    // answered.
    disk.files = { { "both.txt", "disk" }, { "disk.txt", "disk only" }, { "empty", "" } };
    pack.files = { { "both.txt", "pack" }, { "empty", "" } };
    ram.files = { { "x", "ram" } };
    MountManager_c mounts;
    mounts.Mount( "/", &disk, false );
    mounts.Mount( "memory:", &ram, false );
    mounts.Mount( "/", &pack, false ); // not writable: reads only

    EXPECT_EQ( ReadFile( mounts, "both.txt" ), "pack" );
    // The pack is asked first but has no such file, so the search goes on to the older disk mount.
    EXPECT_EQ( ReadFile( mounts, "disk.txt" ), "disk only" );
    EXPECT_EQ( ReadFile( mounts, "memory:x" ), "ram" );
    EXPECT_EQ( ReadFile( mounts, "missing" ), "<none>" );
    EXPECT_TRUE( mounts.DoesFileExist( "memory:x" ) );
    EXPECT_FALSE( mounts.DoesFileExist( "memory:y" ) );
    EXPECT_EQ( mounts.GetFileLength( "disk.txt" ), 9 );
    // An empty file that exists has length 0 and is not treated as missing.
    EXPECT_EQ( mounts.GetFileLength( "empty" ), 0 );

    // Both "" and "memory:" match this path. The longer prefix wins and is removed, so ram
    // receives "a/b".
    std::unique_ptr<Stream_c> written( mounts.OpenForWrite( "memory:a/b", false, kShareExclusive ) );
    EXPECT_NE( written, nullptr );
    EXPECT_EQ( ram.files.count( "a/b" ), 1u );
    // Only the empty prefix matches, so the path arrives whole, leading slash included. The pack
    // is the newer mount there, but it is not writable and is passed over.
    written.reset( mounts.OpenForWrite( "/tmp/x", false, kShareExclusive ) );
    EXPECT_EQ( disk.files.count( "/tmp/x" ), 1u );
    EXPECT_TRUE( pack.files.count( "/tmp/x" ) == 0 && ram.files.count( "/tmp/x" ) == 0 );

    EXPECT_TRUE( mounts.CreateDir( "memory:dir" ) );
    EXPECT_TRUE( ram.folders.count( "dir" ) );
    EXPECT_TRUE( mounts.DoesDirectoryExist( "memory:dir" ) );
    // The folder is there already, and that counts as success.
    EXPECT_TRUE( mounts.CreateDirectoryTree( "memory:dir" ) );

    // GetWritableMount moves the pointer itself past the prefix, so the caller goes on with the
    // path inside the mount.
    const char* path = "memory:q";
    EXPECT_EQ( mounts.GetWritableMount( path ), &ram );
    EXPECT_STREQ( path, "q" );
    EXPECT_EQ( mounts.GetMount( "memory:" ), &ram );
    EXPECT_EQ( mounts.GetMount( "/" ), &pack ); // the newest mount under the empty prefix
}

TEST( MountManager, RenameStaysWithinOneMount )
{
    TableFileSystem_c disk( true ), ram( true );
    MountManager_c mounts;
    mounts.Mount( "/", &disk, false );
    mounts.Mount( "memory:", &ram, false );
    EXPECT_FALSE( mounts.RenameFile( "memory:a", "/tmp/a" ) );
    EXPECT_FALSE( mounts.RenameFile( "/tmp/a", "memory:a" ) ); // would land on disk as "memory:a"
    // Neither file system was called at all; refusal comes before any rename is tried.
    EXPECT_EQ( disk.renamed + ram.renamed, "" );
    EXPECT_TRUE( mounts.RenameFile( "memory:a", "memory:b" ) );
    EXPECT_EQ( ram.renamed, "a>b" );
    EXPECT_TRUE( mounts.RenameFile( "/tmp/a", "/tmp/b" ) );
    EXPECT_EQ( disk.renamed, "/tmp/a>/tmp/b" );
}

TEST( MountManager, ReadOnlyMountsAndUnmounting )
{
    TableFileSystem_c disk( true ), data( true );
    data.files = { { "f", "data" } };
    MountManager_c mounts;
    EXPECT_EQ( mounts.OpenForWrite( "x", false, kShareAll ), nullptr ); // nothing mounted
    mounts.Mount( "data", &data, true );
    // The file system is writable; it is the read-only flag of the mount that refuses.
    EXPECT_EQ( mounts.OpenForWrite( "data/f", false, kShareAll ), nullptr ); // read-only mount
    EXPECT_EQ( ReadFile( mounts, "data/f" ), "data" );

    // A second prefix for a mounted file system; it reads there too.
    mounts.Mount( "/", &disk, false );
    mounts.Mount( "alias", "data", false );
    EXPECT_EQ( mounts.GetMount( "alias/" ), &data );
    EXPECT_EQ( ReadFile( mounts, "alias/f" ), "data" );
    // The disk at "" already takes writes for "alias/", so the alias stays read-only.
    std::unique_ptr<Stream_c> stream( mounts.OpenForWrite( "alias/g", false, kShareAll ) );
    EXPECT_EQ( disk.files.count( "alias/g" ), 1u );
    EXPECT_EQ( data.files.count( "g" ), 0u );

    // The alias only names the file system to remove, so its "data/" mount goes as well.
    mounts.Unmount( "alias" ); // every mount of the file system goes
    EXPECT_EQ( mounts.GetMount( "data" ), nullptr );
    EXPECT_EQ( ReadFile( mounts, "data/f" ), "<none>" );
    mounts.Mount( "/", "missing", false ); // nothing to mount again
    EXPECT_EQ( mounts.GetMount( "/" ), &disk );
}

TEST( MountManager, CreateMountsTheDiskAtTheRoot )
{
    // The manager is shared by the whole process: later calls return the same object, so the test
    // does not delete it.
    FileSystem_c* files = FileSystem_c::Create();
    ASSERT_NE( files, nullptr );
    EXPECT_EQ( FileSystem_c::Create(), files );
    EXPECT_EQ( FileSystem_c::Get(), files );
    TempFolder_c folder;
    folder.WriteFile( "f", "abc" );
    EXPECT_EQ( ReadFile( *files, ( folder / "f" ).c_str() ), "abc" );
    std::unique_ptr<Stream_c> stream(
        files->OpenForWrite( ( folder / "g" ).c_str(), false, kShareExclusive ) );
    ASSERT_NE( stream, nullptr );
    EXPECT_EQ( stream->Write( "12", 2 ), 2 );
}

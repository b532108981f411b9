/*
 * Checks the folder functions of the os namespace against the real file system and environment.
 * The first tests steer the data and documents folders through environment variables, which a
 * scope guard sets and puts back. The others look at the private temp folder, and make, walk and
 * delete a small tree inside a temporary folder of their own. Environment and working directory
 * belong to the whole process, so each test that changes them restores them before it ends.
 */
#include "core/file/FolderServices.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace kel;

namespace
{

// Sets an environment variable for one scope, then puts the old value back.
class ScopedEnv_c
{
public:
    // A null value removes the variable for the scope, while "" sets it to empty; the two are
    // different cases for the code under test.
    ScopedEnv_c( const char* name, const char* value ) : m_name( name )
    {
        const char* old = std::getenv( name );
        // Kept apart from m_old, which is empty both for an unset variable and for one set to "".
        m_hadValue = old != nullptr;
        // Copied, because setenv may invalidate the text that getenv returned.
        if ( old )
            m_old = old;
        if ( value )
            setenv( name, value, 1 );
        else
            unsetenv( name );
    }
    ~ScopedEnv_c()
    {
        if ( m_hadValue )
            setenv( m_name.c_str(), m_old.c_str(), 1 );
        else
            unsetenv( m_name.c_str() );
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_hadValue;
};

} // namespace

TEST( FolderServices, DataFolderComesFromTheEnvironmentOrTheBuild )
{
    {
        ScopedEnv_c data( "LANTERN_DATA", "/games/lantern" );
        EXPECT_STREQ( os::GetDataDirectory().c_str(), "/games/lantern" );
    }
    // An empty variable counts as unset, so the folder comes from the build instead.
    ScopedEnv_c data( "LANTERN_DATA", "" );
    EXPECT_FALSE( os::GetDataDirectory().empty() );
    EXPECT_STRNE( os::GetDataDirectory().c_str(), "/games/lantern" );
}

TEST( FolderServices, DocumentsFolderIsMadeWithItsParents )
{
    TempFolder_c folder;
    {
        // Neither "xdg" nor "docs" exists yet, so the call has to make both.
        ScopedEnv_c documents( "XDG_DOCUMENTS_DIR", ( folder / "xdg/docs" ).c_str() );
        EXPECT_STREQ( os::GetDocumentsDirectory().c_str(), ( folder / "xdg/docs" ).c_str() );
        EXPECT_TRUE( os::DoesDirectoryExist( ( folder / "xdg/docs" ).c_str() ) );
    }
    // Stays in force to the end of the test: it is what "~" and the default "Documents" folder are
    // resolved against.
    ScopedEnv_c home( "HOME", ( folder / "home" ).c_str() );
    {
        ScopedEnv_c documents( "XDG_DOCUMENTS_DIR", "~/mine" );
        EXPECT_STREQ( os::GetDocumentsDirectory().c_str(), ( folder / "home/mine" ).c_str() );
    }
    ScopedEnv_c documents( "XDG_DOCUMENTS_DIR", nullptr );
    EXPECT_STREQ( os::GetDocumentsDirectory().c_str(), ( folder / "home/Documents" ).c_str() );
    EXPECT_TRUE( os::DoesDirectoryExist( ( folder / "home/Documents" ).c_str() ) );
}

TEST( FolderServices, TempFolderIsPrivateAndStable )
{
    const String_c temp = os::GetTempDirectory();
    ASSERT_FALSE( temp.empty() );
    EXPECT_STREQ( os::GetTempDirectory().c_str(), temp.c_str() );
    struct stat status;
    ASSERT_EQ( stat( temp.c_str(), &status ), 0 );
    EXPECT_TRUE( S_ISDIR( status.st_mode ) );
    // Exactly 0700: access for the owner and for nobody else.
    EXPECT_EQ( status.st_mode & 0777, 0700u );
    EXPECT_EQ( status.st_uid, getuid() );
}

TEST( FolderServices, FilesFoldersAndWalking )
{
    TempFolder_c folder;
    EXPECT_TRUE( os::CreateDirectory( ( folder / "a/b/c" ).c_str() ) );
    EXPECT_TRUE( os::CreateDirectory( ( folder / "a/b/c/" ).c_str() ) ); // exists already
    folder.WriteFile( "a/b/file", "x" );
    EXPECT_FALSE( os::CreateDirectory( ( folder / "a/b/file" ).c_str() ) );
    EXPECT_TRUE( os::DoesFileExist( ( folder / "a/b/file" ).c_str() ) );
    EXPECT_FALSE( os::DoesDirectoryExist( ( folder / "a/b/file" ).c_str() ) );

    os::FolderEnumerator_c* walk = os::OpenDirectory( ( folder / "a/" ).c_str() );
    ASSERT_NE( walk, nullptr );
    std::set<std::string> seen;
    bool isDirectory = false;
    // The walk goes into subfolders and gives no fixed order, hence the set. Paths begin with the
    // folder as it was passed, slash included, and that folder itself is not reported.
    while ( const char* path = os::ReadDirectory( walk, isDirectory ) )
        seen.insert( std::string( path ) + ( isDirectory ? "/" : "" ) );
    os::CloseDirectory( walk );
    const std::string root = ( folder / "a/" ).c_str();
    EXPECT_EQ( seen, ( std::set<std::string>{ root + "b/", root + "b/c/", root + "b/file" } ) );
    EXPECT_EQ( os::OpenDirectory( ( folder / "none" ).c_str() ), nullptr );

    EXPECT_TRUE( os::DeleteFile( ( folder / "a" ).c_str() ) ); // with everything inside
    EXPECT_FALSE( os::DoesFileExist( ( folder / "a" ).c_str() ) );
    EXPECT_FALSE( os::DeleteFile( ( folder / "a" ).c_str() ) );

    // Saved so that the process has left the temporary folder before it is cleaned up.
    const String_c before = os::GetCurrentDirectory();
    EXPECT_TRUE( os::SetCurrentDirectory( folder.c_str() ) );
    EXPECT_STREQ( os::GetCurrentDirectory().c_str(), folder.c_str() );
    EXPECT_FALSE( os::SetCurrentDirectory( ( folder / "none" ).c_str() ) );
    EXPECT_TRUE( os::SetCurrentDirectory( before.c_str() ) );
}

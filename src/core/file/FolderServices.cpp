/*
 * Wraps the system calls for the process's folders, for making and removing folder trees, and for
 * walking them. The walk keeps a stack of open folders: OpenDirectory puts the root on it,
 * ReadDirectory reads from the top, adds each subfolder as it returns it and drops a folder that
 * is used up. CloseDirectory closes whatever an unfinished walk left open.
 */
#include "core/file/FolderServices.h"

#include "core/container/HashMap.h"
#include "core/container/Vector.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kel
{
namespace os
{

namespace
{

String_c GetHomeDirectory()
{
    const char* home = std::getenv( "HOME" );
    if ( home && *home )
        return String_c( home );
    // Without a usable HOME the user database is asked; getpwuid gives null when it has no entry
    // for the user.
    const passwd* user = getpwuid( getuid() );
    return String_c( user ? user->pw_dir : nullptr );
}

// The private temporary folder; it goes at exit unless files are left in it.
struct PrivateTempFolder_s
{
    PrivateTempFolder_s()
    {
        const char* base = std::getenv( "TMPDIR" );
        String_c pattern( base && *base ? base : "/tmp" );
        pattern += "/lantern-XXXXXX";
        // mkdtemp writes the chosen characters over the six X's in the string's own buffer, so
        // pattern holds the real name only after success.
        if ( mkdtemp( pattern.Begin() ) )
            path = pattern;
    }
    ~PrivateTempFolder_s()
    {
        if ( !path.empty() )
            rmdir( path.c_str() );
    }

    String_c path; // empty when the folder could not be made
};

// A result other than 0 stops nftw at once, and DeleteFile then returns false with the remaining
// entries still in place.
int RemoveEntry( const char* path, const struct stat*, int, FTW* )
{
    return remove( path );
}

} // namespace

class FolderEnumerator_c
{
public:
    ~FolderEnumerator_c()
    {
        // ReadDirectory closes a finished folder and pops it in the same step, so no handle here
        // has been closed before.
        for ( Pair_s<DIR*, String_c>& level : m_levels )
            closedir( level.first );
    }

    // Opened folders still being read, the deepest last, each with its absolute path.
    Vector_c<Pair_s<DIR*, String_c>> m_levels;
    String_c m_current; // path of the entry returned last
};

bool SetCurrentDirectory( const char* path )
{
    return chdir( path ) == 0;
}

String_c GetCurrentDirectory()
{
    // With a null buffer the C library allocates the result to fit by malloc, hence free and not
    // delete.
    char* folder = getcwd( nullptr, 0 );
    String_c result( folder );
    std::free( folder );
    return result;
}

String_c GetDataDirectory()
{
    const char* data = std::getenv( "LANTERN_DATA" );
    return String_c( data && *data ? data : LANTERN_DEFAULT_DATA );
}

String_c GetDocumentsDirectory()
{
    String_c folder;
    const char* documents = std::getenv( "XDG_DOCUMENTS_DIR" );
    if ( documents && *documents )
    {
        folder = documents;
        // Only a "~" standing alone or before a slash means the user's home: "~/Docs" becomes
        // "/home/u/Docs" for the home "/home/u", while "~other/Docs" stays as it is.
        if ( folder[0] == '~' && ( folder.length() == 1 || folder[1] == '/' ) )
            folder.replace( 0, 1, GetHomeDirectory() );
    }
    else
    {
        const String_c home = GetHomeDirectory();
        if ( home.empty() )
            return String_c();
        folder = home + "/Documents";
    }
    CreateDirectory( folder.c_str() );
    return folder;
}

String_c GetTempDirectory()
{
    // Built on the first call, once even with several threads, and destroyed at exit. A failed
    // attempt is kept too, so later calls stay empty.
    static const PrivateTempFolder_s folder;
    return folder.path;
}

bool DeleteFile( const char* path )
{
    // FTW_DEPTH gives a folder's contents before the folder, which remove can only take when
    // empty. FTW_PHYS reports a link itself, so its target is left alone. At most 16 folders are
    // held open at once.
    return nftw( path, &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS ) == 0;
}

bool CreateDirectory( const char* path )
{
    const String_c folder( path );
    // Starting at 1 skips the slash of an absolute path: "/a/b/c" makes "/a", then "/a/b", and the
    // call after the loop makes the last folder.
    for ( s32 i = 1; i < folder.length(); ++i )
    {
        if ( folder[i] == '/' )
            mkdir( String_c( path, i ).c_str(), 0777 ); // a parent that exists refuses
    }
    mkdir( path, 0777 );
    // The mkdir results are ignored because an existing folder also fails; this test alone
    // decides.
    return DoesDirectoryExist( path );
}

bool DoesFileExist( const char* path )
{
    struct stat status;
    return stat( path, &status ) == 0;
}

bool DoesDirectoryExist( const char* path )
{
    struct stat status;
    return stat( path, &status ) == 0 && S_ISDIR( status.st_mode );
}

FolderEnumerator_c* OpenDirectory( const char* path )
{
    String_c root( path );
    // An absolute root keeps the walk on the same tree if the current directory changes meanwhile.
    // An empty path walks the current directory.
    if ( root.empty() || root[0] != '/' )
        root = GetCurrentDirectory() + "/" + root;
    // Entries are joined with one slash, so "/data//" is cut to "/data"; "/" itself stays.
    while ( root.length() > 1 && root[root.length() - 1] == '/' )
        root.erase( root.length() - 1, 1 );
    DIR* folder = opendir( root.c_str() );
    if ( !folder )
        return nullptr;
    FolderEnumerator_c* enumerator = new FolderEnumerator_c();
    enumerator->m_levels.PushBack( { folder, root } );
    return enumerator;
}

void CloseDirectory( FolderEnumerator_c* enumerator )
{
    delete enumerator;
}

const char* ReadDirectory( FolderEnumerator_c* enumerator, bool& isDirectory )
{
    Vector_c<Pair_s<DIR*, String_c>>& levels = enumerator->m_levels;
    while ( !levels.IsEmpty() )
    {
        const dirent* entry = readdir( levels.Back().first );
        if ( !entry )
        {
            closedir( levels.Back().first );
            levels.PopBack();
            // The parent folder is on top again and continues after the subfolder just finished.
            continue;
        }
        if ( std::strcmp( entry->d_name, "." ) == 0 || std::strcmp( entry->d_name, ".." ) == 0 )
            continue;
        const String_c& parent = levels.Back().second;
        enumerator->m_current = parent;
        if ( parent.length() > 1 )
            enumerator->m_current += '/';
        enumerator->m_current += entry->d_name;
        struct stat status;
        // lstat does not follow links, so a link to a folder is returned as a plain entry and a
        // link to a parent cannot make the walk endless.
        isDirectory = lstat( enumerator->m_current.c_str(), &status ) == 0 && S_ISDIR( status.st_mode );
        if ( isDirectory )
        {
            // The subfolder is returned first and its contents come with the next calls. If it
            // cannot be opened, it is still returned.
            if ( DIR* folder = opendir( enumerator->m_current.c_str() ) )
                levels.PushBack( { folder, enumerator->m_current } );
        }
        return enumerator->m_current.c_str();
    }
    return nullptr;
}

} // namespace os
} // namespace kel

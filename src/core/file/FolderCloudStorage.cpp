/*
 * Keeps each cloud file as a regular file directly inside one local folder. Every operation goes
 * through GetPath, which checks both that the store has a folder and that the name is plain,
 * before the disk is touched. Writes replace the file by a rename, so a reader that opened the old
 * file goes on reading the old bytes.
 */
#include "core/file/FolderCloudStorage.h"

#include "core/config/ConfigSystem.h"
#include "core/file/AtomicFile.h"
#include "core/file/FolderServices.h"
#include "core/file/PosixFileStream.h"

#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kel
{

FolderCloudStorage_c::FolderCloudStorage_c( const String_c& folder )
{
    if ( folder.empty() || !os::CreateDirectory( folder.c_str() ) )
        return;
    // Set only once the folder exists, since a non-empty m_folder is what IsAvailable reports.
    // GetPath appends names directly and relies on the final slash.
    m_folder = folder;
    if ( m_folder[m_folder.length() - 1] != '/' )
        m_folder += '/';
}

FolderCloudStorage_c* FolderCloudStorage_c::CreateFromConfig()
{
    ConfigSystem_c* config = ConfigSystem_c::Get();
    ConfigVariable_c* folder =
        config ? config->AddStringVariable( "CloudFolder", "SaveGame", "", false, false ) : nullptr;
    // The caller owns the store, and gets one even when it is unavailable.
    return new FolderCloudStorage_c( folder ? folder->GetString() : String_c() );
}

bool FolderCloudStorage_c::GetPath( const char* name, String_c& path ) const
{
    if ( !IsAvailable() || !IsPlainFileName( name ) )
        return false;
    path = m_folder + name;
    return true;
}

bool FolderCloudStorage_c::FileExist( const char* name )
{
    String_c path;
    struct stat status;
    // A folder or device of that name does not count as a file; stat follows a symbolic link to
    // its target.
    return GetPath( name, path ) && stat( path.c_str(), &status ) == 0 && S_ISREG( status.st_mode );
}

bool FolderCloudStorage_c::ReadFile( const char* name, void* buffer, int length )
{
    String_c path;
    if ( length < 0 || ( length > 0 && !buffer ) || !GetPath( name, path ) )
        return false;
    PosixFileStream_c stream( path.c_str(), kOpenRead, kShareRead );
    if ( !stream.IsReadable() )
        return false;
    unsigned char* bytes = static_cast<unsigned char*>( buffer );
    int filled = 0;
    // One Read may give fewer bytes than asked, so reading goes on from where the last one
    // stopped.
    while ( filled < length )
    {
        const int count = stream.Read( bytes + filled, length - filled );
        if ( count <= 0 )
            break;
        filled += count;
    }
    // Asking 10 bytes of a 6-byte file clears bytes 6 to 9 and still succeeds.
    if ( filled < length )
        std::memset( bytes + filled, 0, size_t( length - filled ) );
    return true;
}

bool FolderCloudStorage_c::WriteFile( const char* name, const void* data, int length )
{
    String_c path;
    return length >= 0 && GetPath( name, path ) && os::WriteFileAtomically( path.c_str(), data, length );
}

bool FolderCloudStorage_c::DeleteFile( const char* name )
{
    String_c path;
    return GetPath( name, path ) && unlink( path.c_str() ) == 0;
}

int FolderCloudStorage_c::GetFileSize( const char* name )
{
    String_c path;
    struct stat status;
    if ( !GetPath( name, path ) || stat( path.c_str(), &status ) != 0 || !S_ISREG( status.st_mode ) )
        return 0;
    // The interface counts in int, so a file of 3 GiB reports INT_MAX instead of a wrapped,
    // negative size.
    return status.st_size > INT_MAX ? INT_MAX : int( status.st_size );
}

} // namespace kel

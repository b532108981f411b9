#include "core/framework/LoadFailure.h"

#include "core/common/PrintOnce.h"
#include "core/file/FileSystem.h"

#include <sys/stat.h>

namespace framework
{

namespace
{

// Whether something other than a regular file is at path in the data folder (the current
// directory, where the operating system's files are found).
bool IsIrregularFileAt( const std::string& path )
{
    struct stat status;
    return stat( path.c_str(), &status ) == 0 && !S_ISREG( status.st_mode );
}

// Whether the file system finds the file at the data path or its ".gz" copy.
bool IsFileFound( const std::string& path )
{
    kel::FileSystem_c* files = kel::FileSystem_c::Get();
    return files != nullptr &&
           ( files->DoesFileExist( path.c_str() ) || files->DoesFileExist( ( path + ".gz" ).c_str() ) );
}

} // namespace

void ReportLoadFailure( const char* kind, const std::string& name, const std::string& path,
                        const std::string& why )
{
    kel::PrintOnce( std::string( kind ) + " \"" + name + "\" did not load: " + path + " " + why + "\n" );
}

bool IsAnythingAt( const std::string& path )
{
    return IsIrregularFileAt( path ) || IsFileFound( path );
}

std::string WhyNotLoaded( const std::string& path, const char* otherwise )
{
    if ( IsIrregularFileAt( path ) )
        return "is not a regular file";
    return IsFileFound( path ) ? otherwise : "is missing";
}

} // namespace framework

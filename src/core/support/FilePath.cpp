/*
 * Splits and rebuilds path strings by searching from the end for a dot or a separator, then
 * cutting there.
 */
#include "core/support/FilePath.h"

namespace common
{

std::string GetFileExtension( const std::string& path )
{
    const std::size_t dot = path.rfind( '.' );
    return dot == std::string::npos ? path : path.substr( dot );
}

std::string GetPathLessSuffix( const std::string& path )
{
    const std::size_t dot = path.rfind( '.' );
    return dot == std::string::npos ? path : path.substr( 0, dot );
}

int LastSlash( const std::string& path )
{
    const std::size_t slash = path.find_last_of( "/\\" );
    return slash == std::string::npos ? -1 : static_cast<int>( slash );
}

std::string GetPathLessFilename( const std::string& path )
{
    const int slash = LastSlash( path );
    // For "/a" the slash is at 0, so the result is empty, just as without a separator.
    return slash < 0 ? std::string() : path.substr( 0, slash );
}

std::string GetPathDir( const std::string& path )
{
    return GetPathLessFilename( path );
}

std::string GetFileLessPath( const std::string& path )
{
    // Without a separator LastSlash gives -1, so the cut starts at 0.
    return path.substr( LastSlash( path ) + 1 );
}

std::string GetBasename( const std::string& path, char character )
{
    const std::size_t start = LastSlash( path ) + 1;
    std::size_t end = path.rfind( character );
    if ( end == std::string::npos )
        end = path.size();
    // "dir/a.png" with '.' has start 4 and end 5, giving "a". In "a.b/c" end is 1, and the
    // unsigned end - start would wrap without this check.
    return end > start ? path.substr( start, end - start ) : std::string();
}

std::string ReplaceExtension( const std::string& path, const std::string& suffix )
{
    return GetPathLessSuffix( path ) + suffix;
}

std::string AddSuffix( const std::string& path, const std::string& suffix )
{
    // Without a dot both helpers return the whole path, so joining them would turn "a" into
    // "a_xa".
    if ( path.rfind( '.' ) == std::string::npos )
        return path + suffix;
    return GetPathLessSuffix( path ) + suffix + GetFileExtension( path );
}

} // namespace common

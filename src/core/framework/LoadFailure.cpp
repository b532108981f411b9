/*
 * Works out, after a load has failed, what is to blame, and prints the answer at most once per
 * process. The reasons are probed in a fixed order by asking the file system and the recorded
 * outcome of the gzip copy again, so a report describes the state at the time of the call, not at
 * the time of the load. No state is kept here.
 */
#include "core/framework/LoadFailure.h"

#include "core/common/PrintOnce.h"
#include "core/file/FileSystem.h"
#include "core/file/RegularFile.h"
#include "core/file/WholeFileLimit.h"
#include "core/framework/FileBuffer.h"

namespace framework
{

namespace
{

// Whether the file system finds the file at the data path.
bool IsFileFound( const std::string& path )
{
    kel::FileSystem_c* files = kel::FileSystem_c::Get();
    return files != nullptr && files->DoesFileExist( path.c_str() );
}

// Whether the gzip copy at the data path was read, last time the application's hook tried it.
bool WasCopyRead( const std::string& copyPath )
{
    // An empty text means the copy was read; no value and a text that gives a fault both count as
    // not read.
    const std::optional<std::string> copyFault = common::FileBuffer::CopyFault( copyPath );
    return copyFault && copyFault->empty();
}

// What the file system said of the file at the data path when it refused to open it, else otherwise.
std::string OpenFaultOr( const std::string& path, const char* otherwise )
{
    const kel::String_c fault = kel::FileSystem_c::Get()->GetOpenFault( path.c_str() );
    // The returned string is built before fault is destroyed, so the pointer into it does not
    // outlive it.
    return fault.empty() ? otherwise : fault.c_str();
}

} // namespace

void ReportLoadFailure( const char* kind, const std::string& name, const std::string& reason )
{
    kel::PrintOnce( std::string( kind ) + " \"" + name + "\" did not load: " + reason + "\n" );
}

void ReportNotLoaded( const char* kind, const std::string& name, const std::string& path,
                      const char* otherwise )
{
    // A true result means that the line for a folder, FIFO or device is taken care of, so no
    // second line follows.
    if ( !kel::ReportNotRegularFile( path.c_str() ) )
        ReportLoadFailure( kind, name, NotLoadedReason( path, otherwise ) );
}

bool IsAnythingAt( const std::string& path )
{
    return kel::NotRegularFileAt( path.c_str() ) != nullptr || IsFileFound( path ) ||
           IsFileFound( path + ".gz" );
}

std::string NotLoadedReason( const std::string& path, const char* otherwise )
{
    if ( const char* kind = kel::NotRegularFileAt( path.c_str() ) )
        return path + " is not a regular file (it is " + kind + ")";
    const std::string copy = path + ".gz";
    // A copy that was read stood in for the plain file, so its contents are to blame even when the
    // plain file exists.
    if ( WasCopyRead( copy ) )
        return copy + " " + otherwise;
    if ( IsFileFound( path ) )
        return path + " " + OpenFaultOr( path, otherwise );
    // Reached only when the plain file is not found, which is why the text can call it missing.
    if ( const std::optional<std::string> copyFault = common::FileBuffer::CopyFault( copy ) )
        return copy + " was not used (" + *copyFault + "), and " + path + " is missing";
    return path + " is missing";
}

const char* WholeFileFault( const std::string& path, const char* otherwise )
{
    kel::FileSystem_c* files = kel::FileSystem_c::Get();
    const bool larger =
        files != nullptr && !WasCopyRead( path + ".gz" ) && files->IsTooLongToLoad( path.c_str() );
    return larger ? common::kLargerThanWholeFileLimit : otherwise;
}

void ReportLargerThanWholeFileLimit( const char* kind, const std::string& name, const std::string& path )
{
    // Passing null as the other reason turns the result into a test: null means that size was not
    // the cause.
    if ( const char* fault = WholeFileFault( path, nullptr ) )
        ReportLoadFailure( kind, name, path + " " + fault );
}

} // namespace framework

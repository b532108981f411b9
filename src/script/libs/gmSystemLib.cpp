// Index:
//   [SECTION] Running script files
//   [SECTION] Files and time
//   [SECTION] fileFind and fileInfo
//   [SECTION] Binding

#include "script/libs/gmSystemLib.h"

#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <vector>

#include "script/gmMachine.h"
#include "script/gmNestedRun.h"
#include "script/libs/gmFileLib.h"

namespace
{
int s_fileFindType = GM_INVALID_TYPE; // "fileFind" on the machine bound last
int s_fileInfoType = GM_INVALID_TYPE; // "fileInfo" on the machine bound last

// Script files above this size are refused rather than read whole.
const long MAX_SCRIPT_FILE_BYTES = 16 * 1024 * 1024;

bool CheckString( gmThread* thread, int index )
{
    if ( thread->ParamType( index ) == GM_STRING )
    {
        return true;
    }
    thread->LogException( "expecting param %d as string", index );
    return false;
}

int gmfNothing( gmThread* )
{
    return GM_OK;
}

// [SECTION] Running script files

enum ReadResult
{
    READ_OK,
    READ_NOT_OPENED, // missing, unreadable or not a regular file
    READ_TOO_LARGE,
};

// The whole file followed by a NUL.
ReadResult ReadWholeFile( const char* path, std::vector<char>& text )
{
    FILE* file = gmOpenFile( path, "rb" );
    if ( file == nullptr )
    {
        return READ_NOT_OPENED;
    }
    struct stat status;
    ReadResult result = READ_OK;
    if ( fstat( fileno( file ), &status ) != 0 || !S_ISREG( status.st_mode ) )
    {
        result = READ_NOT_OPENED;
    }
    else if ( status.st_size > MAX_SCRIPT_FILE_BYTES )
    {
        result = READ_TOO_LARGE;
    }
    else
    {
        text.resize( size_t( status.st_size ) + 1 );
        size_t count = std::fread( text.data(), 1, size_t( status.st_size ), file );
        text[count] = '\0';
    }
    std::fclose( file );
    return result;
}

// system.DoFile( path, [now = 1], [this] ): compiles the file and starts it on a new thread, run
// at once unless now is int 0. Result: the thread id; compile errors raise an exception, and so
// does a run of the file that stops its caller (gmNestedRun).
int gmfDoFile( gmThread* thread )
{
    if ( !CheckString( thread, 0 ) || !gmNestedRun::Allowed( thread, "DoFile" ) )
    {
        return GM_EXCEPTION;
    }
    const char* path = thread->ParamString( 0 );
    std::vector<char> text;
    ReadResult read = ReadWholeFile( path, text );
    if ( read == READ_NOT_OPENED )
    {
        thread->LogException( "failed to open file '%s'", path );
        return GM_EXCEPTION;
    }
    if ( read == READ_TOO_LARGE )
    {
        thread->LogException( "file '%s' is larger than %ld bytes", path, MAX_SCRIPT_FILE_BYTES );
        return GM_EXCEPTION;
    }
    const gmVariable& runNow = thread->Param( 1 );
    bool now = !runNow.IsInt() || runNow.GetInt() != 0;
    gmVariable thisValue = thread->Param( 2 );
    int threadId = 0;
    int errors;
    bool callerStops;
    {
        gmNestedRun nested( thread, &threadId );
        errors = thread->GetMachine()->ExecuteString( text.data(), &threadId, now, path, &thisValue );
        callerStops = nested.CallerStops();
    }
    if ( errors != 0 || callerStops )
    {
        return GM_EXCEPTION;
    }
    thread->PushInt( threadId );
    return GM_OK;
}

// [SECTION] Files and time

int gmfFile( gmThread* thread )
{
    thread->PushNewUser( nullptr, gmFileType() );
    return GM_OK;
}

int gmfFileExists( gmThread* thread )
{
    if ( !CheckString( thread, 0 ) )
    {
        return GM_EXCEPTION;
    }
    // Only a regular file is opened: a folder or a FIFO answers 0 without the open's refusal line.
    const char* path = thread->ParamString( 0 );
    struct stat status;
    FILE* file = stat( path, &status ) == 0 && S_ISREG( status.st_mode ) ? gmOpenFile( path, "rb" ) : nullptr;
    if ( file != nullptr )
    {
        std::fclose( file );
    }
    thread->PushInt( file != nullptr ? 1 : 0 );
    return GM_OK;
}

int gmfTime( gmThread* thread )
{
    thread->PushInt( gmint( std::time( nullptr ) ) );
    return GM_OK;
}

// FormatTime( [time], [format] ): the local time with the strftime pattern; time -1, missing or
// not an int means now. A result that does not fit in 255 characters gives the empty string.
int gmfFormatTime( gmThread* thread )
{
    const gmVariable& when = thread->Param( 0 );
    std::time_t time =
        when.IsInt() && when.GetInt() != -1 ? std::time_t( when.GetInt() ) : std::time( nullptr );
    const char* format = thread->ParamString( 1, "%A %d %B %Y, %I:%M:%S %p" );
    char text[256];
    size_t length = 0;
    struct tm local;
    if ( localtime_r( &time, &local ) != nullptr )
    {
        length = std::strftime( text, sizeof( text ), format, &local );
    }
    thread->PushNewString( text, int( length ) );
    return GM_OK;
}

// [SECTION] fileFind and fileInfo

// Leaves the object as the result of any member read.
void FileFindGetDot( gmThread*, gmVariable* )
{
}

// The four int words of the block: accessedTime, creationTime, modifiedTime, size.
void FileInfoGetDot( gmThread*, gmVariable* operands )
{
    static const char* const s_names[] = { "accessedTime", "creationTime", "modifiedTime", "size" };
    const gmint* block = static_cast<const gmint*>( operands[0].GetUserSafe( s_fileInfoType ) );
    const char* name = operands[1].GetCStringSafe();
    operands[0].Nullify();
    for ( int index = 0; block != nullptr && index < 4; ++index )
    {
        if ( std::strcmp( name, s_names[index] ) == 0 )
        {
            operands[0].SetInt( block[index] );
        }
    }
}

void DestructFileInfo( gmMachine* machine, gmUserObject* object )
{
    if ( object->m_user != nullptr )
    {
        machine->GetFixedSet().Free( object->m_user );
        object->m_user = nullptr;
    }
}

// [SECTION] Binding

const gmFunctionEntry s_systemLib[] = {
    { "Exec", gmfNothing, nullptr },
    { "DoFile", gmfDoFile, nullptr },
    { "File", gmfFile, nullptr },
    { "FileExists", gmfFileExists, nullptr },
    { "FileFindFirst", gmfNothing, nullptr },
    { "FileFindNext", gmfNothing, nullptr },
    { "FileInfo", gmfNothing, nullptr },
    { "CreateFolder", gmfNothing, nullptr },
    { "DeleteFolder", gmfNothing, nullptr },
    { "Time", gmfTime, nullptr },
    { "FormatTime", gmfFormatTime, nullptr },
};

const gmFunctionEntry s_fileFindLib[] = {
    { "GetAttribute", gmfNothing, nullptr },
};
} // namespace

void gmBindSystemLib( gmMachine* machine )
{
    machine->RegisterLibrary( s_systemLib, int( sizeof( s_systemLib ) / sizeof( s_systemLib[0] ) ), "system",
                              true );
    gmBindFileLib( machine );

    s_fileFindType = machine->CreateUserType( "fileFind" );
    machine->RegisterTypeLibrary( s_fileFindType, s_fileFindLib, 1 );
    machine->RegisterTypeOperator( s_fileFindType, O_GETDOT, nullptr, FileFindGetDot );

    s_fileInfoType = machine->CreateUserType( "fileInfo" );
    machine->RegisterUserCallbacks( s_fileInfoType, nullptr, DestructFileInfo );
    machine->RegisterTypeOperator( s_fileInfoType, O_GETDOT, nullptr, FileInfoGetDot );
}

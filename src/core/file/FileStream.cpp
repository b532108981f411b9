/*
 * Holds one stream at a time, opened through the file system that FileSystem_c::Create made.
 * Before that call there is none, and the handle stays null.
 */
#include "core/file/FileStream.h"

#include "core/file/FileSystem.h"

namespace kel
{

FileStream_c::FileStream_c( const char* path, OpenMode_e mode, ShareMode_e share )
{
    Open( path, mode, share );
}

void FileStream_c::Open( const char* path, OpenMode_e mode, ShareMode_e share )
{
    delete m_stream;
    m_stream = nullptr;
    FileSystem_c* files = FileSystem_c::Get();
    if ( !files )
        return;
    if ( mode == kOpenRead )
        m_stream = files->OpenForRead( path, share );
    else
        m_stream = files->OpenForWrite( path, mode == kOpenAppend, share );
}

} // namespace kel

#pragma once
// Whole files written and read through a file system, for the tests of file systems and of
// what mounts them.

#include "core/file/FileSystem.h"

#include <memory>
#include <string>

// Writes bytes as the whole file; false when it does not open for writing.
inline bool WriteFile( kel::FileSystem_c& files, const char* path, const std::string& bytes )
{
    std::unique_ptr<kel::Stream_c> stream( files.OpenForWrite( path, false, kel::kShareExclusive ) );
    return stream && stream->Write( bytes.data(), int( bytes.size() ) ) == int( bytes.size() );
}

// The whole file; "<none>" when it does not open for reading.
inline std::string ReadFile( kel::FileSystem_c& files, const char* path )
{
    std::unique_ptr<kel::Stream_c> stream( files.OpenForRead( path, kel::kShareRead ) );
    if ( !stream )
        return "<none>";
    std::string bytes( size_t( stream->GetLength() ), 0 );
    stream->Read( bytes.data(), int( bytes.size() ) );
    return bytes;
}

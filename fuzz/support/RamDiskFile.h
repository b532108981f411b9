#pragma once
// Outside bytes as a whole file of the engine's file system, for the targets that read through
// streams (paths starting "memory:" are RAM-disk files).

#include "core/file/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Writes length bytes as the whole file at path; traps when they cannot be written.
inline void WriteWholeFile( kel::FileSystem_c& files, const char* path, const uint8_t* bytes, size_t length )
{
    std::unique_ptr<kel::Stream_c> stream( files.OpenForWrite( path, false, kel::kShareAll ) );
    if ( !stream || stream->Write( bytes, int( length ) ) != int( length ) )
        __builtin_trap();
}

#pragma once
// The engine's file system for targets that name their own files: made once, with the data-path
// mapping off, so that RAM-disk ("memory:") and absolute names pass through unchanged.

#include "core/file/FileSystem.h"
#include "core/framework/DataPath.h"

inline kel::FileSystem_c& UnmappedFileSystem()
{
    static kel::FileSystem_c* const files = []
    {
        kel::FileSystem_c* created = kel::FileSystem_c::Create();
        framework::EnableDataPath( false );
        return created;
    }();
    return *files;
}

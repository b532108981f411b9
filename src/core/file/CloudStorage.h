#pragma once
// A cloud file store: a flat container of files named by a plain file name (no folder, no
// profile). Every operation answers false (or 0) when the store is unavailable or the
// name is not a plain file name, so a caller never reaches outside the container.

#include "core/common/Types.h"

namespace kel
{

class CloudStorage_c
{
public:
    CloudStorage_c() = default;
    CloudStorage_c( const CloudStorage_c& ) = delete;
    CloudStorage_c& operator=( const CloudStorage_c& ) = delete;
    virtual ~CloudStorage_c() = default;

    virtual bool FileExist( const char* name ) = 0;
    // Fills length bytes of buffer from the file of that name.
    virtual bool ReadFile( const char* name, void* buffer, int length ) = 0;
    // Replaces the file of that name, or adds it, with length bytes of data.
    virtual bool WriteFile( const char* name, const void* data, int length ) = 0;
    virtual bool DeleteFile( const char* name ) = 0;
    // The file's length in bytes, 0 when it is missing.
    virtual int GetFileSize( const char* name ) = 0;
    virtual bool DeleteAllFiles() = 0;
};

// Whether name can name a file inside one folder: not empty, not ".", and holding neither
// a "/" nor "..".
bool IsPlainFileName( const char* name );

} // namespace kel

#pragma once
// Owning handle of a stream opened through the mount manager; null when the open failed.
// The stream is deleted (and so closed) with the handle or by the next Open.

#include "core/file/Stream.h"

namespace kel
{

class FileStream_c
{
public:
    FileStream_c( const char* path, OpenMode_e mode, ShareMode_e share );
    ~FileStream_c() { delete m_stream; }
    FileStream_c( const FileStream_c& ) = delete;
    FileStream_c& operator=( const FileStream_c& ) = delete;

    // Read opens for reading; write and append open for writing.
    void Open( const char* path, OpenMode_e mode, ShareMode_e share );
    Stream_c* GetStream() const { return m_stream; }

private:
    Stream_c* m_stream = nullptr; // owned; null when the open failed
};

} // namespace kel

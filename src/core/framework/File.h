#pragma once
// Stdio-like file over the mount manager: open maps the name as a data path and opens it for
// writing (mode "w...") or reading (any other mode). While closed, reads and writes do nothing
// and report 0. Main thread only.

#include "core/common/Types.h"
#include "core/file/Stream.h"

#include <cstddef>
#include <memory>
#include <string>

namespace framework
{

class File
{
public:
    // Seek origins.
    enum Pos
    {
        kFromEnd = 0,
        kFromStart = 1,
        kFromCurrent = 2,
    };

    File() = default;
    File( const File& ) = delete;
    File& operator=( const File& ) = delete;

    // Closes a file already open first; true when a stream was opened.
    bool open( const char* path, const char* mode );
    // Always true.
    bool close();
    bool is_open() const { return m_stream != nullptr; }

    // Bytes read or written for size x count bytes.
    std::size_t read( void* destination, std::size_t size, std::size_t count );
    std::size_t write( const void* source, std::size_t size, std::size_t count );
    // The new position; -1 when closed.
    kel::s64 seek( kel::s64 offset, Pos origin );
    // -1 when closed.
    kel::s64 tell();
    // The length; the position is left at the start. 0 when closed.
    kel::s64 bytesize();

    // Whether a file is open (after flushing it).
    bool flush();
    // Always false.
    bool eof() const { return false; }
    // Stores 0 and reports whether a file is open; reads nothing.
    bool getc( char& out );
    // Writes nothing; reports whether a file is open.
    bool puts( const char* text );

    // Whether the mount manager finds a file at the path, asking without opening it (a pack
    // answers from its index), and no folder, FIFO or device stands there.
    static bool exists( const char* path );
    // Why the file at the path, which the mount manager finds, did not open for reading when a
    // file system refused it: "<data path> is larger than 1 GiB" for a pack's entry past the
    // limit, "<data path> does not inflate to N bytes" for a damaged one; else empty.
    static std::string openFault( const char* path );

private:
    std::unique_ptr<kel::Stream_c> m_stream; // the open stream; null while closed
};

} // namespace framework

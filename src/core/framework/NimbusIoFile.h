#pragma once
// The game libraries' file. A name may start with "/pkg/" (found through the mount manager
// only) or "/hdd/" (a plain C file only); any other name is looked for as an inflated ".gz"
// copy (read-only opens), then through the mount manager, then as a plain C file, always under
// its data path. Reads and writes count whole items, as fread and fwrite do, whatever the
// source. Main thread only.

#include "core/common/Types.h"
#include "core/framework/File.h"
#include "core/support/ValArray.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace nimbus_io
{

class File
{
public:
    // Where the open file's bytes come from.
    enum Source
    {
        kClosed = 0,
        kCFile = 1,
        kByteCopy = 2,
        kFrameworkFile = 3,
    };

    // The name kinds that ConvertName tells apart.
    enum NameKind
    {
        kAnyName = 0,
        kPackName = 1, // "/pkg/"
        kDiskName = 2, // "/hdd/"
    };

    File() = default;
    File( const File& ) = delete;
    File& operator=( const File& ) = delete;
    ~File() { close(); }

    // Closes a file already open first; false leaves the file closed. Only regular files open.
    bool open( const char* path, const char* mode );
    // Always true.
    bool close();
    bool is_open() const { return m_source != kClosed; }

    // Whole items read or written. A byte copy is never grown: writes stop at its end.
    std::size_t read( void* destination, std::size_t size, std::size_t count );
    std::size_t write( const void* source, std::size_t size, std::size_t count );
    // Origins as fseek's: from the end, offset is added to the length. A byte copy's position
    // stays within 0 .. its length.
    void seek( kel::s64 offset, framework::File::Pos origin );
    // 0 when closed.
    kel::s64 tell();
    // The length, with the position kept; 0 when closed, -1 when it cannot be read.
    kel::s64 bytesize();

    static bool file_exists( const char* path );
    // The path without a "/pkg/" or "/hdd/" prefix, and its kind.
    static std::string ConvertName( const char* path, int& kind );

private:
    // The bytes of size x count that lie between the position and the copy's end.
    std::size_t copy_room( std::size_t size, std::size_t count ) const;

    framework::File m_file;                      // source kFrameworkFile
    common::ValArray<unsigned char, 128> m_copy; // source kByteCopy: the whole file
    std::size_t m_position = 0;                  // in m_copy, 0 .. its count
    Source m_source = kClosed;
    std::FILE* m_cfile = nullptr; // source kCFile
};

// The whole file at path; false when it does not open, its length cannot be read or passes
// common::kMaxWholeFileBytes, or it reads short.
bool ReadWholeFile( const char* path, std::vector<char>& bytes );
// The data path that the file of a name is looked for at, without its "/pkg/" or "/hdd/".
std::string DataPathOf( const char* path );

} // namespace nimbus_io

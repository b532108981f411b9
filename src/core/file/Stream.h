#pragma once
// Byte source and sink of the engine: files, pack entries, RAM-disk files and memory
// blocks. The caller owns a stream and deletes it to close it. The three flags are set by
// the concrete stream when it is created or opened; a failed open leaves them all false.

#include "core/common/Types.h"

namespace kel
{

enum FileSeekMethod_e
{
    kSeekStart = 0,
    kSeekCurrent = 1,
    kSeekEnd = 2,
};

enum OpenMode_e
{
    kOpenRead = 0,   // the file must exist
    kOpenWrite = 1,  // creates the file, or empties an existing one
    kOpenAppend = 2, // the file must exist; writing starts at its end
};

// Advisory lock a file stream takes right after opening. Any value but kShareAll locks the
// whole file: shared when bit 0 is set, exclusive (needs a write open) when it is clear.
enum ShareMode_e
{
    kShareExclusive = 0,
    kShareRead = 1,
    kShareAll = 7, // no lock
};

enum MemMapMode_e
{
    kMemMapShared = 0,
    kMemMapCopyOnWrite = 2, // private copy; every other value maps shared
};

// Byte order of a source. The host is little-endian, so kEndianLittle is the host's order.
enum EndianType_e
{
    kEndianBig = 0,
    kEndianLittle = 1,
    kEndianHost = 2,
    kEndianSwapped = 3, // the order opposite to the host's
};

// A mapped view of a file, made by Stream_c::CreateMapping.
class MemoryMappable_c
{
public:
    virtual ~MemoryMappable_c() = default;
    // The address of length bytes of the file from offset, null on failure.
    virtual void* Map( s64 offset, s64 length, bool readOnly ) = 0;
    virtual void Unmap( void* address, s64 length ) = 0;
};

class Stream_c
{
public:
    Stream_c() = default;
    Stream_c( const Stream_c& ) = delete;
    Stream_c& operator=( const Stream_c& ) = delete;
    virtual ~Stream_c() = 0;

    // Makes room for n more bytes.
    virtual void Reserve( [[maybe_unused]] int n ) {}
    virtual s64 GetCurrentPos() { return 0; }
    virtual s64 GetLength() { return 0; }
    // Returns the new position.
    virtual s64 Seek( [[maybe_unused]] s64 offset, [[maybe_unused]] FileSeekMethod_e method ) { return 0; }
    virtual void* GetWritableAddr( int& available );
    // The bytes at the current position and, in available, how many follow up to the end;
    // null for streams that expose no memory.
    virtual const void* GetReadableAddr( int& available );
    // A new mapping owned by the caller, or null.
    virtual MemoryMappable_c* CreateMapping( [[maybe_unused]] MemMapMode_e mode, [[maybe_unused]] s64 size )
    {
        return nullptr;
    }
    // Positional forms work at pos and leave the current position alone; the others work
    // at the current position and advance it. All return the byte count.
    virtual int Write( [[maybe_unused]] const void* data, [[maybe_unused]] int n, [[maybe_unused]] s64 pos )
    {
        return 0;
    }
    virtual int Write( [[maybe_unused]] const void* data, [[maybe_unused]] int n ) { return 0; }
    virtual int Read( [[maybe_unused]] void* dst, [[maybe_unused]] int n, [[maybe_unused]] s64 pos )
    {
        return 0;
    }
    virtual int Read( [[maybe_unused]] void* dst, [[maybe_unused]] int n ) { return 0; }
    // Times in seconds since 1970-01-01 UTC; false (and zeros) when the stream has none.
    virtual bool GetFileTime( u64& creation, u64& access, u64& modification );
    virtual void Flush() {}
    virtual bool Close() { return false; }

    bool IsReadable() const { return m_readable; }
    bool IsWritable() const { return m_writable; }
    bool IsSeekable() const { return m_seekable; }

    // Reads exactly n bytes from the position into dst; false when the stream delivers fewer.
    bool ReadExactly( void* dst, s64 n );

    // Copies up to count bytes from src's position to dst's position; returns the bytes written.
    static s64 Copy( Stream_c& src, Stream_c& dst, s64 count );

protected:
    bool m_readable = false; // reads may succeed
    bool m_writable = false; // writes may succeed
    bool m_seekable = false; // Seek moves the position
};

// The target of a seek in a stream of length bytes, clamped to 0 .. length.
s64 ClampedSeekTarget( s64 offset, FileSeekMethod_e method, s64 position, s64 length );

} // namespace kel

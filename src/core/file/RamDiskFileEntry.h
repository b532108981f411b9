#pragma once
// One file of the RAM disk: its lower-case name, its folder and its bytes (the vector's
// length is the file's length), with counts of the streams open on it. Opening and the
// tree run under the RAM disk's lock; a stream's close only lowers its count, atomically.
// Destroying an entry takes it out of its folder.

#include "core/common/String.h"
#include "core/container/Vector.h"

#include <atomic>

namespace kel
{

class RamDiskDirectory_c;

class RamDiskFileEntry_c
{
public:
    RamDiskFileEntry_c( const String_c& name, RamDiskDirectory_c* folder );
    ~RamDiskFileEntry_c();
    RamDiskFileEntry_c( const RamDiskFileEntry_c& ) = delete;
    RamDiskFileEntry_c& operator=( const RamDiskFileEntry_c& ) = delete;

    const String_c& GetName() const { return m_name; }
    void SetName( const String_c& name ) { m_name = name; }
    RamDiskDirectory_c* GetFolder() const { return m_folder; }
    Vector_c<char>& GetBytes() { return m_bytes; }

    void AddStream( bool writing ) { ++( writing ? m_writingStreams : m_readingStreams ); }
    void RemoveStream( bool writing ) { --( writing ? m_writingStreams : m_readingStreams ); }
    bool IsBeingWritten() const { return m_writingStreams > 0; }
    bool HasOpenStream() const { return m_readingStreams > 0 || m_writingStreams > 0; }

private:
    String_c m_name;                        // lower case
    RamDiskDirectory_c* m_folder;           // the folder whose file map holds the entry
    Vector_c<char> m_bytes;                 // the file's contents
    std::atomic<s32> m_readingStreams{ 0 }; // open reading streams
    std::atomic<s32> m_writingStreams{ 0 }; // open writing streams: 0 or 1
};

} // namespace kel

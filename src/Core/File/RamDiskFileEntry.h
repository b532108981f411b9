#pragma once
// One file of the RAM disk: its lower-case name, its folder and its bytes (the vector's
// length is the file's length), with counts of the streams open on it. Opening and the
// tree run under the RAM disk's lock; a stream's close only lowers its count, atomically.
// Destroying an entry takes it out of its folder.

#include "Core/Common/String.h"
#include "Core/Container/Vector.h"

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

    const String_c& GetName() const { return m_Name; }
    void SetName( const String_c& name ) { m_Name = name; }
    RamDiskDirectory_c* GetFolder() const { return m_Folder; }
    Vector_c<char>& GetBytes() { return m_Bytes; }

    void AddStream( bool writing ) { ++( writing ? m_WritingStreams : m_ReadingStreams ); }
    void RemoveStream( bool writing ) { --( writing ? m_WritingStreams : m_ReadingStreams ); }
    bool IsBeingWritten() const { return m_WritingStreams > 0; }
    bool HasOpenStream() const { return m_ReadingStreams > 0 || m_WritingStreams > 0; }

private:
    String_c m_Name;                        // lower case
    RamDiskDirectory_c* m_Folder;           // the folder whose file map holds the entry
    Vector_c<char> m_Bytes;                 // the file's contents
    std::atomic<s32> m_ReadingStreams{ 0 }; // open reading streams
    std::atomic<s32> m_WritingStreams{ 0 }; // open writing streams: 0 or 1
};

} // namespace kel

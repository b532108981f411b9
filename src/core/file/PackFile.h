#pragma once
// Read-only file system over a pack: an index file and a data file, read through the mount
// manager. Entries are found by the FNV-1 hash of their normalised path and stored plain
// or as zlib streams; the whole data file may itself be one zlib stream. A pack loads
// completely in its constructor and never changes; a missing or damaged pack stays
// mountable and finds nothing. Every field is checked against the file and image lengths,
// and a damaged pack is refused with one message naming the file and the fault.

#include "core/common/String.h"
#include "core/file/FileSystem.h"

#include <mutex>
#include <unordered_set>

namespace kel
{

class PackFileIndex_c;

class PackFile_c : public FileSystem_c
{
public:
    // Loads baseName + ".pki"/".pkd" + platform word. keepInMemory reads a plain data file
    // whole instead of keeping it open. A data file read whole (compressed, or kept in memory)
    // larger than common::kMaxWholeFileBytes is refused, as is a compressed data file whose
    // inflated image is, and an index file of that size.
    PackFile_c( const char* baseName, bool keepInMemory );
    ~PackFile_c() override;

    // Normalises and hashes the path; the share mode is not used.
    Stream_c* OpenForRead( const char* path, ShareMode_e share ) override;
    // The entry's stream, or null for a missing or empty entry and for a packed entry that
    // does not inflate to its recorded size; the latter prints one line naming the data
    // file and the entry (its path, or its hash when opened by hash). A packed entry larger
    // than common::kMaxWholeFileBytes is refused without a word, before it is inflated: its
    // reader says why (GetOpenFault).
    Stream_c* OpenForRead( u32 hash );
    // Whether the entry exists and holds bytes: OpenForRead may succeed unless it is a packed
    // entry past the limit. Existence and length come from the index, without opening the entry.
    bool DoesFileExist( const char* path ) override;
    bool DoesFileExist( u32 hash ) const;
    // The entry's recorded size; 0 for a missing entry.
    s64 GetFileLength( const char* path ) override;
    // "is larger than 1 GiB" for a packed entry past the limit, "does not inflate to N bytes"
    // for one that an open found damaged; else empty.
    String_c GetOpenFault( const char* path ) override;
    // The data file's times for a path in the pack; false when the data is held in memory.
    bool GetFileTime( const char* path, u64& creation, u64& access, u64& modification ) override;

    // Lower case, forward slashes, "./" in front, "x/.." pairs folded: 'Scripts\A.GM' and
    // '/scripts/a.gm' give './scripts/a.gm'. A path that begins with "." keeps its start.
    static String_c MakePathRelative( const char* path );
    // The lookup key of a path: FNV-1 of its normalised form.
    static u32 GetPathHash( const char* path );
    // The data file of a base name: base name, ".pkd", platform word.
    static String_c GetPackFileName( const char* baseName );

private:
    // OpenForRead of an entry; path, when known, names it in the message.
    Stream_c* OpenEntry( u32 hash, const char* path );
    // Opens the data file and makes the data stream; on a fault returns null and the reason.
    Stream_c* OpenDataImage( Stream_c* file, bool keepInMemory, String_c& reason );
    // Drops the index and the data stream: the pack finds nothing.
    void Disable();

    String_c m_dataName;                // the data file's name, for messages
    Stream_c* m_data = nullptr;         // owned: the image in memory, or the open data file
    PackFileIndex_c* m_index = nullptr; // owned; null when the pack did not load
    std::mutex m_uninflatedLock;        // guards m_uninflated: opens may come from any thread
    std::unordered_set<u32> m_uninflated; // hashes of packed entries that did not inflate
};

} // namespace kel

#pragma once
// The index of a pack: for each entry its size, packed size and offset in the data image,
// keyed by the FNV-1 hash of its normalised path. Loaded whole at construction; never
// changes afterwards. A hash stored twice keeps its first entry in file order.

#include "core/common/String.h"
#include "core/container/HashMap.h"
#include "core/container/Vector.h"

namespace kel
{

struct PackfileFileProperties_s
{
    s32 size = -1;       // the file's length in bytes; -1 for a hash the index lacks
    s32 packedSize = -1; // length of its zlib stream in the image, 0 when stored plain
    s32 offset = -1;     // of its stored bytes from the start of the data image
};

class PackFileIndex_c
{
public:
    // Loads baseName's index file through the mount manager.
    explicit PackFileIndex_c( const char* baseName );

    // False for a missing, empty or damaged index; GetDamage then says what is damaged.
    bool LoadIndexFile();
    bool IsLoaded() const { return m_loaded; }
    // Why a present index was refused; empty when it loaded or is missing.
    const String_c& GetDamage() const { return m_damage; }

    s32 GetNumFiles() const { return m_hashes.Size(); }
    // Every entry's hash in file order.
    const Vector_c<u32>& GetHashes() const { return m_hashes; }
    bool IsFileContained( u32 hash ) const { return m_entries.Lookup( hash ) != nullptr; }
    // Hashes text as it is, without normalising it.
    bool IsFileContained( const char* text ) const;
    // All -1 for a hash the index lacks.
    PackfileFileProperties_s GetFileProperties( u32 hash ) const;

    // Finds an entry whose stored bytes do not lie within the image's header end and
    // imageLength, or whose fields cannot be right; false and the reason when there is one.
    bool CheckEntries( s64 imageLength, String_c& reason );

    // The index file of a base name: base name, ".pki", platform word.
    static String_c GetIndexFileName( const char* baseName );

private:
    // Reads the header and entries from bytes; false with m_damage set when they do not fit.
    bool ParseIndex( const Vector_c<unsigned char>& bytes );

    String_c m_baseName;                                // the pack's base name
    Vector_c<u32> m_hashes;                             // every entry's hash, file order
    HashMap_c<u32, PackfileFileProperties_s> m_entries; // hash to entry, first one wins
    bool m_loaded = false;                              // the index was read whole
    String_c m_damage;                                  // why a present index was refused
};

} // namespace kel

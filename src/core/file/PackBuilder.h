#pragma once
// Builds the two files of a pack from files given one by one: the index (16- or 12-byte
// entries) and the data file, plain or compressed as a whole. Entries are keyed by the
// hash of their normalised path, as the reader looks them up; a path whose normalised form
// keeps an empty, "." or ".." component, or whose hash another path already has, is refused.

#include "core/common/String.h"
#include "core/container/HashMap.h"
#include "core/container/Vector.h"

namespace kel
{

enum PackEntryForm_e
{
    kPackEntriesZlib,  // 16-byte entries; an entry is a zlib stream when that is smaller
    kPackEntriesPlain, // 16-byte entries, every entry stored as it is
    kPackEntriesShort, // 12-byte entries, which have no packed size: every entry plain
};

struct PackForm_s
{
    PackEntryForm_e entries = kPackEntriesZlib; // how each entry is stored
    bool compressWhole = false;                 // the data file is one zlib stream
};

class PackBuilder_c
{
public:
    explicit PackBuilder_c( const PackForm_s& form ) : m_form( form ) {}

    // Adds length bytes under path. False, with the reason in GetError, when the path is
    // refused or the data image would pass 2 GB.
    bool AddFile( const char* path, const void* bytes, s32 length );
    // Writes baseName's index and data files; false, with the reason, when one fails.
    bool Write( const char* baseName );
    const String_c& GetError() const { return m_error; }

private:
    // The index file's bytes: header, entries, trailer.
    Vector_c<unsigned char> MakeIndex() const;
    // The data image: header, stored bytes, trailer.
    Vector_c<unsigned char> MakeImage() const;
    bool WriteFile( const String_c& name, const Vector_c<unsigned char>& bytes );

    PackForm_s m_form;                 // the form of both files
    Vector_c<unsigned char> m_entries; // the index entries, file order
    Vector_c<unsigned char> m_stored;  // every entry's stored bytes, from image offset 12
    HashMap_c<u32, String_c> m_paths;  // path hash to the path that took it
    s32 m_count = 0;                   // entries added
    String_c m_error;                  // why the last call failed
};

} // namespace kel

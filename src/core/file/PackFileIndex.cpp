/*
 * Turns a pack's index file into a hash list in file order and a map from hash to entry.
 * Construction loads at once: LoadIndexFile resets the object, fetches the bytes through the
 * global file system and hands them to ParseIndex, which works out the entry layout from the
 * length. Lookups by hash then go to the map. CheckEntries is a separate step, since parsing never
 * compares the entries with the data image, whose length the caller supplies.
 */
#include "core/file/PackFileIndex.h"

#include "core/common/StringUtil.h"
#include "core/file/FileSystem.h"
#include "core/file/MemStream.h"
#include "core/file/PackFormat.h"
#include "core/file/StreamReader.h"

namespace kel
{

PackFileIndex_c::PackFileIndex_c( const char* baseName ) : m_baseName( baseName )
{
    LoadIndexFile();
}

String_c PackFileIndex_c::GetIndexFileName( const char* baseName )
{
    return String_c( baseName ) + kPackIndexExtension + GetPlatformCharString();
}

bool PackFileIndex_c::LoadIndexFile()
{
    // Everything is reset before the file is touched, so a missing file leaves an empty index and
    // no damage text, which tells it apart from a refused one.
    m_loaded = false;
    m_damage.clear();
    m_hashes.Clear();
    m_entries.Clear();
    FileSystem_c* files = FileSystem_c::Get();
    Vector_c<unsigned char> bytes;
    if ( !files || !files->Load( GetIndexFileName( m_baseName.c_str() ).c_str(), bytes ) )
        return false;
    m_loaded = ParseIndex( bytes );
    return m_loaded;
}

bool PackFileIndex_c::ParseIndex( const Vector_c<unsigned char>& bytes )
{
    const s64 length = bytes.Size();
    if ( length < kPackHeaderSize + kPackTrailerSize )
    {
        m_damage.format( "%lld bytes are shorter than its header and trailer", (long long)length );
        return false;
    }
    MemStream_c stream( bytes.Begin(), bytes.Size(), false );
    StreamReader_c reader( stream, kEndianHost );
    reader.ReadUInt(); // not interpreted
    reader.ReadUInt(); // not used
    const s32 count = reader.ReadInt();
    // What remains between header and trailer decides the layout, as no field names it. With a
    // count of 2, a 48-byte file leaves 32 bytes, two full entries; a 40-byte file leaves 24, two
    // short ones. The count is widened to s64 so that a huge value cannot overflow the product and
    // match by accident.
    const s64 entriesLength = length - kPackHeaderSize - kPackTrailerSize;
    s32 entrySize = 0;
    if ( count >= 0 && entriesLength == s64( count ) * kPackFullEntrySize )
        entrySize = kPackFullEntrySize;
    else if ( count >= 0 && entriesLength == s64( count ) * kPackShortEntrySize )
        entrySize = kPackShortEntrySize;
    else
    {
        m_damage.format( "%lld bytes do not hold %d entries of 12 or 16 bytes", (long long)length, count );
        return false;
    }
    m_hashes.Reserve( count );
    m_entries.Reserve( count );
    for ( s32 i = 0; i < count; ++i )
    {
        PackfileFileProperties_s properties;
        properties.size = reader.ReadInt();
        // Short entries carry no packed size; 0 marks them as stored plain, and CheckEntries then
        // measures them by size.
        properties.packedSize = entrySize == kPackFullEntrySize ? reader.ReadInt() : 0;
        properties.offset = reader.ReadInt();
        const u32 hash = reader.ReadUInt();
        m_entries.Insert( { hash, properties } );
        // The list takes a repeated hash again although the map holds one entry for it, so
        // GetNumFiles counts stored entries, not distinct hashes.
        m_hashes.PushBack( hash );
    }
    return reader.IsValid();
}

bool PackFileIndex_c::IsFileContained( const char* text ) const
{
    return IsFileContained( Hash( text ) );
}

PackfileFileProperties_s PackFileIndex_c::GetFileProperties( u32 hash ) const
{
    const auto* node = m_entries.Lookup( hash );
    return node ? node->m_value : PackfileFileProperties_s();
}

bool PackFileIndex_c::CheckEntries( s64 imageLength, String_c& reason )
{
    for ( auto entry = m_entries.Begin(); entry != m_entries.End(); ++entry )
    {
        const PackfileFileProperties_s& properties = entry->m_value;
        const s64 storedLength = properties.packedSize != 0 ? properties.packedSize : properties.size;
        // The sum is done in s64, so two large s32 fields cannot wrap past the test. An entry at
        // offset 12 with size 100 and packed size 40 needs an image of at least 52 bytes.
        if ( properties.size < 0 || properties.packedSize < 0 || properties.offset < kPackHeaderSize ||
             properties.offset + storedLength > imageLength )
        {
            reason.format( "entry %08x (size %d, packed size %d, offset %d) lies outside the %lld-byte image",
                           entry->m_key, properties.size, properties.packedSize, properties.offset,
                           (long long)imageLength );
            return false;
        }
        // Negative sizes were refused above, so the casts to u64 keep their values. A packed size
        // of 10 allows at most 10320 bytes of output.
        if ( properties.packedSize != 0 &&
             u64( properties.size ) > u64( properties.packedSize ) * kPackMaxInflateRatio )
        {
            reason.format( "entry %08x cannot inflate %d bytes to %d", entry->m_key, properties.packedSize,
                           properties.size );
            return false;
        }
    }
    return true;
}

} // namespace kel

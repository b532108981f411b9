/*
 * Loads a pack's index file and answers lookups by path hash. Loading reads the whole file, works
 * out the entry size from the file length and count, and fills a hash map plus a list of hashes in
 * file order. Parsing checks only the index's own shape; CheckEntries tests the entries against
 * the data image, whose length the caller supplies.
 */
#include "Core/File/PackFileIndex.h"

#include "Core/Common/StringUtil.h"
#include "Core/File/FileSystem.h"
#include "Core/File/MemStream.h"
#include "Core/File/PackFormat.h"
#include "Core/File/StreamReader.h"

namespace kel
{

PackFileIndex_c::PackFileIndex_c( const char* baseName ) : m_BaseName( baseName )
{
    LoadIndexFile();
}

String_c PackFileIndex_c::GetIndexFileName( const char* baseName )
{
    return String_c( baseName ) + kPackIndexExtension + GetPlatformCharString();
}

bool PackFileIndex_c::LoadIndexFile()
{
    m_Loaded = false;
    // Stays empty when the file cannot be loaded, and is filled when its length is wrong, which
    // tells a missing index from a damaged one.
    m_Damage.clear();
    m_Hashes.Clear();
    m_Entries.Clear();
    FileSystem_c* files = FileSystem_c::Get();
    Vector_c<unsigned char> bytes;
    if ( !files || !files->Load( GetIndexFileName( m_BaseName.c_str() ).c_str(), bytes ) )
        return false;
    m_Loaded = ParseIndex( bytes );
    return m_Loaded;
}

bool PackFileIndex_c::ParseIndex( const Vector_c<unsigned char>& bytes )
{
    const s64 length = bytes.Size();
    if ( length < kPackHeaderSize + kPackTrailerSize )
    {
        m_Damage.format( "%lld bytes are shorter than its header and trailer", (long long)length );
        return false;
    }
    MemStream_c stream( bytes.Begin(), bytes.Size(), false );
    StreamReader_c reader( stream, kEndianHost );
    reader.ReadUInt(); // not interpreted
    reader.ReadUInt(); // not used
    const s32 count = reader.ReadInt();
    const s64 entriesLength = length - kPackHeaderSize - kPackTrailerSize;
    s32 entrySize = 0;
    // Nothing in the file names the entry form, so the length decides: 48 bytes of entries are 3
    // full ones or 4 short ones, depending on the count. The 64-bit product keeps a huge count
    // from wrapping into a match.
    if ( count >= 0 && entriesLength == s64( count ) * kPackFullEntrySize )
        entrySize = kPackFullEntrySize;
    else if ( count >= 0 && entriesLength == s64( count ) * kPackShortEntrySize )
        entrySize = kPackShortEntrySize;
    else
    {
        m_Damage.format( "%lld bytes do not hold %d entries of 12 or 16 bytes", (long long)length, count );
        return false;
    }
    // The count has been matched to the file length by now, so a damaged one cannot cause a huge
    // reservation.
    m_Hashes.Reserve( count );
    m_Entries.Reserve( count );
    for ( s32 i = 0; i < count; ++i )
    {
        PackfileFileProperties_s properties;
        properties.size = reader.ReadInt();
        properties.packedSize = entrySize == kPackFullEntrySize ? reader.ReadInt() : 0;
        properties.offset = reader.ReadInt();
        const u32 hash = reader.ReadUInt();
        // For a repeated hash the map keeps the first entry, while m_Hashes lists it each time.
        m_Entries.Insert( { hash, properties } );
        m_Hashes.PushBack( hash );
    }
    return reader.IsValid();
}

bool PackFileIndex_c::IsFileContained( const char* text ) const
{
    // Hashes the text as given, so it must already have the normalised form that PackBuilder_c
    // hashed.
    return IsFileContained( Hash( text ) );
}

PackfileFileProperties_s PackFileIndex_c::GetFileProperties( u32 hash ) const
{
    const auto* node = m_Entries.Lookup( hash );
    return node ? node->m_Value : PackfileFileProperties_s();
}

bool PackFileIndex_c::CheckEntries( s64 imageLength, String_c& reason )
{
    for ( auto entry = m_Entries.Begin(); entry != m_Entries.End(); ++entry )
    {
        const PackfileFileProperties_s& properties = entry->m_Value;
        // A packed size of 0 marks a file stored plain, which takes up its full size in the image.
        const s64 storedLength = properties.packedSize != 0 ? properties.packedSize : properties.size;
        if ( properties.size < 0 || properties.packedSize < 0 || properties.offset < kPackHeaderSize ||
             properties.offset + storedLength > imageLength )
        {
            reason.format( "entry %08x (size %d, packed size %d, offset %d) lies outside the %lld-byte image",
                           entry->m_Key, properties.size, properties.packedSize, properties.offset,
                           (long long)imageLength );
            return false;
        }
        // Refuses a size that the packed bytes could not produce. Both values are known to be
        // non-negative here, so the casts keep them, and the 64-bit product cannot wrap.
        if ( properties.packedSize != 0 &&
             u64( properties.size ) > u64( properties.packedSize ) * kPackMaxInflateRatio )
        {
            reason.format( "entry %08x cannot inflate %d bytes to %d", entry->m_Key, properties.packedSize,
                           properties.size );
            return false;
        }
    }
    return true;
}

} // namespace kel

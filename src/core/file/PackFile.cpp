/*
 * Loads a pack and serves its entries as read streams. The constructor reads the index, turns the
 * data file into one stream over the uncompressed image and checks the two against each other; a
 * fault in either drops both, so later calls need only test m_index. A lookup normalises and
 * hashes the path, asks the index for size, packed size and offset, and opens a plain entry over
 * the shared data stream or inflates a packed one into memory of its own. Entries that fail to
 * inflate are remembered, under a lock, for GetOpenFault.
 */
#include "core/file/PackFile.h"

#include "core/algorithm/Hash.h"
#include "core/common/StringUtil.h"
#include "core/file/MemStream.h"
#include "core/file/PackFileIndex.h"
#include "core/file/PackFileStream.h"
#include "core/file/PackFormat.h"
#include "core/file/PackZLib.h"
#include "core/file/WholeFileLimit.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <zlib.h>

namespace kel
{

namespace
{

// Reads exactly n bytes at pos; false when the stream delivers fewer.
bool ReadExactly( Stream_c& stream, unsigned char* dst, s64 n, s64 pos )
{
    // One Read may deliver less than asked and takes an int count, so the rest is requested again
    // from the advanced position; a count of 0 or below ends the attempt.
    while ( n > 0 )
    {
        const int count = stream.Read( dst, int( std::min<s64>( n, INT_MAX ) ), pos );
        if ( count <= 0 )
            return false;
        dst += count;
        n -= count;
        pos += count;
    }
    return true;
}

s32 ReadWord( const unsigned char* bytes )
{
    s32 word;
    std::memcpy( &word, bytes, sizeof( word ) );
    return word;
}

// Whether length bytes may be held in memory; the reason when they may not.
bool FitsInMemory( s64 length, String_c& reason )
{
    if ( common::FitsWholeFileLimit( length ) )
        return true;
    reason.format( "it %s", common::kLargerThanWholeFileLimit );
    return false;
}

// The image of a compressed data file: its first 8 bytes, the inflated bytes 8 .. n - 1
// and its last 4 bytes at n. Null, with the reason, when it does not inflate to exactly that or
// n passes the whole-file limit.
Stream_c* InflateImage( Stream_c& file, s64 fileLength, s32 imageLength, String_c& reason )
{
    // What lies between the 12-byte header and the 4-byte trailer: 984 bytes of a 1000-byte file.
    const s64 packedLength = fileLength - kPackHeaderSize - kPackTrailerSize;
    // The recorded length is checked before anything is allocated from it. The ratio bounds what
    // the stream could inflate to, and the INT_MAX margin leaves room for the trailer.
    if ( packedLength < 0 || imageLength < kPackHeaderSize || imageLength > INT_MAX - kPackTrailerSize ||
         u64( imageLength - kPackCountOffset ) > u64( packedLength ) * kPackMaxInflateRatio )
    {
        reason.format( "compressed image length %d does not fit the %lld-byte file", imageLength,
                       (long long)fileLength );
        return nullptr;
    }
    if ( !FitsInMemory( imageLength, reason ) )
        return nullptr;
    std::unique_ptr<unsigned char[]> whole( new unsigned char[size_t( fileLength )] );
    if ( !ReadExactly( file, whole.get(), fileLength, 0 ) )
    {
        reason = "cannot be read whole";
        return nullptr;
    }
    std::unique_ptr<unsigned char[]> image( new unsigned char[size_t( imageLength ) + kPackTrailerSize] );
    std::memcpy( image.get(), whole.get(), kPackCountOffset );
    const unsigned inflatedLength = unsigned( imageLength - kPackCountOffset );
    unsigned length = inflatedLength;
    // length goes in as the room available and comes back as the bytes produced, so a stream that
    // ends early is refused too.
    if ( ZLibUncompress( image.get() + kPackCountOffset, &length, whole.get() + kPackHeaderSize,
                         unsigned( packedLength ) ) != Z_OK ||
         length != inflatedLength )
    {
        reason.format( "compressed image does not inflate to %u bytes", inflatedLength );
        return nullptr;
    }
    std::memcpy( image.get() + imageLength, whole.get() + fileLength - kPackTrailerSize, kPackTrailerSize );
    return new MemStream_c( image.release(), imageLength, true );
}

} // namespace

PackFile_c::PackFile_c( const char* baseName, bool keepInMemory )
{
    m_index = new PackFileIndex_c( baseName );
    if ( !m_index->IsLoaded() || m_index->GetNumFiles() == 0 )
    {
        if ( m_index->GetDamage().empty() )
            Printf( "Error index file not loaded\n" );
        else
            Printf( "Error pack file %s not loaded: %s\n",
                    PackFileIndex_c::GetIndexFileName( baseName ).c_str(), m_index->GetDamage().c_str() );
        Disable();
        return;
    }
    m_dataName = GetPackFileName( baseName );
    Stream_c* file = Get()->OpenForRead( m_dataName.c_str(), kShareRead );
    if ( !file )
    {
        Disable();
        return;
    }
    String_c reason;
    // OpenDataImage owns file from here, whatever it returns, and sets reason whenever it returns
    // null. So reason alone decides below whether the pack stays usable.
    m_data = OpenDataImage( file, keepInMemory, reason );
    if ( m_data )
    {
        const s64 imageLength = m_data->GetLength();
        unsigned char countWord[4];
        // The count is read from the image, not the file, since a compressed file keeps it inside
        // the zlib stream. A failed read gives -1, which the message then shows.
        const s32 count = ReadExactly( *m_data, countWord, sizeof( countWord ), kPackCountOffset )
                              ? ReadWord( countWord )
                              : -1;
        if ( count != m_index->GetNumFiles() )
            reason.format( "holds %d files, the index %d", count, m_index->GetNumFiles() );
        else
            m_index->CheckEntries( imageLength, reason );
    }
    if ( !reason.empty() )
    {
        Printf( "Error pack file %s not loaded: %s\n", m_dataName.c_str(), reason.c_str() );
        Disable();
    }
}

PackFile_c::~PackFile_c()
{
    Disable();
}

void PackFile_c::Disable()
{
    // The pointers are reset so that the destructor can call this again after a failed load:
    // deleting null does nothing.
    delete m_index;
    m_index = nullptr;
    delete m_data;
    m_data = nullptr;
}

Stream_c* PackFile_c::OpenDataImage( Stream_c* file, bool keepInMemory, String_c& reason )
{
    std::unique_ptr<Stream_c> owned( file );
    const s64 fileLength = file->GetLength();
    unsigned char header[kPackHeaderSize];
    if ( fileLength < kPackHeaderSize || !ReadExactly( *file, header, kPackHeaderSize, 0 ) )
    {
        reason.format( "%lld bytes are shorter than its header", (long long)fileLength );
        return nullptr;
    }
    const s32 version = ReadWord( header );
    if ( version != kPackVersion )
    {
        reason.format( "version %d, expected %d", version, kPackVersion );
        return nullptr;
    }
    if ( fileLength > INT_MAX )
    {
        reason.format( "%lld bytes are too long", (long long)fileLength );
        return nullptr;
    }
    const bool compressed = ReadWord( header + 4 ) != 0;
    if ( !compressed && !keepInMemory )
        return owned.release();
    // This bounds the file as stored; InflateImage applies the same limit to the inflated length.
    if ( !FitsInMemory( fileLength, reason ) )
        return nullptr;
    // The word at offset 8 is the image length in a compressed file, but the entry count in a
    // plain one.
    if ( compressed )
        return InflateImage( *file, fileLength, ReadWord( header + 8 ), reason );
    std::unique_ptr<unsigned char[]> image( new unsigned char[size_t( fileLength )] );
    if ( !ReadExactly( *file, image.get(), fileLength, 0 ) )
    {
        reason = "cannot be read whole";
        return nullptr;
    }
    return new MemStream_c( image.release(), int( fileLength ), true );
}

Stream_c* PackFile_c::OpenForRead( const char* path, ShareMode_e )
{
    return OpenEntry( GetPathHash( path ), path );
}

Stream_c* PackFile_c::OpenForRead( u32 hash )
{
    return OpenEntry( hash, nullptr );
}

Stream_c* PackFile_c::OpenEntry( u32 hash, const char* path )
{
    if ( !m_index )
        return nullptr;
    const PackfileFileProperties_s entry = m_index->GetFileProperties( hash );
    if ( entry.size <= 0 )
        return nullptr;
    // Packed size 0 marks a plain entry. Its stream works on m_data, which the pack goes on
    // owning.
    if ( entry.packedSize == 0 )
        return new PackFileStream_c( m_data, entry.size, entry.offset );
    if ( !common::FitsWholeFileLimit( entry.size ) )
        return nullptr;
    std::unique_ptr<unsigned char[]> packed( new unsigned char[size_t( entry.packedSize )] );
    if ( !ReadExactly( *m_data, packed.get(), entry.packedSize, entry.offset ) )
        return nullptr;
    std::unique_ptr<unsigned char[]> bytes( new unsigned char[size_t( entry.size )] );
    unsigned length = unsigned( entry.size );
    if ( ZLibUncompress( bytes.get(), &length, packed.get(), unsigned( entry.packedSize ) ) != Z_OK ||
         length != unsigned( entry.size ) )
    {
        String_c entryName;
        if ( path )
            entryName = path;
        else
            entryName.format( "%08x", hash );
        Printf( "Error pack file %s: entry %s does not inflate to %d bytes\n", m_dataName.c_str(),
                entryName.c_str(), entry.size );
        // Noted for GetOpenFault, which inflates nothing itself. Repeated failures of one entry
        // leave a single hash in the set, though each prints its line.
        std::lock_guard<std::mutex> lock( m_uninflatedLock );
        m_uninflated.insert( hash );
        return nullptr;
    }
    return new MemStream_c( bytes.release(), entry.size, true );
}

bool PackFile_c::DoesFileExist( const char* path )
{
    return DoesFileExist( GetPathHash( path ) );
}

bool PackFile_c::DoesFileExist( u32 hash ) const
{
    return m_index && m_index->GetFileProperties( hash ).size > 0;
}

s64 PackFile_c::GetFileLength( const char* path )
{
    return m_index ? std::max( m_index->GetFileProperties( GetPathHash( path ) ).size, 0 ) : 0;
}

String_c PackFile_c::GetOpenFault( const char* path )
{
    const u32 hash = GetPathHash( path );
    const PackfileFileProperties_s entry =
        m_index ? m_index->GetFileProperties( hash ) : PackfileFileProperties_s{};
    String_c fault;
    if ( entry.size <= 0 || entry.packedSize == 0 )
        return fault;
    // The limit comes first because OpenEntry refuses such an entry before inflating it, so its
    // hash never enters the set. For other packed entries the answer stays empty until an open has
    // failed.
    if ( !common::FitsWholeFileLimit( entry.size ) )
        fault = common::kLargerThanWholeFileLimit;
    else if ( std::lock_guard<std::mutex> lock( m_uninflatedLock ); m_uninflated.count( hash ) != 0 )
        fault.format( "does not inflate to %d bytes", entry.size );
    return fault;
}

bool PackFile_c::GetFileTime( const char* path, u64& creation, u64& access, u64& modification )
{
    // DoesFileExist goes first because it is false without an index, which keeps the call off a
    // null m_data.
    return DoesFileExist( path ) && m_data->GetFileTime( creation, access, modification );
}

String_c PackFile_c::MakePathRelative( const char* path )
{
    String_c relative( path );
    relative.ConvertToForwardSlashes();
    relative.ToLower();
    // An empty path stays empty. "a.gm" gains "./" and "/a.gm" gains just ".", so both give
    // "./a.gm".
    if ( !relative.empty() && relative[0] != '.' )
        relative.insert( 0, relative[0] == '/' ? "." : "./" );
    // Fold "name/.." pairs left to right, without looking back after an erasure.
    for ( s32 i = relative.find( "/..", 2 ); i != String_c::kNotFound; i = relative.find( "/..", i + 1 ) )
    {
        // A ".." right after another ".." has no name to fold and is kept.
        if ( i >= 3 && relative.compare( i - 3, 3, "/.." ) != 0 )
        {
            // In "./a/b/../c", i is 5 and slash is 3, so five characters go and "./a/c" remains.
            // The search resumes at i + 1 in the shortened string, so "./a/b/../../c" ends as
            // "./a/../c", a form PackBuilder_c refuses.
            const s32 slash = std::max( relative.rfind( '/', i - 1 ), 0 );
            relative.erase( slash, i + 3 - slash );
        }
    }
    return relative;
}

u32 PackFile_c::GetPathHash( const char* path )
{
    // PackBuilder_c hashes the same normalised form, so a change to either step would leave the
    // entries of existing packs unfindable.
    return Hash( MakePathRelative( path ).c_str() );
}

String_c PackFile_c::GetPackFileName( const char* baseName )
{
    // PackBuilder_c names its data file through this too, so writer and reader agree.
    return String_c( baseName ) + kPackDataExtension + GetPlatformCharString();
}

} // namespace kel

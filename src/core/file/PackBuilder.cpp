/*
 * Collects files in memory and writes them out as a pack. AddFile checks a file, stores its bytes
 * deflated or plain, and appends an index entry whose offset points into the data image as it
 * stands uncompressed. Write then puts headers and trailers around the two buffers and saves the
 * index before the data file. Keys come from PackFile_c's own path normalisation and the same
 * hash, which is what lets the reader find the entries.
 */
#include "core/file/PackBuilder.h"

#include "core/algorithm/Hash.h"
#include "core/file/PackFile.h"
#include "core/file/PackFileIndex.h"
#include "core/file/PackFormat.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <zlib.h>

namespace kel
{

namespace
{

void AppendWord( Vector_c<unsigned char>& bytes, s32 word )
{
    unsigned char little[4];
    std::memcpy( little, &word, sizeof( word ) );
    bytes.Append( little, little + sizeof( little ) );
}

void AppendBytes( Vector_c<unsigned char>& bytes, const void* data, size_t length )
{
    const unsigned char* first = static_cast<const unsigned char*>( data );
    bytes.Append( first, first + length );
}

// One zlib stream of the bytes at the best compression; false when zlib fails.
bool Deflate( const void* bytes, s32 length, Vector_c<unsigned char>& packed )
{
    // compressBound gives the worst case, so compress2 cannot run out of room; it then sets
    // packedLength to the real size, to which the vector shrinks.
    uLongf packedLength = compressBound( uLong( length ) );
    if ( packedLength > INT_MAX )
        return false;
    packed.Resize( s32( packedLength ) );
    if ( compress2( packed.Begin(), &packedLength, static_cast<const Bytef*>( bytes ), uLong( length ),
                    Z_BEST_COMPRESSION ) != Z_OK )
        return false;
    packed.Resize( s32( packedLength ) );
    return true;
}

// Whether a normalised path is "./" and non-empty components other than "." and "..".
bool IsCleanPath( const String_c& path )
{
    if ( path.length() < 3 || path.compare( 0, 2, "./" ) != 0 )
        return false;
    // The loop also runs when start equals the length, so a trailing slash yields an empty last
    // component: for "./a/", start reaches 4, end is 4 too, and the path is refused.
    for ( s32 start = 2; start <= path.length(); )
    {
        s32 end = path.find( '/', start );
        if ( end == String_c::kNotFound )
            end = path.length();
        const String_c component = path.substr( start, end - start );
        if ( end == start || component.compare( "." ) == 0 || component.compare( ".." ) == 0 )
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

bool PackBuilder_c::AddFile( const char* path, const void* bytes, s32 length )
{
    m_error.clear();
    if ( length < 0 )
    {
        m_error.format( "'%s' has a negative length", path );
        return false;
    }
    const String_c relative = PackFile_c::MakePathRelative( path );
    if ( !IsCleanPath( relative ) )
    {
        m_error.format( "'%s' normalises to '%s', which is not a plain relative path", path,
                        relative.c_str() );
        return false;
    }
    const u32 hash = Hash( relative.c_str() );
    // Two spellings of one path meet here as well: "A.GM" and "/a.gm" both become "./a.gm", so the
    // second is refused.
    if ( const auto* taken = m_paths.Lookup( hash ) )
    {
        m_error.format( "'%s' and '%s' share the path hash %08x", taken->m_value.c_str(), path, hash );
        return false;
    }
    // Stored plain when zlib does not make it smaller.
    Vector_c<unsigned char> packed;
    // A failed Deflate is no error: the entry just stays plain. The vector may still hold bytes
    // then, and from here on an empty one means plain, so it must be cleared.
    if ( m_form.entries == kPackEntriesZlib && length > 0 &&
         ( !Deflate( bytes, length, packed ) || packed.Size() >= length ) )
        packed.Clear();
    const s32 storedLength = packed.Size() > 0 ? packed.Size() : length;
    // Offsets count from the start of the image, header included: with 100 bytes stored, the next
    // entry begins at 112.
    const s64 offset = kPackHeaderSize + s64( m_stored.Size() );
    if ( offset + storedLength > INT_MAX - kPackTrailerSize )
    {
        m_error.format( "'%s' does not fit: the data image would pass 2 GB", path );
        return false;
    }
    // Nothing can be refused past this point, so a refused file leaves the entries, stored bytes
    // and paths untouched.
    if ( packed.Size() > 0 )
        AppendBytes( m_stored, packed.Begin(), size_t( packed.Size() ) );
    else
        AppendBytes( m_stored, bytes, size_t( length ) );
    AppendWord( m_entries, length );
    // The packed size is 0 for a plain entry, which is how OpenEntry tells the two kinds apart.
    if ( m_form.entries != kPackEntriesShort )
        AppendWord( m_entries, packed.Size() );
    AppendWord( m_entries, s32( offset ) );
    AppendWord( m_entries, s32( hash ) );
    m_paths.Insert( { hash, String_c( path ) } );
    ++m_count;
    return true;
}

Vector_c<unsigned char> PackBuilder_c::MakeIndex() const
{
    // Two zero words and the count make the 12-byte header. Two 16-byte entries give 12 + 32 + 4 =
    // 48 bytes.
    Vector_c<unsigned char> index;
    AppendWord( index, 0 );
    AppendWord( index, 0 );
    AppendWord( index, m_count );
    index.Append( m_entries.Begin(), m_entries.End() );
    AppendWord( index, 0 );
    return index;
}

Vector_c<unsigned char> PackBuilder_c::MakeImage() const
{
    Vector_c<unsigned char> image;
    AppendWord( image, kPackVersion );
    AppendWord( image, m_form.compressWhole ? 1 : 0 );
    AppendWord( image, m_count );
    image.Append( m_stored.Begin(), m_stored.End() );
    AppendWord( image, 0 );
    return image;
}

bool PackBuilder_c::Write( const char* baseName )
{
    m_error.clear();
    Vector_c<unsigned char> data = MakeImage();
    if ( m_form.compressWhole )
    {
        // Version and flag, the image length without its trailer, the middle as one zlib
        // stream, then the trailer itself.
        const s32 imageLength = data.Size() - kPackTrailerSize;
        // The count at offset 8 goes into the stream. An image of 1016 bytes has imageLength 1012
        // and deflates bytes 8 to 1011, 1004 in all.
        Vector_c<unsigned char> packed;
        if ( !Deflate( data.Begin() + kPackCountOffset, imageLength - kPackCountOffset, packed ) )
        {
            m_error = "the data image does not compress";
            return false;
        }
        Vector_c<unsigned char> file;
        file.Append( data.Begin(), data.Begin() + kPackCountOffset );
        AppendWord( file, imageLength );
        file.Append( packed.Begin(), packed.End() );
        file.Append( data.Begin() + imageLength, data.End() );
        data = std::move( file );
    }
    return WriteFile( PackFileIndex_c::GetIndexFileName( baseName ), MakeIndex() ) &&
           WriteFile( PackFile_c::GetPackFileName( baseName ), data );
}

bool PackBuilder_c::WriteFile( const String_c& name, const Vector_c<unsigned char>& bytes )
{
    FILE* file = std::fopen( name.c_str(), "wb" );
    if ( !file )
    {
        m_error.format( "cannot create '%s'", name.c_str() );
        return false;
    }
    const size_t length = size_t( bytes.Size() );
    const bool written = std::fwrite( bytes.Begin(), 1, length, file ) == length;
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors from flushing buffered bytes.
    if ( std::fclose( file ) != 0 || !written )
    {
        m_error.format( "cannot write '%s'", name.c_str() );
        return false;
    }
    return true;
}

} // namespace kel

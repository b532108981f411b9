/*
 * Builds a pack in memory and writes it as two files, an index and a data image. Each added file
 * puts its bytes, deflated or plain, into one buffer and its sizes, offset and path hash into
 * another, so the two grow in step. Writing wraps both buffers in headers and trailers and can
 * deflate the image as a whole. Operations that fail return false and leave the reason in m_Error.
 */
#include "Core/File/PackBuilder.h"

#include "Core/Algorithm/Hash.h"
#include "Core/File/PackFile.h"
#include "Core/File/PackFileIndex.h"
#include "Core/File/PackFormat.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <zlib.h>

namespace kel
{

namespace
{

// Copies the word in the host's byte order, the order in which PackFileIndex_c reads it back.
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
    // compressBound gives the worst case, so compress2 cannot run out of room; the second Resize
    // trims the buffer to the length really used.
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
    // The bound includes the length itself so that a trailing slash is caught: "./a/" yields "a",
    // then an empty component at 4, and is refused.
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

// Every check comes before the first append, so a refused file leaves the stored bytes, entries
// and count as they were.
bool PackBuilder_c::AddFile( const char* path, const void* bytes, s32 length )
{
    m_Error.clear();
    if ( length < 0 )
    {
        m_Error.format( "'%s' has a negative length", path );
        return false;
    }
    const String_c relative = PackFile_c::MakePathRelative( path );
    if ( !IsCleanPath( relative ) )
    {
        m_Error.format( "'%s' normalises to '%s', which is not a plain relative path", path,
                        relative.c_str() );
        return false;
    }
    const u32 hash = Hash( relative.c_str() );
    // The index keeps only the hash, so two paths that share one could not be told apart. This
    // also refuses the same path added twice.
    if ( const auto* taken = m_Paths.Lookup( hash ) )
    {
        m_Error.format( "'%s' and '%s' share the path hash %08x", taken->m_Value.c_str(), path, hash );
        return false;
    }
    // Stored plain when zlib does not make it smaller.
    Vector_c<unsigned char> packed;
    // An empty packed buffer means stored plain from here on. It results from another entry form,
    // an empty file, a zlib failure or a result no smaller than the input.
    if ( m_Form.entries == kPackEntriesZlib && length > 0 &&
         ( !Deflate( bytes, length, packed ) || packed.Size() >= length ) )
        packed.Clear();
    const s32 storedLength = packed.Size() > 0 ? packed.Size() : length;
    // Offsets count from the start of the uncompressed image, header included: if the first file
    // stores 100 bytes, the second starts at kPackHeaderSize + 100.
    const s64 offset = kPackHeaderSize + s64( m_Stored.Size() );
    // Offsets and lengths are written as 32-bit words, so the image must stay within INT_MAX with
    // its trailer. The sum is done in 64 bits and cannot wrap.
    if ( offset + storedLength > INT_MAX - kPackTrailerSize )
    {
        m_Error.format( "'%s' does not fit: the data image would pass 2 GB", path );
        return false;
    }
    if ( packed.Size() > 0 )
        AppendBytes( m_Stored, packed.Begin(), size_t( packed.Size() ) );
    else
        AppendBytes( m_Stored, bytes, size_t( length ) );
    // The word order must match PackFileIndex_c::ParseIndex: size, packed size, offset, hash. The
    // short form has no packed size, which loses nothing because only the zlib form packs single
    // files.
    AppendWord( m_Entries, length );
    if ( m_Form.entries != kPackEntriesShort )
        AppendWord( m_Entries, packed.Size() );
    AppendWord( m_Entries, s32( offset ) );
    AppendWord( m_Entries, s32( hash ) );
    m_Paths.Insert( { hash, String_c( path ) } );
    ++m_Count;
    return true;
}

Vector_c<unsigned char> PackBuilder_c::MakeIndex() const
{
    Vector_c<unsigned char> index;
    AppendWord( index, 0 );
    AppendWord( index, 0 );
    // The parser skips the two words before this count, then uses it to tell full entries from
    // short ones.
    AppendWord( index, m_Count );
    index.Append( m_Entries.Begin(), m_Entries.End() );
    AppendWord( index, 0 );
    return index;
}

Vector_c<unsigned char> PackBuilder_c::MakeImage() const
{
    Vector_c<unsigned char> image;
    AppendWord( image, kPackVersion );
    AppendWord( image, m_Form.compressWhole ? 1 : 0 );
    AppendWord( image, m_Count );
    image.Append( m_Stored.Begin(), m_Stored.End() );
    AppendWord( image, 0 );
    return image;
}

bool PackBuilder_c::Write( const char* baseName )
{
    m_Error.clear();
    Vector_c<unsigned char> data = MakeImage();
    // The count word is deflated along with the contents. Index offsets still refer to the image
    // before this step, so they are the same for both forms.
    if ( m_Form.compressWhole )
    {
        // Version and flag, the image length without its trailer, the middle as one zlib
        // stream, then the trailer itself.
        const s32 imageLength = data.Size() - kPackTrailerSize;
        Vector_c<unsigned char> packed;
        if ( !Deflate( data.Begin() + kPackCountOffset, imageLength - kPackCountOffset, packed ) )
        {
            m_Error = "the data image does not compress";
            return false;
        }
        Vector_c<unsigned char> file;
        file.Append( data.Begin(), data.Begin() + kPackCountOffset );
        AppendWord( file, imageLength );
        file.Append( packed.Begin(), packed.End() );
        file.Append( data.Begin() + imageLength, data.End() );
        data = std::move( file );
    }
    // The data file is attempted only once the index is written, so m_Error names the one that
    // failed.
    return WriteFile( PackFileIndex_c::GetIndexFileName( baseName ), MakeIndex() ) &&
           WriteFile( PackFile_c::GetPackFileName( baseName ), data );
}

bool PackBuilder_c::WriteFile( const String_c& name, const Vector_c<unsigned char>& bytes )
{
    FILE* file = std::fopen( name.c_str(), "wb" );
    if ( !file )
    {
        m_Error.format( "cannot create '%s'", name.c_str() );
        return false;
    }
    const size_t length = size_t( bytes.Size() );
    const bool written = std::fwrite( bytes.Begin(), 1, length, file ) == length;
    // fclose comes first in the test so that the file is closed even after a short write. Its
    // result matters too, since buffered bytes may reach the disk only then.
    if ( std::fclose( file ) != 0 || !written )
    {
        m_Error.format( "cannot write '%s'", name.c_str() );
        return false;
    }
    return true;
}

} // namespace kel

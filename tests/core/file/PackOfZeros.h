#pragma once
// Packs whose entries are zlib streams of zeros, of any length up to the largest an entry records
// (2 GiB), written as the index and data files of a base name. A stream of zeros is made without
// compressing them all, about 1 MB a GiB, so entries past the whole-file limit cost little.

#include "core/file/PackFile.h"
#include "core/file/PackFileIndex.h"
#include "core/file/PackFormat.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pack_of_zeros
{

// The words of a pack file, in host order.
inline std::string Words( std::initializer_list<kel::s32> words )
{
    std::string bytes;
    for ( const kel::s32 word : words )
        bytes.append( reinterpret_cast<const char*>( &word ), sizeof( word ) );
    return bytes;
}

// The raw deflate output for bytes, flushed as flush asks.
inline std::string Deflate( z_stream& zip, std::string_view bytes, int flush )
{
    std::string out( deflateBound( &zip, uLong( bytes.size() ) ), '\0' );
    zip.next_in = reinterpret_cast<Bytef*>( const_cast<char*>( bytes.data() ) );
    zip.avail_in = uInt( bytes.size() );
    zip.next_out = reinterpret_cast<Bytef*>( out.data() );
    zip.avail_out = uInt( out.size() );
    EXPECT_NE( deflate( &zip, flush ), Z_STREAM_ERROR );
    out.resize( out.size() - zip.avail_out );
    return out;
}

// A zlib stream of length zero bytes: one MiB ended by a full flush needs nothing before it, so
// its output is repeated.
inline std::string ZerosStream( long long length )
{
    const std::string mib( 1 << 20, '\0' );
    z_stream zip{};
    EXPECT_EQ( deflateInit2( &zip, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY ), Z_OK );
    const std::string piece = Deflate( zip, mib, Z_FULL_FLUSH );
    std::string stream = "\x78\x9c"; // deflate with a 32 KiB window
    stream.reserve( piece.size() * std::size_t( length >> 20 ) + 64 );
    for ( long long i = 0; i < length >> 20; ++i )
        stream += piece;
    stream +=
        Deflate( zip, std::string_view( mib ).substr( 0, std::size_t( length % ( 1 << 20 ) ) ), Z_FINISH );
    deflateEnd( &zip );
    // Adler-32 of zeros: the low sum stays 1 and the high one adds it for every byte.
    const uLong adler = uLong( length % 65521 ) << 16 | 1;
    for ( int shift = 24; shift >= 0; shift -= 8 )
        stream += char( adler >> shift );
    return stream;
}

// One entry: its path, the length its index records, and the length of zeros its stream
// inflates to (-1: the recorded one; another gives an entry that does not inflate to its size).
struct Entry_s
{
    std::string path;
    long long length;
    long long inflatedLength = -1;
};

// The index file and the data file of a pack of the entries; entries of one stream length share
// their stream.
inline std::pair<std::string, std::string> PackFiles( const std::vector<Entry_s>& entries )
{
    const kel::s32 count = kel::s32( entries.size() );
    std::string index = Words( { 0, 0, count } );
    std::string data = Words( { kel::kPackVersion, 0, count } );
    std::map<long long, std::pair<kel::s32, kel::s32>> streams; // length to offset and packed size
    for ( const Entry_s& entry : entries )
    {
        const long long inflated = entry.inflatedLength < 0 ? entry.length : entry.inflatedLength;
        auto stream = streams.find( inflated );
        if ( stream == streams.end() )
        {
            const std::string bytes = ZerosStream( inflated );
            stream =
                streams.emplace( inflated, std::pair( kel::s32( data.size() ), kel::s32( bytes.size() ) ) )
                    .first;
            data += bytes;
        }
        index += Words( { kel::s32( entry.length ), stream->second.second, stream->second.first,
                          kel::s32( kel::PackFile_c::GetPathHash( entry.path.c_str() ) ) } );
    }
    return { index + Words( { 0 } ), data + Words( { 0 } ) };
}

// Writes the pack baseName (a path from the current folder) of the entries.
inline void WritePack( const char* baseName, const std::vector<Entry_s>& entries )
{
    const auto [index, data] = PackFiles( entries );
    for ( const auto& [name, bytes] :
          { std::pair( kel::PackFileIndex_c::GetIndexFileName( baseName ), index ),
            std::pair( kel::PackFile_c::GetPackFileName( baseName ), data ) } )
    {
        std::ofstream file( name.c_str(), std::ios::binary | std::ios::trunc );
        file.write( bytes.data(), std::streamsize( bytes.size() ) );
        ASSERT_TRUE( file.good() ) << name.c_str();
    }
}

} // namespace pack_of_zeros

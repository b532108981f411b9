/*
 * Runs a single inflate call over the whole input and folds its outcomes into a few status codes.
 */
#include "core/file/PackZLib.h"

#include "core/memory/KelAlloc.h"

#define ZLIB_CONST
#include <zlib.h>

namespace kel
{

namespace
{

// Widening items first keeps the product from wrapping in 32 bits.
voidpf kelzalloc( voidpf, uInt items, uInt size )
{
    return kel_malloc( size_t( items ) * size );
}

void kelzfree( voidpf, voidpf block )
{
    kel_free( block );
}

} // namespace

int ZLibUncompress( void* dst, unsigned* dstLength, const void* src, unsigned srcLength )
{
    z_stream stream = {};
    stream.next_in = static_cast<const Bytef*>( src );
    stream.avail_in = srcLength;
    stream.next_out = static_cast<Bytef*>( dst );
    stream.avail_out = *dstLength;
    stream.zalloc = kelzalloc;
    stream.zfree = kelzfree;
    int status = inflateInit( &stream );
    if ( status != Z_OK )
        return status;
    status = inflate( &stream, Z_FINISH );
    // Z_STREAM_END alone means the whole stream was inflated; *dstLength is left untouched on
    // other outcomes.
    if ( status == Z_STREAM_END )
    {
        *dstLength = unsigned( stream.total_out );
        return inflateEnd( &stream );
    }
    // The inflate state is released on failure too, or its working memory would leak.
    inflateEnd( &stream );
    // Z_BUF_ERROR with all input consumed means the stream was truncated, so it counts as bad
    // data.
    if ( status == Z_NEED_DICT || ( status == Z_BUF_ERROR && stream.avail_in == 0 ) )
        return Z_DATA_ERROR;
    // An unfinished stream is never reported as success.
    return status == Z_OK ? Z_BUF_ERROR : status;
}

} // namespace kel

#pragma once
// One-shot zlib inflate of a whole stream into a block of known capacity, with zlib's
// working memory taken from the engine's C heap.

namespace kel
{

// Inflates src into dst, which holds *dstLength bytes. On success returns 0 (Z_OK) and
// stores the output count in *dstLength; a stream that does not end within dst or within
// src, or that needs a dictionary, gives -3 (Z_DATA_ERROR); a stream cut short with
// input left gives -5 (Z_BUF_ERROR); other zlib errors pass through.
int ZLibUncompress( void* dst, unsigned* dstLength, const void* src, unsigned srcLength );

} // namespace kel

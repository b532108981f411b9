/*
 * Turns the bytes of a little-endian font file into glyphs and a lookup table. The header is
 * followed by one 16-bit table entry for each code from 0 to the highest, then by glyph records of
 * seven floats. All of it goes into a local font that is handed over only at the end, so a failure
 * leaves the caller's font unchanged.
 */
#include "graphics/util/FontFile.h"

#include "core/file/MemStream.h"
#include "core/file/StreamReader.h"

#include <climits>

namespace kel
{

namespace
{
constexpr int kUnusedLeadingBytes = 16;
constexpr int kUnusedMiddleBytes = 12;
// 16 unused bytes, two ints, 12 unused bytes and two more ints.
constexpr s64 kHeaderBytes = 44;
constexpr s64 kGlyphRecordBytes = 28;

// The pixel count a record float stands for; false when it is no number or out of range.
bool ToPixels( float value, int& pixels )
{
    // Negating the range test also refuses NaN, for which both comparisons are false. It must
    // precede the conversion, which is undefined for a float outside int's range; fractions are
    // cut, 7.9 to 7.
    if ( !( value >= -FontFile_s::kMaxGlyphPixels && value <= FontFile_s::kMaxGlyphPixels ) )
        return false;
    pixels = int( value );
    return true;
}

bool ReadGlyph( const StreamReader_c& reader, FontGlyph_s& glyph )
{
    float values[7];
    if ( !reader.ReadFloatArray( values, 7 ) )
        return false;
    glyph.u = values[0];
    glyph.v = values[1];
    glyph.du = values[2];
    glyph.dv = values[3];
    return ToPixels( values[4], glyph.offset ) && ToPixels( values[5], glyph.width ) &&
           ToPixels( values[6], glyph.advance );
}
} // namespace

bool ReadFontFile( const void* bytes, s64 length, FontFile_s& font )
{
    if ( !bytes || length < kHeaderBytes || length > INT_MAX )
        return false;
    MemStream_c stream( bytes, int( length ), false );
    const StreamReader_c reader( stream, kEndianLittle );
    FontFile_s read;
    reader.Skip( kUnusedLeadingBytes );
    read.firstHeaderValue = reader.ReadInt();
    read.glyphHeight = reader.ReadInt();
    reader.Skip( kUnusedMiddleBytes );
    const s32 highestCode = reader.ReadInt();
    const s32 glyphCount = reader.ReadInt();
    // Checked before the tables are sized, so damaged counts cannot claim more than the file
    // holds. A highest code of 255 and 100 glyphs need 44 + 512 + 2800 = 3356 bytes.
    if ( !reader.IsValid() || highestCode < 0 || highestCode > FontFile_s::kMaxCharacterCode ||
         glyphCount < 0 || glyphCount > FontFile_s::kMaxGlyphCount ||
         kHeaderBytes + 2 * ( s64( highestCode ) + 1 ) + kGlyphRecordBytes * glyphCount > length )
        return false;

    read.lookup.Resize( highestCode + 1 );
    if ( !reader.ReadUShortArray( read.lookup.Begin(), read.lookup.Size() ) )
        return false;
    read.glyphs.Resize( glyphCount );
    for ( FontGlyph_s& glyph : read.glyphs )
    {
        if ( !ReadGlyph( reader, glyph ) )
            return false;
    }
    font.glyphs.Swap( read.glyphs );
    font.lookup.Swap( read.lookup );
    font.firstHeaderValue = read.firstHeaderValue;
    font.glyphHeight = read.glyphHeight;
    return true;
}

} // namespace kel

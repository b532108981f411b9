#pragma once
// The ".abc" glyph file: a little-endian header (layout code, font height, texture size) and
// 24-byte glyph records, either each carrying its character code (layout kGlyphLayoutCoded) or
// covering a range of consecutive codes (kGlyphLayoutRange). Two record views share the
// container: tight sprite-font boxes with 8-bit offsets and sizes (below), and full-height
// bitmap-text cells with a 16-bit x offset and width (ScreenTextFont.h). Only records lying
// wholly within the bytes are read; any other layout code has no records. A header whose font
// height or page side no font has is refused: the font keeps no glyphs and zero sizes.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace lumo2d
{

// Records are used in place, so their fields must be in the file's byte order.
static_assert( std::endian::native == std::endian::little );

constexpr uint32_t kGlyphLayoutCoded = 0x10000005;
constexpr uint32_t kGlyphLayoutRange = 4;
constexpr std::size_t kGlyphRecordBytes = 24;

// The sprite-font view of a glyph record.
struct GLYPH_ATTR4
{
    float u_left; // texture coordinates of the glyph box, 0..1
    float v_top;
    float u_right;
    float v_bottom;
    int8_t x_offset; // pixels from the pen to the box's left edge
    int8_t y_offset; // pixels from the line top to the box's top edge
    uint8_t width;   // box size in pixels
    uint8_t height;
    int16_t advance; // pen advance in pixels
    uint16_t code;   // read in layout kGlyphLayoutCoded only
};
static_assert( sizeof( GLYPH_ATTR4 ) == kGlyphRecordBytes );

// The header fields a font keeps; all zero for bytes shorter than them.
struct GlyphFileHeader
{
    uint32_t layout = 0;
    uint32_t fontHeight = 0; // line height in pixels before scaling
    uint32_t texWidth = 0;   // texels
    uint32_t texHeight = 0;
};

// Where the records of a file lie: count records of kGlyphRecordBytes from offset, the n-th for
// code firstCode + n, or for its own code when coded. The count is clamped to the bytes.
struct GlyphRecordSpan
{
    std::size_t offset = 0;
    std::size_t count = 0;
    uint32_t firstCode = 0;
    bool coded = false;
};

GlyphFileHeader ReadGlyphFileHeader( const unsigned char* data, std::size_t size );
// Why no font can have the header, or empty when one can: the font height and the page's width
// and height are at most the largest texture side, as a page is one texture and no line is
// taller than its page.
std::string GlyphFileHeaderFault( const GlyphFileHeader& header );
// Says on standard error that the glyph file of that name was refused for fault.
void ReportRefusedGlyphFile( const std::string& fileName, const std::string& fault );
// For a glyph file that did not load: refuses it as above when it is larger than 1 GiB (the
// fault names its data path); says nothing of a file missing or unread for another reason.
void ReportUnreadGlyphFile( const std::string& fileName );
GlyphRecordSpan LocateGlyphRecords( const unsigned char* data, std::size_t size );
// The code a record of a coded file carries.
uint32_t GlyphRecordCode( const unsigned char* record );

// Code to record, in file order, so that a later record of a code replaces an earlier one.
// Record views are 24 bytes of at most 4-byte alignment, and a loaded file is aligned more
// than that, so each record is used in place.
template <class Record>
std::map<uint32_t, const Record*> MapGlyphRecords( const unsigned char* data, std::size_t size )
{
    static_assert( sizeof( Record ) == kGlyphRecordBytes && alignof( Record ) <= 4 );
    std::map<uint32_t, const Record*> map;
    const GlyphRecordSpan span = LocateGlyphRecords( data, size );
    for ( std::size_t n = 0; n < span.count; ++n )
    {
        const unsigned char* record = data + span.offset + n * kGlyphRecordBytes;
        const uint32_t code = span.coded ? GlyphRecordCode( record ) : span.firstCode + uint32_t( n );
        map[code] = reinterpret_cast<const Record*>( record );
    }
    return map;
}

} // namespace lumo2d

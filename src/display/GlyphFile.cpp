/*
 * Reads the header and finds the glyph records of a glyph file held in memory, and reports files
 * that cannot be used. Numbers are put together byte by byte, low byte first, so neither the
 * machine's byte order nor the alignment of the data matters. The record count claimed by the file
 * is cut to what the image can hold, so a located span stays within the given size.
 */
#include "display/GlyphFile.h"

#include "core/framework/DataPath.h"
#include "core/framework/LoadFailure.h"
#include "graphics/util/DDSLoader.h"

#include <cstdio>
#include <utility>

namespace lumo2d
{

namespace
{
constexpr std::size_t kHeaderFieldBytes = 16; // layout, font height, texture width and height
constexpr std::size_t kCodedRecordsOffset = 24;
constexpr std::size_t kRangeRecordsOffset = 28;

uint32_t U16( const unsigned char* bytes )
{
    return uint32_t( bytes[0] ) | uint32_t( bytes[1] ) << 8;
}

uint32_t U32( const unsigned char* bytes )
{
    return U16( bytes ) | U16( bytes + 2 ) << 16;
}

// Records from offset on, at most count of them, that end within size.
std::size_t Fitting( std::size_t offset, std::size_t count, std::size_t size )
{
    // Without this test the unsigned subtraction below would wrap to a huge room. The division
    // drops a partial record at the end: with space for 3.5 records and a count of 5, the result
    // is 3.
    if ( size < offset )
        return 0;
    const std::size_t room = ( size - offset ) / kGlyphRecordBytes;
    return count < room ? count : room;
}
} // namespace

GlyphFileHeader ReadGlyphFileHeader( const unsigned char* data, std::size_t size )
{
    GlyphFileHeader header;
    // Too short an image gives a default header, not one that is partly filled.
    if ( data == nullptr || size < kHeaderFieldBytes )
        return header;
    header.layout = U32( data );
    header.fontHeight = U32( data + 4 );
    header.texWidth = U32( data + 8 );
    header.texHeight = U32( data + 12 );
    return header;
}

GlyphRecordSpan LocateGlyphRecords( const unsigned char* data, std::size_t size )
{
    GlyphRecordSpan span;
    const GlyphFileHeader header = ReadGlyphFileHeader( data, size );
    // The size test comes before the count at byte 20 is read, since the header alone vouches for
    // only 16 bytes.
    if ( header.layout == kGlyphLayoutCoded && size >= kCodedRecordsOffset )
    {
        span.offset = kCodedRecordsOffset;
        span.count = Fitting( span.offset, U16( data + 20 ), size );
        span.coded = true;
    }
    else if ( header.layout == kGlyphLayoutRange && size >= kRangeRecordsOffset )
    {
        const uint32_t first = U16( data + 20 );
        const uint32_t last = U16( data + 22 );
        span.offset = kRangeRecordsOffset;
        span.firstCode = first;
        // Both ends are included: codes 32 to 126 make 95 records. A reversed range gives none, as
        // the unsigned difference would wrap.
        span.count = last < first ? 0 : Fitting( span.offset, last - first + 1, size );
    }
    return span;
}

std::string GlyphFileHeaderFault( const GlyphFileHeader& header )
{
    constexpr uint32_t kLargest = kel::DDSLoader_c::kMaxSide;
    const std::pair<const char*, uint32_t> sizes[] = {
        { "font height", header.fontHeight },
        { "page width", header.texWidth },
        { "page height", header.texHeight },
    };
    // Stops at the first size above the limit; a size equal to it passes. The layout is not
    // checked here.
    for ( const auto& [what, value] : sizes )
        if ( value > kLargest )
            return std::string( what ) + " " + std::to_string( value ) + " is above " +
                   std::to_string( kLargest );
    return {};
}

void ReportRefusedGlyphFile( const std::string& fileName, const std::string& fault )
{
    std::fprintf( stderr, "glyph file \"%s\" refused: %s; the font has no glyphs\n", fileName.c_str(),
                  fault.c_str() );
}

void ReportUnreadGlyphFile( const std::string& fileName )
{
    const std::string path = framework::MakeDataPath( fileName );
    // Prints only when WholeFileFault names a fault; on null the function stays silent.
    if ( const char* fault = framework::WholeFileFault( path, nullptr ) )
        ReportRefusedGlyphFile( fileName, path + " " + fault );
}

uint32_t GlyphRecordCode( const unsigned char* record )
{
    // The code is 16 bits at bytes 22 and 23, so the record must have at least 24 readable bytes.
    return U16( record + 22 );
}

} // namespace lumo2d

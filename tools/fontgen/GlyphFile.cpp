/*
 * Serialises a glyph file into a byte vector in two passes. WriteGlyphFile first checks the record
 * count, field ranges and code order, then writes the header and records through helpers that
 * append little-endian integers. Fits and PutRecord both branch on the view and have to agree,
 * since PutRecord narrows its values without checking them.
 */
#include "GlyphFile.h"

#include <cstring>

namespace fontgen
{

namespace
{

void PutU16( std::vector<std::uint8_t>& bytes, std::uint32_t value )
{
    bytes.push_back( std::uint8_t( value & 0xFF ) );
    bytes.push_back( std::uint8_t( ( value >> 8 ) & 0xFF ) );
}

void PutU32( std::vector<std::uint8_t>& bytes, std::uint32_t value )
{
    PutU16( bytes, value & 0xFFFF );
    PutU16( bytes, value >> 16 );
}

void PutF32( std::vector<std::uint8_t>& bytes, float value )
{
    // Copies the float's bit pattern, since a cast to an integer would convert the value: 0.5 goes
    // out as 0x3F000000.
    std::uint32_t bits;
    std::memcpy( &bits, &value, sizeof bits );
    PutU32( bytes, bits );
}

bool InRange( int value, int low, int high )
{
    return value >= low && value <= high;
}

// Whether the record's values fit the fields of the view.
bool Fits( const GlyphRecord_s& record, RecordView_e view )
{
    if ( !InRange( record.advance, INT16_MIN, INT16_MAX ) )
        return false;
    // The bitmap view stores no y offset or height, so those two are not checked here.
    if ( view == kBitmapView )
        return InRange( record.xOffset, INT16_MIN, INT16_MAX ) &&
               InRange( record.width, INT16_MIN, INT16_MAX );
    return InRange( record.xOffset, INT8_MIN, INT8_MAX ) && InRange( record.yOffset, INT8_MIN, INT8_MAX ) &&
           InRange( record.width, 0, UINT8_MAX ) && InRange( record.height, 0, UINT8_MAX );
}

void PutRecord( std::vector<std::uint8_t>& bytes, const GlyphRecord_s& record, RecordView_e view )
{
    for ( float uv : { record.uLeft, record.vTop, record.uRight, record.vBottom } )
        PutF32( bytes, uv );
    if ( view == kBitmapView )
    {
        PutU16( bytes, std::uint16_t( record.xOffset ) );
        PutU16( bytes, std::uint16_t( record.width ) );
    }
    else
    {
        // A negative offset keeps its two's complement byte: -3 becomes 0xFD, which a signed 8-bit
        // read turns back into -3.
        bytes.push_back( std::uint8_t( record.xOffset ) );
        bytes.push_back( std::uint8_t( record.yOffset ) );
        bytes.push_back( std::uint8_t( record.width ) );
        bytes.push_back( std::uint8_t( record.height ) );
    }
    PutU16( bytes, std::uint16_t( record.advance ) );
    PutU16( bytes, record.code );
}

} // namespace

bool WriteGlyphFile( const GlyphFile_s& file, std::vector<std::uint8_t>& bytes, std::string& error )
{
    const std::vector<GlyphRecord_s>& records = file.records;
    if ( file.layout == kLayoutRange && records.empty() )
    {
        error = "a range of codes needs at least one glyph";
        return false;
    }
    // The coded header holds the count in 16 bits, where 65536 would be cut to 0.
    if ( records.size() > UINT16_MAX )
    {
        error = "more than 65535 glyphs";
        return false;
    }
    for ( std::size_t i = 0; i < records.size(); ++i )
    {
        if ( !Fits( records[i], file.view ) )
        {
            error = "the glyph of code " + std::to_string( records[i].code ) +
                    " does not fit the record's fields (offset, size or advance out of range)";
            return false;
        }
        // The sum is an int, so code 65535 has no successor that wraps to 0.
        const bool ordered =
            i == 0 || ( file.layout == kLayoutRange ? records[i].code == records[i - 1].code + 1
                                                    : records[i].code > records[i - 1].code );
        if ( !ordered )
        {
            error = file.layout == kLayoutRange ? "the codes of a range must be consecutive"
                                                : "the codes must rise";
            return false;
        }
    }

    // The caller's bytes are untouched up to here, so a refused file leaves them as they were.
    bytes.clear();
    PutU32( bytes, file.layout );
    PutU32( bytes, file.fontHeight );
    PutU32( bytes, file.texWidth );
    PutU32( bytes, file.texHeight );
    PutU32( bytes, 0 );
    if ( file.layout == kLayoutRange )
    {
        // The record count is implied: codes 32 to 126 mean 95 records.
        PutU16( bytes, records.front().code );
        PutU16( bytes, records.back().code );
        PutU32( bytes, 0 );
    }
    else
    {
        PutU16( bytes, std::uint32_t( records.size() ) );
        PutU16( bytes, 0 );
    }
    for ( const GlyphRecord_s& record : records )
        PutRecord( bytes, record, file.view );
    return true;
}

} // namespace fontgen

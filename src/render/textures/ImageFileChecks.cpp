#include "render/textures/ImageFileChecks.h"

#include <cstring>

namespace textures::textures_internal
{

bool PngChunksFit( const unsigned char* bytes, std::size_t size )
{
    static const unsigned char kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    constexpr std::size_t kFraming = 12; // length, type and checksum
    if ( size < sizeof( kSignature ) || std::memcmp( bytes, kSignature, sizeof( kSignature ) ) != 0 )
        return true;
    constexpr std::size_t kHeader = 8; // length and type
    for ( std::size_t at = sizeof( kSignature ); size - at >= kHeader; )
    {
        if ( std::memcmp( bytes + at + 4, "IEND", 4 ) == 0 )
            break;
        const std::size_t length = std::size_t( bytes[at] ) << 24 | std::size_t( bytes[at + 1] ) << 16 |
                                   std::size_t( bytes[at + 2] ) << 8 | std::size_t( bytes[at + 3] );
        if ( size - at < kFraming || length > size - at - kFraming )
            return false;
        at += kFraming + length;
    }
    return true;
}

namespace
{

std::size_t Read16( const unsigned char* at )
{
    return std::size_t( at[0] ) << 8 | at[1];
}

std::size_t DivideUp( std::size_t value, std::size_t by )
{
    return ( value + by - 1 ) / by;
}

// What the frame header says; sampling factors are 1 to 4.
struct JpegFrame
{
    bool seen = false;
    bool progressive = false;
    std::size_t width = 0;
    std::size_t height = 0;
    int count = 0;
    unsigned char ids[4] = {};
    std::size_t h[4] = {};
    std::size_t v[4] = {};
    std::size_t hMax = 1;
    std::size_t vMax = 1;
};

// Reads one DHT segment's tables, marking each defined; false when a table is malformed or holds
// more codes than the 256 a table has room for.
bool ReadHuffmanTables( const unsigned char* at, std::size_t left, bool defined[2][4] )
{
    while ( left > 0 )
    {
        if ( left < 17 )
            return false;
        const int tableClass = at[0] >> 4;
        const int id = at[0] & 15;
        if ( tableClass > 1 || id > 3 )
            return false;
        std::size_t codes = 0;
        std::size_t code = 0;
        for ( int length = 1; length <= 16; ++length, code <<= 1 )
        {
            const std::size_t count = at[length];
            codes += count;
            code += count;
            if ( count > 0 && code - 1 >= ( std::size_t( 1 ) << length ) )
                return false;
        }
        if ( codes > 256 || left < 17 + codes )
            return false;
        defined[tableClass][id] = true;
        at += 17 + codes;
        left -= 17 + codes;
    }
    return true;
}

bool ReadFrame( const unsigned char* at, std::size_t length, bool progressive, JpegFrame& frame )
{
    if ( frame.seen || length < 6 )
        return false;
    frame.seen = true;
    frame.progressive = progressive;
    frame.height = Read16( at + 1 );
    frame.width = Read16( at + 3 );
    frame.count = at[5];
    if ( frame.count < 1 || frame.count > 4 || length < 6 + 3 * std::size_t( frame.count ) )
        return false;
    for ( int i = 0; i < frame.count; ++i )
    {
        const unsigned char* component = at + 6 + 3 * i;
        frame.ids[i] = component[0];
        frame.h[i] = component[1] >> 4;
        frame.v[i] = component[1] & 15;
        if ( frame.h[i] < 1 || frame.h[i] > 4 || frame.v[i] < 1 || frame.v[i] > 4 )
            return false;
        frame.hMax = frame.h[i] > frame.hMax ? frame.h[i] : frame.hMax;
        frame.vMax = frame.v[i] > frame.vMax ? frame.v[i] : frame.vMax;
    }
    return true;
}

// Where a scan's entropy-coded data ends: at the first marker that is neither a stuffed zero, a fill
// byte nor a restart.
std::size_t EntropyEnd( const unsigned char* bytes, std::size_t size, std::size_t at )
{
    for ( ; at + 1 < size; ++at )
    {
        const unsigned char next = bytes[at + 1];
        if ( bytes[at] == 0xFF && next != 0 && next != 0xFF && ( next < 0xD0 || next > 0xD7 ) )
            return at;
    }
    return size;
}

// Blocks of a component, of the sampling of the frame.
std::size_t ComponentBlocks( const JpegFrame& frame, int component )
{
    return DivideUp( DivideUp( frame.width * frame.h[component], frame.hMax ), 8 ) *
           DivideUp( DivideUp( frame.height * frame.v[component], frame.vMax ), 8 );
}

// Checks one scan header against the frame and the tables defined so far, and counts the bits its
// data must hold: every block of a scan that codes DC values takes at least one. `dataBytes` is the
// length of its entropy-coded data; `dcBytes` adds it up over the scans that code DC values.
bool ScanIsSound( const unsigned char* at, std::size_t length, const JpegFrame& frame,
                  const bool defined[2][4], std::size_t dataBytes, std::size_t& dcBytes )
{
    if ( !frame.seen || length < 1 )
        return false;
    const std::size_t count = at[0];
    if ( count < 1 || count > std::size_t( frame.count ) || length != 4 + 2 * count )
        return false;
    const int spectralStart = at[1 + 2 * count];
    const int successiveHigh = at[3 + 2 * count] >> 4;
    const bool usesDc = !frame.progressive || ( spectralStart == 0 && successiveHigh == 0 );
    const bool usesAc = !frame.progressive || spectralStart != 0;
    std::size_t blocks = 0;
    const std::size_t mcus =
        DivideUp( frame.width, 8 * frame.hMax ) * DivideUp( frame.height, 8 * frame.vMax );
    for ( std::size_t i = 0; i < count; ++i )
    {
        int component = 0;
        while ( component < frame.count && frame.ids[component] != at[1 + 2 * i] )
            ++component;
        if ( component == frame.count )
            return false;
        const int dcTable = at[2 + 2 * i] >> 4;
        const int acTable = at[2 + 2 * i] & 15;
        if ( dcTable > 3 || acTable > 3 || ( usesDc && !defined[0][dcTable] ) ||
             ( usesAc && !defined[1][acTable] ) )
            return false;
        blocks +=
            count == 1 ? ComponentBlocks( frame, component ) : mcus * frame.h[component] * frame.v[component];
    }
    if ( spectralStart != 0 )
        return true;
    dcBytes += dataBytes;
    return blocks <= dataBytes * 8;
}

} // namespace

bool JpegScansAreSound( const unsigned char* bytes, std::size_t size )
{
    std::size_t at = 0;
    while ( at < size && bytes[at] == 0xFF )
        ++at;
    if ( at == 0 || at == size || bytes[at] != 0xD8 )
        return true;
    ++at;
    bool defined[2][4] = {};
    JpegFrame frame;
    int scans = 0;
    std::size_t dcBytes = 0;
    while ( at < size )
    {
        if ( bytes[at] != 0xFF )
        {
            ++at;
            continue;
        }
        while ( at < size && bytes[at] == 0xFF )
            ++at;
        if ( at >= size )
            break;
        const unsigned char marker = bytes[at++];
        if ( marker == 0xD9 )
            break;
        if ( size - at < 2 || Read16( bytes + at ) < 2 || Read16( bytes + at ) > size - at )
            return false;
        const std::size_t length = Read16( bytes + at ) - 2;
        const unsigned char* segment = bytes + at + 2;
        at += 2 + length;
        switch ( marker )
        {
        case 0xC4:
            if ( !ReadHuffmanTables( segment, length, defined ) )
                return false;
            break;
        case 0xC0:
        case 0xC1:
        case 0xC2:
            if ( !ReadFrame( segment, length, marker == 0xC2, frame ) )
                return false;
            break;
        case 0xDA:
        {
            const std::size_t end = EntropyEnd( bytes, size, at );
            if ( ++scans > kMaxJpegScans ||
                 !ScanIsSound( segment, length, frame, defined, end - at, dcBytes ) )
                return false;
            at = end;
            break;
        }
        case 0xDB: // quantisation tables
        case 0xDC: // number of lines
        case 0xDD: // restart interval
        case 0xFE: // comment
            break;
        default:
            if ( marker < 0xE0 || marker > 0xEF ) // application data
                return false;
        }
    }
    // The frame's every block must have been coded.
    std::size_t frameBlocks = 0;
    for ( int component = 0; component < frame.count; ++component )
        frameBlocks += ComponentBlocks( frame, component );
    return frameBlocks <= dcBytes * 8;
}

} // namespace textures::textures_internal

// The distance-field file: big-endian, the name "DistanceField" as a string, then either the
// version word, width and height (current layout, 101) or the width 120 directly (older layout,
// version 100). Then width x height float stored values, row 0 first, and from version 101 on as
// many int16 user bytes.

#include "script/support/BinaryStreamer.h"
#include "terrain/DistanceField.h"

#include <cstdint>

namespace fluidtest
{

namespace
{

constexpr const char* kFileName = "DistanceField";
constexpr int kCurrentVersion = 101;
// An older file has no version word: its first number is this width.
constexpr int kOldLayoutWidth = 120;
constexpr int kOldLayoutVersion = 100;
constexpr float kLoadClearValue = -100.0f;

struct FileHeader
{
    int version;
    int width;
    int height;
};

// Whether the stream still holds the cells (and from version 101 the user bytes) the header
// announces; a side that is not positive announces none.
bool BodyFits( const FileHeader& header, int bytesLeft )
{
    if ( header.width <= 0 || header.height <= 0 )
        return true;
    const int64_t cells = int64_t( header.width ) * int64_t( header.height );
    const int64_t bytesPerCell = header.version >= kCurrentVersion ? 4 + 2 : 4;
    return cells <= int64_t( bytesLeft ) / bytesPerCell;
}

} // namespace

bool DistanceField::save( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream ) const
{
    if ( !stream )
        return false;
    stream->pushString( kFileName );
    stream->pushInt( kCurrentVersion );
    stream->pushInt( m_width );
    stream->pushInt( m_height );
    for ( int j = 0; j < m_height; ++j )
        for ( int i = 0; i < m_width; ++i )
            stream->pushFloat( get_at( i, j ) );
    for ( int j = 0; j < m_height; ++j )
        for ( int i = 0; i < m_width; ++i )
        {
            const std::size_t index = std::size_t( i ) + std::size_t( j ) * std::size_t( m_width );
            stream->pushShort( hasUserData() ? kel::s16( m_userData[index] ) : kel::s16( 0 ) );
        }
    return !stream->failed();
}

bool DistanceField::load( const common::StrongHandle<nimbus_misc::BinaryStreamer>& stream )
{
    if ( !stream || stream->failed() )
        return false;
    stream->popString();
    FileHeader header;
    const int first = stream->popInt();
    if ( first == kOldLayoutWidth )
    {
        header.version = kOldLayoutVersion;
        header.width = kOldLayoutWidth;
    }
    else
    {
        header.version = first;
        header.width = stream->popInt();
    }
    header.height = stream->popInt();
    if ( stream->failed() || !BodyFits( header, stream->bytesLeft() ) )
        return false;

    clear( kLoadClearValue );
    if ( header.width <= 0 || header.height <= 0 )
        return true;
    for ( int j = 0; j < header.height; ++j )
        for ( int i = 0; i < header.width; ++i )
        {
            const float value = stream->popFloat();
            if ( i < m_width && j < m_height )
                set_at( i, j, value );
        }
    if ( header.version < kCurrentVersion )
        return !stream->failed();
    for ( int j = 0; j < header.height; ++j )
        for ( int i = 0; i < header.width; ++i )
        {
            const kel::s16 value = stream->popShort();
            if ( hasUserData() && i < m_width && j < m_height )
                m_userData[std::size_t( i ) + std::size_t( j ) * std::size_t( m_width )] =
                    static_cast<unsigned char>( value & 0xff );
        }
    return !stream->failed();
}

} // namespace fluidtest

// Index: [SECTION] Codes, [SECTION] Vertex fields, [SECTION] Writing, [SECTION] Reading.

#include "host/ScriptValueSerializerVertexArray.h"

#include "host/ScriptValueSerializer.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "render/VramManagerBinding.h"
#include "render/zon/HalfFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace nimbus_misc
{

namespace
{

using lumo2d::NBufferedVertexArray;
using zon::VertexArraySpec;
using S = ScriptValueSerializer;

// [SECTION] Codes

// The preset of each code.
const VertexArraySpec::AttribPreset kPresets[] = {
    VertexArraySpec::POSITION_4F,
    VertexArraySpec::POSITION_4F_COLOR_4F,
    VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F,
    VertexArraySpec::POSITION_4F_COLOR_4H,
    VertexArraySpec::POSITION_4F_COLOR_4H_TEXCOORD0_4F,
};
// A code is the usage minus one, so usages 1 to 9 fill codes 0 to 8; both usage conversions take
// their bounds from this.
constexpr int kUsageCodes = 9;

// [SECTION] Vertex fields

constexpr int kColourOffset = 16;
constexpr int kPaletteSize = 256;           // a palette index is one byte
constexpr float kTexCoordSteps = 4096.0f;   // texture coordinate steps a unit
constexpr float kSameW = 1e-6f;             // w this close to 0 (or 1) counts as 0 (or 1)
constexpr int kShortIndexPositions = 65536; // indices are shorts below this many positions

// Where a preset keeps the fields stored beside the position.
struct Fields
{
    bool colour = false;     // at kColourOffset
    bool halfColour = false; // four halves rather than four floats
    int texCoord = 0;        // byte offset of four floats; 0 for none
};

// The offsets follow from the packing: 16 bytes of position, then a colour of 16 bytes as floats
// or 8 as halves, which puts the texture coordinates at 32 or 24. A preset not listed is treated
// as position only.
Fields FieldsOf( VertexArraySpec::AttribPreset preset )
{
    switch ( preset )
    {
    case VertexArraySpec::POSITION_4F_COLOR_4F:
        return { true, false, 0 };
    case VertexArraySpec::POSITION_4F_COLOR_4H:
        return { true, true, 0 };
    case VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F:
        return { true, false, 32 };
    case VertexArraySpec::POSITION_4F_COLOR_4H_TEXCOORD0_4F:
        return { true, true, 24 };
    default:
        return {};
    }
}

// A position, ordered by its first component, in the order x, y, z, w, that differs by more
// than 1e-8; positions closer than that in every component are equal. NaN components equal
// each other and follow every number, so a NaN never merges a number into its position.
struct GMSVector4
{
    float x;
    float y;
    float z;
    float w;

    // The first component that differs decides: (1, 2, 0, 0) comes before (1, 3, 0, 0) because the
    // x values tie and 2 < 3. Two equal infinities subtract to NaN, which fails the > test, so
    // they tie as well.
    bool operator<( const GMSVector4& other ) const
    {
        const float mine[] = { x, y, z, w };
        const float theirs[] = { other.x, other.y, other.z, other.w };
        for ( int index = 0; index < 4; ++index )
        {
            const bool mineNaN = std::isnan( mine[index] );
            const bool theirsNaN = std::isnan( theirs[index] );
            if ( mineNaN || theirsNaN )
            {
                // With a NaN on one side only, the number sorts first. With NaN on both sides the
                // component ties and the next one decides.
                if ( mineNaN != theirsNaN )
                    return theirsNaN;
            }
            else if ( std::fabs( mine[index] - theirs[index] ) > 1e-8f )
                return mine[index] < theirs[index];
        }
        return false;
    }
};

// Vertex 3 with a stride of 32 and offset 16 is at byte 3 * 32 + 16 = 112. The factors are widened
// before the multiplication so that a large array does not overflow an int.
uint8_t* VertexField( NBufferedVertexArray& array, int vertex, int offset )
{
    return array.data() + size_t( vertex ) * size_t( array.getStride() ) + size_t( offset );
}

const uint8_t* VertexField( const NBufferedVertexArray& array, int vertex, int offset )
{
    return array.data() + size_t( vertex ) * size_t( array.getStride() ) + size_t( offset );
}

math::v4 Floats( const NBufferedVertexArray& array, int vertex, int offset )
{
    math::v4 value;
    // Copying bytes makes no demand on the alignment of the field, but it needs math::v4 to be
    // four packed floats in x, y, z, w order.
    std::memcpy( &value, VertexField( array, vertex, offset ), sizeof( value ) );
    return value;
}

// Half colours are widened to floats here, so WriteColours packs both layouts with the same code.
math::v4 Colour( const NBufferedVertexArray& array, int vertex, bool half )
{
    if ( !half )
        return Floats( array, vertex, kColourOffset );
    zon::halfv4 colour;
    std::memcpy( &colour, VertexField( array, vertex, kColourOffset ), sizeof( colour ) );
    using zon::halffloat::half_to_float;
    return { half_to_float( colour.x ), half_to_float( colour.y ), half_to_float( colour.z ),
             half_to_float( colour.w ) };
}

// A colour channel times 255, truncated; below 0 (or NaN) it is 0 and above 1 it is 255, so a
// channel never spills into its neighbours.
uint32_t ChannelByte( float channel )
{
    const float scaled = channel * 255.0f;
    // The negated test also catches NaN, which fails every ordered comparison and must not reach
    // the integer conversion. A channel of 0.5 scales to 127.5 and gives 127.
    if ( !( scaled > 0.0f ) )
        return 0;
    return scaled >= 255.0f ? 255u : uint32_t( scaled );
}

// A texture coordinate in steps, truncated and held to the short's range (NaN is 0).
kel::s16 TexCoordSteps( float value )
{
    const float scaled = value * kTexCoordSteps;
    // NaN is tested first because clamp would pass it on to the conversion. 1.5 becomes 6144 steps
    // and reads back as 1.5; 8.0 would be 32768 and is held to 32767, just under 8.
    return std::isnan( scaled ) ? kel::s16( 0 ) : kel::s16( std::clamp( scaled, -32768.0f, 32767.0f ) );
}

// [SECTION] Writing

// A missing manager, or one that scripts cannot hold, is code 0 and takes no code.
void WriteManager( gmMachine& machine, const NBufferedVertexArray& array, BinaryStreamer& streamer )
{
    const gmVariable manager = gmVar_strongwrapper( &machine, array.getVramManager() );
    if ( manager.IsNull() )
        streamer.pushShort( 0 );
    else
        S::SaveMap( manager, streamer );
}

// Bit 0: every w lies within kSameW of 0; bit 1: of 1.
int WFlags( const NBufferedVertexArray& array )
{
    // Both start true, so an array without vertices yields 3. Vertices with w of 0 and 1 mixed, or
    // a NaN w, clear both bits, and the loop stops as soon as nothing is left to disprove.
    bool zero = true;
    bool one = true;
    for ( int vertex = 0; vertex < array.size() && ( zero || one ); ++vertex )
    {
        const float w = Floats( array, vertex, 0 ).w;
        zero = zero && std::fabs( w ) <= kSameW;
        one = one && std::fabs( w - 1.0f ) <= kSameW;
    }
    return ( one ? 2 : 0 ) | ( zero ? 1 : 0 );
}

// The distinct positions in order of first use, then each vertex's index into them.
void WritePositions( const NBufferedVertexArray& array, int wFlags, BinaryStreamer& streamer )
{
    std::map<GMSVector4, int> indexOf;
    std::vector<math::v4> positions;
    std::vector<int> indices( size_t( array.size() ) );
    for ( int vertex = 0; vertex < array.size(); ++vertex )
    {
        const math::v4 position = Floats( array, vertex, 0 );
        // The size of the list before the insertion is the next free index. emplace keeps an
        // existing entry, so a repeated position gets its first index: A, B, A stores A and B with
        // indices 0, 1, 0.
        const auto [found, added] = indexOf.emplace(
            GMSVector4{ position.x, position.y, position.z, position.w }, int( positions.size() ) );
        if ( added )
            positions.push_back( position );
        indices[size_t( vertex )] = found->second;
    }
    streamer.pushInt( int( positions.size() ) );
    for ( const math::v4& position : positions )
    {
        streamer.pushFloat( position.x );
        streamer.pushFloat( position.y );
        streamer.pushFloat( position.z );
        // With a flag set, the reader rebuilds w as exactly 0 or 1, so it is left out and a
        // position takes 12 bytes rather than 16.
        if ( wFlags == 0 )
            streamer.pushFloat( position.w );
    }
    // The width depends on the number of distinct positions, not of vertices. ReadIndices makes
    // the same choice from the stored count, so the two tests must stay alike. Index 65534 is
    // pushed as the short -2 and recovered there through an unsigned cast.
    const bool shortIndices = positions.size() < size_t( kShortIndexPositions );
    for ( const int index : indices )
        shortIndices ? streamer.pushShort( kel::s16( index ) ) : streamer.pushInt( index );
}

// The palette of packed colours in order of first use, then runs of (index, extra repeats).
void WriteColours( const NBufferedVertexArray& array, bool half, BinaryStreamer& streamer )
{
    std::map<uint32_t, int> indexOf;
    std::vector<uint32_t> palette;
    std::vector<int> indices( size_t( array.size() ) );
    for ( int vertex = 0; vertex < array.size(); ++vertex )
    {
        const math::v4 colour = Colour( array, vertex, half );
        // x takes the lowest byte and w the highest, so (1, 0, 0, 1) packs to 0xFF0000FF. Colours
        // are compared after packing, so floats that truncate to the same bytes share one palette
        // entry.
        const uint32_t packed = ChannelByte( colour.x ) | ChannelByte( colour.y ) << 8 |
                                ChannelByte( colour.z ) << 16 | ChannelByte( colour.w ) << 24;
        const auto [found, added] = indexOf.emplace( packed, int( palette.size() ) );
        if ( added )
            palette.push_back( packed );
        // Tested right after an insertion, so the 257th distinct colour stops the work before its
        // index could be cut to one byte. No palette data has been pushed yet, though the header
        // and positions have.
        if ( palette.size() > size_t( kPaletteSize ) )
        {
            S::Fail( "a vertex array has more than %d distinct colours", kPaletteSize );
            return;
        }
        indices[size_t( vertex )] = found->second;
    }
    streamer.pushInt( int( palette.size() ) );
    for ( const uint32_t colour : palette )
        streamer.pushInt( kel::s32( colour ) );
    // Without vertices the colour block is just the palette size of 0; the run below needs a first
    // index to start from.
    if ( indices.empty() )
        return;
    int run = indices[0];
    int extra = 0;
    const auto pushRun = [&]
    {
        streamer.pushChar( char( run ) );
        streamer.pushChar( char( extra ) );
    };
    for ( size_t vertex = 1; vertex < indices.size(); ++vertex )
    {
        // The repeat count is one byte, so a run covers at most 256 vertices: the first and 255
        // repeats. 300 vertices of colour 0 become the pairs (0, 255) and (0, 43), that is 256 +
        // 44.
        if ( extra > 254 || indices[vertex] != run )
        {
            pushRun();
            run = indices[vertex];
            extra = 0;
        }
        else
            ++extra;
    }
    // The loop pushes a run only when the next one starts, so the last is still open here.
    pushRun();
}

// Coordinates are stored per vertex without sharing, four shorts each; ReadTexCoords relies on
// these 8 bytes a vertex for its length check.
void WriteTexCoords( const NBufferedVertexArray& array, int offset, BinaryStreamer& streamer )
{
    for ( int vertex = 0; vertex < array.size(); ++vertex )
    {
        const math::v4 texCoord = Floats( array, vertex, offset );
        for ( const float value : { texCoord.x, texCoord.y, texCoord.z, texCoord.w } )
            streamer.pushShort( TexCoordSteps( value ) );
    }
}

// [SECTION] Reading

// The record's fields before the positions.
struct Header
{
    int capacity = 0;
    int count = 0;
    int ringSize = 0;
    VertexArraySpec::AttribPreset preset = VertexArraySpec::POSITION_4F;
    zon::Caps usage = zon::USAGE_STATIC;
    common::StrongHandle<zon::VramManager> manager;
    int wFlags = 0;
};

// A manager code that names no manager gives none.
bool ReadManager( BinaryStreamer& streamer, common::StrongHandle<zon::VramManager>& manager )
{
    const int code = streamer.popShort();
    const gmVariable known = S::s_current->getPtrFromCode( code );
    if ( known.IsNull() )
    {
        // An unknown code is reported through MapMissing but does not stop the read: the handle
        // stays empty and the array is built without a manager.
        S::MapMissing( code );
        return true;
    }
    const int type = StrongWrapper<zon::VramManager>::s_type_id;
    // Codes are shared by objects of different types, so the type must match before the pointer is
    // cast to a manager.
    if ( known.m_type != type )
    {
        S::Fail( "reference code %d names a value of type %d where a video-memory manager belongs", code,
                 known.m_type );
        return false;
    }
    manager =
        common::StrongHandle<zon::VramManager>( static_cast<zon::VramManager*>( known.GetUserSafe( type ) ) );
    return true;
}

// Pops the fields in the order in which WriteNBufferedVertexArray pushes them, and checks most of
// them only once all are popped. The manager's code lies between the usage and the w flags, so
// ReadManager has to run at that point.
bool ReadHeader( BinaryStreamer& streamer, Header& header )
{
    header.capacity = streamer.popInt();
    header.count = streamer.popInt();
    header.ringSize = streamer.popShort();
    const int presetCode = streamer.popShort();
    const int usageCode = streamer.popShort();
    if ( !ReadManager( streamer, header.manager ) )
        return false;
    // All values from 0 to 3 are accepted, 3 included, because the writer stores 3 for an array
    // without vertices.
    header.wFlags = streamer.popShort();
    header.preset = IntToVertexFormat( presetCode );
    header.usage = IntToVramUsage( usageCode );
    // A short stream is reported first, since fields popped past its end mean nothing. The count
    // test also rules out a negative capacity, as the count must be at least 0 and no larger than
    // it. These limits hold before the array is allocated.
    if ( streamer.failed() )
        S::Fail( "the stream ends inside a vertex array" );
    else if ( header.preset == VertexArraySpec::PRESET_COUNT )
        S::Fail( "vertex preset code %d", presetCode );
    else if ( header.usage == zon::Caps( 0 ) )
        S::Fail( "video-memory usage code %d", usageCode );
    else if ( header.wFlags < 0 || header.wFlags > 3 )
        S::Fail( "vertex w flags %d", header.wFlags );
    else if ( header.count < 0 || header.count > header.capacity )
        S::Fail( "a vertex array of %d vertices has capacity %d", header.count, header.capacity );
    else if ( header.count > streamer.bytesLeft() / 2 ) // every vertex has an index of 2 bytes or more
        S::Fail( "a vertex array of %d vertices is longer than the stream", header.count );
    else if ( header.capacity > std::max( header.count, kMaxSerializedIdleCapacity ) )
        S::Fail( "a vertex array of %d vertices has capacity %d, more than %d", header.count, header.capacity,
                 kMaxSerializedIdleCapacity );
    return !S::Failed();
}

bool ReadPositions( BinaryStreamer& streamer, int wFlags, std::vector<math::v4>& positions )
{
    const int count = streamer.popInt();
    const int bytesEach = wFlags == 0 ? 16 : 12;
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 100 bytes
    // left and 12 a position, at most 8 are accepted, so the resize stays in proportion to the
    // stream.
    if ( count < 0 || count > streamer.bytesLeft() / bytesEach )
    {
        S::Fail( "%d vertex positions are longer than the stream", count );
        return false;
    }
    positions.resize( size_t( count ) );
    for ( math::v4& position : positions )
    {
        position.x = streamer.popFloat();
        position.y = streamer.popFloat();
        position.z = streamer.popFloat();
        // Bit 0 is tested before bit 1, so flags of 3 give a w of 0. A float is popped only when
        // neither bit is set, which matches the 16 bytes counted above.
        position.w = ( wFlags & 1 ) != 0 ? 0.0f : ( wFlags & 2 ) != 0 ? 1.0f : streamer.popFloat();
    }
    return true;
}

// Works on the x and y of the distinct positions, which the writer takes from vertices in use, so
// repeats need not be visited. Starting from the first position avoids made-up limits; with no
// positions the array's box is left as it was.
void SetBoundingBox( NBufferedVertexArray& array, const std::vector<math::v4>& positions )
{
    if ( positions.empty() )
        return;
    math::v2 min{ positions[0].x, positions[0].y };
    math::v2 max = min;
    for ( const math::v4& position : positions )
    {
        min = { std::min( min.x, position.x ), std::min( min.y, position.y ) };
        max = { std::max( max.x, position.x ), std::max( max.y, position.y ) };
    }
    array.setBoundingBox( min, max );
}

bool ReadIndices( BinaryStreamer& streamer, const std::vector<math::v4>& positions,
                  NBufferedVertexArray& array, int count )
{
    const bool shortIndices = positions.size() < size_t( kShortIndexPositions );
    // The product is formed in 64 bits, since four times a large count could overflow an int.
    if ( int64_t( count ) * ( shortIndices ? 2 : 4 ) > streamer.bytesLeft() )
    {
        S::Fail( "the indices of %d vertices are longer than the stream", count );
        return false;
    }
    for ( int vertex = 0; vertex < count; ++vertex )
    {
        // The unsigned cast restores indices above 32767, so a stored -2 is 65534 again. A
        // four-byte index keeps its sign and can be negative, which the next test refuses.
        const int index = shortIndices ? int( uint16_t( streamer.popShort() ) ) : streamer.popInt();
        if ( index < 0 || size_t( index ) >= positions.size() )
        {
            S::Fail( "vertex %d names position %d of %d", vertex, index, int( positions.size() ) );
            return false;
        }
        // Sharing ends here: each vertex gets its own full copy of the position, at offset 0 in
        // every preset that can be read.
        std::memcpy( VertexField( array, vertex, 0 ), &positions[size_t( index )], sizeof( math::v4 ) );
    }
    return true;
}

bool ReadColours( BinaryStreamer& streamer, bool half, NBufferedVertexArray& array, int count )
{
    const int size = streamer.popInt();
    // A palette index is one byte and an entry four, so the size is held to both 256 and the bytes
    // left before memory is taken for it.
    if ( size < 0 || size > kPaletteSize || size > streamer.bytesLeft() / 4 )
    {
        S::Fail( "a palette of %d colours", size );
        return false;
    }
    std::vector<uint32_t> palette( static_cast<size_t>( size ) );
    for ( uint32_t& colour : palette )
        colour = uint32_t( streamer.popInt() );
    uint32_t colour = 0;
    int pending = 0;
    for ( int vertex = 0; vertex < count; ++vertex )
    {
        // No repeats pending means that a new pair is due. The vertex that reads the pair uses its
        // colour at once, and pending counts the vertices after it: a pair of (0, 43) colours 44
        // vertices.
        if ( pending == 0 )
        {
            const int index = uint8_t( streamer.popChar() );
            pending = uint8_t( streamer.popChar() );
            // The index is checked before the palette is touched; this also refuses an empty
            // palette when there are vertices to colour.
            if ( index >= size || streamer.failed() )
            {
                S::Fail( "vertex %d names palette entry %d of %d", vertex, index, size );
                return false;
            }
            colour = palette[size_t( index )];
        }
        else
            --pending;
        // Undoes the packing: byte 255 gives 1.0 and byte 127 about 0.498. Shifts bind tighter
        // than &, so each byte is moved down before it is masked.
        const math::v4 channels = { float( colour & 255 ) / 255.0f, float( colour >> 8 & 255 ) / 255.0f,
                                    float( colour >> 16 & 255 ) / 255.0f, float( colour >> 24 ) / 255.0f };
        uint8_t* field = VertexField( array, vertex, kColourOffset );
        if ( half )
        {
            const zon::halfv4 halves( channels );
            std::memcpy( field, &halves, sizeof( halves ) );
        }
        else
            std::memcpy( field, &channels, sizeof( channels ) );
    }
    return true;
}

bool ReadTexCoords( BinaryStreamer& streamer, int offset, NBufferedVertexArray& array, int count )
{
    if ( int64_t( count ) * 8 > streamer.bytesLeft() )
    {
        S::Fail( "the texture coordinates of %d vertices are longer than the stream", count );
        return false;
    }
    for ( int vertex = 0; vertex < count; ++vertex )
    {
        math::v4 texCoord;
        // 6144 steps give 1.5 again. Dividing by a power of two adds no rounding, so what is lost
        // is lost when writing.
        for ( float* value : { &texCoord.x, &texCoord.y, &texCoord.z, &texCoord.w } )
            *value = float( streamer.popShort() ) / kTexCoordSteps;
        std::memcpy( VertexField( array, vertex, offset ), &texCoord, sizeof( texCoord ) );
    }
    return true;
}

} // namespace

// The code is the preset's place in kPresets, so the table's order is part of the stored format:
// moving an entry would change the meaning of existing records.
int VertexFormatToInt( VertexArraySpec::AttribPreset preset )
{
    const auto found = std::find( std::begin( kPresets ), std::end( kPresets ), preset );
    return found != std::end( kPresets ) ? int( found - std::begin( kPresets ) ) : 0;
}

// PRESET_COUNT serves as the mark of a bad code, which ReadHeader turns into a failure.
VertexArraySpec::AttribPreset IntToVertexFormat( int code )
{
    return code >= 0 && code < int( std::size( kPresets ) ) ? kPresets[code] : VertexArraySpec::PRESET_COUNT;
}

int VRamUsageToInt( zon::Caps usage )
{
    return usage >= 1 && usage <= kUsageCodes ? usage - 1 : 0;
}

// Valid codes give 1 to 9, which leaves 0 free to mark a bad code.
zon::Caps IntToVramUsage( int code )
{
    return code >= 0 && code < kUsageCodes ? zon::Caps( code + 1 ) : zon::Caps( 0 );
}

// The checks come before the first push, so an array refused by them leaves nothing in the stream.
// The blocks that follow have no tags or lengths of their own; their order and the preset tell the
// reader what comes next.
void WriteNBufferedVertexArray( gmMachine& machine, const gmVariable& value, BinaryStreamer& streamer )
{
    const auto* array = static_cast<const NBufferedVertexArray*>(
        value.GetUserSafe( StrongWrapper<NBufferedVertexArray>::s_type_id ) );
    if ( array == nullptr )
    {
        S::Fail( "a released vertex array cannot be written" );
        return;
    }
    // WFlags and WritePositions read 16 bytes at the start of every vertex, so a smaller stride
    // would take them into the next vertex or past the end.
    if ( array->getStride() < int( sizeof( math::v4 ) ) )
    {
        S::Fail( "a vertex array of preset %d has no four-float positions", int( array->getPreset() ) );
        return;
    }
    // Mirrors the reader's limit, so that a record is not written only to be refused later.
    // Capacity 2000000 fails with 10 vertices in use but passes when all are in use.
    if ( array->getCapacity() > std::max( array->size(), kMaxSerializedIdleCapacity ) )
    {
        S::Fail( "a vertex array of %d vertices has capacity %d, more than %d", array->size(),
                 array->getCapacity(), kMaxSerializedIdleCapacity );
        return;
    }
    streamer.pushInt( array->getCapacity() );
    streamer.pushInt( array->size() );
    streamer.pushShort( kel::s16( array->getRingSize() ) );
    streamer.pushShort( kel::s16( VertexFormatToInt( array->getPreset() ) ) );
    streamer.pushShort( kel::s16( VRamUsageToInt( array->getUsage() ) ) );
    WriteManager( machine, *array, streamer );
    // The flags go out ahead of the positions because the reader needs them to know whether a w
    // follows each position.
    const int wFlags = WFlags( *array );
    streamer.pushShort( kel::s16( wFlags ) );
    WritePositions( *array, wFlags, streamer );
    const Fields fields = FieldsOf( array->getPreset() );
    if ( fields.colour )
        WriteColours( *array, fields.halfColour, streamer );
    if ( fields.texCoord != 0 )
        WriteTexCoords( *array, fields.texCoord, streamer );
}

// Checks the header, builds the array from it, then fills the vertices block by block in stream
// order. Any failure returns a null value, and the strong handle lets go of the unfinished array.
gmVariable ReadNBufferedVertexArray( gmMachine& machine, BinaryStreamer& streamer )
{
    Header header;
    if ( !ReadHeader( streamer, header ) )
        return gmVariable();
    common::StrongHandle<NBufferedVertexArray> array( new NBufferedVertexArray(
        header.ringSize, header.capacity, std::move( header.manager ), header.preset, header.usage ) );
    array->begin();
    // The fill steps write header.count vertices straight into the array's storage, so the
    // capacity it really has after begin() is compared with the count first.
    if ( array->getCapacity() < header.count )
    {
        S::Fail( "a vertex array of %d vertices does not fit in memory", header.count );
        return gmVariable();
    }
    std::vector<math::v4> positions;
    if ( !ReadPositions( streamer, header.wFlags, positions ) )
        return gmVariable();
    SetBoundingBox( *array, positions );
    const Fields fields = FieldsOf( header.preset );
    // Evaluation from left to right is the order of the blocks in the stream, and the first
    // failure keeps the later readers from running on misplaced data.
    if ( !ReadIndices( streamer, positions, *array, header.count ) ||
         ( fields.colour && !ReadColours( streamer, fields.halfColour, *array, header.count ) ) ||
         ( fields.texCoord != 0 && !ReadTexCoords( streamer, fields.texCoord, *array, header.count ) ) )
        return gmVariable();
    // The count is set once every field of those vertices has been filled, and before end() closes
    // the update.
    array->setCount( header.count );
    array->end();
    return gmVar_strongwrapper( &machine, array );
}

} // namespace nimbus_misc

// Vertex arrays through the script-value serializer: the record's bytes, round trips of every
// layout, index widths and w flags, colour runs and the palette's limit, the video-memory
// manager's codes, arrays that cannot be written and damaged records.

#include "host/ScriptValueSerializerVertexArray.h"
#include "host/ScriptValueSerializer.h"
#include "host/ScriptValueSerializerBinding.h"
#include "render/NBufferedVertexArrayBinding.h"
#include "render/VramManagerBinding.h"
#include "render/zon/HalfFloat.h"
#include "script/support/StreamerScriptFixture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using lumo2d::NBufferedVertexArray;
using nimbus_misc::BinaryStreamerMemory;
using nimbus_misc::ScriptValueSerializer;
using zon::VertexArraySpec;

namespace
{

using Array = common::StrongHandle<NBufferedVertexArray>;
using Bytes = std::vector<unsigned char>;

// The wide form in which the tests give and compare vertices, whatever the array's layout. Make
// packs it into the layout's bytes and At unpacks it again, leaving zeros for attributes the
// layout lacks.
struct Vertex
{
    math::v4 pos;
    math::v4 col;
    math::v4 tex;
};

// Where the test's layouts keep colours (at byte 16) and texture coordinates.
struct Layout
{
    // The key LayoutOf searches by, so it must be unique in the table.
    VertexArraySpec::AttribPreset preset;
    bool colour;
    // Colours take 8 bytes as four halves or 16 as four floats. It has meaning only when colour is
    // set.
    bool half;
    int texCoord; // byte offset; 0 for none
};
// Positions fill bytes 0 to 15, so a colour starts at 16 and texture coordinates follow it: at 16
// + 16 = 32 after a float colour, at 16 + 8 = 24 after a half colour, or at 16 with no colour. The
// offsets must agree with the array's real layout, because Make and At copy raw bytes by them.
// Entry 0 must stay the plain position layout, as LayoutOf and the round-trip test fall back to
// it.
const Layout kLayouts[] = {
    { VertexArraySpec::POSITION_4F, false, false, 0 },
    { VertexArraySpec::POSITION_4F_COLOR_4F, true, false, 0 },
    { VertexArraySpec::POSITION_4F_COLOR_4H, true, true, 0 },
    { VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F, true, false, 32 },
    { VertexArraySpec::POSITION_4F_COLOR_4H_TEXCOORD0_4F, true, true, 24 },
    { VertexArraySpec::POSITION_4F_TEXCOORD0_4F, false, false, 16 },
};

// Linear search by preset. A preset outside the table, such as POSITION_2F, gets the position-only
// entry, so Make can still build an empty array of it.
const Layout& LayoutOf( VertexArraySpec::AttribPreset preset )
{
    for ( const Layout& layout : kLayouts )
        if ( layout.preset == preset )
            return layout;
    return kLayouts[0];
}

// Gives the components as a vector, so that EXPECT_EQ compares them exactly and prints them on
// failure. A NaN component makes the comparison fail even against itself, so NaN results are
// tested with std::isnan instead.
std::vector<float> Floats( const math::v4& v )
{
    return { v.x, v.y, v.z, v.w };
}

// Shares one video-memory manager between the C++ helpers and the scripts, where it is the global
// "vram". Both sides must use the same manager, because the serializer stores it as a reference
// code and not as data.
class VertexArraySerializerTest : public StreamerScriptTest
{
protected:
    VertexArraySerializerTest()
    {
        // The types are registered with the machine before a wrapper of the manager is made and
        // before a script creates arrays or serializers. m_vram is already set here, since member
        // initialisers run before the constructor's body.
        gm_vram_manager_init( m_machine );
        lumo2d::RegisterNBufferedVertexArray( m_machine );
        gm_serializer_init( m_machine );
        SetGlobal( "vram", gmVar_strongwrapper( &m_machine, m_vram ) );
    }

    // An array of the vertices, holding m_vram; capacity -1 is the vertex count.
    Array Make( VertexArraySpec::AttribPreset preset, const std::vector<Vertex>& vertices, int capacity = -1 )
    {
        // The vertex bytes are filled through data() and the count is set last, so the capacity
        // must be at least the number of vertices. The copy below writes 16 bytes of position per
        // vertex, so a layout with a smaller stride, such as POSITION_2F, may only be made with no
        // vertices.
        Array array( new NBufferedVertexArray( 1, capacity < 0 ? int( vertices.size() ) : capacity, m_vram,
                                               preset, zon::USAGE_DYNAMIC ) );
        const Layout& layout = LayoutOf( preset );
        for ( std::size_t index = 0; index < vertices.size(); ++index )
        {
            uint8_t* vertex = array->data() + index * std::size_t( array->getStride() );
            std::memcpy( vertex, &vertices[index].pos, 16 );
            // Converted for all layouts but copied only for half colours. It has to outlive the
            // memcpy that takes its address, hence a named local.
            const zon::halfv4 halves( vertices[index].col );
            if ( layout.colour )
                std::memcpy( vertex + 16,
                             layout.half ? static_cast<const void*>( &halves ) : &vertices[index].col,
                             layout.half ? 8 : 16 );
            if ( layout.texCoord != 0 )
                std::memcpy( vertex + layout.texCoord, &vertices[index].tex, 16 );
        }
        EXPECT_TRUE( array->setCount( int( vertices.size() ) ) );
        return array;
    }
    // Reads the vertex straight from the array's memory by the same offsets Make used, without a
    // range check: index must be below the array's size. Half colours are widened to floats, so
    // expected values for them must have gone through a half too.
    static Vertex At( const NBufferedVertexArray& array, int index )
    {
        const Layout& layout = LayoutOf( array.getPreset() );
        const uint8_t* vertex = array.data() + std::size_t( index ) * std::size_t( array.getStride() );
        Vertex read{};
        std::memcpy( &read.pos, vertex, 16 );
        if ( layout.colour && layout.half )
        {
            zon::halfv4 halves;
            std::memcpy( &halves, vertex + 16, 8 );
            using zon::halffloat::half_to_float;
            read.col = { half_to_float( halves.x ), half_to_float( halves.y ), half_to_float( halves.z ),
                         half_to_float( halves.w ) };
        }
        else if ( layout.colour )
            std::memcpy( &read.col, vertex + 16, 16 );
        if ( layout.texCoord != 0 )
            std::memcpy( &read.tex, vertex + layout.texCoord, 16 );
        return read;
    }

    // The stream of a serializer that maps the manager first; empty, with error set, on failure.
    Bytes Write( const Array& array, std::string& error )
    {
        ScriptValueSerializer serializer;
        // Mapping the manager before writing gives it code 1, which is the manager field the
        // expected records contain. Read maps it in the same order, so the same code finds the
        // same manager.
        serializer.mapPtr( Global( "vram" ) );
        BinaryStreamerMemory stream;
        const gmVariable value = gmVar_strongwrapper( &m_machine, array );
        // Keeps the wrapper reachable from the script's globals during the write. The next Write
        // replaces it.
        SetGlobal( "value", value );
        const bool written = serializer.write( m_machine, value, stream );
        error = written ? "" : serializer.error();
        const unsigned char* data = stream.lockBuffer();
        // The bytes are copied while the buffer is locked, since the pointer belongs to the
        // stream. After a refused write the stream's size is 0, so the result is empty.
        Bytes bytes( data, data + stream.byteSize() );
        stream.unlockBuffer( const_cast<unsigned char*>( data ) );
        return bytes;
    }
    // For arrays that must be writable: an error fails the test but does not stop it, and the
    // bytes are returned either way.
    Bytes Write( const Array& array )
    {
        std::string error;
        Bytes bytes = Write( array, error );
        EXPECT_EQ( error, "" );
        return bytes;
    }
    // The array read by a serializer that maps the manager first; null, with error set, on failure.
    NBufferedVertexArray* Read( const Bytes& bytes, std::string& error )
    {
        ScriptValueSerializer serializer;
        serializer.mapPtr( Global( "vram" ) );
        BinaryStreamerMemory stream;
        stream.pushData( bytes.data(), int( bytes.size() ) );
        // Rewinds to the first byte before reading, as the scripts do with Seek( 0 ).
        stream.seek( 0 );
        const gmVariable value = serializer.read( m_machine, stream );
        // The global keeps the array that was read alive after this function returns, as the
        // returned pointer owns nothing. Another Read replaces "back", so a pointer from an
        // earlier call must not be used after it.
        SetGlobal( "back", value );
        // A null error becomes an empty string, because assigning a null pointer to std::string is
        // undefined.
        error = serializer.error() != nullptr ? serializer.error() : "";
        return static_cast<NBufferedVertexArray*>(
            value.GetUserSafe( StrongWrapper<NBufferedVertexArray>::s_type_id ) );
    }
    NBufferedVertexArray* Read( const Bytes& bytes )
    {
        std::string error;
        NBufferedVertexArray* array = Read( bytes, error );
        EXPECT_EQ( error, "" );
        return array;
    }

    // The array's type id as it stands in a stream: two bytes, high byte first. It is taken from
    // the registered type at run time, so the expected bytes do not depend on a fixed id.
    static std::string TypeCode()
    {
        const int type = StrongWrapper<NBufferedVertexArray>::s_type_id;
        const unsigned char bytes[2] = { static_cast<unsigned char>( type >> 8 ),
                                         static_cast<unsigned char>( type ) };
        return Hex( bytes, 2 );
    }

    common::StrongHandle<zon::VramManager> m_vram = zon::VramManager::Create( "test" );
};

// Hex text ("00 01 ...") as bytes.
Bytes FromHex( const std::string& hex )
{
    Bytes bytes;
    // Steps three characters per byte, two digits and one separator, so pieces must be joined by
    // exactly one space. The bound accepts a last pair without a trailing space: "00 01" has
    // length 5 and is read at 0 and 3.
    for ( std::size_t index = 0; index + 1 < hex.size(); index += 3 )
        bytes.push_back( static_cast<unsigned char>( std::stoi( hex.substr( index, 2 ), nullptr, 16 ) ) );
    return bytes;
}

// Fixes the stream byte for byte. Vertex 2 repeats vertex 0's position, so two positions are
// stored with indices 0, 1, 0. Channel 0.5 becomes 127 (7F), as 127.5 is cut and not rounded. A
// run is a palette entry and its length less one: 00 01 is entry 0 for two vertices, 01 00 is
// entry 1 for one.
TEST_F( VertexArraySerializerTest, RecordHasItsBytes )
{
    ASSERT_EQ( RunScript( "global s = Z.NewScriptValueSerializer(); global m = Z.NewBinaryStreamerMemory();"
                          "global a = Z.NewNBufferedVertexArray( 1, \"POSITION_4F_COLOR_4F\", 4, vram );"
                          "a.PushBack( vector4( 1, 2, 0, 1 ), vector4( 1, 0.5, 0, 1 ) );"
                          "a.PushBack( vector4( 3, 4, 0, 1 ), vector4( 1, 0.5, 0, 1 ) );"
                          "a.PushBack( vector4( 1, 2, 0, 1 ), vector4( 0, 0, 1, 1 ) );"
                          "global code = s.Map( vram ); s.Serialize( m, a );"
                          "global r = Z.NewScriptValueSerializer(); r.Map( vram ); m.Seek( 0 );"
                          "global b = r.Serialize( m ); global col = b.At( 0 ).col;" ),
               "" );
    EXPECT_EQ( GlobalInt( "code" ), 1 );
    EXPECT_EQ( Hex( *Streamer( "m" ) ),
               "05 76 53 47 " + TypeCode() +
                   // Capacity, count, ring size, preset, usage, manager and w flags.
                   " 00 00 00 04 00 00 00 03 00 01 00 01 00 00 00 01 00 02"
                   " 00 00 00 02 3F 80 00 00 40 00 00 00 00 00 00 00 40 40 00 00 40 80 00 00 00 00 00 00"
                   " 00 00 00 01 00 00"                   // position indices
                   " 00 00 00 02 FF 00 7F FF FF FF 00 00" // palette: (1, 0.5, 0, 1) and (0, 0, 1, 1)
                   " 00 01 01 00" );                      // runs
    const auto* back = static_cast<const NBufferedVertexArray*>(
        Global( "b" ).GetUserSafe( StrongWrapper<NBufferedVertexArray>::s_type_id ) );
    ASSERT_NE( back, nullptr );
    EXPECT_EQ( back->getVramManager(), m_vram );
    // The script chose no usage; the record holds usage code 0, which comes back as static.
    EXPECT_EQ( back->getUsage(), zon::USAGE_STATIC );
    EXPECT_EQ( back->size(), 3 );
    EXPECT_EQ( Floats( At( *back, 2 ).pos ), Floats( { 1, 2, 0, 1 } ) );
    EXPECT_EQ( Floats( At( *back, 0 ).col ), Floats( { 1, 127.0f / 255.0f, 0, 1 } ) );
    // The box is the least x and y, then width and height: x runs from 1 to 3 and y from 2 to 4,
    // giving 1, 2, 2, 2.
    EXPECT_EQ( Floats( back->getBoundingBox() ), Floats( { 1, 2, 2, 2 } ) );
}

// A channel byte as the reader stores it: a float, or a half for half layouts.
float Channel( int byte, bool half )
{
    const float value = float( byte ) / 255.0f;
    return half ? zon::halffloat::half_to_float( zon::halffloat::float_to_half( value ) ) : value;
}

// Writes and reads the same three vertices in all the layouts of the table. The capacity of 5
// differs from the count of 3, so a mix-up of the two fields would show.
TEST_F( VertexArraySerializerTest, EveryLayoutReadsBack )
{
    // Vertex 2 repeats vertex 0; vertex 1's colour and texture coordinates are out of range.
    const std::vector<Vertex> vertices = {
        { { 1, 2, 3, 0.5f }, { 0.5f, 1, 0, 0.25f }, { 0.25f, -1.5f, 0.125f, 3 } },
        { { -4, 5, 0, 0.5f }, { 2, -1, 0.75f, 1 }, { 10, -10, 0, 1 } },
        { { 1, 2, 3, 0.5f }, { 0.5f, 1, 0, 0.25f }, { 0.25f, -1.5f, 0.125f, 3 } },
    };
    // Channels are clamped to 0..1, scaled by 255 and cut: 0.25 gives 63.75 and so 63, 0.75 gives
    // 191, 2 gives 255 and -1 gives 0.
    const int colourBytes[][4] = { { 127, 255, 0, 63 }, { 255, 0, 191, 255 }, { 127, 255, 0, 63 } };
    // Texture coordinates come back in steps of 1/4096 within a signed 16-bit range, from -8 to
    // 32767/4096, about 7.9998. So 10 and -10 land on the two ends, while 0.25, -1.5, 0.125 and 3
    // are whole multiples and return unchanged.
    const std::vector<float> texCoords[] = {
        { 0.25f, -1.5f, 0.125f, 3 }, { 32767.0f / 4096.0f, -8, 0, 1 }, { 0.25f, -1.5f, 0.125f, 3 } };
    for ( const Layout& layout : kLayouts )
    {
        SCOPED_TRACE( layout.preset );
        const NBufferedVertexArray* back = Read( Write( Make( layout.preset, vertices, 5 ) ) );
        ASSERT_NE( back, nullptr );
        // Layouts outside the record's table come back as positions alone.
        const Layout& expected =
            layout.preset == VertexArraySpec::POSITION_4F_TEXCOORD0_4F ? kLayouts[0] : layout;
        EXPECT_EQ( back->getPreset(), expected.preset );
        EXPECT_EQ( back->getCapacity(), 5 );
        EXPECT_EQ( back->size(), 3 );
        EXPECT_EQ( back->getUsage(), zon::USAGE_DYNAMIC );
        EXPECT_EQ( back->getVramManager(), m_vram );
        // Here x runs from -4 to 1 and y from 2 to 5, so the box is 5 wide and 3 high.
        EXPECT_EQ( Floats( back->getBoundingBox() ), Floats( { -4, 2, 5, 3 } ) );
        for ( int index = 0; index < 3; ++index )
        {
            const Vertex read = At( *back, index );
            EXPECT_EQ( Floats( read.pos ), Floats( vertices[std::size_t( index )].pos ) ) << index;
            const int* bytes = colourBytes[index];
            if ( expected.colour )
            {
                EXPECT_EQ( Floats( read.col ),
                           Floats( { Channel( bytes[0], layout.half ), Channel( bytes[1], layout.half ),
                                     Channel( bytes[2], layout.half ), Channel( bytes[3], layout.half ) } ) )
                    << index;
            }
            if ( expected.texCoord != 0 )
            {
                EXPECT_EQ( Floats( read.tex ), texCoords[index] ) << index;
            }
        }
    }
}

// Flag 1 says all w are 0 and flag 2 that all are 1; either one drops w and shrinks a position
// from 16 to 12 bytes. A w of 1e-7 counts as 0 and reads back as exactly 0. An empty array meets
// both conditions, hence flags 3. Indices take two bytes for 65535 positions and four for 70000.
TEST_F( VertexArraySerializerTest, IndexWidthAndWFlagsFollowThePositions )
{
    const struct
    {
        int positions; // distinct, each used once
        float w;
        int flags;
        int positionBytes;
        int indexBytes;
    } cases[] = {
        { 65535, 1.0f, 2, 12, 2 },
        { 70000, 1e-7f, 1, 12, 4 },
        { 2, 0.5f, 0, 16, 2 },
        { 0, 0.0f, 3, 12, 2 },
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.positions );
        std::vector<Vertex> vertices( std::size_t( c.positions ) );
        // Distinct x and y in each vertex keep positions from merging, so the position count
        // equals the vertex count and the size below can be computed. With two vertices of w 0.5
        // it is 28 + 2 * 16 + 2 * 2 = 64 bytes.
        for ( int index = 0; index < c.positions; ++index )
            vertices[std::size_t( index )].pos = { float( index ), -float( index ), 0, c.w };
        const Bytes bytes = Write( Make( VertexArraySpec::POSITION_4F, vertices ) );
        // Version, type, header (the w flags its last short), position count, positions, indices.
        ASSERT_EQ( bytes.size(), std::size_t( 4 + 2 + 18 + 4 + c.positions * c.positionBytes +
                                              c.positions * c.indexBytes ) );
        // The w flags follow the 4 version bytes, the 2 type bytes and 16 bytes of other header
        // fields, so they sit at offset 22.
        EXPECT_EQ( bytes[22] * 256 + bytes[23], c.flags );
        const NBufferedVertexArray* back = Read( bytes );
        ASSERT_NE( back, nullptr );
        ASSERT_EQ( back->size(), c.positions );
        if ( c.positions == 0 )
            continue;
        const float w = c.flags == 0 ? c.w : c.flags == 1 ? 0.0f : 1.0f;
        EXPECT_EQ( Floats( At( *back, c.positions - 1 ).pos ),
                   Floats( { float( c.positions - 1 ), -float( c.positions - 1 ), 0, w } ) );
    }
}

// NaN is neither less than nor greater than a number, so a plain ordering would take it as equal
// to one, and a lookup could give vertex 1 the position of vertex 0. The numbers around the NaNs
// must survive, while vertices 0 and 2, alike in all components, still share one entry.
TEST_F( VertexArraySerializerTest, NaNPositionsNeverMergeNumbers )
{
    const float nan = std::nanf( "" );
    std::vector<Vertex> vertices( 5 );
    const math::v4 positions[] = {
        { nan, 2, 3, 1 }, { 7, 2, 3, 1 }, { nan, 2, 3, 1 }, { 7, nan, 3, 1 }, { 7, 5, 3, 1 } };
    for ( std::size_t index = 0; index < vertices.size(); ++index )
        vertices[index].pos = positions[index];
    const Bytes bytes = Write( Make( VertexArraySpec::POSITION_4F, vertices ) );
    // The position count occupies bytes 24 to 27, so the stream must reach past 27 before they are
    // read.
    ASSERT_GT( bytes.size(), 27u );
    EXPECT_EQ( Hex( bytes.data() + 24, 4 ), "00 00 00 04" ); // the two NaN-x positions are one
    const NBufferedVertexArray* back = Read( bytes );
    ASSERT_NE( back, nullptr );
    EXPECT_EQ( Floats( At( *back, 1 ).pos ), Floats( positions[1] ) );
    EXPECT_EQ( Floats( At( *back, 4 ).pos ), Floats( positions[4] ) );
    EXPECT_TRUE( std::isnan( At( *back, 2 ).pos.x ) );
    EXPECT_TRUE( std::isnan( At( *back, 3 ).pos.y ) );
    EXPECT_EQ( At( *back, 3 ).pos.x, 7 );
}

// A run's length is stored less one in a single byte, so 256 is the longest run, and a palette
// entry's number is a single byte as well, which limits the palette to 256.
TEST_F( VertexArraySerializerTest, ColoursAreRunsOverAPaletteOfAtMost256 )
{
    // 300 vertices of one colour: a run of 256 and a run of 44.
    const std::vector<Vertex> same( 300, Vertex{ { 1, 1, 0, 1 }, { 0, 1, 0, 1 }, {} } );
    Bytes bytes = Write( Make( VertexArraySpec::POSITION_4F_COLOR_4H, same ) );
    // The tail is a 4-byte palette count, one 4-byte colour and two 2-byte runs. FF is 256
    // vertices and 2B, which is 43, is 44 more.
    EXPECT_EQ( Hex( bytes.data() + bytes.size() - 12, 12 ), "00 00 00 01 FF 00 FF 00 00 FF 00 2B" );
    const NBufferedVertexArray* back = Read( bytes );
    ASSERT_NE( back, nullptr );
    EXPECT_EQ( Floats( At( *back, 299 ).col ), Floats( { 0, 1, 0, 1 } ) );

    std::vector<Vertex> distinct( 257 );
    // The added 0.5 puts each red value in the middle of its byte step, so cutting gives exactly
    // index % 256 despite float rounding. Vertex 256 has red 0 again but blue 1, which makes it
    // the 257th colour. Vertex 255 slightly exceeds 1 and is clamped to 255.
    for ( int index = 0; index < 257; ++index )
        distinct[std::size_t( index )] = {
            { 0, 0, 0, 1 }, { ( float( index % 256 ) + 0.5f ) / 255.0f, 0, float( index / 256 ), 1 }, {} };
    std::string error;
    EXPECT_TRUE( Write( Make( VertexArraySpec::POSITION_4F_COLOR_4F, distinct ), error ).empty() );
    EXPECT_NE( error.find( "more than 256 distinct colours" ), std::string::npos ) << error;

    // Removing that last vertex leaves exactly 256 colours, the largest palette that can be
    // written.
    distinct.pop_back();
    back = Read( Write( Make( VertexArraySpec::POSITION_4F_COLOR_4F, distinct ) ) );
    ASSERT_NE( back, nullptr );
    EXPECT_EQ( Floats( At( *back, 255 ).col ), Floats( { 1, 0, 0, 1 } ) );
    EXPECT_EQ( Floats( At( *back, 254 ).col ), Floats( { 254.0f / 255.0f, 0, 0, 1 } ) );
}

// The reader must use up a code for the manager even though it has none to attach. If it did not,
// the second "s", stored as a reference to code 3, would no longer find its string.
TEST_F( VertexArraySerializerTest, UnmappedManagerKeepsLaterCodesInStep )
{
    // The writer gives the manager code 2; the reader has no manager for it, and "s" must still
    // get code 3 on both sides.
    ASSERT_EQ(
        RunScript(
            "global a = Z.NewNBufferedVertexArray( 1, \"POSITION_4F\", 2, vram );"
            "a.PushBack( vector4( 1, 2, 3, 1 ) );"
            "global list = array( 3 ); list[0] = a; list[1] = \"s\"; list[2] = \"s\";"
            "global m = Z.NewBinaryStreamerMemory(); Z.NewScriptValueSerializer().Serialize( m, list );"
            "m.Seek( 0 ); global back = Z.NewScriptValueSerializer().Serialize( m );"
            "global again = Z.NewBinaryStreamerMemory();"
            "Z.NewScriptValueSerializer().Serialize( again, back[0] );"
            "global text = back[2]; global size = back[0].Size();" ),
        "" );
    EXPECT_STREQ( Global( "text" ).GetCStringSafe(), "s" );
    EXPECT_EQ( GlobalInt( "size" ), 1 );
    // An array without a manager writes code 0 and registers nothing.
    EXPECT_EQ( Hex( *Streamer( "again" ) ).substr( 0, 3 * 22 ),
               "05 76 53 47 " + TypeCode() + " 00 00 00 02 00 00 00 01 00 01 00 00 00 00 00 00 " );
}

// Covers the refusals made from the array itself: released storage, positions that are not four
// floats, and a capacity one above the limit of 1048576.
TEST_F( VertexArraySerializerTest, ArraysThatCannotBeStoredFailTheWrite )
{
    ASSERT_EQ(
        RunScript( "global zeroed = Z.NewNBufferedVertexArray( 1, \"POSITION_4F\", 2, vram ); zeroed.Zero();"
                   "global m = Z.NewBinaryStreamerMemory();" ),
        "" );
    ExpectError( "Z.NewScriptValueSerializer().Serialize( m, zeroed );", "released vertex array" );
    // A refused write leaves the stream empty, without even the version bytes that start a record.
    EXPECT_EQ( Streamer( "m" )->byteSize(), 0 );

    // Made empty and then raised to two vertices, because Make would copy 16 bytes into each
    // 8-byte vertex.
    const Array narrow = Make( VertexArraySpec::POSITION_2F, {}, 2 ); // 8-byte vertices
    ASSERT_TRUE( narrow->setCount( 2 ) );
    const struct
    {
        Array array;
        const char* error;
    } cases[] = {
        { narrow, "no four-float positions" },
        { Make( VertexArraySpec::POSITION_4F, {}, nimbus_misc::kMaxSerializedIdleCapacity + 1 ),
          "has capacity 1048577" },
    };
    for ( const auto& c : cases )
    {
        std::string error;
        EXPECT_TRUE( Write( c.array, error ).empty() );
        EXPECT_NE( error.find( c.error ), std::string::npos ) << error;
    }
    // The largest capacity is stored with any vertex count.
    EXPECT_FALSE( Write( Make( VertexArraySpec::POSITION_4F, std::vector<Vertex>( 3 ),
                               nimbus_misc::kMaxSerializedIdleCapacity ) )
                      .empty() );
}

// A POSITION_4F_COLOR_4F record whose fields the cases replace.
struct Record
{
    std::string capacity = "00 00 00 04";
    std::string count = "00 00 00 03";
    std::string preset = "00 01";
    std::string usage = "00 00";
    std::string manager = "00 01";
    std::string wFlags = "00 02";
    std::string positionCount = "00 00 00 02";
    std::string indices = "00 00 00 01 00 00";
    std::string palette = "00 00 00 02 FF 00 7F FF FF FF 00 00";
    std::string runs = "00 01 01 00";

    // The ring size and the two stored positions are fixed. The positions have three floats each
    // because the default w flags, 2, say that w is 1 and not stored; they are (1, 2, 0) and (3,
    // 4, 0).
    std::string Hex() const
    {
        return capacity + " " + count + " 00 01 " + preset + " " + usage + " " + manager + " " + wFlags +
               " " + positionCount +
               " 3F 80 00 00 40 00 00 00 00 00 00 00 40 40 00 00 40 80 00 00 00 00 00 00 " + indices + " " +
               palette + " " + runs;
    }
};

// Each case must be refused with its own message, so the checks' order matters as well. A full
// array of 268435456 vertices passes the capacity limit and fails on the stream's length. With the
// palette cut to one entry, the first run covers vertices 0 and 1, so the error names vertex 2.
TEST_F( VertexArraySerializerTest, DamagedRecordsGiveTheError )
{
    const std::string start = "05 76 53 47 " + TypeCode() + " ";
    std::string error;
    // The unchanged record must read first; otherwise the failures below would prove nothing about
    // the replaced fields.
    ASSERT_NE( Read( FromHex( start + Record().Hex() ), error ), nullptr ) << error;

    const struct
    {
        Record record;
        const char* error;
    } cases[] = {
        { { .preset = "00 05" }, "vertex preset code 5" },
        { { .preset = "FF FF" }, "vertex preset code -1" },
        { { .usage = "00 09" }, "video-memory usage code 9" },
        { { .wFlags = "00 04" }, "vertex w flags 4" },
        { { .count = "00 00 00 05" }, "of 5 vertices has capacity 4" },
        { { .count = "FF FF FF FF" }, "of -1 vertices" },
        { { .capacity = "7F FF FF FF", .count = "00 00 00 00" }, "more than 1048576" },
        { { .capacity = "10 00 00 00", .count = "10 00 00 00" }, "longer than the stream" },
        { { .positionCount = "00 00 10 00" }, "4096 vertex positions are longer" },
        { { .positionCount = "80 00 00 00" }, "vertex positions are longer" },
        { { .indices = "00 00 00 02 00 00" }, "vertex 1 names position 2 of 2" },
        { { .palette = "00 00 00 01 FF 00 7F FF" }, "vertex 2 names palette entry 1 of 1" },
        { { .runs = "00 00 02 00" }, "vertex 1 names palette entry 2 of 2" },
        { { .palette = "00 00 01 01" }, "a palette of 257 colours" },
        { { .palette = "7F FF FF FF" }, "a palette of 2147483647 colours" },
        { { .manager = "00 02" }, "" }, // a code that names nothing gives no manager
    };
    for ( const auto& c : cases )
    {
        const NBufferedVertexArray* back = Read( FromHex( start + c.record.Hex() ), error );
        // An empty text marks the case that must succeed. The find below then matches at once, so
        // this line is what decides that case.
        EXPECT_EQ( back == nullptr, *c.error != 0 ) << c.record.Hex();
        EXPECT_NE( error.find( c.error ), std::string::npos ) << c.record.Hex() << "\n" << error;
    }

    // A manager code naming a table (code 2 after the reader's manager) is refused.
    Record inTable;
    // The same code 2 that was accepted above when it named nothing is refused here, because the
    // enclosing table has already taken it.
    inTable.manager = "00 02";
    EXPECT_EQ( Read( FromHex( "05 76 53 47 00 05 00 02 00 00 00 01 00 03 00 01 " + TypeCode() +
                              " 00 00 00 01 " + inTable.Hex() ),
                     error ),
               nullptr );
    EXPECT_NE( error.find( "reference code 2 names a value of type 5" ), std::string::npos ) << error;

    // Every cut of a good stream of the richest layout fails.
    const Bytes good = Write( Make( VertexArraySpec::POSITION_4F_COLOR_4H_TEXCOORD0_4F,
                                    { { { 1, 2, 3, 4 }, { 1, 0, 0, 1 }, { 0.5f, 0.5f, 0, 0 } },
                                      { { 5, 6, 7, 8 }, { 0, 1, 0, 1 }, { 1, 1, 0, 0 } } } ) );
    // The shortest cut keeps the four version bytes and half of the type; the longest lacks just
    // the last byte.
    for ( std::size_t length = 5; length < good.size(); ++length )
    {
        EXPECT_EQ( Read( Bytes( good.begin(), good.begin() + std::ptrdiff_t( length ) ), error ), nullptr )
            << length;
        EXPECT_NE( error, "" ) << length;
    }
}

// The codes are part of the stored format, so changing one would make existing streams read as
// another layout or usage. A layout without a code is written as 0, plain positions, while an
// unknown code read back gives PRESET_COUNT, which the reader can refuse.
TEST_F( VertexArraySerializerTest, PresetAndUsageCodes )
{
    using nimbus_misc::IntToVertexFormat;
    using nimbus_misc::VertexFormatToInt;
    const struct
    {
        VertexArraySpec::AttribPreset preset;
        int code;
    } presets[] = {
        { VertexArraySpec::POSITION_4F, 0 },
        { VertexArraySpec::POSITION_4F_COLOR_4F, 1 },
        { VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F, 2 },
        { VertexArraySpec::POSITION_4F_COLOR_4H, 3 },
        { VertexArraySpec::POSITION_4F_COLOR_4H_TEXCOORD0_4F, 4 },
    };
    for ( const auto& p : presets )
    {
        EXPECT_EQ( VertexFormatToInt( p.preset ), p.code );
        EXPECT_EQ( IntToVertexFormat( p.code ), p.preset );
    }
    EXPECT_EQ( VertexFormatToInt( VertexArraySpec::POSITION_4F_TEXCOORD0_4F ), 0 );
    EXPECT_EQ( IntToVertexFormat( 5 ), VertexArraySpec::PRESET_COUNT );
    EXPECT_EQ( IntToVertexFormat( -1 ), VertexArraySpec::PRESET_COUNT );

    // Usages 1 to 9 must survive the trip through their codes. Values outside that range are
    // written as code 0, and code 9, the first one past the end, reads as 0, which is not a usage.
    for ( int usage = 1; usage <= 9; ++usage )
        EXPECT_EQ( nimbus_misc::IntToVramUsage( nimbus_misc::VRamUsageToInt( zon::Caps( usage ) ) ), usage );
    EXPECT_EQ( nimbus_misc::VRamUsageToInt( zon::Caps( 0 ) ), 0 );
    EXPECT_EQ( nimbus_misc::VRamUsageToInt( zon::Caps( 10 ) ), 0 );
    EXPECT_EQ( nimbus_misc::IntToVramUsage( 9 ), zon::Caps( 0 ) );
}

} // namespace

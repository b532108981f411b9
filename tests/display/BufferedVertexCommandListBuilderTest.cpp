// Building a prebuilt mesh from coloured polygons: colour grouping, vertex counts, command
// words, the written records and the outputs' lifetime.

#include "display/BufferedVertexCommandListBuilder.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/VertexArrayDeviceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using lumo2d::BufferedVertexCommandList;
using lumo2d::BufferedVertexCommandListBuilder;
using nimbus_misc::PolygonTriangulator;
using Builder = BufferedVertexCommandListBuilder;
using TriangulatorHandle = common::StrongHandle<PolygonTriangulator>;
using Words_t = std::vector<int32_t>;
namespace records = lumo2d::n_buffered_vertex_array_internal;

namespace
{

// The red channel also matters to palette builds, which derive an index from it: 1.0 gives index
// 7.
const math::v4 kRed{ 1, 0, 0, 1 };
const math::v4 kBlue{ 0, 0, 1, 1 };

// A triangulated outline at depth; an outline of n points gives n - 2 triangles and n edges.
TriangulatorHandle Polygon( const std::vector<math::v2>& points, float depth = 0.0f )
{
    TriangulatorHandle triangulator( new PolygonTriangulator );
    for ( const math::v2& p : points )
        triangulator->getPolygon()->addPoint( p );
    triangulator->setDepth( depth );
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this helper
    // has to return the handle.
    EXPECT_TRUE( triangulator->generate( false ) );
    return triangulator;
}
TriangulatorHandle Square( float depth = 0.0f )
{
    return Polygon( { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }, depth );
}
// Five points give 3 triangles (9 vertices) and 5 edges (10 vertices), so its counts can't be
// confused with the square's 6 and 8.
TriangulatorHandle Pentagon()
{
    return Polygon( { { 0, 0 }, { 2, 0 }, { 3, 1 }, { 1, 2 }, { -1, 1 } } );
}

// Strips the command list down to its bare words so that a whole build compares in one
// expectation. It dereferences m_commandList, so it may follow only a build that returned more
// than 0; a build with nothing to write leaves that handle empty.
Words_t Words( const Builder& builder )
{
    Words_t words;
    for ( const auto& entry : builder.m_commandList->m_commands )
        words.push_back( entry.command );
    return words;
}

class BufferedVertexCommandListBuilderTest : public VertexArrayDeviceFixture
{
protected:
    // Returns what build returns, which is the number of vertices written and 0 when there was
    // nothing to write.
    int Build( Builder& builder, int flags )
    {
        return builder.build( 0, zon::DefaultVramManager::Get(), flags );
    }
};

TEST_F( BufferedVertexCommandListBuilderTest, MergingJoinsOnlyTheLastEntryOfTheSameColour )
{
    Builder merging( true );
    // The return value tells whether the polygon joined an existing entry: false means that it
    // opened a new one.
    EXPECT_FALSE( merging.addPolygonTriangulator( Square(), kRed ) );
    EXPECT_TRUE( merging.addPolygonTriangulator( Square(), kRed ) );
    EXPECT_FALSE( merging.addPolygonTriangulator( Square(), kBlue ) );
    // Red again, but blue is now the last entry. Joining the first red entry would change the
    // drawing order, so a third entry is opened.
    EXPECT_FALSE( merging.addPolygonTriangulator( Square(), kRed ) );
    ASSERT_EQ( merging.m_entries.size(), 3u );
    EXPECT_EQ( merging.m_entries[0].triangulators.size(), 2u );
    EXPECT_EQ( merging.m_mergedCount, 1 );

    Builder separate( false );
    EXPECT_FALSE( separate.addPolygonTriangulator( Square(), kRed ) );
    EXPECT_FALSE( separate.addPolygonTriangulator( Square(), kRed ) );
    EXPECT_EQ( separate.m_entries.size(), 2u );
    EXPECT_EQ( separate.m_mergedCount, 0 );
}

TEST_F( BufferedVertexCommandListBuilderTest, ColoursWithinOneMillionthPerChannelAreTheSame )
{
    struct Case
    {
        int channel;
        float offset;
        bool joins;
    };
    // Offsets are applied to kRed, one channel at a time and in both directions. At 1.0 a float
    // step is about 1.2e-7, so 5e-7 survives the addition and really tests the tolerance. NaN
    // compares false with everything and so must not join.
    const Case cases[] = {
        { 3, 5e-7f, true },   { 3, 1e-5f, false }, { 0, -5e-7f, true },
        { 0, -2e-6f, false }, { 1, 5e-7f, true },  { 1, 2e-6f, false },
        { 2, 5e-7f, true },   { 2, 2e-6f, false }, { 2, std::numeric_limits<float>::quiet_NaN(), false } };
    for ( const Case& c : cases )
    {
        Builder builder( true );
        // A fresh copy for each case; the channel is then picked by treating x, y, z and w as four
        // consecutive floats.
        math::v4 other = kRed;
        ( &other.x )[c.channel] += c.offset;
        builder.addPolygonTriangulator( Square(), kRed );
        EXPECT_EQ( builder.addPolygonTriangulator( Square(), other ), c.joins )
            << c.channel << " " << c.offset;
    }
}

TEST_F( BufferedVertexCommandListBuilderTest, TheFirstPolygonAlwaysStartsAnEntry )
{
    // Black matches the current colour of a new or cleared builder, but there is nothing to join.
    Builder builder( true );
    EXPECT_FALSE( builder.addPolygonTriangulator( Square(), { 0, 0, 0, 0 } ) );
    EXPECT_TRUE( builder.addPolygonTriangulator( Square(), { 0, 0, 0, 0 } ) );
    builder.clear();
    // False again although the same colour joined just before the clear: the entry it could have
    // joined is gone, and the merge count restarts at 0.
    EXPECT_FALSE( builder.addPolygonTriangulator( Square(), { 0, 0, 0, 0 } ) );
    EXPECT_EQ( builder.m_entries.size(), 1u );
    EXPECT_EQ( builder.m_mergedCount, 0 );
}

TEST_F( BufferedVertexCommandListBuilderTest, AfterABuildPolygonsAreComparedWithTheLastEntrysColour )
{
    Builder builder( true );
    builder.addPolygonTriangulator( Square(), kRed );
    ASSERT_EQ( Build( builder, Builder::BUILD_TRIANGLES ), 6 );
    // The build resets the current colour while the red entry stays. From here the two differ,
    // which is what the next additions rely on.
    EXPECT_EQ( builder.m_currentColor.x, 0.0f );

    // Black equals the reset current colour but not the last entry's red, so it has to open an
    // entry. The entries then run red, black, red, with the last addition joining the third.
    EXPECT_FALSE( builder.addPolygonTriangulator( Square(), { 0, 0, 0, 0 } ) );
    EXPECT_FALSE( builder.addPolygonTriangulator( Square(), kRed ) );
    EXPECT_TRUE( builder.addPolygonTriangulator( Square(), kRed ) );
    EXPECT_EQ( builder.m_entries.size(), 3u );
}

TEST_F( BufferedVertexCommandListBuilderTest, TrianglesOfOneEntryShareOneCommand )
{
    Builder builder( true );
    builder.addPolygonTriangulator( Square( 0.25f ), kRed );
    builder.addPolygonTriangulator( Pentagon(), kRed );
    // The square gives 2 triangles and the pentagon 3, so 5 * 3 = 15 vertices under a single word
    // with code 0.
    EXPECT_EQ( Build( builder, Builder::BUILD_TRIANGLES ), 15 );
    EXPECT_EQ( builder.m_vertexCount, 15 );
    EXPECT_EQ( Words( builder ), Words_t{ 15 * 4096 } );

    const lumo2d::NBufferedVertexArray& array = *builder.m_vertexArray;
    ASSERT_EQ( array.getPreset(), zon::VertexArraySpec::POSITION_4F_COLOR_4H );
    EXPECT_EQ( array.size(), 15 );
    EXPECT_EQ( array.getCapacity(), 15 );
    // Uploaded once, whole.
    EXPECT_EQ( CountCalls( "BufferData" ), 1 );
    // The array exposes raw bytes, so the first record is copied out rather than read through a
    // cast pointer. Its z is the depth given to the square, and its colour is stored as four half
    // floats, compared bit for bit.
    records::DATA_POSITION_4F_COLOR_4H first;
    std::memcpy( &first, array.data(), sizeof( first ) );
    EXPECT_EQ( first.pos.z, 0.25f );
    EXPECT_EQ( first.pos.w, 1.0f );
    const zon::halfv4 red( kRed );
    EXPECT_EQ( std::memcmp( &first.col, &red, sizeof( red ) ), 0 );
}

TEST_F( BufferedVertexCommandListBuilderTest, AnOutlineGivesTwoVerticesAnEdge )
{
    Builder builder( false );
    builder.addPolygonTriangulator( Square(), kRed );
    EXPECT_EQ( Build( builder, Builder::BUILD_EDGES ), 8 );
    // Four edges of two vertices each: 4 * 8192 equals 8 * 4096, a count of 8, and 32 is 2 * 16,
    // the code for lines.
    EXPECT_EQ( Words( builder ), Words_t{ 4 * 8192 + 32 } );
    EXPECT_EQ( builder.m_vertexArray->size(), 8 );
}

TEST_F( BufferedVertexCommandListBuilderTest, BothKindsAlternatePerEntryAndTheRunsCoverTheArray )
{
    Builder builder( false );
    builder.addPolygonTriangulator( Square(), kRed );
    builder.addPolygonTriangulator( Pentagon(), kBlue );
    // Never triangulated: it writes nothing but its entry still gets its commands.
    TriangulatorHandle empty( new PolygonTriangulator );
    builder.addPolygonTriangulator( empty, kRed );
    EXPECT_EQ( Build( builder, Builder::BUILD_TRIANGLES | Builder::BUILD_EDGES ), 6 + 8 + 9 + 10 );
    // Each entry puts its triangle word before its edge word, matching the order of the vertices
    // in the array. The untriangulated entry still adds both words with a count of 0, leaving the
    // bare codes 0 and 32.
    EXPECT_EQ( Words( builder ), ( Words_t{ 6 * 4096, 8 * 4096 + 32, 9 * 4096, 10 * 4096 + 32, 0, 32 } ) );

    using Run = BufferedVertexCommandList::Run;
    const std::vector<Run> runs = builder.m_commandList->runs( builder.m_vertexArray->size() );
    // Six words but four runs, since words with a count of 0 produce no run.
    ASSERT_EQ( runs.size(), 4u );
    int next = 0;
    for ( const Run& run : runs )
    {
        // Every run has to start where the one before it ended; a gap or overlap would draw
        // vertices with the wrong primitive. The starts are 0, 6, 14 and 23, and the last run ends
        // at 33.
        EXPECT_EQ( run.first, next );
        next += run.count;
    }
    EXPECT_EQ( next, 33 );
    EXPECT_EQ( runs[1].primitive, 1 );
}

TEST_F( BufferedVertexCommandListBuilderTest, ARunLongerThanAWordHoldsTakesSeveralWords )
{
    // 87382 squares of one colour: 524292 vertices, past the 524287 a word can count.
    Builder builder( true );
    const TriangulatorHandle square = Square();
    // The same handle is added each time. Repeats are not dropped: all of them join one entry and
    // each writes its 6 vertices again.
    for ( int polygon = 0; polygon < 87382; ++polygon )
        builder.addPolygonTriangulator( square, kRed );
    EXPECT_EQ( Build( builder, Builder::BUILD_TRIANGLES ), 524292 );
    // The split falls on a whole triangle. 524287 is not divisible by 3, so the first word stops
    // at 524286 and the second takes the remaining 6; cutting at the limit itself would tear a
    // triangle across two draws.
    EXPECT_EQ( Words( builder ), ( Words_t{ 524286 * 4096, 6 * 4096 } ) );
}

TEST_F( BufferedVertexCommandListBuilderTest, PaletteArraysCarryTheClampedIndexInW )
{
    Builder builder( false );
    builder.addPolygonTriangulator( Square(), { 20.0f / 255.0f, 1, 1, 1 } );
    builder.addPolygonTriangulator( Square(), kRed );
    EXPECT_EQ( Build( builder, Builder::BUILD_TRIANGLES | Builder::BUILD_PALETTE ), 12 );
    const lumo2d::NBufferedVertexArray& array = *builder.m_vertexArray;
    // With BUILD_PALETTE the records have no colour field; w holds the index instead of the 1.0
    // seen in coloured records.
    ASSERT_EQ( array.getPreset(), zon::VertexArraySpec::POSITION_4F );
    std::vector<records::DATA_POSITION_4F> vertices( 12 );
    std::memcpy( vertices.data(), array.data(), 12 * sizeof( records::DATA_POSITION_4F ) );
    // Vertices 0 to 5 belong to the first square and 6 to 11 to the second, so the first and last
    // vertex cover both entries.
    EXPECT_EQ( vertices[0].pos.w, 1.0f );
    EXPECT_EQ( vertices[11].pos.w, 7.0f );
}

TEST_F( BufferedVertexCommandListBuilderTest, PaletteIndexIsTruncatedAndKeptWithinEightColours )
{
    struct Case
    {
        float red;
        int index;
    };
    // Covers truncation (10/255 stays at 0), both clamps and the special values. Converting NaN,
    // infinity or 1e30 straight to int is undefined in C++, so the range has to be settled before
    // the conversion.
    const Case cases[] = { { 0.0f, 0 },
                           { 10.0f / 255.0f, 0 },
                           { 20.0f / 255.0f, 1 },
                           { 80.0f / 255.0f, 7 },
                           { 90.0f / 255.0f, 7 },
                           { 1.0f, 7 },
                           { -1.0f, 0 },
                           { 1e30f, 7 },
                           { std::numeric_limits<float>::quiet_NaN(), 0 },
                           { std::numeric_limits<float>::infinity(), 7 } };
    for ( const Case& c : cases )
        EXPECT_EQ( Builder::paletteIndex( c.red ), c.index ) << c.red;
}

TEST_F( BufferedVertexCommandListBuilderTest, NothingToWriteBuildsNothing )
{
    Builder builder( false );
    EXPECT_EQ( Build( builder, Builder::BUILD_TRIANGLES ), 0 );
    builder.addPolygonTriangulator( Square(), kRed );
    builder.addPolygonTriangulator( nullptr, kRed );
    // BUILD_PALETTE only selects the record format. Without triangles or edges there is nothing to
    // write, even with two entries waiting.
    EXPECT_EQ( Build( builder, Builder::BUILD_PALETTE ), 0 );
    EXPECT_FALSE( builder.m_commandList );
    EXPECT_FALSE( builder.m_vertexArray );
    EXPECT_EQ( CountCalls( "CreateBuffer" ), 0 );
    // The entries stay for another build; a null polygon writes nothing.
    EXPECT_EQ( Build( builder, Builder::BUILD_EDGES ), 8 );
    // The null polygon opened its own entry because this builder doesn't merge, so it still gets a
    // line word with a count of 0.
    EXPECT_EQ( Words( builder ), ( Words_t{ 8 * 4096 + 32, 32 } ) );
}

TEST_F( BufferedVertexCommandListBuilderTest, OutputsOutliveClearInputsAndLaterBuilds )
{
    Builder builder( false );
    builder.addPolygonTriangulator( Square(), kRed );
    Build( builder, Builder::BUILD_TRIANGLES );
    // A second owner of the first list, which keeps it alive and lets the later checks see whether
    // the builder touched it.
    const common::StrongHandle<BufferedVertexCommandList> first = builder.m_commandList;

    // Drops the polygons but keeps the list, the array and the vertex count of the last build,
    // unlike clear, which drops the outputs as well.
    builder.clearInputs();
    EXPECT_TRUE( builder.m_entries.empty() );
    EXPECT_EQ( builder.m_commandList, first );
    EXPECT_TRUE( builder.m_vertexArray );
    EXPECT_EQ( builder.m_vertexCount, 6 );

    builder.addPolygonTriangulator( Pentagon(), kRed );
    Build( builder, Builder::BUILD_TRIANGLES );
    // The second build makes a new list instead of refilling the old one, so a holder of the first
    // still sees its single word for 6 vertices.
    EXPECT_NE( builder.m_commandList, first );
    EXPECT_EQ( first->m_commands.size(), 1u );
    EXPECT_EQ( first->m_commands[0].command, 6 * 4096 );

    builder.clear();
    EXPECT_FALSE( builder.m_commandList );
    EXPECT_EQ( builder.m_vertexCount, 0 );
}

} // namespace

/*
 * Checks a vertex array that fills a store record by record, uploads it with end() and draws it
 * with render(), by comparing the calls logged by the device with the text expected. Filled()
 * builds arrays whose x values are their indices, and BufferId() gives the id that the upload
 * lines carry. Two counts matter throughout: size(), the current fill, and what the last end()
 * uploaded, which bounds what render() may draw. Calls() has to consume the log, since later
 * expectations within one test list only the newest calls.
 */
#include "render/NBufferedVertexArray.h"
#include "VertexArrayDeviceFixture.h"
#include "graphics/NullBuffer.h"
#include "render/NBufferedVertexArrayPresets.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using lumo2d::NBufferedVertexArray;
using zon::VertexArraySpec;
using Handle = common::StrongHandle<NBufferedVertexArray>;
using ColourArray = lumo2d::NBufferedVertexArray_POSITION_4F_COLOR_4H;

namespace
{

using Floats_t = std::vector<float>;
// Turns the vector into a container, so that one expectation compares all four components and a
// failure prints them.
Floats_t Floats( const math::v4& value )
{
    return { value.x, value.y, value.z, value.w };
}

class NBufferedVertexArrayTest : public VertexArrayDeviceFixture
{
protected:
    // A POSITION_4F array of usage with count vertices whose x is their index.
    static Handle Filled( int capacity, int count, zon::Caps usage = zon::USAGE_STATIC )
    {
        Handle array( new lumo2d::NBufferedVertexArray_POSITION_4F( 0, capacity,
                                                                    zon::DefaultVramManager::Get(), usage ) );
        // A count above capacity would fail here, because pushBack() returns false once the store
        // is full.
        for ( int index = 0; index < count; ++index )
            EXPECT_TRUE( array->pushBack( math::v4{ float( index ), 0.0f, 0.0f, 1.0f } ) );
        return array;
    }
    // Needs an array with a device buffer; a CPU-only array has none, so getBuffer() would be
    // empty.
    static std::string BufferId( const NBufferedVertexArray& array )
    {
        return std::to_string( array.getBuffer()->getBuffer()->GetId() );
    }
};

TEST_F( NBufferedVertexArrayTest, ANewArrayIsEmptyWithTheUnsetBoxAndAStoreSizedBuffer )
{
    ColourArray array( 0, 10, zon::DefaultVramManager::Get(), zon::USAGE_DYNAMIC );
    // The size is capacity times stride: 10 * 24 = 240 bytes, allocated by the constructor before
    // any record is pushed.
    EXPECT_EQ( Calls( "CreateBuffer" ), Log_t{ "CreateBuffer 0 2 240" } );
    EXPECT_EQ( array.size(), 0 );
    // Four floats take 16 bytes and four halves 8, which makes 24.
    EXPECT_EQ( array.getStride(), 24 );
    EXPECT_EQ( array.getPreset(), VertexArraySpec::POSITION_4F_COLOR_4H );
    EXPECT_EQ( Floats( array.getBoundingBox() ), ( Floats_t{ 1e9f, 1e9f, -2e9f, -1e9f } ) );

    array.setBoundingBox( { 1, 2 }, { 4, 8 } );
    // The box is kept as the first corner followed by the extents: 4 - 1 = 3 and 8 - 2 = 6. That
    // is also why the unset box above has negative z and w.
    EXPECT_EQ( Floats( array.getBoundingBox() ), ( Floats_t{ 1, 2, 3, 6 } ) );
}

TEST_F( NBufferedVertexArrayTest, RecordsGoIntoTheStoreUpToItsCapacity )
{
    ColourArray array( 0, 2, nullptr, zon::USAGE_STATIC );
    const lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4H record{
        { 1, 2, 3, 4 }, zon::halfv4( math::v4{ 1.0f, 0.5f, 0.0f, 1.0f } ) };
    EXPECT_TRUE( array.pushBack( record ) );
    EXPECT_TRUE( array.pushBack( record ) );
    EXPECT_FALSE( array.pushBack( record ) );
    EXPECT_EQ( array.size(), 2 );
    EXPECT_EQ( array.room(), 0 );
    // An offset of 24 is one stride, so this compares the second record and shows that the refused
    // third push did not overwrite it.
    EXPECT_EQ( std::memcmp( array.data() + 24, &record, sizeof( record ) ), 0 );

    // A record of another layout is refused by the base class as well.
    NBufferedVertexArray& base = array;
    // Emptied first, so that the refusal below comes from the layout and not from a full store.
    array.clear();
    EXPECT_FALSE( base.pushBack( math::v4{} ) );
    EXPECT_EQ( array.size(), 0 );

    // Fillers writing in place set the count within the capacity only.
    EXPECT_TRUE( array.setCount( 2 ) );
    EXPECT_FALSE( array.setCount( 3 ) );
    EXPECT_FALSE( array.setCount( -1 ) );
    // The two refused counts leave the last accepted one in place.
    EXPECT_EQ( array.size(), 2 );

    // Begin starts a new fill; the one slot stays current.
    array.begin();
    EXPECT_EQ( array.size(), 0 );
    EXPECT_EQ( array.getCurrentSlot(), 0 );
    EXPECT_EQ( array.getRingSize(), 1 );
}

TEST_F( NBufferedVertexArrayTest, CapacitiesWithoutAStoreGiveAnEmptyArray )
{
    // With 16-byte records, INT_MAX / 16 + 1 = 134217728 is the smallest capacity whose byte size,
    // 2^31, no longer fits an int.
    for ( const int capacity : { -1, INT_MAX / 16 + 1, INT_MIN } )
    {
        const Handle array = Filled( capacity, 0 );
        EXPECT_EQ( array->getCapacity(), 0 ) << capacity;
        EXPECT_FALSE( array->pushBack( math::v4{} ) ) << capacity;
        array->end();
        array->render( kel::kPoints, 0, -1, 0 );
    }
    EXPECT_EQ( Calls( "Draw" ), Log_t{} );
}

TEST_F( NBufferedVertexArrayTest, EndUploadsTheFilledRecordsOnce )
{
    const Handle array = Filled( 8, 3 );
    TakeLog();
    array->end();
    // The length follows the fill and not the capacity: 3 records * 16 bytes = 48, out of the 128
    // that 8 records would take.
    EXPECT_EQ( Calls( "BufferData" ), Log_t{ "BufferData " + BufferId( *array ) + " 0 48" } );
    // An empty fill is uploaded as well.
    array->begin();
    array->end();
    EXPECT_EQ( Calls( "BufferData" ), Log_t{ "BufferData " + BufferId( *array ) + " 0 0" } );
}

TEST_F( NBufferedVertexArrayTest, RenderDrawsTheFilledVerticesOnly )
{
    const Handle array = Filled( 12, 9 );
    array->end();
    struct Case
    {
        int first;
        int count;
        const char* drawn; // the draw call, or "" for none
    };
    // Nine of twelve slots are filled, and a count of -1 means up to the end of the fill: 9 - 2 =
    // 7. Too large a count is cut the same way, 9 - 5 = 4, without rounding to whole triangles. A
    // first vertex that is negative or at least 9 draws nothing. The INT_MAX pair covers a first +
    // count that would overflow an int.
    const Case cases[] = {
        { 2, -1, "Draw 3 2 7" },  { 3, 3, "Draw 3 3 3" }, { 0, 9, "Draw 3 0 9" }, { 0, 0, "" },
        { 5, 100, "Draw 3 5 4" }, { -1, 3, "" },          { 9, -1, "" },          { 12, 1, "" },
        { INT_MAX, INT_MAX, "" },
    };
    TakeLog();
    for ( const Case& test : cases )
    {
        array->render( kel::kTriangles, test.first, test.count, 0 );
        const Log_t expected = *test.drawn ? Log_t{ test.drawn } : Log_t{};
        EXPECT_EQ( Calls( "Draw " ), expected ) << test.first << " " << test.count;
    }

    // Quads reach the device as they are, with 8 vertices and not 12 for two triangles each.
    array->render( kel::kQuads, 0, 8, 0 );
    EXPECT_EQ( Calls( "Draw " ), Log_t{ "Draw 6 0 8" } );
}

TEST_F( NBufferedVertexArrayTest, RenderAfterClearOrBeginDrawsWhatTheBufferHolds )
{
    const Handle array = Filled( 12, 9 );
    // After a restart the current fill is 0 while the buffer still holds 9 vertices. An explicit
    // count is cut to those 9, so 100 from vertex 2 draws 7, whereas -1 follows the current fill
    // and draws nothing.
    const struct
    {
        void ( NBufferedVertexArray::*restart )();
        int first;
        int count;
        const char* drawn; // the draw call, or "" for none
    } cases[] = {
        { &NBufferedVertexArray::clear, 0, 6, "Draw 3 0 6" },
        { &NBufferedVertexArray::begin, 2, 100, "Draw 3 2 7" },
        { &NBufferedVertexArray::clear, 0, -1, "" }, // the current fill is empty
        { &NBufferedVertexArray::begin, 9, 1, "" },  // never uploaded
    };
    for ( const auto& test : cases )
    {
        // The previous pass reset the count, so it is set again for end() to upload all 9 records.
        array->setCount( 9 );
        array->end();
        ( array.get()->*test.restart )();
        TakeLog();
        array->render( kel::kTriangles, test.first, test.count, 0 );
        const Log_t expected = *test.drawn ? Log_t{ test.drawn } : Log_t{};
        EXPECT_EQ( Calls( "Draw " ), expected ) << test.first << " " << test.count;
    }

    // Records filled but not yet uploaded are not in the buffer.
    const Handle unsent = Filled( 12, 9 );
    // The fill is 9 here but nothing was uploaded, so -1 is bounded by the uploaded count as well
    // as by the fill.
    unsent->render( kel::kTriangles, 0, -1, 0 );
    EXPECT_EQ( Calls( "Draw " ), Log_t{} );
}

TEST_F( NBufferedVertexArrayTest, OnTheNullDeviceTheStoreIsTheBuffersOwnMemory )
{
    const Handle array = Filled( 8, 3 );
    // The unchecked cast relies on the fixture running on the null device, whose buffers have this
    // type.
    const auto& buffer = static_cast<const kel::NullBuffer_c&>( *array->getBuffer()->getBuffer() );
    ASSERT_EQ( array->data(), buffer.GetData() );
    // The upload copies nothing but still marks the buffer written, and the buffer holds the fill.
    const kel::u32 before = buffer.GetDataId();
    array->end();
    EXPECT_NE( buffer.GetDataId(), before );
    float x = 0.0f;
    // Skips two 16-byte records to read the x of the third, which Filled() set to its index, 2.
    std::memcpy( &x, buffer.GetData() + 2 * 16, sizeof( x ) );
    EXPECT_EQ( x, 2.0f );
}

TEST_F( NBufferedVertexArrayTest, ACpuOnlyArrayHasNoDeviceObjects )
{
    const Handle array = Filled( 4, 4, zon::USAGE_READ_BACK );
    array->end();
    array->render( kel::kTriangles, 0, -1, 0 );
    // The whole log is compared, so creating and filling the array must not reach the device
    // either.
    EXPECT_EQ( TakeLog(), Log_t{} );
    EXPECT_TRUE( array->isCpuOnly() );
    EXPECT_FALSE( array->getBuffer() );
    EXPECT_EQ( array->size(), 4 );
}

TEST_F( NBufferedVertexArrayTest, CopyTakesAnArrayOfTheSameLayoutAndCapacity )
{
    const Handle target = Filled( 4, 1 );
    const Handle cpuSource = Filled( 4, 3, zon::USAGE_READ_BACK );
    const Handle otherCapacity = Filled( 5, 2 );
    // Has the target's capacity of 4, so that only the layout can be the reason for the refusal.
    const Handle otherLayout( new ColourArray( 0, 4, nullptr, zon::USAGE_STATIC ) );
    TakeLog();

    for ( const Handle& refused : { otherCapacity, otherLayout, Handle() } )
        EXPECT_FALSE( target->Copy( refused ) );
    // A refused copy, the null handle included, leaves the target's record in place and makes no
    // device call.
    EXPECT_EQ( target->size(), 1 );
    EXPECT_EQ( TakeLog(), Log_t{} );

    EXPECT_TRUE( target->Copy( cpuSource ) );
    EXPECT_EQ( target->size(), 3 );
    EXPECT_EQ( std::memcmp( target->data(), cpuSource->data(), 3 * 16 ), 0 );
    // Copy() uploads by itself, with no end() needed: 3 records * 16 bytes = 48. The source may be
    // CPU-only.
    EXPECT_EQ( Calls( "BufferData" ), Log_t{ "BufferData " + BufferId( *target ) + " 0 48" } );

    // Copying an array onto itself succeeds and must keep its records counted.
    EXPECT_TRUE( target->Copy( target ) );
    EXPECT_EQ( target->size(), 3 );
}

} // namespace

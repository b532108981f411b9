/*
 * Checks what the device context sends to the device for draws, copies, buffer maps and frames, by
 * comparing the log lines of a recording device. Non-indexed draws are turned into indexed ones
 * through two shared 16-bit index buffers, one for quads and one for sequential vertices, and long
 * draws are split into batches. The fixture creates the device and then uses the device context of
 * the global context; the log is emptied whenever it is taken, so each comparison covers the calls
 * since the last one.
 */
#include "RecordingDevice.h"
#include "graphics/GfxContext.h"
#include "graphics/NullBuffer.h"

#include <gtest/gtest.h>

using namespace kel;

namespace
{
class DeviceContextTest : public ::testing::Test
{
protected:
    // Drops earlier lines, so that a test's exact comparisons see only its own calls.
    void SetUp() override { m_device.TakeLog(); }

    // Draw's log, without the index-buffer binds.
    Log_t Draws( int primitive, int first, int count )
    {
        m_context.Draw( primitive, first, count );
        Log_t draws;
        for ( const std::string& line : m_device.TakeLog() )
        {
            // Finding the text at position 0 is a prefix test. Creating and binding index buffers
            // depends on what earlier draws already set up, so keeping those lines would tie a
            // case to its place in the table.
            if ( line.rfind( "BindIndexBuffer", 0 ) != 0 && line.rfind( "Create", 0 ) != 0 )
                draws.push_back( line );
        }
        return draws;
    }

    // Must stay declared before m_context: members are initialised in this order, and the
    // reference is to be fetched once the device exists.
    RecordingDevice_c m_device;
    GfxDeviceContext_c& m_context = GfxContext_c::Get()->GetDeviceContext();
};
} // namespace

TEST_F( DeviceContextTest, QuadsAndOtherPrimitivesDrawThroughSharedIndices )
{
    struct Case_s
    {
        int primitive, first, count;
        // A DrawIndexed line gives primitive, first vertex, vertex count, first index, index count
        // and base vertex. Quads from vertex 8 start at index 8 / 4 * 6 = 12.
        Log_t log; // after the call's own line
    };
    // A batch that starts later has to repeat the vertices it shares with the one before. A line
    // strip repeats one, so its second batch starts at 65535; a triangle strip repeats two and
    // starts at 65534. Plain triangles share none, but 65536 is not a multiple of 3, so their
    // batch is 65535. In a fan each triangle needs the first vertex, which a later batch would not
    // have.
    const Case_s cases[] = {
        { kQuads, 0, 4, { "DrawIndexed 3 0 4 0 6 0" } },
        { kQuads, 8, 8, { "DrawIndexed 3 8 8 12 12 0" } },
        { kQuads, 0, 7, { "DrawIndexed 3 0 7 0 6 0" } }, // leftover vertices are ignored
        // Batches of 65536 vertices from base vertex first keep indices within 16 bits.
        { kQuads, 0, 100000, { "DrawIndexed 3 0 65536 0 98304 0", "DrawIndexed 3 0 34464 0 51696 65536" } },
        { kPoints, 10, 5, { "DrawIndexed 0 10 5 10 5 0" } },
        { kPoints, 0, 100000, { "DrawIndexed 0 0 65536 0 65536 0", "DrawIndexed 0 0 34464 0 34464 65536" } },
        { kLines, 65000, 1000, { "DrawIndexed 1 0 1000 0 1000 65000" } },
        // Strips repeat their joints; a triangle strip steps evenly to keep its winding.
        { kLineStrip, 0, 65537, { "DrawIndexed 2 0 65536 0 65536 0", "DrawIndexed 2 0 2 0 2 65535" } },
        { kTriangles, 0, 65538, { "DrawIndexed 3 0 65535 0 65535 0", "DrawIndexed 3 0 3 0 3 65535" } },
        { kTriangleStrip, 0, 65537, { "DrawIndexed 4 0 65536 0 65536 0", "DrawIndexed 4 0 3 0 3 65534" } },
        { kTriangleFan, 0, 65536, {} }, // cannot be batched
        { kQuads, 0, 0, {} },
        { kPoints, -1, 5, {} },
        { 7, 0, 4, {} },
    };
    for ( const Case_s& c : cases )
    {
        // Draw logs its own line even when it then draws nothing, so a case with an empty log
        // still expects one line.
        Log_t want = { "Draw " + std::to_string( c.primitive ) + " " + std::to_string( c.first ) + " " +
                       std::to_string( c.count ) };
        want.insert( want.end(), c.log.begin(), c.log.end() );
        EXPECT_EQ( Draws( c.primitive, c.first, c.count ), want )
            << c.primitive << " " << c.first << " " << c.count;
    }
}

TEST_F( DeviceContextTest, QuadIndexBufferHoldsTrianglePairsAndGrowsByPowersOfTwo )
{
    m_context.Draw( kQuads, 0, 4 );
    ASSERT_EQ( m_context.GetQuadIndexCapacity(), 4096 );
    // This reference and the pointer below are used only until the buffer has to grow; after that
    // it is fetched again.
    const NullBuffer_c& buffer = static_cast<const NullBuffer_c&>( *m_context.GetQuadIndexBuffer() );
    const u16* indices = reinterpret_cast<const u16*>( buffer.GetData() );
    // A quad 0 1 2 3 becomes the triangles 0 1 2 and 0 2 3.
    EXPECT_EQ( std::vector<u16>( indices, indices + 12 ),
               ( std::vector<u16>{ 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 } ) );
    EXPECT_EQ( buffer.GetSize(), 4096 * 2 );

    m_context.Draw( kQuads, 0, 4 * 1000 ); // 6000 indices
    EXPECT_EQ( m_context.GetQuadIndexCapacity(), 8192 );
    m_context.Draw( kQuads, 0, 100000 ); // 98304 indices a batch
    // Capacity counts indices, not vertices or bytes: 98304 is above 65536, so the next power of
    // two is 131072.
    EXPECT_EQ( m_context.GetQuadIndexCapacity(), 131072 );
    const u16* grown = reinterpret_cast<const u16*>(
        static_cast<const NullBuffer_c&>( *m_context.GetQuadIndexBuffer() ).GetData() );
    // 65536 vertices make 16384 groups. Group 16383 starts at vertex 65532, and its sixth index is
    // 65535, the largest a u16 holds.
    EXPECT_EQ( grown[16383 * 6 + 5], 65535 ); // the last group whose indices fit
    m_context.Draw( kPoints, 0, 10 );
    // The sequential buffer grows on its own and is still at the smallest capacity, whatever the
    // quads needed.
    EXPECT_EQ( m_context.GetSequentialIndexCapacity(), 4096 );
}

TEST_F( DeviceContextTest, DrawCallsAndInstancedDraws )
{
    DrawCallDesc_c indexed;
    indexed.primitive = kTriangles;
    indexed.firstVertex = 4;
    indexed.vertexCount = 8;
    indexed.firstIndex = 6;
    indexed.indexCount = 12;
    DrawCallDesc_c plain = indexed;
    // An index count of 0 makes the call a plain vertex range.
    plain.indexCount = 0;
    const IntrusivePtr_c<DrawCall_c> indexedCall = DrawCall_c::Create( indexed ),
                                     plainCall = DrawCall_c::Create( plain );
    m_device.TakeLog();
    m_context.Draw( indexedCall );
    EXPECT_EQ( m_device.TakeLog(), ( Log_t{ Line( "Draw", indexedCall ), "DrawIndexed 3 4 8 6 12 0" } ) );
    m_context.Draw( plainCall );
    const Log_t plainLog = m_device.TakeLog();
    EXPECT_EQ( plainLog[1], "Draw 3 4 8" );
    // Taken from the back, since lines for preparing the index buffer may come before it.
    EXPECT_EQ( plainLog.back(), "DrawIndexed 3 4 8 4 8 0" ); // through the sequential indices
    m_context.DrawInstanced( kQuads, 0, 8, 1, 3 );
    Log_t log = m_device.TakeLog();
    // Eight vertices give 12 indices, and the last two arguments pass through unchanged.
    EXPECT_EQ( log.back(), "DrawIndexedInstanced 3 0 8 0 12 1 3" );
    m_context.DrawInstanced( kQuads, 0, 65536, 0, 2 ); // not batched: refused
    EXPECT_EQ( m_device.TakeLog(), ( Log_t{ "DrawInstanced 6 0 65536 0 2" } ) );
}

TEST_F( DeviceContextTest, CopyWritesTheSourceIntoTheStartOfTheDestination )
{
    // The 256 values all differ, so a shifted copy would show.
    std::vector<u8> bytes( 256 );
    for ( size_t i = 0; i < bytes.size(); ++i )
        bytes[i] = u8( i );
    const IntrusivePtr_c<GfxBuffer_c> source =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferVertex, 0, 256, bytes.data() ) );
    const IntrusivePtr_c<GfxBuffer_c> large =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferVertex, 0, 512, nullptr ) );
    const IntrusivePtr_c<GfxBuffer_c> small =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferVertex, 0, 16, nullptr ) );
    m_context.Copy( large, source );
    const u8* copied = static_cast<const NullBuffer_c&>( *large ).GetData();
    EXPECT_EQ( std::vector<u8>( copied, copied + 256 ), bytes );
    EXPECT_EQ( copied[256], 0 );
    m_context.Copy( small, source ); // only what fits
    EXPECT_EQ( static_cast<const NullBuffer_c&>( *small ).GetData()[15], 15 );
}

TEST_F( DeviceContextTest, BuffersWithoutTheirOwnMapWriteThroughTheStagingCopy )
{
    // A buffer that can only take whole writes, as GPU buffers do.
    struct WriteOnly_c : GfxBuffer_c
    {
        // Mapped ranges are checked against this size: 60 + 8 = 68 is past 64, so the last Map
        // gives null.
        int GetSize() const override { return 64; }
        void DeviceBufferData( const void* data, int offset, int size ) override
        {
            // The first byte is enough to show that the data starts at the mapped range and not at
            // the start of the buffer.
            m_writes.push_back( { offset, size, static_cast<const u8*>( data )[0] } );
        }
        struct Write_s
        {
            int offset, size;
            u8 first;
            bool operator==( const Write_s& ) const = default;
        };
        std::vector<Write_s> m_writes;
    };
    const IntrusivePtr_c<WriteOnly_c> buffer( new WriteOnly_c );
    // Map and Unmap take the base pointer type, while the typed pointer above stays for reading
    // m_writes.
    const IntrusivePtr_c<GfxBuffer_c> asBuffer( buffer.Get() );
    u8* bytes = static_cast<u8*>( m_context.Map( asBuffer, kMapWrite, 16, 8 ) );
    ASSERT_NE( bytes, nullptr );
    bytes[0] = 42;
    m_context.Unmap( asBuffer );
    EXPECT_EQ( buffer->m_writes, ( std::vector<WriteOnly_c::Write_s>{ { 16, 8, 42 } } ) );
    m_context.Unmap( asBuffer ); // not mapped: nothing written
    EXPECT_EQ( buffer->m_writes.size(), 1u );
    EXPECT_EQ( m_context.Map( asBuffer, kMapWrite, 60, 8 ), nullptr ); // past the end
}

TEST( DeviceContext, FramesOpenAndPresentOnTheDevicesDisplay )
{
    // A plain test without the fixture, because the context must first be tried while no device
    // exists.
    const IntrusivePtr_c<GfxDeviceContext_c> deviceContext( new GfxDeviceContext_c );
    EXPECT_FALSE( deviceContext->BeginFrame() ); // no device to draw on
    deviceContext->EndFrame();

    RecordingDevice_c device;
    // The same context now succeeds, so the device is looked up when the frame begins and not when
    // the context is created.
    EXPECT_TRUE( deviceContext->BeginFrame() );
    deviceContext->EndFrame();
    EXPECT_EQ( device.TakeLog(), ( Log_t{ "MakeCurrent", "SwapBuffers" } ) );
}

/*
 * Writes to GL buffer objects through their map and data calls, then compares contents, sizes and
 * bindings with what plain GL queries report. The map tests run under four capability sets, fixed
 * in the fixture before a buffer exists. The pixel buffer tests clear the frame, read it into a
 * read-back buffer and map that, once with pinned memory and once without. There the order
 * matters: the read is issued first, then announced to the buffer, then waited for by the map.
 */
#include "graphics/gl/GlBuffer.h"
#include "GlObjectTestContext.h"
#include "core/container/IntrusivePtr.h"

#include <cstring>
#include <vector>

using namespace kel;

namespace
{
// Which optional features a run leaves on.
struct MapPath_s
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // These two are requests: the fixture combines them with what the driver offers, so on a
    // lesser driver several paths run alike.
    bool rangeMapping;
    bool directStateAccess;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter of a
// failing test.
void PrintTo( const MapPath_s& path, std::ostream* out )
{
    *out << path.name;
}

// Takes the length from the driver instead of GetSize(), so comparing whole vectors also catches
// storage of the wrong size.
std::vector<u8> ReadBack( const GlBuffer_c& buffer )
{
    GLint size = 0;
    // The copy-read binding feeds no draw or pixel transfer, so borrowing it leaves the bindings
    // under test untouched.
    glBindBuffer( GL_COPY_READ_BUFFER, buffer.GetGlObject() );
    glGetBufferParameteriv( GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size );
    std::vector<u8> bytes( size_t( size ), 0 );
    glGetBufferSubData( GL_COPY_READ_BUFFER, 0, size, bytes.data() );
    glBindBuffer( GL_COPY_READ_BUFFER, 0 );
    return bytes;
}

// Bytes count up from first and wrap at 256: with first 200, byte 56 is 0. Neighbours differ, so
// data written at a wrong offset shows.
std::vector<u8> Pattern( int size, u8 first )
{
    std::vector<u8> bytes( static_cast<size_t>( size ) );
    for ( int i = 0; i < size; ++i )
        bytes[size_t( i )] = u8( first + i );
    return bytes;
}
} // namespace

class GlBufferMapTest : public GlObjectTestContext, public ::testing::WithParamInterface<MapPath_s>
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base only returns from the base's SetUp, hence the check
        // before going on.
        GlObjectTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        // Starts from the driver's capabilities and only takes features away, so a path never
        // claims one the driver lacks.
        GlCaps_s caps = m_driverCaps;
        caps.rangeMapping = caps.rangeMapping && GetParam().rangeMapping;
        caps.directStateAccess = caps.directStateAccess && GetParam().directStateAccess;
        SetGlCaps( caps );
    }
};

TEST_P( GlBufferMapTest, WritesThroughEveryAccessReadBack )
{
    const std::vector<u8> initial = Pattern( 64, 0 );
    IntrusivePtr_c<GlBuffer_c> buffer(
        new GlBuffer_c( GfxBufferDesc_c( kBufferVertex, kUsageStream, 64, initial.data() ) ) );
    EXPECT_EQ( ReadBack( *buffer ), initial );

    const MapAccess_e writes[] = { kMapWrite, kMapWriteDiscard, kMapWriteNoOverwrite, kMapNoFlags };
    u8 first = 100;
    for ( MapAccess_e access : writes )
    {
        // The rounds start at 100, 110, 120 and 130, so bytes left over from the round before
        // cannot pass for the new ones.
        const std::vector<u8> expected = Pattern( 64, first );
        void* mapped = buffer->DeviceMap( access, 0, -1 );
        ASSERT_NE( mapped, nullptr ) << access;
        std::memcpy( mapped, expected.data(), 64 );
        buffer->DeviceUnmap();
        EXPECT_EQ( ReadBack( *buffer ), expected ) << access;
        first = u8( first + 10 );
    }

    // first is 140 after the loop, so the last pattern began at 130 and bytes 8 to 11 must be 138
    // to 141.
    const void* read = buffer->DeviceMap( kMapRead, 8, 4 );
    ASSERT_NE( read, nullptr );
    EXPECT_EQ( std::memcmp( read, Pattern( 64, u8( first - 10 ) ).data() + 8, 4 ), 0 );
    buffer->DeviceUnmap();
    // 60 + 8 = 68 exceeds 64. The request is refused whole, not cut to the 4 bytes left, and so
    // needs no unmap.
    EXPECT_EQ( buffer->DeviceMap( kMapRead, 60, 8 ), nullptr ); // past the end
}

TEST_P( GlBufferMapTest, NegativeSizeMapsToTheEnd )
{
    const std::vector<u8> initial = Pattern( 64, 0 );
    IntrusivePtr_c<GlBuffer_c> buffer(
        new GlBuffer_c( GfxBufferDesc_c( kBufferIndex, kUsageDynamic, 64, initial.data() ) ) );
    u8* mapped = static_cast<u8*>( buffer->DeviceMap( kMapWrite, 16, -1 ) );
    ASSERT_NE( mapped, nullptr );
    // Only a range mapping can make the driver report 64 - 16 = 48 bytes; a mapping of the whole
    // store would report 64.
    if ( GetGlCaps().rangeMapping )
    {
        GLint length = 0;
        glGetNamedBufferParameterivEXT( buffer->GetGlObject(), GL_BUFFER_MAP_LENGTH, &length );
        EXPECT_EQ( length, 48 );
    }
    std::memset( mapped, 0xEE, 48 );
    buffer->DeviceUnmap();
    // The 16 bytes before the offset must survive, since kMapWrite does not discard.
    std::vector<u8> expected = initial;
    std::fill( expected.begin() + 16, expected.end(), u8( 0xEE ) );
    EXPECT_EQ( ReadBack( *buffer ), expected );
}

TEST_P( GlBufferMapTest, BufferDataUpdatesARangeOrReplacesTheStorage )
{
    const std::vector<u8> initial = Pattern( 64, 0 );
    IntrusivePtr_c<GlBuffer_c> buffer(
        new GlBuffer_c( GfxBufferDesc_c( kBufferVertex, kUsageStatic, 64, initial.data() ) ) );
    const std::vector<u8> update = Pattern( 96, 200 );

    // Fits inside the 64 bytes, so only the first half changes and the size stays.
    buffer->DeviceBufferData( update.data(), 0, 32 );
    std::vector<u8> expected = initial;
    std::copy( update.begin(), update.begin() + 32, expected.begin() );
    EXPECT_EQ( buffer->GetSize(), 64 );
    EXPECT_EQ( ReadBack( *buffer ), expected );

    buffer->DeviceBufferData( update.data(), 48, 32 ); // past the end: ignored
    EXPECT_EQ( ReadBack( *buffer ), expected );

    // Also runs past the old end, but from offset 0, so it replaces the storage instead of being
    // ignored like the write at 48.
    buffer->DeviceBufferData( update.data(), 0, 96 );
    EXPECT_EQ( buffer->GetSize(), 96 );
    EXPECT_EQ( ReadBack( *buffer ), update );
    EXPECT_NE( buffer->DeviceMap( kMapRead, 64, -1 ), nullptr ); // the new size maps
    buffer->DeviceUnmap();
}

TEST_P( GlBufferMapTest, LeavesTheTargetsBindingAlone )
{
    IntrusivePtr_c<GlBuffer_c> other(
        new GlBuffer_c( GfxBufferDesc_c( kBufferPixel, kUsageStream, 16, nullptr ) ) );
    const GLuint bound = other->GetGlObject();
    const std::pair<int, GLenum> kinds[] = { { kBufferVertex, GL_ARRAY_BUFFER_BINDING },
                                             { kBufferIndex, GL_ELEMENT_ARRAY_BUFFER_BINDING },
                                             { kBufferPixel, GL_PIXEL_UNPACK_BUFFER_BINDING } };
    for ( const auto& [type, query] : kinds )
    {
        IntrusivePtr_c<GlBuffer_c> buffer(
            new GlBuffer_c( GfxBufferDesc_c( type, kUsageStream, 64, nullptr ) ) );
        // A foreign buffer is bound first because a call that merely reset the target to 0 would
        // go unnoticed on an empty one.
        glBindBuffer( buffer->GetTarget(), bound );
        // A full write, a write at an offset and a discarding map: without direct state access
        // each may have to bind the buffer to work on it.
        buffer->DeviceBufferData( Pattern( 64, 0 ).data(), 0, 64 );
        buffer->DeviceBufferData( Pattern( 8, 0 ).data(), 8, 8 );
        EXPECT_NE( buffer->DeviceMap( kMapWriteDiscard, 0, -1 ), nullptr );
        buffer->DeviceUnmap();
        GLint now = 0;
        glGetIntegerv( query, &now );
        EXPECT_EQ( GLuint( now ), bound ) << type;
        glBindBuffer( buffer->GetTarget(), 0 );
    }
}

INSTANTIATE_TEST_SUITE_P( Paths, GlBufferMapTest,
                          ::testing::Values( MapPath_s{ "RangeNamed", true, true },
                                             MapPath_s{ "RangeBound", true, false },
                                             MapPath_s{ "WholeNamed", false, true },
                                             MapPath_s{ "WholeBound", false, false } ),
                          []( const ::testing::TestParamInfo<MapPath_s>& info ) { return info.param.name; } );

using GlPixelBufferTest = GlObjectTestContext;

namespace
{
constexpr int kSide = 16;
// 16 * 16 texels of 4 bytes: 1024.
constexpr int kBytes = kSide * kSide * 4;

// Clears the frame to red, green, blue, alpha and reads a kSide square into buffer.
void ReadFrameInto( GlBuffer_c& buffer, float red, float green )
{
    glViewport( 0, 0, 64, 64 );
    glClearColor( red, green, 0.0f, 1.0f );
    glClear( GL_COLOR_BUFFER_BIT );
    // With a pack buffer bound, glReadPixels takes its last argument as an offset into that
    // buffer, so nullptr means its start.
    glBindBuffer( GL_PIXEL_PACK_BUFFER, buffer.GetGlObject() );
    glReadPixels( 0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, nullptr );
    glBindBuffer( GL_PIXEL_PACK_BUFFER, 0 );
    // Has to follow glReadPixels, as a fence covers only the commands issued before it.
    buffer.ReadPixels();
}
} // namespace

TEST_F( GlPixelBufferTest, PinnedReadBackWaitsForTheFence )
{
    if ( !m_driverCaps.pinnedMemory )
        GTEST_SKIP() << "no pinned memory";
    IntrusivePtr_c<GlBuffer_c> buffer(
        new GlBuffer_c( GfxBufferDesc_c( kBufferPixel, kUsageReadBack, kBytes, nullptr ) ) );
    ASSERT_TRUE( buffer->IsPinned() );
    EXPECT_EQ( buffer->GetTarget(), GLenum( GL_PIXEL_PACK_BUFFER ) );

    ReadFrameInto( *buffer, 1.0f, 0.0f );
    EXPECT_TRUE( buffer->IsReadPending() );
    const u8* start = static_cast<const u8*>( buffer->DeviceMap( kMapRead, 0, -1 ) );
    ASSERT_NE( start, nullptr );
    // The map has waited for the read, so the bytes may be looked at from here on.
    EXPECT_FALSE( buffer->IsReadPending() );
    EXPECT_EQ( start[0], 255 );
    // The last texel starts at 1020, so 1021 is its green.
    EXPECT_EQ( start[kBytes - 3], 0 );
    const u8* last = static_cast<const u8*>( buffer->DeviceMap( kMapRead, kBytes - 4, -1 ) );
    EXPECT_EQ( last, start + kBytes - 4 ); // the offset is honoured
    buffer->DeviceUnmap();

    // Writes never give pinned buffers new storage: reads keep landing in the pinned memory.
    const std::vector<u8> zeros( kBytes * 2, 0 );
    buffer->DeviceBufferData( zeros.data(), 0, kBytes * 2 );
    buffer->DeviceBufferData( zeros.data(), 0, -1 );
    EXPECT_EQ( buffer->GetSize(), kBytes );
    // start is still used after the unmap: pinned memory keeps its address, and the red 255 seen
    // there has become 0.
    EXPECT_EQ( start[0], 0 );
    ReadFrameInto( *buffer, 0.0f, 1.0f );
    EXPECT_EQ( buffer->DeviceMap( kMapRead, 0, -1 ), start );
    EXPECT_EQ( start[0], 0 );
    EXPECT_EQ( start[1], 255 );
}

TEST_F( GlPixelBufferTest, UnpinnedReadBackMapsTheBufferObject )
{
    GlCaps_s caps = m_driverCaps;
    caps.pinnedMemory = false;
    SetGlCaps( caps );
    IntrusivePtr_c<GlBuffer_c> buffer(
        new GlBuffer_c( GfxBufferDesc_c( kBufferPixel, kUsageReadBack, kBytes, nullptr ) ) );
    EXPECT_FALSE( buffer->IsPinned() );
    ReadFrameInto( *buffer, 0.0f, 1.0f );
    // Nothing to wait for on this path: mapping the buffer object makes the driver finish the read
    // itself.
    EXPECT_FALSE( buffer->IsReadPending() );
    const u8* pixels = static_cast<const u8*>( buffer->DeviceMap( kMapRead, 0, -1 ) );
    ASSERT_NE( pixels, nullptr );
    EXPECT_EQ( pixels[0], 0 );
    EXPECT_EQ( pixels[1], 255 );
    buffer->DeviceUnmap();

    // Same buffer type, but the usage chooses the target: read-back packs, stream unpacks.
    IntrusivePtr_c<GlBuffer_c> upload(
        new GlBuffer_c( GfxBufferDesc_c( kBufferPixel, kUsageStream, kBytes, nullptr ) ) );
    EXPECT_EQ( upload->GetTarget(), GLenum( GL_PIXEL_UNPACK_BUFFER ) );
}

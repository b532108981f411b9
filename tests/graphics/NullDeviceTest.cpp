/*
 * Drives the null device through its factories and checks both the objects it hands back and the
 * text log of the calls it received. The fixture gives each test a new device with recording on,
 * and taking the log empties it, so a comparison covers just the calls since the last one. The
 * static Create functions of the states reach the same device without being passed it, and fail
 * once it is gone. The Colour tests need no device, and the last test makes its own because it
 * must start with recording off.
 */
#include "graphics/null/NullDevice.h"
#include "ScratchFolder.h"
#include "core/file/FileSystem.h"
#include "graphics/Colour.h"
#include "graphics/GfxUtils.h"
#include "graphics/NullBuffer.h"
#include "graphics/NullDrawBundles.h"
#include "graphics/NullPixelBuffer.h"
#include "graphics/util/DDSLoader.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using namespace kel;

namespace
{
class NullDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override { m_device->SetRecording( true ); }

    // The log since the last call, as plain strings.
    std::vector<std::string> TakeLog()
    {
        // The lines are copied out before ClearLog, which empties the log they are read from.
        std::vector<std::string> lines;
        for ( const String_c& line : m_device->GetLog() )
            lines.push_back( line.c_str() );
        m_device->ClearLog();
        return lines;
    }

    std::unique_ptr<NullDevice_c> m_device{ NullDevice_c::Create() };
};

using Log_t = std::vector<std::string>;
} // namespace

// The request is logged before the type is looked at, so an unknown type still leaves its
// "CreateBuffer" line but no second line for a concrete buffer.
TEST_F( NullDeviceTest, BuffersAreMadeByTheirType )
{
    struct Case_s
    {
        int type;
        bool made;
        Log_t log;
    };
    const Case_s cases[] = {
        { kBufferVertex, true, { "CreateBuffer 0 2 16", "CreateVertexBuffer 16" } },
        { kBufferIndex, true, { "CreateBuffer 1 2 16", "CreateIndexBuffer 16" } },
        { kBufferConstant, true, { "CreateBuffer 2 2 16", "CreateConstantBuffer 16" } },
        { kBufferPixel, true, { "CreateBuffer 3 2 16", "CreatePixelBuffer 16" } },
        { 4, false, { "CreateBuffer 4 2 16" } }, // no such type
        { -1, false, { "CreateBuffer -1 2 16" } },
    };
    // A row's buffer is released after its log is taken, so a line logged on release would turn up
    // in the next row and fail it.
    for ( const Case_s& c : cases )
    {
        const IntrusivePtr_c<GfxBuffer_c> buffer =
            m_device->CreateBuffer( GfxBufferDesc_c( c.type, 2, 16, nullptr ) );
        EXPECT_EQ( bool( buffer ), c.made ) << c.type;
        EXPECT_EQ( TakeLog(), c.log ) << c.type;
    }
    // A negative size is refused even for a valid type.
    EXPECT_FALSE( m_device->CreateBuffer( GfxBufferDesc_c( kBufferVertex, 0, -4, nullptr ) ) );
}

// The data id tells a reader whether the contents may have changed: it stays the same over a read
// map and moves on a write. The bytes go from 1 2 3 4 to 1 2 9 8 by the write at offset 2, then to
// 7 2 9 8 in place.
TEST_F( NullDeviceTest, CpuBufferKeepsItsContentsAndChangesItsDataIdOnWrites )
{
    const u8 initial[4] = { 1, 2, 3, 4 };
    const IntrusivePtr_c<GfxBuffer_c> made =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferConstant, 3, 4, initial ) );
    // The cast is unchecked and relies on the null device making a NullBuffer_c for the constant
    // type.
    NullBuffer_c& buffer = static_cast<NullBuffer_c&>( *made );
    EXPECT_EQ( buffer.GetSize(), 4 );
    EXPECT_EQ( buffer.GetData()[3], 4 );

    const u32 before = buffer.GetDataId();
    EXPECT_NE( buffer.DeviceMap( kMapRead, 0, 4 ), nullptr );
    EXPECT_EQ( buffer.GetDataId(), before ); // reading changes nothing
    const u8 two[2] = { 9, 8 };
    buffer.DeviceBufferData( two, 2, 2 );
    EXPECT_NE( buffer.GetDataId(), before );
    EXPECT_EQ( buffer.GetData()[2], 9 );
    EXPECT_EQ( buffer.GetData()[3], 8 );

    // Ranges outside the buffer map to nothing and write nothing.
    EXPECT_EQ( buffer.DeviceMap( kMapWrite, 2, 3 ), nullptr );
    // The start is checked on its own: -1 + 1 ends at 0, which an end check alone would let
    // through.
    EXPECT_EQ( buffer.DeviceMap( kMapWrite, -1, 1 ), nullptr );
    // Offset 3 plus 2 bytes ends at 5 in a 4 byte buffer, so the whole write is dropped, including
    // the byte that would fit.
    buffer.DeviceBufferData( two, 3, 2 );
    EXPECT_EQ( buffer.GetData()[3], 8 );

    // Its contents are resident: written in place, then handed back from the same address.
    u8* resident = static_cast<u8*>( buffer.GetResidentBytes() );
    ASSERT_EQ( resident, buffer.GetData() );
    resident[0] = 7;
    // Read after the direct write, so the change seen below comes from DeviceBufferData alone.
    // That call gets its own storage as the source and must still count as a write.
    const u32 beforeInPlace = buffer.GetDataId();
    buffer.DeviceBufferData( resident, 0, 4 );
    EXPECT_NE( buffer.GetDataId(), beforeInPlace );
    EXPECT_EQ( std::vector<u8>( resident, resident + 4 ), ( std::vector<u8>{ 7, 2, 9, 8 } ) );
}

// The buffer's storage is its texture: until GetTexture makes one, the size is 0 and even an empty
// range maps to null.
TEST_F( NullDeviceTest, PixelBufferMapsOnlyOnceItHasATexture )
{
    const IntrusivePtr_c<GfxBuffer_c> made =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferPixel, 4, 0, nullptr ) );
    NullPixelBuffer_c& buffer = static_cast<NullPixelBuffer_c&>( *made );
    EXPECT_EQ( buffer.DeviceMap( kMapRead, 0, 0 ), nullptr );
    EXPECT_EQ( buffer.GetSize(), 0 );

    const IntrusivePtr_c<Texture_c> texture = buffer.GetTexture( 4, 2, kFormatA8R8G8B8 );
    ASSERT_TRUE( texture );
    EXPECT_EQ( buffer.GetTexture( 4, 2, kFormatA8R8G8B8 ).Get(), texture.Get() ); // same size: kept
    // 4 x 2 pixels of 4 bytes each.
    EXPECT_EQ( buffer.GetSize(), 32 );
    EXPECT_NE( buffer.DeviceMap( kMapRead, 0, 32 ), nullptr );
    // Ends the first mapping, so the refusal that follows is due to the range alone: 16 + 17 is
    // 33, one byte past 32.
    buffer.DeviceUnmap();
    EXPECT_EQ( buffer.DeviceMap( kMapRead, 16, 17 ), nullptr ); // past the texture

    // The old texture is still held here, so the new one cannot reuse its address and compare
    // equal by chance.
    EXPECT_NE( buffer.GetTexture( 8, 2, kFormatA8R8G8B8 ).Get(), texture.Get() );
    EXPECT_FALSE( buffer.GetTexture( 0, 2, kFormatA8R8G8B8 ) ); // cannot be made: dropped
    EXPECT_EQ( buffer.DeviceMap( kMapRead, 0, 0 ), nullptr );
}

TEST_F( NullDeviceTest, TextureLevelsRoundTripThroughLocks )
{
    const IntrusivePtr_c<Texture_c> texture = m_device->CreateTexture();
    // A level count of 0 asks for the full chain down to 1 x 1. At one byte per pixel, level 1 is
    // 2 x 2 and takes the 4 bytes copied below.
    ASSERT_TRUE( texture->Create( 4, 4, 0, kFormatA8, kTexture2d, 0 ) );
    EXPECT_EQ( texture->GetMipLevelCount(), 3 ); // 4, 2 and 1 pixels wide
    EXPECT_EQ( texture->GetSize(), 16u + 4u + 1u );

    const u8 level1[4] = { 1, 2, 3, 4 };
    texture->CopyData( 1, level1 );
    u8 read[4] = {};
    texture->Read( 1, read );
    EXPECT_EQ( std::vector<u8>( read, read + 4 ), std::vector<u8>( level1, level1 + 4 ) );

    TextureLockInfo_c info;
    EXPECT_FALSE( texture->Lock( info, 3, kLockRead ) ); // no such level
    // Succeeds only if CopyData, Read and the refused lock on level 3 left nothing locked.
    ASSERT_TRUE( texture->Lock( info, 2, kLockRead ) );
    EXPECT_EQ( info.size, 1 );
    EXPECT_FALSE( texture->Lock( info, 0, kLockRead ) ); // one lock at a time
    texture->Unlock( 2 );
    EXPECT_FALSE( texture->CreateSubTexture( texture.Get(), 0, 0, 2, 2 ) );
}

// A DDS file loads with its size, format and levels, its bytes as the file holds them; a file
// that is missing or cut short does not load.
TEST_F( NullDeviceTest, TexturesLoadDdsFiles )
{
    // Load reads through the file system, so it has to exist first.
    ASSERT_NE( FileSystem_c::Create(), nullptr );
    ScratchFolder_c folder;
    // The array holds the magic word and then the header; the words not set below stay zero.
    u32 words[1 + DDSLoader_c::kHeaderWordCount] = { MakeFourCC( 'D', 'D', 'S', ' ' ) };
    u32* header = words + 1;
    header[DDSLoader_c::kHeaderFlags] = 0x20001; // the level count is valid
    header[DDSLoader_c::kHeaderWidth] = 4;
    header[DDSLoader_c::kHeaderHeight] = 2;
    header[DDSLoader_c::kHeaderMipCount] = 3;
    header[DDSLoader_c::kPixelFlags] = 0x41; // colour with alpha
    header[DDSLoader_c::kPixelBitCount] = 32;
    // Red in bits 16 to 23 and alpha in bits 24 to 31 of a 32 bit pixel are enough for the loader
    // to choose kFormatA8R8G8B8; the green and blue masks stay zero.
    header[DDSLoader_c::kPixelRedMask] = 0xFF0000;
    header[DDSLoader_c::kPixelAlphaMask] = 0xFF000000;
    std::string data; // 4 x 2, 2 x 1 and 1 x 1 pixels
    // At 4 bytes a pixel the levels take 32, 8 and 4 bytes. The bytes count up from 0, so a level
    // read from the wrong offset shows.
    for ( int i = 0; i < 32 + 8 + 4; ++i )
        data += char( i );
    // The length is passed because the header contains zero bytes, where a string built from the
    // pointer alone would end.
    const std::string file = std::string( reinterpret_cast<const char*>( words ), sizeof( words ) );
    WriteWholeFile( folder / "stone.dds", file + data );
    // 40 of the 44 bytes: the first two levels are whole and just the last is missing, yet the
    // load must fail.
    WriteWholeFile( folder / "short.dds", file + data.substr( 0, 40 ) );

    const IntrusivePtr_c<Texture_c> stone = m_device->CreateTexture();
    ASSERT_TRUE( stone->Load( ( folder / "stone.dds" ).c_str() ) );
    EXPECT_EQ( stone->GetWidth(), 4 );
    EXPECT_EQ( stone->GetHeight(), 2 );
    EXPECT_EQ( stone->GetFormat(), kFormatA8R8G8B8 );
    ASSERT_EQ( stone->GetMipLevelCount(), 3 );
    char level1[8] = {};
    stone->Read( 1, level1 );
    EXPECT_EQ( std::string( level1, 8 ), data.substr( 32, 8 ) );

    for ( const char* name : { "short.dds", "missing.dds" } )
    {
        // A new texture for each name, so the format checked after the failure cannot be left from
        // another load.
        const IntrusivePtr_c<Texture_c> texture = m_device->CreateTexture();
        EXPECT_FALSE( texture->Load( ( folder / name ).c_str() ) ) << name;
        EXPECT_EQ( texture->GetFormat(), kFormatNone ) << name;
    }
}

TEST_F( NullDeviceTest, TexturesRefuseWhatTheyCannotHold )
{
    struct Case_s
    {
        int width, height, levels;
        SurfaceFormat_e format;
        int type;
    };
    // The first five rows spoil one value of a 4 x 4 texture. The last three have valid values but
    // too large a product, so the size check must not itself overflow.
    static const Case_s kCases[] = {
        { 0, 4, 1, kFormatA8, kTexture2d },
        { 4, -1, 1, kFormatA8, kTexture2d },
        { 4, 4, 1, kFormatNone, kTexture2d },
        { 4, 4, 1, kFormatD32, kTexture2d }, // a format without a size
        { 4, 4, 1, kFormatA8, 2 },
        { 1 << 15, 1 << 15, 1, kFormatA32B32G32R32F, kTexture2d }, // 16 GiB
        { 1 << 30, 1 << 29, 1, kFormatA8R8G8B8, kTexture2d },      // 2 EiB, whose 2^64 bits wrap to 0
        { INT_MAX, INT_MAX, 1, kFormatA8R8G8B8, kTexture2d },
    };
    for ( const Case_s& c : kCases )
    {
        const IntrusivePtr_c<Texture_c> texture = m_device->CreateTexture();
        EXPECT_FALSE( texture->Create( c.width, c.height, c.levels, c.format, c.type, 0 ) ) << c.width;
    }
}

// A surface made from a description gets a texture that the device creates itself, with one level
// and the surface's size and format, as the log shows.
TEST_F( NullDeviceTest, SurfacesAndFrameBuffersAreMadeOverRenderTargets )
{
    const IntrusivePtr_c<ColourSurface_c> colour =
        m_device->CreateColourSurface( ColourSurfaceDesc_c{ 8, 4, kFormatA16B16G16R16F, 2 } );
    ASSERT_TRUE( colour );
    EXPECT_EQ( colour->GetSurface().width, 8 );
    EXPECT_TRUE( colour->IsFloatingPointRT() );
    EXPECT_EQ( TakeLog(), ( Log_t{ "CreateColourSurface 8 4 24 2", "CreateTexture",
                                   "Texture Create 8 4 1 24 1 34" } ) ); // render target | multisample

    // This description takes the format first and then the size, unlike the colour one.
    const IntrusivePtr_c<DepthStencilSurface_c> depth =
        m_device->CreateDepthStencilSurface( DepthStencilSurfaceDesc_c{ kFormatD24S8, 8, 4 } );
    ASSERT_TRUE( depth );
    EXPECT_EQ( depth->GetSurface().format, kFormatD24S8 );
    EXPECT_FALSE( m_device->CreateColourSurface( ColourSurfaceDesc_c{ 0, 4, kFormatA8R8G8B8, 0 } ) );
    EXPECT_FALSE( m_device->CreateColourSurface( IntrusivePtr_c<Texture_c>() ) );

    // Making a frame buffer from a single colour surface fills slot 0 and leaves the depth surface
    // empty.
    const IntrusivePtr_c<FrameBuffer_c> frameBuffer = m_device->CreateFrameBuffer( colour );
    ASSERT_TRUE( frameBuffer );
    EXPECT_EQ( frameBuffer->GetDesc().colourSurfaces[0].Get(), colour.Get() );
    EXPECT_FALSE( frameBuffer->GetDesc().depthStencilSurface );
}

// The static Create functions find the current device themselves. A single blend state goes
// through the device call that takes an array and a count, hence its second log line with 1.
TEST_F( NullDeviceTest, StatesAreMadeThroughTheDevice )
{
    EXPECT_TRUE( BlendState_c::Create( BlendStateDesc_c() ) );
    EXPECT_TRUE( DepthStencilState_c::Create( DepthStencilStateDesc_c() ) );
    EXPECT_TRUE( RasterState_c::Create( RasterStateDesc_c() ) );
    const IntrusivePtr_c<SamplerState_c> sampler =
        SamplerState_c::Create( SamplerStateDesc_c( nullptr, kAddressWrap, kFilterPoint ) );
    ASSERT_TRUE( sampler );
    sampler->Bind( 3 );
    EXPECT_EQ( TakeLog(), ( Log_t{ "CreateBlendState", "CreateBlendState 1", "CreateDepthStencilState",
                                   "CreateRasterState", "CreateSamplerState",
                                   "BindSampler " + std::to_string( sampler->GetId() ) + " 3" } ) );
    const BlendStateDesc_c blend;
    EXPECT_FALSE( m_device->CreateBlendState( nullptr, 1 ) );
    // There is one description behind the pointer, so a count of 5 has to be refused before the
    // descriptions are read.
    EXPECT_FALSE( m_device->CreateBlendState( &blend, 5 ) );

    // Must come last, since TakeLog needs the device. The sampler is kept on purpose to outlive
    // it.
    m_device.reset();
    EXPECT_FALSE( BlendState_c::Create( BlendStateDesc_c() ) ); // no device, no state
    sampler->Bind( 0 );                                         // an orphan logs nowhere
}

TEST_F( NullDeviceTest, BundlesAreTheGenericOnesHoldingTheirObjects )
{
    VertexStateDesc_c vertexDesc;
    vertexDesc.samplers[5] =
        SamplerState_c::Create( SamplerStateDesc_c( nullptr, kAddressWrap, kFilterPoint ) );
    // A plain pointer adds no reference, so the sampler's life depends on the descriptions and
    // bundles alone.
    const SamplerState_c* sampler = vertexDesc.samplers[5].Get();
    DrawCallDesc_c drawDesc;
    drawDesc.vertexState = VertexState_c::Create( vertexDesc );
    drawDesc.primitive = kQuads;
    drawDesc.vertexCount = 8;
    // Clearing the description drops its reference and leaves the vertex state as the sampler's
    // owner. Clearing drawDesc below does the same for the vertex state, so the draw call then
    // keeps the whole chain alive.
    vertexDesc = {};
    const IntrusivePtr_c<DrawCall_c> drawCall = DrawCall_c::Create( drawDesc );
    drawDesc = {};

    ASSERT_NE( dynamic_cast<const NullDrawCall_c*>( drawCall.Get() ), nullptr );
    const VertexState_c* vertexState = drawCall->GetDesc().vertexState.Get();
    ASSERT_NE( dynamic_cast<const NullVertexState_c*>( vertexState ), nullptr );
    EXPECT_EQ( vertexState->GetDesc().samplers[5].Get(), sampler ); // kept alive by the bundle
    EXPECT_EQ( drawCall->GetDesc().vertexCount, 8 );
    // The temporary pointer lives until the end of the full expression, so the object is still
    // there for the cast.
    EXPECT_NE( dynamic_cast<const NullPixelState_c*>( PixelState_c::Create( PixelStateDesc_c() ).Get() ),
               nullptr );
}

// Lerp with one colour moves from the current value; with two it ignores the current value and
// writes the blend, so a quarter of the way from 0 to 8 gives 2. These values are exact in binary,
// which lets the test compare without a tolerance.
TEST( Colour, LerpAndClamp )
{
    Colour_c colour( 1.5f, -0.5f, 0.25f, 1.0f );
    colour.ClampToRange( 0.0f, 1.0f );
    EXPECT_EQ( colour, Colour_c( 1.0f, 0.0f, 0.25f, 1.0f ) );
    colour.Lerp( Colour_c( 0.0f, 1.0f, 0.25f, 0.0f ), 0.5f );
    EXPECT_EQ( colour, Colour_c( 0.5f, 0.5f, 0.25f, 0.5f ) );
    colour.Lerp( Colour_c( 0.0f, 0.0f, 0.0f, 0.0f ), Colour_c( 2.0f, 4.0f, 8.0f, 1.0f ), 0.25f );
    EXPECT_EQ( colour, Colour_c( 0.5f, 1.0f, 2.0f, 0.25f ) );
}

// Channels are scaled by 255 and truncated, not clamped: 0.5 gives 127.5 and so 0x7f. The order
// names the bytes from the highest down, so kColourArgb puts alpha 0xfe on top: 0xfeff7f3f.
TEST( Colour, TakesAFourFloatVectorAndPacksByTheByteOrder )
{
    Colour_c colour;
    colour = math::v4{ 1.0f, 0.5f, 0.25f, 2.0f }; // 255, 127, 63 and 510, whose low byte is 0xfe
    EXPECT_EQ( colour, Colour_c( 1.0f, 0.5f, 0.25f, 2.0f ) );
    const struct
    {
        ColourByteOrder order;
        uint32_t packed;
    } cases[] = {
        { kColourRgba, 0xff7f3ffeu },
        { kColourArgb, 0xfeff7f3fu },
        { kColourBgra, 0x3f7ffffeu },
        { kColourAbgr, 0xfe3f7fffu },
    };
    // The byte order is static and shared by every colour, so it is put back for later tests. The
    // loop uses EXPECT, which carries on after a failure and still reaches the restore.
    const ColourByteOrder saved = Colour_c::ms_GraphicsByteOrder;
    for ( const auto& c : cases )
    {
        Colour_c::SetColourByteOrder( c.order );
        EXPECT_EQ( uint32_t( colour ), c.packed ) << c.order;
    }
    Colour_c::SetColourByteOrder( saved );
}

TEST( NullDevice, RecordsNothingUntilAsked )
{
    const std::unique_ptr<NullDevice_c> device( NullDevice_c::Create() );
    GfxDisplay_c* display = device->GetDisplay();
    ASSERT_NE( display, nullptr );
    display->MakeCurrent();
    display->SwapBuffers();
    EXPECT_TRUE( device->GetLog().IsEmpty() );
    device->SetRecording( true );
    display->MakeCurrent();
    display->SetFullScreen( true );
    EXPECT_TRUE( display->IsFullScreen() );
    EXPECT_EQ( display->GetModes().Size(), 0 );
    // The lines come from after SetRecording; the earlier MakeCurrent and SwapBuffers calls are
    // not added later.
    EXPECT_EQ( device->GetLog().Size(), 3 );
}

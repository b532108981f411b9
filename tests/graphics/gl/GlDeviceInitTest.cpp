// The OpenGL device started on a real driver: a hidden SDL window offers a display that makes
// a compatibility context, and the device initialises over it.

#include "DisplayRequired.h"
#include "ScratchFolder.h"
#include "core/config/ConfigSystem.h"
#include "graphics/Colour.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxWindow.h"
#include "graphics/NullBuffer.h"
#include "graphics/gl/GlCaps.h"
#include "graphics/gl/GlDevice.h"
#include "graphics/gl/GlTypes.h"
#include "graphics/sdl/SdlWindow.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace kel;

namespace
{
// Remembers the device context it made.
class TestGlDevice_c : public GlDevice_c
{
public:
    // Initialise has to obtain its device context through this override for the later pointer
    // comparison to mean anything. A plain GfxDeviceContext_c is enough, since the tests compare
    // its address and never draw through it.
    IntrusivePtr_c<GfxDeviceContext_c> CreateDeviceContext() override
    {
        m_deviceContext = new GfxDeviceContext_c;
        return m_deviceContext;
    }

    // Holds no reference: the object lives only as long as someone keeps the pointer that
    // CreateDeviceContext returned. Stays null until that call.
    GfxDeviceContext_c* m_deviceContext = nullptr;
};

// SetUp stops short of initialising the device, so that a test can register settings first, as
// SettingsForceEachFallback does. Each test therefore calls Initialise itself before it uses a
// factory.
class GlDeviceInitTest : public DisplayTestContext
{
protected:
    void SetUp() override
    {
        String_c error;
        m_window.reset( SdlWindow_c::Create( false, m_folder.Path().c_str(), error ) );
        if ( !m_window )
            LANTERN_NO_DISPLAY( error.c_str() );
    }

    void TearDown() override
    {
        // The device goes before the window whose display it was initialised over.
        // InitialisesOnMesa has already dropped its device by now, and resetting an empty pointer
        // does nothing.
        m_device.reset();
        m_window.reset();
    }

    ScratchFolder_c m_folder;
    std::unique_ptr<SdlWindow_c> m_window;
    std::unique_ptr<TestGlDevice_c> m_device = std::make_unique<TestGlDevice_c>();
};
} // namespace

TEST_F( GlDeviceInitTest, InitialisesOnMesa )
{
    ASSERT_TRUE( m_device->Initialise() );

    const GlCaps_s& caps = GetGlCaps();
    EXPECT_TRUE( caps.uniformBuffers );
    EXPECT_TRUE( caps.baseVertex );
    EXPECT_FALSE( caps.textureStorage );
    EXPECT_GE( m_device->GetShadingLanguageVersion(), 130 );
    EXPECT_EQ( caps.shadingLanguageVersion, m_device->GetShadingLanguageVersion() );
    EXPECT_TRUE( m_device->HasBaseVertexDraws() );
    EXPECT_EQ( m_device->HasPerTargetBlending(), caps.drawBuffersBlend );

    const u32 support = GlTypes_c::GetCompressedTextureSupport();
    // The mask keeps bits 0, 2, 3, 22, 23 and 24, and comparing with the mask itself demands all
    // six; a plain non-zero test would pass with one. Bit 1 is left out here because it depends on
    // the driver and is tested below.
    EXPECT_EQ( support & 0x01C0000Du, 0x01C0000Du ) << "DXT1, DXT3, DXT5, BGR, BGRA and the mip limit";
    // glGetString needs a current context, which Initialise has provided by now. On a driver whose
    // version string lacks the word, bit 1 may be either way.
    if ( std::strstr( reinterpret_cast<const char*>( glGetString( GL_VERSION ) ), "Mesa" ) )
    {
        EXPECT_EQ( support & 2u, 0u ) << "Mesa does not list DXT1 with alpha";
    }

    EXPECT_EQ( m_device->GetRenderTargetFlip(), -1.0f );
    EXPECT_EQ( m_device->GetSubPixelOffset(), 0.0f );
    EXPECT_STREQ( m_device->GetShaderPlatformWord(), "gl" );
    EXPECT_STREQ( m_device->GetShaderSourceExtension(), ".glsl" );
    EXPECT_EQ( Colour_c::ms_GraphicsByteOrder, kColourAbgr );

    // Null here would mean that Initialise never went through the overridden factory, so the test
    // stops before comparing addresses.
    ASSERT_NE( m_device->m_deviceContext, nullptr );
    EXPECT_EQ( &GfxContext_c::Get()->GetDeviceContext(), m_device->m_deviceContext );
    const GfxDisplay_c* display = m_device->GetDisplay();
    ASSERT_NE( display, nullptr );
    EXPECT_EQ( display->GetWidth(), m_window->GetWidth() );
    EXPECT_EQ( display->GetHeight(), m_window->GetHeight() );
    EXPECT_GT( display->GetWidth(), 0 );
    // The refused second call must also leave the first start intact, hence the same display
    // pointer afterwards.
    EXPECT_FALSE( m_device->Initialise() ) << "it runs once";
    EXPECT_EQ( m_device->GetDisplay(), display );

    // Destroyed early to see what outlives the device: the device singleton becomes null, while
    // the graphics context still has a device context to hand out. The display pointer and the
    // remembered context must not be used after this.
    m_device.reset();
    EXPECT_NE( &GfxContext_c::Get()->GetDeviceContext(), nullptr );
    EXPECT_EQ( GfxDevice_c::Get(), nullptr );
}

TEST_F( GlDeviceInitTest, SettingsForceEachFallback )
{
    // The settings must exist and be true before Initialise, because the capabilities are checked
    // as it leaves them. The configuration stays alive to the end of the test.
    std::unique_ptr<ConfigSystem_c> config( ConfigSystem_c::Create() );
    const char* const kSettings[] = { "NoUniformBuffers",    "NoVertexArrayObjects", "NoSamplerObjects",
                                      "NoDirectStateAccess", "NoRangeMapping",       "NoPinnedMemory" };
    for ( const char* name : kSettings )
        config->AddBoolVariable( name, "Gl", false, true, false )->SetBool( true );
    ASSERT_TRUE( m_device->Initialise() );

    const GlCaps_s& caps = GetGlCaps();
    EXPECT_FALSE( caps.uniformBuffers );
    EXPECT_FALSE( caps.vertexArrayObjects );
    EXPECT_FALSE( caps.samplerObjects );
    EXPECT_FALSE( caps.directStateAccess );
    EXPECT_FALSE( caps.rangeMapping );
    EXPECT_FALSE( caps.pinnedMemory );
    EXPECT_TRUE( caps.timerQuery ) << "features without a setting stay";

    // With uniform buffers off, a constant buffer has to come back as the NullBuffer_c kind. The
    // cast gives null for any other type, which the assertion turns into a stop before the pointer
    // is used.
    IntrusivePtr_c<GfxBuffer_c> buffer =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferConstant, kUsageDynamic, 64, nullptr ) );
    auto* cpuBuffer = dynamic_cast<NullBuffer_c*>( buffer.Get() );
    ASSERT_NE( cpuBuffer, nullptr );
    EXPECT_EQ( cpuBuffer->GetSize(), 64 );
    // The data id tells whether the contents may have changed. Discarding all 64 bytes gives a new
    // id, mapping only 16 for writing gives another, and mapping for reading keeps the last one.
    const u32 first = cpuBuffer->GetDataId();
    ASSERT_NE( cpuBuffer->DeviceMap( kMapWriteDiscard, 0, 64 ), nullptr );
    const u32 second = cpuBuffer->GetDataId();
    EXPECT_NE( second, first );
    cpuBuffer->DeviceMap( kMapWrite, 0, 16 );
    EXPECT_NE( cpuBuffer->GetDataId(), second );
    const u32 third = cpuBuffer->GetDataId();
    cpuBuffer->DeviceMap( kMapRead, 0, 16 );
    EXPECT_EQ( cpuBuffer->GetDataId(), third ) << "reading does not change the contents";
}

TEST_F( GlDeviceInitTest, NoTimeQueriesWithoutTimerQueries )
{
    ASSERT_TRUE( m_device->Initialise() );
    // The capabilities are edited after Initialise, so the null result shows that CreateTimeQuery
    // goes by the current values when called, not by those found at start-up.
    GlCaps_s caps = GetGlCaps();
    caps.timerQuery = false;
    SetGlCaps( caps );
    EXPECT_EQ( m_device->CreateTimeQuery(), nullptr );
}

TEST_F( GlDeviceInitTest, FactoriesMakeOpenGlObjectsAndPoolBlendStates )
{
    ASSERT_TRUE( m_device->Initialise() );
    EXPECT_NE( m_device->CreateTimeQuery(), nullptr );
    IntrusivePtr_c<GfxBuffer_c> ubo =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferConstant, kUsageDynamic, 64, nullptr ) );
    ASSERT_NE( ubo, nullptr );
    // The reverse of the fallback test: with uniform buffers present, the same description must
    // not give a NullBuffer_c.
    EXPECT_EQ( dynamic_cast<NullBuffer_c*>( ubo.Get() ), nullptr );
    // A negative size is refused with null, while 64 bytes without initial data is a valid
    // request.
    EXPECT_EQ( m_device->CreateBuffer( GfxBufferDesc_c( kBufferVertex, kUsageStatic, -1, nullptr ) ),
               nullptr );
    EXPECT_NE( m_device->CreateBuffer( GfxBufferDesc_c( kBufferVertex, kUsageStatic, 64, nullptr ) ),
               nullptr );
    EXPECT_NE( m_device->CreateSamplerState( SamplerStateDesc_c( nullptr, 0, 2 ) ), nullptr );
    EXPECT_NE( m_device->CreateRasterState( RasterStateDesc_c() ), nullptr );
    EXPECT_NE( m_device->CreateDepthStencilState( DepthStencilStateDesc_c() ), nullptr );
    VertexArrayDesc_c desc;
    desc.declaration = m_device->CreateVertexDeclaration();
    EXPECT_NE( desc.declaration, nullptr );
    EXPECT_NE( m_device->CreateVertexArray( desc ), nullptr );
    EXPECT_TRUE( m_device->IsFormatAvailable( kFormatA8R8G8B8, false ) );
    EXPECT_FALSE( m_device->IsFormatAvailable( kFormatDxt2, false ) ) << "Mesa lists no DXT1 with alpha";
    IntrusivePtr_c<Texture_c> texture = m_device->CreateTexture();
    ASSERT_NE( texture, nullptr );
    // The texture gets its storage before a surface is made from it, and the surface in turn feeds
    // the frame buffer, so each step asserts the one before.
    ASSERT_TRUE( texture->CreateRenderTarget( 16, 16, kFormatA8R8G8B8, 1, 0 ) );
    IntrusivePtr_c<ColourSurface_c> colour = m_device->CreateColourSurface( texture );
    ASSERT_NE( colour, nullptr );
    EXPECT_NE( m_device->CreateFrameBuffer( colour ), nullptr );
    EXPECT_EQ( m_device->GetTexture( "missing.dds" ), nullptr );
    BlendStateDesc_c blend;
    EXPECT_EQ( m_device->CreateBlendState( &blend, 5 ), nullptr );
    std::vector<IntrusivePtr_c<BlendState_c>> states;
    // The vector keeps every state referenced, so no place returns to the pool. All 256 share one
    // description, yet the next request fails, so equal descriptions are not merged into one
    // state.
    for ( int i = 0; i < 256; ++i )
    {
        states.push_back( m_device->CreateBlendState( blend ) );
        ASSERT_NE( states.back(), nullptr ) << i;
    }
    EXPECT_EQ( m_device->CreateBlendState( blend ), nullptr );
    // Dropping the last reference to one state frees its place, and the next request succeeds
    // again.
    states.pop_back();
    EXPECT_NE( m_device->CreateBlendState( blend ), nullptr );
}

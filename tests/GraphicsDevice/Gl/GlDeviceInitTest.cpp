// The OpenGL device started on a real driver: a hidden SDL window offers a display that makes
// a compatibility context, and the device initialises over it.

#include "Core/Config/ConfigSystem.h"
#include "GraphicsDevice/Colour.h"
#include "GraphicsDevice/GfxContext.h"
#include "GraphicsDevice/GfxWindow.h"
#include "GraphicsDevice/Gl/GlCaps.h"
#include "GraphicsDevice/Gl/GlDevice.h"
#include "GraphicsDevice/Gl/GlTypes.h"
#include "GraphicsDevice/NullBuffer.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace kel;

namespace
{
// The context on the test window; records the swap interval asked for.
class TestDisplay_c : public GfxDisplay_c
{
public:
    // The window must already exist and have been created for OpenGL, since Create makes its
    // context on it.
    explicit TestDisplay_c( SDL_Window* window ) : m_window( window ) {}
    // Shutdown clears m_context after deleting it, so the context is deleted once even when
    // Shutdown was called before the destructor runs.
    ~TestDisplay_c() override { Shutdown(); }

    bool Create( const GfxDisplayDesc_c& ) override
    {
        // A context that was made but could not be made current stays in m_context after the false
        // return, and Shutdown still deletes it.
        m_context = SDL_GL_CreateContext( m_window );
        if ( !m_context || SDL_GL_MakeCurrent( m_window, m_context ) != 0 )
            return false;
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize( m_window, &width, &height );
        // The size is taken once, here; InitialisesOnMesa compares it with what the window reports
        // later.
        SetSize( width, height );
        return true;
    }
    void Shutdown() override
    {
        if ( m_context )
            SDL_GL_DeleteContext( m_context );
        m_context = nullptr;
    }
    void SwapBuffers() override { SDL_GL_SwapWindow( m_window ); }
    // The interval is kept and not passed on to SDL. As m_swapInterval starts at 0, reading 1
    // after Initialise shows that the device asked for it.
    void SetSwapInterval( int interval ) override { m_swapInterval = interval; }

    int m_swapInterval = 0; // as last set

private:
    // Borrowed: TestWindow_c destroys it, so the window has to outlive the display.
    SDL_Window* m_window;
    SDL_GLContext m_context = nullptr;
};

// A hidden window on SDL's X11 driver offering that display.
class TestWindow_c : public GfxWindow_c
{
public:
    TestWindow_c() : GfxWindow_c( "" )
    {
        // SDL chooses the window's pixel format from these attributes, so they have to be set
        // before SDL_CreateWindow; set later they would not change this window.
        SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY );
        SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );
        SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, 24 );
        // A failed creation leaves m_window null. The constructor cannot report that, so the
        // fixture's SetUp asserts on the pointer.
        m_window = SDL_CreateWindow( "test", 0, 0, 96, 54, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN );
    }
    ~TestWindow_c() override
    {
        if ( m_window )
            SDL_DestroyWindow( m_window );
    }

    int GetWidth() const override
    {
        int width = 0;
        SDL_GL_GetDrawableSize( m_window, &width, nullptr );
        return width;
    }
    int GetHeight() const override
    {
        int height = 0;
        SDL_GL_GetDrawableSize( m_window, nullptr, &height );
        return height;
    }
    bool IsMinimised() const override { return false; }
    void SetVisible( bool ) override {}
    // Each call makes a new display on the same window. The window keeps no pointer to it, so the
    // caller has to take ownership.
    GfxDisplay_c* AttachOpenGl() override { return new TestDisplay_c( m_window ); }

    SDL_Window* m_window;
};

// Remembers the device context it made.
class TestGlDevice_c : public GlDevice_c
{
public:
    IntrusivePtr_c<GfxDeviceContext_c> CreateDeviceContext() override
    {
        // The raw pointer is kept for comparing identity; it does not keep the object alive, which
        // is up to the returned IntrusivePtr_c and its copies.
        m_deviceContext = new GfxDeviceContext_c;
        return m_deviceContext;
    }

    GfxDeviceContext_c* m_deviceContext = nullptr;
};

class GlDeviceInitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but TearDown still runs and then finds
        // m_window empty.
        if ( SDL_InitSubSystem( SDL_INIT_VIDEO ) != 0 )
            GTEST_SKIP() << "no display: " << SDL_GetError();
        // The window comes after the video subsystem, because its constructor already calls SDL.
        m_window = std::make_unique<TestWindow_c>();
        ASSERT_NE( m_window->m_window, nullptr ) << SDL_GetError();
    }

    void TearDown() override
    {
        // The order is the reverse of use: the device goes while the window its display draws on
        // still exists, then the window, then the video subsystem the window belongs to.
        m_device.reset();
        m_window.reset();
        SDL_QuitSubSystem( SDL_INIT_VIDEO );
    }

    std::unique_ptr<TestWindow_c> m_window;
    // Made with the fixture but not initialised: each test calls Initialise itself, so it can put
    // settings in place first.
    std::unique_ptr<TestGlDevice_c> m_device = std::make_unique<TestGlDevice_c>();
};
} // namespace

// Checks the state a successful Initialise leaves behind, then that a second call is refused, and
// last what remains once the device is gone.
TEST_F( GlDeviceInitTest, InitialisesOnMesa )
{
    ASSERT_TRUE( m_device->Initialise() );

    const GlCaps_s& caps = GetGlCaps();
    EXPECT_TRUE( caps.uniformBuffers );
    EXPECT_TRUE( caps.baseVertex );
    EXPECT_FALSE( caps.textureStorage );
    // 130 stands for GLSL 1.30, the language version of OpenGL 3.0.
    EXPECT_GE( m_device->GetShadingLanguageVersion(), 130 );
    EXPECT_EQ( caps.shadingLanguageVersion, m_device->GetShadingLanguageVersion() );
    EXPECT_TRUE( m_device->HasBaseVertexDraws() );
    EXPECT_EQ( m_device->HasPerTargetBlending(), caps.drawBuffersBlend );

    // The mask is bits 0, 2 and 3 (0xD) plus bits 22, 23 and 24 (0x01C00000). The low bits count
    // from GL_COMPRESSED_RGB_S3TC_DXT1_EXT, so bit 1 is DXT1 with alpha; it is left out here and
    // looked at separately below.
    const u32 support = GlTypes_c::GetCompressedTextureSupport();
    EXPECT_EQ( support & 0x01C0000Du, 0x01C0000Du ) << "DXT1, DXT3, DXT5, BGR, BGRA and the mip limit";
    if ( std::strstr( reinterpret_cast<const char*>( glGetString( GL_VERSION ) ), "Mesa" ) )
    {
        EXPECT_EQ( support & 2u, 0u ) << "Mesa does not list DXT1 with alpha";
    }

    EXPECT_EQ( m_device->GetRenderTargetFlip(), -1.0f );
    EXPECT_EQ( m_device->GetSubPixelOffset(), 0.0f );
    EXPECT_STREQ( m_device->GetShaderPlatformWord(), "gl" );
    EXPECT_STREQ( m_device->GetShaderSourceExtension(), ".glsl" );
    EXPECT_EQ( Colour_c::ms_GraphicsByteOrder, kColourAbgr );

    ASSERT_NE( m_device->m_deviceContext, nullptr );
    // The device has to obtain its context through the virtual CreateDeviceContext and install
    // that same object in GfxContext_c.
    EXPECT_EQ( &GfxContext_c::Get()->GetDeviceContext(), m_device->m_deviceContext );
    // The cast holds because TestWindow_c::AttachOpenGl makes this type of display.
    const auto* display = static_cast<const TestDisplay_c*>( m_device->GetDisplay() );
    ASSERT_NE( display, nullptr );
    EXPECT_EQ( display->m_swapInterval, 1 );
    EXPECT_EQ( display->GetWidth(), m_window->GetWidth() );
    EXPECT_EQ( display->GetHeight(), m_window->GetHeight() );
    EXPECT_GT( display->GetWidth(), 0 );
    // The refused call must also leave the first display in place, which the next line checks.
    EXPECT_FALSE( m_device->Initialise() ) << "it runs once";
    EXPECT_EQ( m_device->GetDisplay(), display );

    // Destroyed here instead of in TearDown so that the global state can be looked at afterwards;
    // TearDown's own reset then has nothing to do.
    m_device.reset();
    EXPECT_NE( &GfxContext_c::Get()->GetDeviceContext(), nullptr );
    EXPECT_EQ( GfxDevice_c::Get(), nullptr );
}

// Each setting has to turn its feature off even where the driver offers it, and a constant buffer
// then has to come from the fallback path.
TEST_F( GlDeviceInitTest, SettingsForceEachFallback )
{
    std::unique_ptr<ConfigSystem_c> config( ConfigSystem_c::Create() );
    const char* const kSettings[] = { "NoUniformBuffers",    "NoVertexArrayObjects", "NoSamplerObjects",
                                      "NoDirectStateAccess", "NoRangeMapping",       "NoPinnedMemory" };
    // The settings are registered and switched on before Initialise, because the capabilities
    // checked below are the ones it puts in force.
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

    // Without uniform buffers a constant buffer is a NullBuffer_c. The factory test below makes
    // the same request with the feature on and must get another type.
    IntrusivePtr_c<GfxBuffer_c> buffer =
        m_device->CreateBuffer( GfxBufferDesc_c( kBufferConstant, kUsageDynamic, 64, nullptr ) );
    auto* cpuBuffer = dynamic_cast<NullBuffer_c*>( buffer.Get() );
    ASSERT_NE( cpuBuffer, nullptr );
    EXPECT_EQ( cpuBuffer->GetSize(), 64 );
    // The data id tells users of the buffer that its contents may have changed. Mapping all 64
    // bytes with discard gives a new id, mapping 16 bytes for writing gives another, and mapping
    // for reading keeps the last one.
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
    // The change is made on a copy and set after Initialise, which would otherwise replace it with
    // the driver's values. CreateTimeQuery therefore has to consult the capabilities when it is
    // called.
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
    EXPECT_EQ( dynamic_cast<NullBuffer_c*>( ubo.Get() ), nullptr );
    // A negative size gives null; the same description with 64 bytes succeeds just below.
    EXPECT_EQ( m_device->CreateBuffer( GfxBufferDesc_c( kBufferVertex, kUsageStatic, -1, nullptr ) ),
               nullptr );
    EXPECT_NE( m_device->CreateBuffer( GfxBufferDesc_c( kBufferVertex, kUsageStatic, 64, nullptr ) ),
               nullptr );
    EXPECT_NE( m_device->CreateSamplerState( SamplerStateDesc_c( nullptr, 0, 2 ) ), nullptr );
    EXPECT_NE( m_device->CreateRasterState( RasterStateDesc_c() ), nullptr );
    EXPECT_NE( m_device->CreateDepthStencilState( DepthStencilStateDesc_c() ), nullptr );
    // The vertex array gets a declaration to which nothing was added, and no other field is set;
    // that is enough for an object to be made.
    VertexArrayDesc_c desc;
    desc.declaration = m_device->CreateVertexDeclaration();
    EXPECT_NE( desc.declaration, nullptr );
    EXPECT_NE( m_device->CreateVertexArray( desc ), nullptr );
    BlendStateDesc_c blend;
    // Five descriptions are too many. Only one exists behind the pointer, so the count has to be
    // refused before the array is read.
    EXPECT_EQ( m_device->CreateBlendState( &blend, 5 ), nullptr );
    std::vector<IntrusivePtr_c<BlendState_c>> states;
    // Equal descriptions are not shared: each call takes its own place in the pool. The vector
    // holds on to all 256 states, so the 257th request gives null, and dropping one state frees
    // the place that the last request uses.
    for ( int i = 0; i < 256; ++i )
    {
        states.push_back( m_device->CreateBlendState( blend ) );
        ASSERT_NE( states.back(), nullptr ) << i;
    }
    EXPECT_EQ( m_device->CreateBlendState( blend ), nullptr );
    states.pop_back();
    EXPECT_NE( m_device->CreateBlendState( blend ), nullptr );
}

#pragma once
// The real OpenGL device started on a hidden SDL window: the calling thread's graphics
// context forwards to the device's OpenGL context. Shader sources are written to the RAM disk
// and loaded through the device; drawn frames are read back from the window's back buffer.

#include "DisplayRequired.h"
#include "GlObjectTestContext.h"
#include "ScratchFolder.h"
#include "core/file/FileSystem.h"
#include "core/file/FileSystemFiles.h"
#include "core/resource/ResourceSystem.h"
#include "graphics/GfxContext.h"
#include "graphics/gl/GlCaps.h"
#include "graphics/gl/GlContext.h"
#include "graphics/gl/GlDevice.h"
#include "graphics/sdl/SdlWindow.h"
#include "render/zon/GlWrap.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A vertex stage that passes 2D positions through, and a pixel stage that draws the middle of
// the texture on unit 0.
inline constexpr char kPositionVertexSource[] = "in vec4 inPosition;\n"
                                                "void main() { gl_Position = inPosition; }\n";
inline constexpr char kTexturePixelSource[] =
    "//var sampler2D picture : TEXUNIT0 : _picture 0 : 0 : 1\n"
    "uniform sampler2D _picture;\n"
    "void main() { gl_FragColor = texture2D( _picture, vec2( 0.5 ) ); }\n";

class GlDeviceTestContext : public DisplayTestContext
{
protected:
    // Each test draws through a render-state wrapper of its own, released before its device, so
    // that no state object a test leaves cached in the wrapper outlives the device it was made on.
    GlDeviceTestContext() : m_savedWrap( std::exchange( zon::GlWrap::_context, m_ownWrap.get() ) ) {}
    ~GlDeviceTestContext() override { zon::GlWrap::_context = m_savedWrap; }

    class Device_c : public kel::GlDevice_c
    {
    public:
        // The display the device presents through and deletes.
        kel::GfxDisplay_c*& Display() { return m_display; }
    };

    void SetUp() override
    {
        kel::String_c error;
        m_window.reset( kel::SdlWindow_c::Create( false, m_folder.Path().c_str(), error ) );
        if ( !m_window )
            LANTERN_NO_DISPLAY( error.c_str() );
        kel::FileSystem_c* files = kel::FileSystem_c::Create();
        ASSERT_TRUE( files && files->CreateDirectoryTree( "memory:shaders" ) );
        m_resources.reset( kel::ResourceSystem_c::Create() );
        m_device = std::make_unique<Device_c>();
        ASSERT_TRUE( m_device->Initialise() );
        PinGlDrivers();
        m_context = dynamic_cast<kel::GlContext_c*>( &kel::GfxContext_c::Get()->GetDeviceContext() );
        ASSERT_NE( m_context, nullptr );
        m_width = m_window->GetWidth();
        m_height = m_window->GetHeight();
    }

    void TearDown() override
    {
        zon::GlWrap::_context = m_savedWrap;
        m_ownWrap = nullptr;
        m_device.reset();
        m_resources.reset();
        m_window.reset();
        kel::SetGlCaps( kel::GlCaps_s() );
    }

    // Turns features off (or on) from now on; objects made later follow.
    template <typename Change_t> void ChangeCaps( Change_t change )
    {
        kel::GlCaps_s caps = kel::GetGlCaps();
        change( caps );
        kel::SetGlCaps( caps );
    }

    // Draws from now on cover the whole window with no depth test, culling or scissor, on a
    // black frame.
    void StartDrawing()
    {
        m_context->BindRasterState( nullptr );
        kel::DepthStencilStateDesc_c noDepth;
        noDepth.depthCompare = kel::kCompareAlways;
        m_context->BindDepthStencilState( m_device->CreateDepthStencilState( noDepth ) );
        kel::GfxContext_c::Get()->SetViewport( kel::Viewport_s{ 0, m_width, 0, m_height, 0.0f, 1.0f } );
        m_context->Clear( kel::Colour_c( 0.0f, 0.0f, 0.0f, 1.0f ), 1.0f, 0,
                          kel::kClearColour | kel::kClearDepth );
    }

    // The program of the two sources, written under names with suffix; null when it fails.
    kel::IntrusivePtr_c<kel::ShaderProgram_c> MakeProgram( const char* vertexSource, const char* pixelSource,
                                                           const std::string& suffix = "" )
    {
        const std::string vertexPath = "memory:shaders/v" + suffix;
        const std::string pixelPath = "memory:shaders/p" + suffix;
        EXPECT_TRUE( WriteFile( *kel::FileSystem_c::Get(), vertexPath.c_str(), vertexSource ) );
        EXPECT_TRUE( WriteFile( *kel::FileSystem_c::Get(), pixelPath.c_str(), pixelSource ) );
        return m_device->GetShaderProgram( m_device->GetVertexShader( vertexPath.c_str() ),
                                           m_device->GetPixelShader( pixelPath.c_str() ) );
    }

    // A vertex array of 2D float positions in one stream.
    kel::IntrusivePtr_c<kel::VertexArray_c> MakePositions( const std::vector<float>& xy )
    {
        kel::IntrusivePtr_c<kel::VertexDeclaration_c> declaration = m_device->CreateVertexDeclaration();
        declaration->AddAttribute( 0, kel::VertexDeclaration_c::kPosition, kel::VertexDeclaration_c::kFloat32,
                                   2, 0 );
        EXPECT_TRUE( declaration->Create() );
        kel::VertexArrayDesc_c desc;
        desc.declaration = declaration;
        desc.buffers[0] = m_device->CreateBuffer( kel::GfxBufferDesc_c(
            kel::kBufferVertex, kel::kUsageStatic, int( xy.size() * sizeof( float ) ), xy.data() ) );
        return m_device->CreateVertexArray( desc );
    }

    // The normalised device position of the centre of pixel (x, y).
    float PixelX( int x ) const { return ( float( x ) + 0.5f ) / float( m_width ) * 2.0f - 1.0f; }
    float PixelY( int y ) const { return ( float( y ) + 0.5f ) / float( m_height ) * 2.0f - 1.0f; }

    // Red, green, blue and alpha of the back buffer's pixel (x, y), from the bottom left.
    std::vector<unsigned> ReadPixel( int x, int y ) const
    {
        unsigned char pixel[4] = {};
        glReadBuffer( GL_BACK );
        glReadPixels( x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel );
        return { pixel[0], pixel[1], pixel[2], pixel[3] };
    }

    common::StrongHandle<zon::GlWrap> m_ownWrap{ new zon::GlWrap };
    zon::GlWrap* m_savedWrap;
    ScratchFolder_c m_folder;
    std::unique_ptr<kel::SdlWindow_c> m_window;
    std::unique_ptr<kel::ResourceSystem_c> m_resources;
    std::unique_ptr<Device_c> m_device;
    kel::GlContext_c* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
};

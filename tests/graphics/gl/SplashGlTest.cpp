// The splash window beside the OpenGL window: painting it leaves the device's context current
// and its state alone, so textures load as before.

#include "GlDataPackTestContext.h"

#include <SDL.h>

#include <vector>

TEST_F( GlDataPackTestContext, SplashLeavesTheDevicesContextCurrentAndTexturesLoad )
{
    SDL_GLContext before = SDL_GL_GetCurrentContext();
    m_window->ShowSplashDialog( 0, false );
    ASSERT_NE( m_window->GetSplashDialogHandle(), nullptr );
    EXPECT_EQ( SDL_GL_GetCurrentContext(), before );
    GLint rowLength = -1;
    glGetIntegerv( GL_UNPACK_ROW_LENGTH, &rowLength );
    EXPECT_EQ( rowLength, 0 );

    const kel::IntrusivePtr_c<kel::Texture_c> white = m_device->GetTexture( "Textures/White.dds" );
    ASSERT_NE( white, nullptr );
    std::vector<unsigned char> pixels( size_t( white->GetWidth() ) * size_t( white->GetHeight() ) * 4 );
    white->Read( 0, pixels.data() );
    for ( const unsigned char byte : pixels )
        EXPECT_EQ( byte, 255 );
    m_window->CloseSplashDialog();
    EXPECT_EQ( SDL_GL_GetCurrentContext(), before );
}

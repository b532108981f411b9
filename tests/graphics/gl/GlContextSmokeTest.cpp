/*
 * Clears the frame to red with plain GL calls and reads one pixel back, which shows that the test
 * context renders at all.
 */
#include "GlTestContext.h"

using GlContextSmokeTest = GlTestContext;

TEST_F( GlContextSmokeTest, ClearedFrameReadsBack )
{
    glViewport( 0, 0, 64, 64 );
    glClearColor( 1.0f, 0.0f, 0.0f, 1.0f );
    glClear( GL_COLOR_BUFFER_BIT );
    unsigned char pixel[4] = {};
    glReadPixels( 10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel );
    EXPECT_EQ( pixel[0], 255 );
    EXPECT_EQ( pixel[1], 0 );
    EXPECT_EQ( pixel[3], 255 );
    EXPECT_NE( glGetString( GL_VERSION ), nullptr );
}

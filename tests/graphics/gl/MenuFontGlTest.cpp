// The shipped bitmap font's glyph page loads as a texture from the data pack: white, with the
// glyphs' coverage in alpha.

#include "GlDataPackTestContext.h"

#include <vector>

TEST_F( GlDataPackTestContext, TheMenuFontPageLoadsAsAWhiteTextureWithCoverageInAlpha )
{
    const kel::IntrusivePtr_c<kel::Texture_c> page = m_device->GetTexture( "Fonts/Courier New_10.dds" );
    ASSERT_NE( page, nullptr );
    EXPECT_EQ( page->GetWidth(), 256 );
    std::vector<unsigned char> pixels( size_t( page->GetWidth() ) * size_t( page->GetHeight() ) * 4 );
    page->Read( 0, pixels.data() );
    int inked = 0;
    for ( size_t i = 0; i < pixels.size(); i += 4 )
    {
        EXPECT_EQ( pixels[i], 255 );
        EXPECT_EQ( pixels[i + 1], 255 );
        EXPECT_EQ( pixels[i + 2], 255 );
        inked += pixels[i + 3] != 0;
    }
    EXPECT_GT( inked, 500 );
}

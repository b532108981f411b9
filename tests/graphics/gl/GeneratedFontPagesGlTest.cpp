// The fonts the build renders are in the data pack where the font names find them: the glyph
// file beside its page, and the page loads through the render layer's texture load as a white
// texture with the glyphs in alpha; a sprite font's name loads its distance-field rendition.

#include "GlWrapTestContext.h"
#include "display/FontInfo.h"
#include "render/zon/TextureObject.h"

#include <string>
#include <vector>

TEST_F( GlWrapTestContext, GeneratedFontPagesLoadFromThePack )
{
    // "Fonts/menu_48" names the distance-field rendition "Fonts/menu_Sdf".
    for ( const char* name : { "Fonts/menu_Sdf", "Fonts/ScreenText16" } )
    {
        SCOPED_TRACE( name );
        EXPECT_TRUE( m_pack->DoesFileExist( ( std::string( "data-win32/" ) + name + ".abc" ).c_str() ) );
        common::StrongHandle<zon::Texture2DObject> texture(
            new zon::Texture2DObject( zon::DefaultVramManager::Get() ) );
        ASSERT_TRUE( texture->load( name, {}, 0, 17, 0, 17, 3 ) );
        const kel::IntrusivePtr_c<kel::Texture_c>& page = texture->getTexture();
        ASSERT_NE( page, nullptr );
        EXPECT_EQ( page->GetFormat(), kel::kFormatA8R8G8B8 );
        std::vector<unsigned char> pixels( size_t( page->GetWidth() ) * size_t( page->GetHeight() ) * 4 );
        page->Read( 0, pixels.data() );
        int inked = 0;
        for ( size_t i = 0; i < pixels.size(); i += 4 )
        {
            ASSERT_EQ( pixels[i] & pixels[i + 1] & pixels[i + 2], 255 ) << i / 4;
            inked += pixels[i + 3] != 0;
        }
        EXPECT_GT( inked, 5000 );
    }
}

TEST_F( GlWrapTestContext, TheSpriteFontNameLoadsTheGeneratedDistanceFieldFont )
{
    const common::StrongHandle<lumo2d::FontInfo> font( new lumo2d::FontInfo( "Fonts/menu_48" ) );
    EXPECT_FLOAT_EQ( font->m_fontScale, 1.5f );
    EXPECT_EQ( font->m_texWidth, 512u );
    EXPECT_GT( font->m_lineHeight, 48 );
    const lumo2d::GLYPH_ATTR4* letter = font->getGlyph( L'A' );
    ASSERT_NE( letter, nullptr );
    EXPECT_NE( letter, font->getGlyph( L'#' ) );
    EXPECT_GT( letter->width, 0 );
    EXPECT_NE( font->m_tex[0]->getTexture(), nullptr );
}

// The 2D quad batch and a bitmap font drawn by the OpenGL device with the shipped 2D program,
// read back by pixels.

#include "GlDeviceTestContext.h"

#include "core/file/PackFile.h"
#include "graphics/Colour.h"
#include "graphics/util/DDSLoader.h"
#include "graphics/util/FontFileBytes.h"
#include "graphics/util/FontSystem.h"
#include "graphics/util/Graphics2DSystem.h"
#include "graphics/util/ResourceInterface.h"

#include <cstring>

using namespace kel;

namespace
{
const std::vector<unsigned> kBlack = { 0, 0, 0, 255 };
const std::vector<unsigned> kGreen = { 0, 255, 0, 255 };
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };

// An A8R8G8B8 DDS file of width x height pixels, opaque white in the left half and
// transparent in the right.
std::string HalfWhitePage( u32 width, u32 height )
{
    u32 header[1 + DDSLoader_c::kHeaderWordCount] = {};
    std::memcpy( header, "DDS ", 4 );
    u32* words = header + 1;
    words[DDSLoader_c::kHeaderFlags] = 0x20001; // mip count and alpha mask valid
    words[DDSLoader_c::kHeaderWidth] = width;
    words[DDSLoader_c::kHeaderHeight] = height;
    words[DDSLoader_c::kHeaderMipCount] = 1;
    words[DDSLoader_c::kPixelFlags] = 0x41; // RGB with alpha
    words[DDSLoader_c::kPixelBitCount] = 32;
    words[DDSLoader_c::kPixelRedMask] = 0xFF0000;
    words[DDSLoader_c::kPixelGreenMask] = 0xFF00;
    words[DDSLoader_c::kPixelBlueMask] = 0xFF;
    words[DDSLoader_c::kPixelAlphaMask] = 0xFF000000;
    std::string bytes( reinterpret_cast<const char*>( header ), sizeof( header ) );
    for ( u32 y = 0; y < height; ++y )
    {
        for ( u32 x = 0; x < width; ++x )
            bytes.append( 4, x < width / 2 ? '\xff' : '\0' );
    }
    return bytes;
}

// The device with the pack of data/ mounted over the files, the resource interface, and the
// 2D system over the whole window.
class Graphics2DDrawTest : public GlDeviceTestContext
{
protected:
    void SetUp() override
    {
        GlDeviceTestContext::SetUp();
        if ( IsSkipped() || HasFatalFailure() )
            return;
        m_pack = std::make_unique<PackFile_c>( LANTERN_DATA_PACK, false );
        FileSystem_c::Get()->Mount( "/", m_pack.get(), true );
        StartDrawing();
        m_interface.reset( ResourceInterface_c::Create() );
        m_graphics.reset( Graphics2DSystem_c::Create() );
    }

    void TearDown() override
    {
        m_graphics.reset();
        m_interface.reset();
        if ( m_pack )
            FileSystem_c::Get()->Unmount( "/" );
        m_pack.reset();
        GlDeviceTestContext::TearDown();
    }

    // Pixel (x, y) counted from the top left, as the 2D system places quads.
    std::vector<unsigned> ReadTopDown( int x, int y ) const { return ReadPixel( x, m_height - 1 - y ); }

    std::unique_ptr<PackFile_c> m_pack;
    std::unique_ptr<ResourceInterface_c> m_interface;
    std::unique_ptr<Graphics2DSystem_c> m_graphics;
};
} // namespace

TEST_F( Graphics2DDrawTest, AQuadCoversItsPixels )
{
    const IntrusivePtr_c<Material_c> material( new Material_c );
    material->SetShaderProgramFromFilenames( 0, "Shaders/vs_2D", "Shaders/ps_2D" );
    ASSERT_TRUE( material->GetShaderProgram( 0 ) );
    ASSERT_TRUE( m_interface->GetWhiteTexture() );
    material->SetTexture( 0, m_interface->GetWhiteTexture() );
    material->SetDepthModes( false, false );

    m_graphics->DrawQuad( 10, 20, 8, 4, 0, 0, 1, 1, u32( Colour_c( 0, 1, 0, 1 ) ), material.Get() );
    m_graphics->DrawQuads();
    EXPECT_EQ( ReadTopDown( 10, 20 ), kGreen );
    EXPECT_EQ( ReadTopDown( 17, 23 ), kGreen );
    EXPECT_EQ( ReadTopDown( 18, 20 ), kBlack );
    EXPECT_EQ( ReadTopDown( 10, 24 ), kBlack );
    EXPECT_EQ( ReadTopDown( 9, 19 ), kBlack );
}

TEST_F( Graphics2DDrawTest, AGlyphDrawsItsPartOfThePageInTheTextColourOverItsShadow )
{
    ASSERT_TRUE( FileSystem_c::Get()->CreateDirectoryTree( "memory:fonts" ) );
    ASSERT_TRUE( WriteFile( *FileSystem_c::Get(), "memory:fonts/page.dds", HalfWhitePage( 8, 4 ) ) );
    // 'A' is the page's white left half, 4 x 4 pixels, with an advance of 5.
    FontFileBytes_s file = FontFileBytes_s::OneGlyph( 'A', { 0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 4.0f, 5.0f } );
    file.glyphHeight = 4;
    ASSERT_TRUE( WriteFile( *FileSystem_c::Get(), "memory:fonts/page.fnt", file.Bytes() ) );
    const std::unique_ptr<FontSystem_c> fonts( FontSystem_c::Create() );
    const IntrusivePtr_c<Font_c> font = m_resources->LoadPtr<Font_c>( "memory:fonts/page.fnt", false );
    ASSERT_TRUE( font );
    ASSERT_TRUE( font->GetMaterial()->GetTexture( 0 ) );
    ASSERT_TRUE( font->GetMaterial()->GetShaderProgram( 0 ) );

    fonts->DrawString( 16, 16, u32( Colour_c( 1, 0, 0, 1 ) ), font.Get(), kFontAlignLeft, "A" );
    m_graphics->DrawQuads();
    EXPECT_EQ( ReadTopDown( 16, 16 ), kRed );
    EXPECT_EQ( ReadTopDown( 19, 19 ), kRed );
    const std::vector<unsigned> shadow = ReadTopDown( 21, 21 ); // 0x1F at alpha 0x8F over black
    for ( int channel = 0; channel < 3; ++channel )
    {
        EXPECT_GE( shadow[channel], 16u ) << channel;
        EXPECT_LE( shadow[channel], 19u ) << channel;
    }
    EXPECT_EQ( ReadTopDown( 22, 16 ), kBlack );
    EXPECT_EQ( ReadTopDown( 15, 16 ), kBlack );
}

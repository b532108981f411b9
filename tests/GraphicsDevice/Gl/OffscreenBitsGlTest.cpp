/*
 * Draws red and blue areas into offscreen targets and compares pixels read straight from the bound
 * target, from a mapped read-back buffer and from a saved file loaded again. SetUp puts a fresh
 * GlWrap into the static zon::GlWrap::_context, the tests then call init and begin on m_bits
 * before they draw, and TearDown puts the former wrapper back. The fixture is a template so that
 * the same steps run over two base contexts, and the texture test uses the one with the data pack.
 */
#include "GlDataPackTestContext.h"

#include "engine/lib/framework/DataPath.h"
#include "engine/lib/glutils/OffscreenBits.h"
#include "engine/lib/glutils/TextureObjectHelper.h"
#include "engine/lib/textures/RasterImage.h"
#include "engine/lib/zon/GlWrap.h"

#include <memory>
#include <utility>
#include <vector>

using namespace kel;

namespace
{
// Channels in the order red, green, blue, alpha, as ReadTargetPixel and PixelOf return them.
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };
const std::vector<unsigned> kBlue = { 0, 0, 255, 255 };

// Offscreen targets and texture helpers on the real device, drawn through a started wrapper
// that stands in for the shared one. Files are written where the data pack is not mounted.
template <class Base> class OffscreenFixture : public Base
{
protected:
    using Base::m_height;
    using Base::m_width;

    void SetUp() override
    {
        Base::SetUp();
        // Leaving here keeps m_wrap null, which tells TearDown that there is nothing of this class
        // to undo.
        if ( this->IsSkipped() || this->HasFatalFailure() )
            return;
        m_wrap = common::StrongHandle<zon::GlWrap>( new zon::GlWrap );
        m_wrap->init();
        // m_wrap keeps the wrapper alive for as long as the static pointer refers to it.
        m_savedWrap = std::exchange( zon::GlWrap::_context, m_wrap.get() );
        m_wrap->viewport( 0, 0, m_width, m_height );
        m_bits = std::make_unique<glutils::OffscreenBits>();
        // Matched by EnableDataPathPop in TearDown; without that the setting would carry over into
        // later tests.
        framework::EnableDataPathPush( false ); // files go to the scratch folder as named
    }

    void TearDown() override
    {
        if ( m_wrap )
        {
            framework::EnableDataPathPop();
            // The target is released while the wrapper and the OpenGL context still exist, since
            // deleting OpenGL objects needs a current context. The base class, which ends the
            // context, comes last.
            m_bits.reset();
            m_wrap->setDefaultTexture( nullptr );
            zon::GlWrap::_context = m_savedWrap;
            m_wrap = nullptr;
        }
        Base::TearDown();
    }

    // Clears the active target red, then its right half blue.
    void DrawHalves()
    {
        // Needs an active target. No geometry or shader is involved, because a clear obeys the
        // scissor box: at width 16 the second clear covers columns 8 to 15. Taking width - width /
        // 2 includes the last column of an odd width too.
        const int width = m_bits->getWidth();
        m_wrap->clearColor( 1, 0, 0, 1 );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        m_wrap->enable( zon::SCISSOR_TEST );
        m_wrap->scissor( width / 2, 0, width - width / 2, m_bits->getHeight() );
        m_wrap->clearColor( 0, 0, 1, 1 );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        // Left on, the scissor would also cut down later clears and draws.
        m_wrap->disable( zon::SCISSOR_TEST );
    }

    // Pixel (x, y) of the bound frame buffer's colour target 0, read at once.
    static std::vector<unsigned> ReadTargetPixel( int x, int y )
    {
        // glReadPixels writes to this array only while no pixel pack buffer is bound; with one
        // bound it would take the pointer as an offset into that buffer.
        unsigned char pixel[4] = {};
        glReadBuffer( GL_COLOR_ATTACHMENT0 );
        glReadPixels( x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel );
        return { pixel[0], pixel[1], pixel[2], pixel[3] };
    }

    // Pixel (x, y) of a 4-byte-per-pixel image of the given width, rows bottom first.
    static std::vector<unsigned> PixelOf( const unsigned char* pixels, int width, int x, int y )
    {
        // Rows must follow each other without padding. Pixel (12, 6) at width 16 starts at byte (6
        // * 16 + 12) * 4 = 432.
        const unsigned char* p = pixels + ( std::size_t( y ) * std::size_t( width ) + std::size_t( x ) ) * 4;
        return { p[0], p[1], p[2], p[3] };
    }

    // The saved file has the target's size, red on its left half and blue on its right.
    void ExpectSavedHalves( const std::string& path ) const
    {
        // The expected size is the target's present one, so after a resize the file has to have
        // the new size. A failed ASSERT leaves only this helper, and the calling test goes on.
        const int width = m_bits->getWidth();
        const int height = m_bits->getHeight();
        textures::RasterImage image;
        ASSERT_EQ( image.load( path ), 0 );
        ASSERT_EQ( image.width(), width );
        ASSERT_EQ( image.height(), height );
        // The columns on both sides of the seam are checked as well as the outer ones: at width 16
        // these are 0, 7, 8 and 15, so a shift by a single pixel shows.
        for ( int y : { 0, height - 1 } )
        {
            EXPECT_EQ( PixelOf( image.pixels(), width, 0, y ), kRed );
            EXPECT_EQ( PixelOf( image.pixels(), width, width / 2 - 1, y ), kRed );
            EXPECT_EQ( PixelOf( image.pixels(), width, width / 2, y ), kBlue );
            EXPECT_EQ( PixelOf( image.pixels(), width, width - 1, y ), kBlue );
        }
    }

    common::StrongHandle<zon::GlWrap> m_wrap;
    zon::GlWrap* m_savedWrap = nullptr;
    std::unique_ptr<glutils::OffscreenBits> m_bits;
};

using OffscreenBitsGlTest = OffscreenFixture<GlDeviceTestContext>;
using ShowTextureGlTest = OffscreenFixture<GlDataPackTestContext>;
} // namespace

TEST_F( OffscreenBitsGlTest, DrawnTargetReadsBackAtOnceThroughItsBufferAndAsAScreenshot )
{
    ASSERT_TRUE( m_bits->init( zon::DefaultVramManager::Get(), "Halves", 16, 8, true, true, true, 0 ) );
    ASSERT_TRUE( m_bits->begin( nullptr, nullptr ) );
    DrawHalves();
    EXPECT_EQ( ReadTargetPixel( 2, 2 ), kRed );
    EXPECT_EQ( ReadTargetPixel( 12, 6 ), kBlue );

    // With nullptr the pixels go to the target's own buffer, which getReadBackBuffer returns. The
    // mapped range is 16 * 8 pixels of 4 bytes, 512 bytes.
    ASSERT_TRUE( m_bits->read( nullptr ) );
    const IntrusivePtr_c<GfxBuffer_c>& buffer = m_bits->getReadBackBuffer()->getBuffer();
    const auto* mapped =
        static_cast<const unsigned char*>( m_context->Map( buffer, kMapRead, 0, 16 * 8 * 4 ) );
    ASSERT_NE( mapped, nullptr );
    EXPECT_EQ( PixelOf( mapped, 16, 2, 2 ), kRed );
    EXPECT_EQ( PixelOf( mapped, 16, 12, 6 ), kBlue );
    m_context->Unmap( buffer );
    m_bits->end();

    const std::string path = ( m_folder.Path() / "halves.tga" ).string();
    // Saving has to work after end and leave the target inactive; the next test saves between
    // begin and end and expects it to stay active.
    ASSERT_TRUE( m_bits->save( path, nullptr ) );
    EXPECT_FALSE( m_bits->isActive() );
    ExpectSavedHalves( path );
}

TEST_F( OffscreenBitsGlTest, GrowingTargetSavesItsNewSizeAndRefusesAnOldBuffer )
{
    ASSERT_TRUE( m_bits->init( zon::DefaultVramManager::Get(), "Grown", 8, 4, false, true, true, 0 ) );
    // Made for 8 x 4 = 32 pixels, while the target grows to 64 x 32 = 2048. Both read and save
    // have to refuse it, and the later save without a buffer still has to succeed.
    const common::StrongHandle<glutils::OffscreenBits::PixelBuffer> old = m_bits->createPixelPackBufferRef();
    m_bits->resize( 64, 32 );
    ASSERT_TRUE( m_bits->begin( nullptr, nullptr ) );
    DrawHalves();
    EXPECT_FALSE( m_bits->read( old ) );
    EXPECT_FALSE( m_bits->save( ( m_folder.Path() / "old.tga" ).string(), old ) );
    const std::string path = ( m_folder.Path() / "grown.tga" ).string();
    ASSERT_TRUE( m_bits->save( path, nullptr ) );
    EXPECT_TRUE( m_bits->isActive() );
    m_bits->end();
    ExpectSavedHalves( path );
}

TEST_F( ShowTextureGlTest, ShownFloatTextureFillsTheTargetAndFlipsUpsideDown )
{
    // Row 0 (the bottom) red, row 1 blue, given as floats.
    const std::vector<math::v4> texels = { { 1, 0, 0, 1 }, { 0, 0, 1, 1 } };
    // One texel wide and two high, so on the 8 x 8 target each texel covers four rows. The corners
    // read below lie farthest from the seam between them.
    const common::StrongHandle<zon::Texture2DObject> texture =
        glutils::CreateTexture<math::v4>( zon::DefaultVramManager::Get(), 1, 2, texels.data(), {}, 1 );
    ASSERT_TRUE( m_bits->init( zon::DefaultVramManager::Get(), "Shown", 8, 8, false, true, false, 0 ) );

    for ( bool flip : { false, true } )
    {
        SCOPED_TRACE( flip );
        ASSERT_TRUE( m_bits->begin( nullptr, nullptr ) );
        // Cleared on each pass, so that a draw that does nothing leaves black and cannot pass on
        // the picture of the pass before.
        m_wrap->clearColor( 0, 0, 0, 1 );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        glutils::ShowTexture( texture, { 1, 1, 1 }, { 0, 0, 0 }, true, flip, false );
        EXPECT_EQ( ReadTargetPixel( 0, 0 ), flip ? kBlue : kRed );
        EXPECT_EQ( ReadTargetPixel( 7, 0 ), flip ? kBlue : kRed );
        EXPECT_EQ( ReadTargetPixel( 0, 7 ), flip ? kRed : kBlue );
        EXPECT_EQ( ReadTargetPixel( 7, 7 ), flip ? kRed : kBlue );
        m_bits->end();
    }
}

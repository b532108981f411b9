/*
 * Checks that what is drawn into an offscreen target comes back the same by direct read, through
 * its read-back buffer and from a saved image file, and that small textures show the right way up.
 * The fixture puts its own wrapper in the shared pointer for the length of a test, and each test
 * then runs init, begin, draw and read on one target. The drawing is two flat halves split at the
 * middle column, so a few pixels beside the seam or at the edges are enough to judge a result. The
 * same fixture sits on two bases, one with the data pack and one without.
 */
#include "GlDataPackTestContext.h"

#include "core/framework/DataPath.h"
#include "render/glutils/OffscreenBits.h"
#include "render/glutils/TextureObjectHelper.h"
#include "render/textures/RasterImage.h"
#include "render/zon/GlWrap.h"
#include "render/zon/HalfFloat.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace kel;

namespace
{
// Red, green, blue, alpha. The element type matches what ReadTargetPixel and PixelOf return, so
// whole pixels compare with ==.
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };
const std::vector<unsigned> kBlue = { 0, 0, 255, 255 };

// Offscreen targets and texture helpers on the real device, drawn through a started wrapper
// that stands in for the shared one. Files are written where the data pack is not mounted.
template <class Base> class OffscreenFixture : public Base
{
protected:
    using Base::m_context;
    using Base::m_height;
    using Base::m_width;

    // Leaves m_wrap null when the base skips or fails, which is how TearDown knows that there is
    // nothing of its own to undo.
    void SetUp() override
    {
        Base::SetUp();
        if ( this->IsSkipped() || this->HasFatalFailure() )
            return;
        m_wrap = common::StrongHandle<zon::GlWrap>( new zon::GlWrap );
        m_wrap->init();
        // The shared pointer is a plain one and keeps nothing alive; m_wrap holds the wrapper. The
        // earlier value is kept to be put back.
        m_savedWrap = std::exchange( zon::GlWrap::_context, m_wrap.get() );
        m_wrap->viewport( 0, 0, m_width, m_height );
        m_bits = std::make_unique<glutils::OffscreenBits>();
        framework::EnableDataPathPush( false ); // files go to the scratch folder as named
    }

    void TearDown() override
    {
        // Undoes SetUp while the wrapper is still the shared one, so the target is released before
        // the wrapper goes.
        if ( m_wrap )
        {
            framework::EnableDataPathPop();
            m_bits.reset();
            m_wrap->setDefaultTexture( nullptr );
            // Put back before m_wrap lets go, so that the shared pointer is not left on a released
            // wrapper.
            zon::GlWrap::_context = m_savedWrap;
            m_wrap = nullptr;
        }
        Base::TearDown();
    }

    // Clears the active target to left, then its right half to right.
    void DrawHalves( const math::v4& left = { 1, 0, 0, 1 }, const math::v4& right = { 0, 0, 1, 1 } )
    {
        const int width = m_bits->getWidth();
        m_wrap->clearColor( left.x, left.y, left.z, left.w );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        // A clear ignores the viewport but obeys the scissor box, so the second clear touches the
        // right part only. At width 16 the box starts at column 8 and is 8 wide; an odd width
        // gives the right part the extra column.
        m_wrap->enable( zon::SCISSOR_TEST );
        m_wrap->scissor( width / 2, 0, width - width / 2, m_bits->getHeight() );
        m_wrap->clearColor( right.x, right.y, right.z, right.w );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        // Left on, it would confine later clears to the right half.
        m_wrap->disable( zon::SCISSOR_TEST );
    }

    // The pixels of the target's own read-back buffer as floats, bytes scaled to 0 .. 1.
    std::vector<math::v4> MapReadBack() const
    {
        const IntrusivePtr_c<GfxBuffer_c>& buffer = m_bits->getReadBackBuffer()->getBuffer();
        const std::size_t count = std::size_t( m_bits->getWidth() ) * std::size_t( m_bits->getHeight() );
        const int bytes = int( count ) * m_bits->getPixelBytesize();
        // The size follows the pixel kind: 16 x 8 pixels take 2048 bytes as floats, 1024 as halves
        // and 512 as bytes. A failed map gives an empty vector, which the caller's size check
        // catches.
        const auto* mapped =
            static_cast<const unsigned char*>( m_context->Map( buffer, kMapRead, 0, bytes ) );
        if ( mapped == nullptr )
            return {};
        std::vector<math::v4> pixels( count );
        for ( std::size_t i = 0; i < count; ++i )
        {
            // Each kind has its own stride, 16, 8 or 4 bytes a pixel. Copying with memcpy asks no
            // alignment of the mapped memory.
            if ( m_bits->getPixelKind() == glutils::OffscreenBits::PIXEL_FLOAT )
                std::memcpy( &pixels[i], mapped + i * 16, 16 );
            else if ( m_bits->getPixelKind() == glutils::OffscreenBits::PIXEL_HALF )
            {
                uint16_t half[4];
                std::memcpy( half, mapped + i * 8, 8 );
                using zon::halffloat::half_to_float;
                pixels[i] = { half_to_float( half[0] ), half_to_float( half[1] ), half_to_float( half[2] ),
                              half_to_float( half[3] ) };
            }
            else
            {
                const unsigned char* p = mapped + i * 4;
                pixels[i] = { p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f };
            }
        }
        m_context->Unmap( buffer );
        return pixels;
    }

    // The tolerance is one byte step, as a byte target cannot hold 0.25 exactly: 64 / 255 is about
    // 0.251.
    static void ExpectNear( const math::v4& actual, const math::v4& expected )
    {
        EXPECT_NEAR( actual.x, expected.x, 1.0f / 255.0f );
        EXPECT_NEAR( actual.y, expected.y, 1.0f / 255.0f );
        EXPECT_NEAR( actual.z, expected.z, 1.0f / 255.0f );
        EXPECT_NEAR( actual.w, expected.w, 1.0f / 255.0f );
    }

    // Channels within one step of each other: float conversion truncates, GL rounds.
    static void ExpectNearBytes( const std::vector<unsigned>& actual, const std::vector<unsigned>& expected )
    {
        ASSERT_EQ( actual.size(), expected.size() );
        // Cast to int first, since 63u - 64u would wrap round to a huge value.
        for ( std::size_t i = 0; i < actual.size(); ++i )
            EXPECT_LE( std::abs( int( actual[i] ) - int( expected[i] ) ), 1 ) << "channel " << i;
    }

    // Pixel (x, y) of the bound frame buffer's colour target 0, read at once.
    static std::vector<unsigned> ReadTargetPixel( int x, int y )
    {
        // The target must be bound, so call this between begin and end. No pixel pack buffer may
        // be bound, or GL would take the pointer as an offset into it. The zeros match neither
        // expected colour if nothing is read.
        unsigned char pixel[4] = {};
        glReadBuffer( GL_COLOR_ATTACHMENT0 );
        glReadPixels( x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel );
        return { pixel[0], pixel[1], pixel[2], pixel[3] };
    }

    // Pixel (x, y) of a 4-byte-per-pixel image of the given width, rows bottom first.
    static std::vector<unsigned> PixelOf( const unsigned char* pixels, int width, int x, int y )
    {
        // At width 16, pixel (12, 6) is number 6 * 16 + 12 = 108 and starts at byte 432.
        const unsigned char* p = pixels + ( std::size_t( y ) * std::size_t( width ) + std::size_t( x ) ) * 4;
        return { p[0], p[1], p[2], p[3] };
    }

    // The saved file has the target's size, red on its left half and blue on its right.
    void ExpectSavedHalves( const std::string& path ) const
    {
        const int width = m_bits->getWidth();
        const int height = m_bits->getHeight();
        textures::RasterImage image;
        ASSERT_EQ( image.load( path ), 0 );
        ASSERT_EQ( image.width(), width );
        ASSERT_EQ( image.height(), height );
        // The first and last rows, each at both edges and on both sides of the seam: columns 0, 7,
        // 8 and 15 at width 16. All rows are alike, so the row order of the file plays no part.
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

    // Null selects the target's own buffer, the one mapped next.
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
    ASSERT_TRUE( m_bits->save( path, nullptr ) );
    // Saving a target that was not active leaves it so; the growing target below is saved while
    // active and stays active.
    EXPECT_FALSE( m_bits->isActive() );
    ExpectSavedHalves( path );
}

TEST_F( OffscreenBitsGlTest, GrowingTargetSavesItsNewSizeAndRefusesAnOldBuffer )
{
    ASSERT_TRUE( m_bits->init( zon::DefaultVramManager::Get(), "Grown", 8, 4, false, true, true, 0 ) );
    // Made while the target is 8 x 4, so it no longer fits once the target is 64 x 32.
    const common::StrongHandle<glutils::OffscreenBits::PixelBuffer> old = m_bits->createPixelPackBufferRef();
    m_bits->resize( 64, 32 );
    ASSERT_TRUE( m_bits->begin( nullptr, nullptr ) );
    DrawHalves();
    // A buffer of the old size is refused with false, both for reading and for saving.
    EXPECT_FALSE( m_bits->read( old ) );
    EXPECT_FALSE( m_bits->save( ( m_folder.Path() / "old.tga" ).string(), old ) );
    const std::string path = ( m_folder.Path() / "grown.tga" ).string();
    ASSERT_TRUE( m_bits->save( path, nullptr ) );
    EXPECT_TRUE( m_bits->isActive() );
    m_bits->end();
    ExpectSavedHalves( path );
}

TEST_F( OffscreenBitsGlTest, EachPixelKindReadsBackAFrameLaterAndSaves )
{
    // Left half (2, 0.25, 0, 1), right half (0, 0, 1, 0.5): 2 survives only in float and half
    // targets; bytes clamp it to 1.
    struct Case
    {
        int kind;
        float red;
    };
    for ( const Case& c : { Case{ glutils::OffscreenBits::PIXEL_FLOAT, 2.0f },
                            Case{ glutils::OffscreenBits::PIXEL_HALF, 2.0f },
                            Case{ glutils::OffscreenBits::PIXEL_BYTE, 1.0f } } )
    {
        SCOPED_TRACE( c.kind );
        glutils::OffscreenBits::Args args;
        args.readBack = true;
        args.pixelKind = c.kind;
        // A new target for each kind, so no storage carries over from the last case.
        m_bits = std::make_unique<glutils::OffscreenBits>();
        ASSERT_TRUE( m_bits->init( zon::DefaultVramManager::Get(), "Kinds", 16, 8, args ) );

        GfxContext_c* context = GfxContext_c::Get();
        ASSERT_TRUE( context->BeginFrame() );
        ASSERT_TRUE( m_bits->begin( nullptr, nullptr ) );
        DrawHalves( { 2.0f, 0.25f, 0.0f, 1.0f }, { 0.0f, 0.0f, 1.0f, 0.5f } );
        ASSERT_TRUE( m_bits->read( nullptr ) );
        m_bits->end();
        context->EndFrame();

        // The next frame draws elsewhere before the read-back buffer is looked at.
        ASSERT_TRUE( context->BeginFrame() );
        // Green matches neither half, so pixels from this frame could not pass for those read in
        // the last one.
        m_wrap->clearColor( 0, 1, 0, 1 );
        m_wrap->clear( zon::COLOR_BUFFER_BIT );
        const std::vector<math::v4> pixels = MapReadBack();
        ASSERT_EQ( pixels.size(), 16u * 8u );
        // Pixel (2, 2) lies in the left half and (12, 6) in the right.
        ExpectNear( pixels[2 * 16 + 2], { c.red, 0.25f, 0.0f, 1.0f } );
        ExpectNear( pixels[6 * 16 + 12], { 0.0f, 0.0f, 1.0f, 0.5f } );
        context->EndFrame();

        const std::string path = ( m_folder.Path() / "kinds.tga" ).string();
        ASSERT_TRUE( m_bits->save( path, nullptr ) );
        textures::RasterImage image;
        ASSERT_EQ( image.load( path ), 0 );
        ASSERT_EQ( image.width(), 16 );
        ASSERT_EQ( image.height(), 8 );
        for ( int y : { 0, 7 } )
        {
            // Columns 7 and 8 meet at the seam. A file channel holds a byte, so 2 is saved as 255
            // for every kind, 0.25 is 63.75 and becomes 63 or 64, and 0.5 is 127.5 and becomes 127
            // or 128.
            ExpectNearBytes( PixelOf( image.pixels(), 16, 7, y ), { 255, 64, 0, 255 } );
            ExpectNearBytes( PixelOf( image.pixels(), 16, 8, y ), { 0, 0, 255, 128 } );
        }
    }
}

TEST_F( ShowTextureGlTest, FloatsAndPackedWordsShowInTheirColoursAndFlipUpsideDown )
{
    // Row 0 (the bottom) red, row 1 blue, given as floats and as words packed from the low byte.
    const std::vector<math::v4> texels = { { 1, 0, 0, 1 }, { 0, 0, 1, 1 } };
    // In 0xff0000ff the low byte is red 255 and the high byte alpha 255; in 0xffff0000 the third
    // byte up is blue.
    const std::vector<unsigned> words = { 0xff0000ffu, 0xffff0000u };
    const common::StrongHandle<zon::VramManager> manager = zon::DefaultVramManager::Get();
    const common::StrongHandle<zon::Texture2DObject> textures[] = {
        glutils::CreateTexture<math::v4>( manager, 1, 2, texels.data(), {}, 1 ),
        glutils::CreateTexture<unsigned int>( manager, 1, 2, words.data(), {}, 1 ),
    };
    ASSERT_TRUE( m_bits->init( manager, "Shown", 8, 8, false, true, false, 0 ) );

    for ( const common::StrongHandle<zon::Texture2DObject>& texture : textures )
        for ( bool flip : { false, true } )
        {
            SCOPED_TRACE( std::to_string( texture->getTexture()->GetFormat() ) + ( flip ? " flipped" : "" ) );
            ASSERT_TRUE( m_bits->begin( nullptr, nullptr ) );
            // Black wipes out the pass before, so a texture that failed to draw could not pass on
            // old pixels.
            m_wrap->clearColor( 0, 0, 0, 1 );
            m_wrap->clear( zon::COLOR_BUFFER_BIT );
            glutils::ShowTexture( texture, { 1, 1, 1 }, { 0, 0, 0 }, true, flip, false );
            // The four corners show that the texture fills the target and which row is at the
            // bottom: red unflipped, blue flipped.
            EXPECT_EQ( ReadTargetPixel( 0, 0 ), flip ? kBlue : kRed );
            EXPECT_EQ( ReadTargetPixel( 7, 0 ), flip ? kBlue : kRed );
            EXPECT_EQ( ReadTargetPixel( 0, 7 ), flip ? kRed : kBlue );
            EXPECT_EQ( ReadTargetPixel( 7, 7 ), flip ? kRed : kBlue );
            m_bits->end();
        }
}

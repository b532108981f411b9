/*
 * Drives an offscreen render target through init, resize, begin, end, save and read, and checks
 * both the objects it then holds and the lines the recording device has logged. TakeLog empties
 * the log just before a step under test, so that the checks after it see that step alone. A target
 * has to be initialised before it can be begun or read, and begin and end come in pairs that put
 * the wrapper's viewport and scissor back. Handles and addresses are compared to tell a part that
 * was remade from one that was kept.
 */
#include "render/glutils/OffscreenBits.h"
#include "OwnWrapFixture.h"

#include <algorithm>
#include <string>

using namespace glutils;

namespace
{
class OffscreenBitsTest : public OwnWrapFixture
{
protected:
    // Sets just the four fields the tests vary; the other fields of Args keep their defaults.
    static OffscreenBits::Args ArgsOf( int kind, bool depth, bool depthTexture, bool readBack )
    {
        OffscreenBits::Args args;
        args.pixelKind = kind;
        args.depth = depth;
        args.depthTexture = depthTexture;
        args.readBack = readBack;
        return args;
    }

    // Compares whole lines and leaves the log as it is, so several checks can follow one TakeLog.
    bool Logged( const std::string& line ) const
    {
        const auto& log = m_device->GetLog();
        return std::any_of( log.begin(), log.end(),
                            [&]( const kel::String_c& l ) { return line == l.c_str(); } );
    }

    // Needs an initialised m_bits, as the frame buffer object is followed without a check; the id
    // is asked for at each call because init can put another frame buffer in its place.
    std::string BoundId() const
    {
        return std::to_string( m_bits.getFrameBufferObject()->GetKELFrameBuffer()->GetId() );
    }

    // Declared before m_bits and so destroyed after it: the manager outlives the target that was
    // given it.
    const common::StrongHandle<zon::VramManager> m_manager = zon::DefaultVramManager::Get();
    OffscreenBits m_bits;
};
} // namespace

TEST_F( OffscreenBitsTest, PixelKindsSizeAndFormatTheColourTextureAndTheReadBack )
{
    // The size per pixel is already 4 before any init.
    EXPECT_EQ( m_bits.getPixelBytesize(), 4 );
    struct Case
    {
        int kind;
        int bytes;
        int format; // of the colour texture and of the read; 0 for none
    };
    // One m_bits goes through the four inits, so each must replace what the one before left. Kind
    // 2 has no format and comes last: its missing texture shows that the texture of kind 0 is
    // dropped and not kept over.
    for ( const Case& c : { Case{ 3, 4, kel::kFormatA8R8G8B8 }, Case{ 1, 8, kel::kFormatA16B16G16R16F },
                            Case{ 0, 16, kel::kFormatA32B32G32R32F }, Case{ 2, 0, 0 } } )
    {
        SCOPED_TRACE( c.kind );
        EXPECT_EQ( m_bits.init( m_manager, "kind", 10, 6, ArgsOf( c.kind, false, false, true ) ),
                   c.format != 0 );
        EXPECT_EQ( m_bits.getPixelBytesize(), c.bytes );
        // The read-back buffer is there even when init fails for want of a format; its size is
        // then 10 * 6 * 0 = 0 bytes. For kind 1 it is 10 * 6 * 8 = 480.
        ASSERT_TRUE( m_bits.getReadBackBuffer() );
        EXPECT_EQ( m_bits.getReadBackBuffer()->getSize(), 10 * 6 * c.bytes );
        EXPECT_EQ( m_bits.createPixelPackBufferRef()->getSize(), 10 * 6 * c.bytes );
        ASSERT_EQ( bool( m_bits.getColourTexture() ), c.format != 0 );
        if ( c.format == 0 )
        {
            EXPECT_FALSE( m_bits.read( nullptr ) );
            continue;
        }
        EXPECT_EQ( m_bits.getColourTexture()->getTexture()->GetFormat(), c.format );
        TakeLog();
        EXPECT_TRUE( m_bits.read( nullptr ) );
        // The line carries the rectangle and then the format, so the read must use the texture's
        // own format and cover the whole 10 x 6 target.
        EXPECT_EQ( CountCalls( "ReadColour 0 0 10 6 " + std::to_string( c.format ) + " 0" ), 1 );
        // A grown target keeps its kind.
        m_bits.resize( 12, 6 );
        EXPECT_EQ( m_bits.getColourTexture()->getTexture()->GetFormat(), c.format );
        // For kind 1 the buffer goes from 480 to 12 * 6 * 8 = 576 bytes.
        EXPECT_EQ( m_bits.getReadBackBuffer()->getSize(), 12 * 6 * c.bytes );
    }
    // Kind 3 is a valid kind, so it is the zero height that makes this init fail.
    EXPECT_FALSE( m_bits.init( m_manager, "flat", 10, 0, ArgsOf( 3, false, false, true ) ) );
}

TEST_F( OffscreenBitsTest, DepthIsARenderBufferUnlessATextureIsAsked )
{
    TakeLog();
    EXPECT_TRUE( m_bits.init( m_manager, "plain", 16, 8, true, true, false, 0 ) );
    EXPECT_TRUE( m_bits.isInitialised() );
    EXPECT_FLOAT_EQ( m_bits.getAspect(), 2.0f );
    EXPECT_TRUE( Logged( "CreateDepthStencilSurface 28 16 8" ) );
    EXPECT_TRUE( Logged( "CreateColourSurface 16 8 17 0" ) );
    ASSERT_TRUE( m_bits.getRenderBuffer() );
    EXPECT_FALSE( m_bits.getDepthTexture() );
    EXPECT_FALSE( m_bits.getReadBackBuffer() );
    EXPECT_TRUE( m_bits.getColourTexture()->isColourTarget() );
    const kel::IntrusivePtr_c<kel::FrameBuffer_c> built = m_bits.getFrameBufferObject()->GetKELFrameBuffer();
    // Addresses are compared: the frame buffer must be built on the very surfaces the two parts
    // own, not on others of the same size.
    EXPECT_EQ( built->GetDesc().depthStencilSurface, m_bits.getRenderBuffer()->getDepthStencilSurface() );
    EXPECT_EQ( built->GetDesc().colourSurfaces[0], m_bits.getColourTexture()->getColourSurface() );

    // A second init on the same object: the render buffer of the first has to be gone, or the
    // target would hold two depth parts.
    EXPECT_TRUE( m_bits.init( m_manager, "textured", 16, 8, ArgsOf( 3, true, true, false ) ) );
    EXPECT_FALSE( m_bits.getRenderBuffer() );
    ASSERT_TRUE( m_bits.getDepthTexture() );
    EXPECT_TRUE( m_bits.getDepthTexture()->isDepthStencilTarget() );
    EXPECT_EQ( m_bits.getFrameBufferObject()->GetKELFrameBuffer()->GetDesc().depthStencilSurface,
               m_bits.getDepthTexture()->getDepthStencilSurface() );
}

TEST_F( OffscreenBitsTest, BeginAndEndBracketTheTargetAndRestoreViewportAndScissor )
{
    EXPECT_FALSE( m_bits.begin( nullptr, nullptr ) ) << "nothing to bind before init";
    // An end after the refused begin must do nothing, as there is no saved viewport or scissor to
    // put back.
    m_bits.end();
    EXPECT_EQ( TakeLog(), Log_t{} );

    ASSERT_TRUE( m_bits.init( m_manager, "Target", 32, 16, false, true, false, 0 ) );
    // The four numbers of each rectangle differ from one another and from the target's 32 x 16, so
    // a field that is swapped or not restored shows up at the end.
    m_wrap.viewport( 3, 4, 50, 60 );
    m_wrap.scissor( 1, 2, 5, 6 );
    TakeLog();
    EXPECT_TRUE( m_bits.begin( nullptr, nullptr ) );
    EXPECT_TRUE( m_bits.isActive() );
    EXPECT_TRUE( kel::GfxContext_c::Get()->IsSceneOpen() );
    EXPECT_TRUE( Logged( "BindFrameBuffer " + BoundId() ) );
    // With no name given, begin labels the scene with the name from init; the "Pass" case at the
    // end shows that a given name takes its place.
    EXPECT_TRUE( Logged( "BeginScene Target" ) );
    EXPECT_EQ( m_wrap.m_viewport.width, 32 );
    EXPECT_EQ( m_wrap.m_viewport.height, 16 );
    EXPECT_EQ( m_wrap.m_scissor.width, 32 );

    TakeLog();
    m_bits.end();
    EXPECT_FALSE( m_bits.isActive() );
    EXPECT_FALSE( kel::GfxContext_c::Get()->IsSceneOpen() );
    EXPECT_TRUE( Logged( "EndScene 0" ) );
    EXPECT_TRUE( Logged( "BindFrameBuffer 0" ) );
    EXPECT_EQ( ( std::vector<int>{ m_wrap.m_viewport.x, m_wrap.m_viewport.y, m_wrap.m_viewport.width,
                                   m_wrap.m_viewport.height } ),
               ( std::vector<int>{ 3, 4, 50, 60 } ) );
    EXPECT_EQ( ( std::vector<int>{ m_wrap.m_scissor.x, m_wrap.m_scissor.y, m_wrap.m_scissor.width,
                                   m_wrap.m_scissor.height } ),
               ( std::vector<int>{ 1, 2, 5, 6 } ) );
    TakeLog();
    m_bits.end();
    EXPECT_EQ( TakeLog(), Log_t{} ) << "end without begin";

    m_bits.begin( "Pass", nullptr );
    EXPECT_TRUE( Logged( "BeginScene Pass" ) );
    m_bits.end();
}

// save needs the target bound while it reads. If the target is inactive, save begins and ends it
// itself, which gives one scene; if the caller has already begun it, save reads inside the open
// scene and leaves the closing to the caller.
TEST_F( OffscreenBitsTest, SaveBracketsAnInactiveTargetAndLeavesAnActiveOneActive )
{
    ASSERT_TRUE( m_bits.init( m_manager, "Shot", 8, 4, false, true, true, 0 ) );
    TakeLog();
    m_bits.save( "unused.tga", nullptr );
    EXPECT_FALSE( m_bits.isActive() );
    EXPECT_EQ( CountCalls( "BeginScene Shot" ), 1 );
    EXPECT_EQ( CountCalls( "ReadColour 0 0 8 4 17 0" ), 1 );
    EXPECT_EQ( CountCalls( "EndScene" ), 1 );

    // The log is taken after begin, so a scene line counted below could come from save alone.
    m_bits.begin( nullptr, nullptr );
    TakeLog();
    m_bits.save( "unused.tga", nullptr );
    EXPECT_TRUE( m_bits.isActive() );
    EXPECT_EQ( CountCalls( "ReadColour 0 0 8 4 17 0" ), 1 );
    EXPECT_EQ( CountCalls( "BeginScene" ) + CountCalls( "EndScene" ), 0 );
    m_bits.end();
}

TEST_F( OffscreenBitsTest, ResizeRemakesEverySizedPartAndKeepsTheRestOnTheSameSize )
{
    ASSERT_TRUE( m_bits.init( m_manager, "Sized", 8, 4, ArgsOf( 3, true, false, true ) ) );
    // These raw pointers serve for comparing addresses and are not followed, since the render
    // buffer is remade further down.
    const zon::RenderBufferObject* renderBuffer = m_bits.getRenderBuffer().get();
    const zon::Texture2DObject* colour = m_bits.getColourTexture().get();
    const OffscreenBits::PixelBuffer* readBack = m_bits.getReadBackBuffer().get();
    TakeLog();
    // The same size and a size with a zero side both change nothing: no device call is logged and
    // the parts stay the same objects.
    m_bits.resize( 8, 4 );
    m_bits.resize( 0, 9 );
    EXPECT_EQ( TakeLog(), Log_t{} );
    EXPECT_EQ( m_bits.getRenderBuffer().get(), renderBuffer );
    EXPECT_EQ( m_bits.getReadBackBuffer().get(), readBack );

    // Made while the target is 8 x 4, so it holds 8 * 4 * 4 = 128 bytes; after the resize a full
    // read needs 16 * 8 * 4 = 512.
    const common::StrongHandle<OffscreenBits::PixelBuffer> small = m_bits.createPixelPackBufferRef();
    m_bits.resize( 16, 8 );
    EXPECT_EQ( m_bits.getWidth(), 16 );
    EXPECT_FLOAT_EQ( m_bits.getAspect(), 2.0f );
    EXPECT_NE( m_bits.getRenderBuffer().get(), renderBuffer );
    EXPECT_TRUE( Logged( "CreateDepthStencilSurface 28 16 8" ) );
    // The texture object stays and takes the new size, whereas the render buffer above is replaced
    // by another object.
    EXPECT_EQ( m_bits.getColourTexture().get(), colour );
    EXPECT_EQ( m_bits.getColourTexture()->getWidth(), 16u );
    // The own read-back buffer grows with the target; an older buffer is too small to read into.
    EXPECT_EQ( m_bits.getReadBackBuffer()->getSize(), 16 * 8 * 4 );
    TakeLog();
    EXPECT_FALSE( m_bits.read( small ) );
    EXPECT_TRUE( m_bits.read( nullptr ) );
    // The whole log is compared, so the refused read into small must not have logged even a bind.
    // The pixel buffer is bound for the read and unbound after it; 17 is the number of the format
    // that kind 3 reads with.
    EXPECT_EQ( TakeLog(), ( Log_t{ "BindPixelBuffer " +
                                       std::to_string( m_bits.getReadBackBuffer()->getBuffer()->GetId() ),
                                   "ReadColour 0 0 16 8 17 0", "BindPixelBuffer 0" } ) );

    // A depth texture is resized in place.
    ASSERT_TRUE( m_bits.init( m_manager, "Textured", 8, 4, ArgsOf( 3, true, true, false ) ) );
    const zon::Texture2DObject* depth = m_bits.getDepthTexture().get();
    m_bits.resize( 6, 6 );
    EXPECT_EQ( m_bits.getDepthTexture().get(), depth );
    EXPECT_EQ( m_bits.getDepthTexture()->getWidth(), 6u );
    // The frame buffer must refer to the surface the texture has after the resize, not to the one
    // it had before.
    EXPECT_EQ( m_bits.getFrameBufferObject()->GetKELFrameBuffer()->GetDesc().depthStencilSurface,
               m_bits.getDepthTexture()->getDepthStencilSurface() );
}

TEST_F( OffscreenBitsTest, ReadsOnlyRectanglesInsideTheTarget )
{
    ASSERT_TRUE( m_bits.init( m_manager, "Read", 8, 4, false, true, true, 0 ) );
    struct Case
    {
        int x, y, width, height;
        bool reads;
    };
    // The target has columns 0 to 7 and rows 0 to 3. 7,3 is its last pixel; from x 1 a width of 8
    // ends at 9, past 8; row 4 is the first one outside. In the last case 2 + 0x7fffffff does not
    // fit an int, so a plain comparison of y + height with the target's height could be fooled by
    // the overflow.
    for ( const Case& c : { Case{ 0, 0, 8, 4, true }, Case{ 7, 3, 1, 1, true }, Case{ 1, 0, 8, 4, false },
                            Case{ -1, 0, 2, 2, false }, Case{ 0, 0, 0, 4, false }, Case{ 0, 4, 1, 1, false },
                            Case{ 0, 2, 1, 0x7fffffff, false } } )
    {
        SCOPED_TRACE( std::to_string( c.x ) + "," + std::to_string( c.y ) );
        TakeLog();
        EXPECT_EQ( m_bits.read( c.x, c.y, c.width, c.height, nullptr ), c.reads );
        EXPECT_EQ( CountCalls( "ReadColour" ), c.reads ? 1 : 0 );
    }
    OffscreenBits empty;
    EXPECT_FALSE( empty.read( nullptr ) );
}

/*
 * Owns a frame buffer object with optional colour, depth and read-back parts, and draws and reads
 * through it. init stores the size and pixel kind first, because the helpers that build the parts,
 * also used by resize, take them from the members. Drawing goes between begin, which saves the
 * viewport and scissor, and end, which restores them. The read functions all lead to readAs, which
 * checks the request and reads from the frame buffer bound at that moment, so they belong between
 * begin and end too.
 */
#include "render/glutils/OffscreenBits.h"
#include "graphics/GfxContext.h"
#include "render/glutils/TextureObjectHelper.h"
#include "render/zon/HalfFloat.h"

#include <climits>
#include <cstdint>

namespace glutils
{

namespace
{
constexpr int kMipmappedBit = 8;
constexpr int kRgbaFormatCode = 1;
constexpr int kByteTypeCode = 3;
constexpr int kBytePixelBytes = 4;

// The frame buffer object is handed weak handles; the strong ones in the members of OffscreenBits
// keep the attachments alive.
template <typename T> common::WeakHandle<T> Weak( const common::StrongHandle<T>& object )
{
    return common::WeakHandle<T>( object.get() );
}
} // namespace

bool OffscreenBits::init( const common::StrongHandle<zon::VramManager>& manager, const char* name, int width,
                          int height, const Args& args )
{
    if ( width <= 0 || height <= 0 )
        return false;
    // Closes a scene still open on the old frame buffer, which is replaced below. A size that is
    // not positive has already returned, leaving the object as it was.
    end();
    m_initialised = true;
    m_pixelKind = args.pixelKind;
    m_mipLevels = args.mipLevels;
    m_name = kel::String_c( name );
    m_manager = manager;
    m_width = width;
    m_height = height;
    m_aspect = float( width ) / float( height );
    m_renderBufferFlags = args.renderBufferFlags;
    m_depthTextureFlags = args.depthTextureFlags;
    m_frameBufferObject = common::StrongHandle<zon::FrameBufferObject>( new zon::FrameBufferObject );
    // Parts of an earlier init are dropped here, so that a second init with fewer options does not
    // keep them.
    m_renderBuffer = nullptr;
    m_depthTexture = nullptr;
    m_colourTexture = nullptr;
    m_readBackBuffer = nullptr;

    if ( args.depth && args.depthTexture )
    {
        m_depthTexture = common::StrongHandle<zon::Texture2DObject>( new zon::Texture2DObject( manager ) );
        makeDepthTexture();
    }
    else if ( args.depth )
        makeRenderBuffer();

    // An unknown kind gets no colour texture and makes init return false, though the frame buffer
    // object and the depth part are still made.
    const bool colourMade = !args.colour || getPixelBytesize() != 0; // a known kind
    if ( args.colour && colourMade )
    {
        // Asking for mip levels adds the mipmap bit to the caller's flags, so the two cannot
        // disagree: flags of 7 become 15.
        const auto flags = zon::TextureObject::AllocFlags::FromBits(
            uint32_t( args.colourFlags ) | ( args.mipLevels != 0 ? kMipmappedBit : 0u ) );
        const unsigned w = unsigned( width );
        const unsigned h = unsigned( height );
        if ( m_pixelKind == PIXEL_FLOAT )
            m_colourTexture = CreateTexture<math::v4>( manager, w, h, nullptr, flags, args.mipLevels );
        else if ( m_pixelKind == PIXEL_HALF )
            m_colourTexture = CreateTexture<zon::halfv4>( manager, w, h, nullptr, flags, args.mipLevels );
        else
            m_colourTexture = CreateTexture<unsigned int>( manager, w, h, nullptr, flags, args.mipLevels );
        m_frameBufferObject->attachTexture( zon::FrameBufferObject::COLOR_ATTACHMENT0,
                                            Weak( m_colourTexture ) );
    }
    if ( args.readBack )
        m_readBackBuffer = createPixelPackBufferRef();
    return colourMade;
}

bool OffscreenBits::init( const common::StrongHandle<zon::VramManager>& manager, const char* name, int width,
                          int height, bool depth, bool colour, bool readBack, [[maybe_unused]] int unused )
{
    // Whatever is not passed in, such as the pixel kind and the allocation flags, keeps the
    // defaults of Args.
    Args args;
    args.depth = depth;
    args.colour = colour;
    args.readBack = readBack;
    return init( manager, name, width, height, args );
}

// Gives the existing texture object storage of the current size and attaches it again, so init
// creates the object beforehand and resize can call this as it is.
void OffscreenBits::makeDepthTexture()
{
    m_depthTexture->allocBuffer2D(
        unsigned( m_width ), unsigned( m_height ), 28, 4, 3, 0,
        zon::TextureObject::AllocFlags::FromBits( uint32_t( m_depthTextureFlags ) ) );
    m_depthTexture->texParameter( 13, 0 );
    m_frameBufferObject->attachTexture( zon::FrameBufferObject::DEPTH_STENCIL_ATTACHMENT,
                                        Weak( m_depthTexture ) );
}

// Makes a new render buffer of the current size on each call; the assignment lets go of the former
// one before the new one is attached.
void OffscreenBits::makeRenderBuffer()
{
    m_renderBuffer = common::StrongHandle<zon::RenderBufferObject>(
        new zon::RenderBufferObject( m_manager, 0, unsigned( m_width ), unsigned( m_height ),
                                     common::EnumFlag<zon::RenderBufferObject::alloc_bits>::FromBits(
                                         uint32_t( m_renderBufferFlags ) ) ) );
    m_frameBufferObject->attachRenderBuffer( zon::FrameBufferObject::DEPTH_STENCIL_ATTACHMENT,
                                             Weak( m_renderBuffer ) );
}

void OffscreenBits::resize( int width, int height )
{
    // An unchanged size returns early and so costs no reallocation. Before the first init there is
    // no frame buffer object, and nothing happens.
    if ( ( width == m_width && height == m_height ) || width <= 0 || height <= 0 || !m_frameBufferObject )
        return;
    // Set before the parts are rebuilt, since makeRenderBuffer, makeDepthTexture and
    // createPixelPackBufferRef read these members.
    m_width = width;
    m_height = height;
    m_aspect = float( width ) / float( height );
    if ( m_colourTexture )
    {
        // The texture object stays the same, so handles to it remain good after a resize. The
        // read-back buffer below is replaced by a new object, and a handle taken earlier still
        // refers to the old one.
        m_colourTexture->allocBuffer2D( unsigned( width ), unsigned( height ), 17, kRgbaFormatCode,
                                        colourTypeCode(), 1, zon::TextureObject::ALLOC_COLOUR_TARGET );
        m_frameBufferObject->attachTexture( zon::FrameBufferObject::COLOR_ATTACHMENT0,
                                            Weak( m_colourTexture ) );
    }
    if ( m_renderBuffer )
        makeRenderBuffer();
    if ( m_depthTexture )
        makeDepthTexture();
    if ( m_readBackBuffer )
        m_readBackBuffer = createPixelPackBufferRef();
}

// Returns false when nothing could be bound or the frame buffer is missing. Past the first test
// the scene is open even then, so end is due after a false result too; it does nothing if no scene
// is open.
bool OffscreenBits::begin( const char* sceneName,
                           [[maybe_unused]] const common::StrongHandle<zon::Texture2DObject>& texture )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( !m_frameBufferObject || wrap == nullptr )
        return false;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    const kel::IntrusivePtr_c<kel::FrameBuffer_c> frameBuffer = m_frameBufferObject->GetKELFrameBuffer();
    // The bind stands first in the expression so that it also runs for a null frame buffer.
    const bool complete = context->BindFrameBuffer( frameBuffer ) && frameBuffer;
    // A second begin without end binds again and resets the viewport, but keeps the values saved
    // by the first. One end therefore closes both and restores the state from before the first.
    if ( !m_active )
    {
        m_active = true;
        m_savedViewport = wrap->m_viewport;
        m_savedScissor = wrap->m_scissor;
        context->SetSceneOpen( true );
        context->GetDeviceContext().BeginScene( sceneName ? sceneName : m_name.c_str() );
    }
    wrap->viewport( 0, 0, m_width, m_height );
    wrap->scissor( 0, 0, m_width, m_height );
    return complete;
}

// Binds the null frame buffer, not the one bound before begin, so the scene of one object cannot
// be nested inside that of another.
void OffscreenBits::end()
{
    if ( !m_active )
        return;
    m_active = false;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->GetDeviceContext().EndScene( false );
    context->SetSceneOpen( false );
    context->BindFrameBuffer( nullptr );
    if ( zon::GlWrap* wrap = zon::GlWrap::_context )
    {
        wrap->viewport( m_savedViewport.x, m_savedViewport.y, m_savedViewport.width, m_savedViewport.height );
        wrap->scissor( m_savedScissor.x, m_savedScissor.y, m_savedScissor.width, m_savedScissor.height );
    }
}

bool OffscreenBits::read( int x, int y, int width, int height,
                          const common::StrongHandle<PixelBuffer>& buffer )
{
    return readAs( x, y, width, height, buffer, colourTypeCode(), getPixelBytesize() );
}

bool OffscreenBits::read( const common::StrongHandle<PixelBuffer>& buffer )
{
    return read( 0, 0, m_width, m_height, buffer );
}

// Reads any pixel kind as four bytes a pixel, so a buffer from createBytePackBufferRef is large
// enough for the whole target.
bool OffscreenBits::readBytes( int x, int y, int width, int height,
                               const common::StrongHandle<PixelBuffer>& buffer )
{
    return readAs( x, y, width, height, buffer, kByteTypeCode, kBytePixelBytes );
}

// Returns true once the read has been issued. A rectangle reaching outside the target or a buffer
// that is too small is refused: 256 x 256 half-float pixels need 524288 bytes, and a byte buffer
// of that size has 262144.
bool OffscreenBits::readAs( int x, int y, int width, int height,
                            const common::StrongHandle<PixelBuffer>& buffer, int typeCode, int pixelBytes )
{
    const common::StrongHandle<PixelBuffer>& target = bufferOrOwn( buffer );
    zon::GlWrap* wrap = zon::GlWrap::_context;
    // Comparing x with m_width - width avoids the sum x + width, which could overflow; the byte
    // count is taken in 64 bits for the same reason.
    if ( wrap == nullptr || !target || !m_colourTexture || x < 0 || y < 0 || width <= 0 || height <= 0 ||
         x > m_width - width || y > m_height - height ||
         int64_t( width ) * height * pixelBytes > target->getSize() )
        return false;
    // The wrapper's readPixels reads bytes only, so the device reads the format asked for.
    const kel::SurfaceFormat_e format = zon::TextureObject::deviceFormat( kRgbaFormatCode, typeCode );
    // ReadColour is given no destination, so the buffer has to be bound before the call.
    wrap->bindBuffer( target );
    kel::GfxContext_c::Get()->GetDeviceContext().ReadColour( x, y, width, height, format, 0 );
    wrap->unbindBuffer( target );
    return true;
}

common::StrongHandle<OffscreenBits::PixelBuffer> OffscreenBits::createPixelPackBufferRef() const
{
    return createPackBuffer( getPixelBytesize() );
}

common::StrongHandle<OffscreenBits::PixelBuffer> OffscreenBits::createBytePackBufferRef() const
{
    return createPackBuffer( kBytePixelBytes );
}

// The handle returned is not null, but the buffer gets no storage when the byte count is 0 or
// above INT_MAX. A float target of 16384 x 16384 would need 4294967296 bytes, which still fits the
// 64-bit product.
common::StrongHandle<OffscreenBits::PixelBuffer> OffscreenBits::createPackBuffer( int pixelBytes ) const
{
    common::StrongHandle<PixelBuffer> buffer( new PixelBuffer );
    const int64_t bytes = int64_t( m_width ) * m_height * pixelBytes;
    if ( bytes > 0 && bytes <= INT_MAX )
        buffer->bufferData( int( bytes ), nullptr, zon::USAGE_READ_BACK );
    return buffer;
}

// Four channels of 4, 2 or 1 bytes. The 0 for an unknown kind is what init tests for, and it
// leaves a pack buffer without storage.
int OffscreenBits::getPixelBytesize() const
{
    switch ( m_pixelKind )
    {
    case PIXEL_FLOAT:
        return 16;
    case PIXEL_HALF:
        return 8;
    case PIXEL_BYTE:
        return kBytePixelBytes;
    default:
        return 0;
    }
}

// Must agree with getPixelBytesize, as read passes both to readAs. An unknown kind falls back to
// bytes here, but init makes no colour texture for it, and readAs then refuses the read.
int OffscreenBits::colourTypeCode() const
{
    switch ( m_pixelKind )
    {
    case PIXEL_FLOAT:
        return zon::TextureObject::TYPE_FLOAT;
    case PIXEL_HALF:
        return zon::TextureObject::TYPE_HALF;
    default:
        return kByteTypeCode;
    }
}

} // namespace glutils

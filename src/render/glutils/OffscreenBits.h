#pragma once
// A named render-to-texture target: a frame buffer object with an optional colour texture, an
// optional depth buffer (a depth texture or a render buffer) and an optional read-back buffer
// in video memory. Drawing is bracketed by begin and end, which bind the target and set the
// wrapper's viewport and scissor to its size; read copies pixels into a read-back buffer
// without waiting; save writes them to an image file. Colour textures hold four floats, four
// halves or four bytes per pixel by the pixel kind, and are read back in that form. The
// read-back buffer and the depth texture always have the target's size. Main thread only.

#include "core/common/String.h"
#include "core/support/StrongHandle.h"
#include "render/zon/FrameBufferObject.h"
#include "render/zon/GlWrap.h"
#include "render/zon/RenderBufferObject.h"
#include "render/zon/TextureObject.h"
#include "render/zon/Viewport.h"
#include "render/zon/VramBufferRef.h"
#include "render/zon/VramManager.h"

#include <string>

namespace glutils
{

class OffscreenBits
{
public:
    // Pixel kinds.
    enum PixelKind
    {
        PIXEL_FLOAT = 0, // four 32-bit floats
        PIXEL_HALF = 1,  // four 16-bit halves
        PIXEL_BYTE = 3,  // four 8-bit channels
    };

    struct Args
    {
        bool depth = false;        // attach a depth buffer
        bool depthTexture = false; // the depth buffer is a texture rather than a render buffer
        bool colour = true;        // attach a colour texture
        bool readBack = false;     // create the read-back buffer
        int pixelKind = PIXEL_BYTE;
        int mipLevels = 0;            // of the colour texture
        int colourFlags = 5;          // allocation bits of the colour texture
        int renderBufferFlags = 32;   // allocation bits of the render buffer
        int depthTextureFlags = 2050; // allocation bits of the depth texture
    };

    using PixelBuffer = zon::VramBufferRef<3>;

    OffscreenBits() = default;
    OffscreenBits( const OffscreenBits& ) = delete;
    OffscreenBits& operator=( const OffscreenBits& ) = delete;

    // Builds the target anew, letting go of what an earlier init made. False when a side is not
    // positive (nothing is built) or a colour texture was asked of a kind outside PixelKind (the
    // rest is built, without a colour texture).
    bool init( const common::StrongHandle<zon::VramManager>& manager, const char* name, int width, int height,
               const Args& args );
    // Pixel kind 3, no mip levels, colour flags 5, render buffer flags 32, depth texture flags
    // 2050; a depth buffer is a render buffer. The int is not used.
    bool init( const common::StrongHandle<zon::VramManager>& manager, const char* name, int width, int height,
               bool depth, bool colour, bool readBack, int unused );

    // Nothing when the size is unchanged or a side is not positive. Otherwise the colour texture
    // becomes a colour target of the pixel kind, the depth buffer and the read-back buffer are
    // made again, all of the new size, and reattached.
    void resize( int width, int height );

    // Binds the target on the graphics context, opens a scene named sceneName (the target's
    // name when null) and sets the wrapper's viewport and scissor to the target, saving the
    // ones they had. The texture is not used. True when the bound target is complete; nothing
    // before init, and an active target is only bound again.
    bool begin( const char* sceneName, const common::StrongHandle<zon::Texture2DObject>& texture );
    // Closes the scene, binds the display's back buffer and restores the saved viewport and
    // scissor; nothing when not active.
    void end();

    // Starts copying the rectangle of colour target 0 of the bound frame buffer into buffer (the
    // target's own when null). False, copying nothing, without a colour texture, for a rectangle
    // outside the target, or when the buffer is too small for it.
    bool read( int x, int y, int width, int height, const common::StrongHandle<PixelBuffer>& buffer );
    bool read( const common::StrongHandle<PixelBuffer>& buffer );
    // The same as four bytes a pixel whatever the pixel kind: float and half channels are
    // clamped to 0 .. 1 and scaled to 0 .. 255.
    bool readBytes( int x, int y, int width, int height, const common::StrongHandle<PixelBuffer>& buffer );
    // Reads the whole target into buffer (the target's own when null), beginning and ending the
    // target when it is not active, and writes it as an image file: a 32-bit TGA of the bytes,
    // or float and half pixels clamped to 0 .. 1 and saved by the path's extension. True when
    // written.
    bool save( const std::string& path, const common::StrongHandle<PixelBuffer>& buffer );

    // A new read-back buffer of width x height x bytes per pixel; it holds nothing when that is
    // 0 or does not fit an int.
    common::StrongHandle<PixelBuffer> createPixelPackBufferRef() const;
    // The same for readBytes: four bytes a pixel.
    common::StrongHandle<PixelBuffer> createBytePackBufferRef() const;
    // 16, 8 and 4 for the pixel kinds, 0 for any other.
    int getPixelBytesize() const;
    void setZCull( int, int, int, unsigned char, unsigned char ) {}

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    float getAspect() const { return m_aspect; }
    bool isInitialised() const { return m_initialised; }
    bool isActive() const { return m_active; }
    int getPixelKind() const { return m_pixelKind; }
    int getMipLevels() const { return m_mipLevels; }
    const kel::String_c& getName() const { return m_name; }
    const common::StrongHandle<zon::FrameBufferObject>& getFrameBufferObject() const
    {
        return m_frameBufferObject;
    }
    const common::StrongHandle<zon::RenderBufferObject>& getRenderBuffer() const { return m_renderBuffer; }
    const common::StrongHandle<zon::Texture2DObject>& getDepthTexture() const { return m_depthTexture; }
    const common::StrongHandle<zon::Texture2DObject>& getColourTexture() const { return m_colourTexture; }
    const common::StrongHandle<PixelBuffer>& getReadBackBuffer() const { return m_readBackBuffer; }

private:
    // The texture type code of the colour texture's channels.
    int colourTypeCode() const;
    // read and readBytes: the rectangle in pixels of typeCode channels, pixelBytes each.
    bool readAs( int x, int y, int width, int height, const common::StrongHandle<PixelBuffer>& buffer,
                 int typeCode, int pixelBytes );
    common::StrongHandle<PixelBuffer> createPackBuffer( int pixelBytes ) const;
    // The depth buffer of the current size: a new render buffer, or the depth texture
    // reallocated; attached to the frame buffer object.
    void makeDepthTexture();
    void makeRenderBuffer();
    const common::StrongHandle<PixelBuffer>&
    bufferOrOwn( const common::StrongHandle<PixelBuffer>& buffer ) const
    {
        return buffer ? buffer : m_readBackBuffer;
    }

    int m_width = 0;
    int m_height = 0;
    float m_aspect = 0.0f;         // width / height
    zon::Viewport m_savedViewport; // the wrapper's, from begin
    zon::GlWrap::Scissor m_savedScissor;
    common::StrongHandle<zon::VramManager> m_manager;
    common::StrongHandle<zon::FrameBufferObject> m_frameBufferObject;
    common::StrongHandle<zon::RenderBufferObject> m_renderBuffer;
    common::StrongHandle<zon::Texture2DObject> m_depthTexture;
    common::StrongHandle<zon::Texture2DObject> m_colourTexture;
    common::StrongHandle<PixelBuffer> m_readBackBuffer;
    bool m_initialised = false;
    bool m_active = false; // between begin and end
    int m_pixelKind = PIXEL_BYTE;
    int m_mipLevels = 0;
    int m_renderBufferFlags = 32;
    int m_depthTextureFlags = 2050;
    kel::String_c m_name;
};

} // namespace glutils

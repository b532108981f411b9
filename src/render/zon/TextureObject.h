#pragma once
// The render layer's handle on one GPU image: a device texture, or a colour or depth-stencil
// render surface, with the sampler settings used when it is bound to a texture unit. Main
// thread only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Vector.h"
#include "core/support/EnumFlag.h"
#include "core/support/StrongHandle.h"
#include "graphics/ColourSurface.h"
#include "graphics/DepthStencilSurface.h"
#include "graphics/SamplerState.h"
#include "render/zon/Caps.h"
#include "render/zon/SurfaceDesc.h"
#include "render/zon/VramManager.h"

namespace zon
{

class GlWrap;

class TextureObject : public common::StrongHandledObject<TextureObject, true, false>
{
public:
    enum alloc_bits : uint32_t
    {
        ALLOC_COLOUR_TARGET = 0x4,
        ALLOC_READ_BACK = 0x400,
        ALLOC_DEPTH_STENCIL = 0x800,
    };
    using AllocFlags = common::EnumFlag<alloc_bits>;

    // Names of texParameter.
    enum Parameter
    {
        PARAM_ADDRESS_U = 0,
        PARAM_ADDRESS_V = 1,
        PARAM_ADDRESS_W = 2,
        PARAM_MIN_FILTER = 3,
        PARAM_MAG_FILTER = 4,
        PARAM_BORDER_COLOUR = 11,
    };

    // The manager is not kept.
    TextureObject( const common::StrongHandle<VramManager>& manager, Caps target );
    ~TextureObject() override = default;

    virtual void begin_op() {}
    virtual void end_op() {}
    virtual void prepare_bind() {}
    virtual void generateMipmap( [[maybe_unused]] GlWrap& wrap ) {}

    // Type codes of the channels of RGBA pixels; any other code means bytes.
    enum TypeCode
    {
        TYPE_FLOAT = 0, // four 32-bit floats
        TYPE_HALF = 1,  // four 16-bit halves
    };

    // The device format of the codes: format code 3 alpha, 4 depth-stencil; any other is RGBA of
    // floats or halves by the type code, else of bytes.
    static kel::SurfaceFormat_e deviceFormat( int formatCode, int typeCode );

    // A depth-stencil surface (flag 0x800), a colour render surface (flag 4) or a plain texture
    // of the size with mipLevels levels (at least one); true when the device made it, and the objects of an earlier allocation are let
    // go. On failure the object keeps what it had.
    bool alloc_buffer( unsigned width, unsigned height, unsigned depth, bool unused, int internalFormat,
                       int formatCode, int typeCode, int mipLevels, AllocFlags flags );
    // Copies a whole level from data, which holds width x height pixels of the texture's format.
    // False, uploading nothing, without an internal format or a device texture, or when the size
    // or the codes' device format is not the level's.
    bool texImage2D( int level, unsigned width, unsigned height, int formatCode, int typeCode,
                     const void* data );
    // What a DDS file that is there but does not load is said to be.
    static constexpr const char* kDdsFault = "is damaged or not a DDS texture";
    // Loads the DDS file at the data path of name + ".dds" into a new plain texture, which
    // replaces what the object held. False when it does not load, with the texture reported
    // under name (LoadFailure.h); the object keeps the empty device texture.
    bool load( const char* name, AllocFlags flags, int unused0, int internalFormat, int unused1,
               int formatCode, int typeCode );
    // The same without a word, for a caller that reports under a name of its own; the file is the
    // data path of name + extension.
    bool loadQuietly( const char* name, int internalFormat, int formatCode, int typeCode,
                      const char* extension = ".dds" );
    // Records the size, the codes and the number of mip levels (floor(log2(max side)) + 1). With
    // data of width x height byte pixels (RGBA, or alpha for format code 3) it also allocates a
    // plain texture of that many levels and uploads data as level 0 and each level below as the
    // 2 x 2 mean of the one above; without data, or when allocation fails, nothing is uploaded.
    void build2DMipmaps( GlWrap& wrap, int target, unsigned width, unsigned height, int internalFormat,
                         int formatCode, const void* data, AllocFlags flags );

    // Every form drops the sampler state; the recognised names change the sampler description.
    // Device samplers take no level-of-detail bias, so the float form only drops the state.
    void texParameter( int name, int value );
    void texParameter( int name, float value );
    void texParameter( int name, const math::v4& value );

    // Binds the sampler state (made now when none is cached) with the texture at pixel unit.
    void bind_to_unit( int unit );
    static void unbind_unit( int unit );
    // Makes this texture (or none) the one the default shader samples, at unit 0.
    void bind( GlWrap& wrap );
    void unbind( GlWrap& wrap );

    SurfaceDesc* get_surface() { return &m_surfaceDesc; }

    int getSerial() const { return m_serial; }
    Caps getTarget() const { return m_target; }
    int getInternalFormat() const { return m_internalFormat; }
    int getFormatCode() const { return m_formatCode; }
    int getTypeCode() const { return m_typeCode; }
    unsigned getWidth() const { return m_width; }
    unsigned getHeight() const { return m_height; }
    unsigned getDepth() const { return m_depth; }
    int getMipLevels() const { return m_mipLevels; }
    bool isColourTarget() const { return m_colourTarget; }
    bool isDepthStencilTarget() const { return m_depthStencilTarget; }
    const kel::Surface_c* getDeviceSurface() const { return m_surface; }
    const kel::IntrusivePtr_c<kel::Texture_c>& getTexture() const { return m_samplerDesc.texture; }
    const kel::IntrusivePtr_c<kel::ColourSurface_c>& getColourSurface() const { return m_colourSurface; }
    const kel::IntrusivePtr_c<kel::DepthStencilSurface_c>& getDepthStencilSurface() const
    {
        return m_depthStencilSurface;
    }
    const kel::SamplerStateDesc_c& getSamplerDesc() const { return m_samplerDesc; }
    const kel::IntrusivePtr_c<kel::SamplerState_c>& getSamplerState() const { return m_samplerState; }

private:
    static int ms_nextSerial;

    void record( unsigned width, unsigned height, unsigned depth, int internalFormat, int formatCode,
                 int typeCode );

    int m_serial;
    Caps m_target;
    int m_internalFormat = 0; // uploads need a non-zero one
    int m_formatCode = 0;
    int m_typeCode = 0;
    unsigned m_width = 0;
    unsigned m_height = 0;
    unsigned m_depth = 0;
    int m_mipLevels = 0; // set by build2DMipmaps
    SurfaceDesc m_surfaceDesc;
    const kel::Surface_c* m_surface = nullptr; // of the device object backing the texture
    kel::IntrusivePtr_c<kel::ColourSurface_c> m_colourSurface;
    kel::IntrusivePtr_c<kel::DepthStencilSurface_c> m_depthStencilSurface;
    bool m_colourTarget = false;
    bool m_depthStencilTarget = false;
    kel::SamplerStateDesc_c m_samplerDesc;                   // its texture is the device texture
    kel::IntrusivePtr_c<kel::SamplerState_c> m_samplerState; // null: rebuild on the next bind
};

// The 2D texture the game uses everywhere: plain textures, render targets and depth buffers.
class Texture2DObject : public TextureObject
{
public:
    explicit Texture2DObject( const common::StrongHandle<VramManager>& manager )
        : TextureObject( manager, TEXTURE_2D )
    {
    }

    bool allocBuffer2D( unsigned width, unsigned height, int internalFormat, int formatCode, int typeCode,
                        int mipLevels, AllocFlags flags )
    {
        return alloc_buffer( width, height, 1, false, internalFormat, formatCode, typeCode, mipLevels,
                             flags );
    }
};

} // namespace zon

/*
 * Creates, fills and binds the device object behind one texture. alloc_buffer makes a surface or
 * an empty texture, texImage2D fills one level, build2DMipmaps does both for a whole chain, and
 * loadQuietly takes the image from a DDS file. The sampler description carries the texture as well
 * as the filter and address settings, so a change to either drops the cached sampler state and
 * bind_to_unit makes a new one.
 */
#include "render/zon/TextureObject.h"
#include "core/framework/DataPath.h"
#include "core/framework/LoadFailure.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/zon/GlWrap.h"
#include "render/zon/MipLevel.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zon
{

// Gives serials in order of construction. A plain int is enough because textures belong to the
// main thread.
int TextureObject::ms_nextSerial = 0;

namespace
{
// Neither TYPE_FLOAT nor TYPE_HALF, so deviceFormat falls through to the byte format.
constexpr int kByteTypeCode = 3;

std::string DdsPath( const char* name, const char* extension = ".dds" )
{
    return framework::MakeDataPath( name ) + extension;
}
} // namespace

TextureObject::TextureObject( [[maybe_unused]] const common::StrongHandle<VramManager>& manager, Caps target )
    : m_serial( ms_nextSerial++ ), m_target( target ),
      m_samplerDesc( nullptr, kel::kAddressClamp, kel::kFilterLinear )
{
    // No texParameter name reaches the mip filter, so this setting lasts for the object's life.
    m_samplerDesc.mipFilter = kel::kFilterPoint;
}

kel::SurfaceFormat_e TextureObject::deviceFormat( int formatCode, int typeCode )
{
    // The format code is tested first and can settle the matter alone: code 3 with TYPE_FLOAT
    // still gives 8-bit alpha.
    switch ( formatCode )
    {
    case 3:
        return kel::kFormatA8;
    case 4:
        return kel::kFormatD24S8;
    default:
        break;
    }
    switch ( typeCode )
    {
    case TYPE_FLOAT:
        return kel::kFormatA32B32G32R32F;
    case TYPE_HALF:
        return kel::kFormatA16B16G16R16F;
    default:
        return kel::kFormatA8R8G8B8;
    }
}

bool TextureObject::alloc_buffer( unsigned width, unsigned height, unsigned depth,
                                  [[maybe_unused]] bool unused, int internalFormat, int formatCode,
                                  int typeCode, int mipLevels, AllocFlags flags )
{
    m_samplerState = nullptr;
    m_colourTarget = flags.has( ALLOC_COLOUR_TARGET );
    m_depthStencilTarget = flags.has( ALLOC_DEPTH_STENCIL );
    // The flags choose the kind of object and the codes choose its format, independently: only
    // format code 4 gives a depth-stencil format.
    const kel::SurfaceFormat_e format = deviceFormat( formatCode, typeCode );
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    if ( device == nullptr )
        return false;

    // The one device object backing the texture; the others are let go on success.
    kel::IntrusivePtr_c<kel::DepthStencilSurface_c> depthStencil;
    kel::IntrusivePtr_c<kel::ColourSurface_c> colour;
    kel::IntrusivePtr_c<kel::Texture_c> texture;
    // Depth-stencil wins when both target flags are set. This branch leaves texture null, so after
    // it succeeds getTexture() is null and texImage2D refuses uploads.
    if ( m_depthStencilTarget )
    {
        depthStencil = device->CreateDepthStencilSurface(
            kel::DepthStencilSurfaceDesc_c{ format, int( width ), int( height ) } );
        if ( !depthStencil )
            return false;
        m_surface = &depthStencil->GetSurface();
    }
    else if ( m_colourTarget )
    {
        colour =
            device->CreateColourSurface( kel::ColourSurfaceDesc_c{ int( width ), int( height ), format, 0 } );
        if ( !colour )
            return false;
        // The colour surface brings its own texture, so the sampler description set below refers
        // to the render target's image.
        texture = colour->GetTexture();
        m_surface = &colour->GetSurface();
    }
    else
    {
        // The device reads 0 levels as a whole chain, which a single uploaded level leaves
        // incomplete (it samples black under mipmapped filtering): 0 means one level here.
        texture = device->CreateTexture();
        if ( !texture ||
             !texture->Create( int( width ), int( height ), std::max( mipLevels, 1 ), format, kel::kTexture2d,
                               flags.has( ALLOC_READ_BACK ) ? kel::kTextureReadBack : 0 ) )
        {
            m_surface = nullptr;
            return false;
        }
        m_surface = &texture->GetSurface();
    }
    // Assigning all three, the null ones included, is what drops objects of another kind left by
    // an earlier allocation. m_surface is a raw pointer obtained from one of them, so it has to
    // change along with them.
    m_depthStencilSurface = depthStencil;
    m_colourSurface = colour;
    m_samplerDesc.SetTexture( texture );
    record( width, height, depth, internalFormat, formatCode, typeCode );
    return true;
}

void TextureObject::record( unsigned width, unsigned height, unsigned depth, int internalFormat,
                            int formatCode, int typeCode )
{
    m_width = width;
    m_height = height;
    m_depth = depth;
    m_internalFormat = internalFormat;
    m_formatCode = formatCode;
    m_typeCode = typeCode;
}

bool TextureObject::texImage2D( int level, unsigned width, unsigned height, int formatCode, int typeCode,
                                const void* data )
{
    const kel::IntrusivePtr_c<kel::Texture_c>& texture = getTexture();
    if ( m_internalFormat == 0 || !texture || data == nullptr || level < 0 ||
         level >= texture->GetMipLevelCount() )
        return false;
    // Each level halves both sides but never goes below 1: level 5 of a 64 x 16 texture is 2 x 1.
    // The sizes come from the device texture, not from the recorded ones, which can exist without
    // a texture.
    const unsigned levelWidth = std::max( 1u, unsigned( texture->GetWidth() ) >> level );
    const unsigned levelHeight = std::max( 1u, unsigned( texture->GetHeight() ) >> level );
    // CopyData is given neither size nor format, so a mismatch has to be turned away here.
    if ( width != levelWidth || height != levelHeight ||
         deviceFormat( formatCode, typeCode ) != texture->GetFormat() )
        return false;
    texture->CopyData( level, data );
    return true;
}

bool TextureObject::load( const char* name, [[maybe_unused]] AllocFlags flags, [[maybe_unused]] int unused0,
                          int internalFormat, [[maybe_unused]] int unused1, int formatCode, int typeCode )
{
    const bool loaded = loadQuietly( name, internalFormat, formatCode, typeCode );
    // Without a device the file was never tried, so there is no fault of its own to report.
    if ( !loaded && kel::GfxDevice_c::Get() != nullptr )
    {
        const std::string path = DdsPath( name );
        framework::ReportNotLoaded( "texture", name, path, framework::WholeFileFault( path, kDdsFault ) );
    }
    return loaded;
}

bool TextureObject::loadQuietly( const char* name, int internalFormat, int formatCode, int typeCode,
                                 const char* extension )
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    kel::IntrusivePtr_c<kel::Texture_c> texture = device ? device->CreateTexture() : nullptr;
    if ( !texture )
        return false;
    // From here the old contents are given up, even if the file then fails to load; the return
    // above leaves them untouched.
    m_samplerState = nullptr;
    m_samplerDesc.SetTexture( texture );
    m_colourSurface = nullptr;
    m_depthStencilSurface = nullptr;
    m_colourTarget = false;
    m_depthStencilTarget = false;
    m_surface = &texture->GetSurface();
    const bool loaded = texture->Load( DdsPath( name, extension ).c_str() );
    // Runs after a failed load too, with whatever size the texture then reports. The size can only
    // come from the texture, since the caller passes none.
    record( unsigned( texture->GetWidth() ), unsigned( texture->GetHeight() ), 1, internalFormat, formatCode,
            typeCode );
    return loaded;
}

void TextureObject::build2DMipmaps( [[maybe_unused]] GlWrap& wrap, [[maybe_unused]] int target,
                                    unsigned width, unsigned height, int internalFormat, int formatCode,
                                    const void* data, AllocFlags flags )
{
    int levels = 0;
    // Counts halvings of the longer side until it reaches 0: 256 x 64 gives 9 levels, the last
    // being 1 x 1.
    for ( unsigned side = std::max( width, height ); side != 0; side >>= 1 )
        ++levels;
    const kel::SurfaceFormat_e format = deviceFormat( formatCode, kByteTypeCode );
    // Zero marks a format whose pixels are not averaged as bytes. Format code 4 ends up here, so
    // its size and codes are recorded without an allocation.
    const unsigned channels = format == kel::kFormatA8 ? 1 : format == kel::kFormatA8R8G8B8 ? 4 : 0;
    if ( data != nullptr && channels != 0 &&
         alloc_buffer( width, height, 1, false, internalFormat, formatCode, kByteTypeCode, levels, flags ) )
    {
        std::vector<unsigned char> level;
        const auto* pixels = static_cast<const unsigned char*>( data );
        // A level that texImage2D refuses ends the loop, since i would no longer match the size
        // being uploaded.
        for ( int i = 0; i < levels && texImage2D( i, width, height, formatCode, kByteTypeCode, pixels );
              ++i )
        {
            // From the second round on, pixels points into level itself. The call finishes reading
            // before the assignment replaces the old storage, and pixels must then be pointed at
            // the new data.
            level = HalveMipLevel( pixels, width, height, channels );
            pixels = level.data();
            // Must follow HalveMipLevel, which needs the size of the level it reads. An 8 x 2
            // image goes through 8 x 2, 4 x 1, 2 x 1 and 1 x 1, the sizes texImage2D expects.
            width = std::max( width / 2, 1u );
            height = std::max( height / 2, 1u );
        }
    }
    else
        record( width, height, 1, internalFormat, formatCode, kByteTypeCode );
    // Set whether or not anything was uploaded, so it tells the length of the full chain for this
    // size, not what the device holds.
    m_mipLevels = levels;
}

void TextureObject::texParameter( int name, int value )
{
    // Dropped for an unknown name too, which costs only a rebuild. The value is stored as it
    // comes, so it must already be a device address or filter code.
    m_samplerState = nullptr;
    switch ( name )
    {
    case PARAM_ADDRESS_U:
        m_samplerDesc.addressU = value;
        break;
    case PARAM_ADDRESS_V:
        m_samplerDesc.addressV = value;
        break;
    case PARAM_ADDRESS_W:
        m_samplerDesc.addressW = value;
        break;
    case PARAM_MIN_FILTER:
        m_samplerDesc.minFilter = value;
        break;
    case PARAM_MAG_FILTER:
        m_samplerDesc.magFilter = value;
        break;
    default:
        break;
    }
}

void TextureObject::texParameter( [[maybe_unused]] int name, [[maybe_unused]] float value )
{
    m_samplerState = nullptr;
}

void TextureObject::texParameter( int name, const math::v4& value )
{
    m_samplerState = nullptr;
    if ( name == PARAM_BORDER_COLOUR )
    {
        m_samplerDesc.borderColour[0] = value.x;
        m_samplerDesc.borderColour[1] = value.y;
        m_samplerDesc.borderColour[2] = value.z;
        m_samplerDesc.borderColour[3] = value.w;
    }
}

void TextureObject::bind_to_unit( int unit )
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    // Made only when needed, so a run of texParameter calls costs one new state, not one for each
    // call.
    if ( !m_samplerState && device )
        m_samplerState = device->CreateSamplerState( m_samplerDesc );
    // If no state could be made this binds null, just as unbind_unit does.
    kel::GfxContext_c::Get()->BindPixelSampler( unit, m_samplerState );
}

void TextureObject::unbind_unit( int unit )
{
    kel::GfxContext_c::Get()->BindPixelSampler( unit, nullptr );
}

void TextureObject::bind( GlWrap& wrap )
{
    wrap.setDefaultTexture( common::StrongHandle<TextureObject>( this ) );
}

void TextureObject::unbind( GlWrap& wrap )
{
    // Does not check that this texture is the one set, so another texture's binding is cleared as
    // well.
    wrap.setDefaultTexture( nullptr );
}

} // namespace zon

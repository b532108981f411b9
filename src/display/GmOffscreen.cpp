/*
 * Allocates a colour target with an optional depth buffer and forwards begin and end to the buffer
 * object that does the work. Allocation gives no status here: the constructor and resize both ask
 * hasColourTexture afterwards, and a target whose allocation failed still exists as an object, so
 * its creator has to ask too.
 */
#include "display/GmOffscreen.h"

#include "graphics/SamplerState.h"

namespace lumo2d
{

namespace
{
constexpr int kColourFlags = 4 + 1;
constexpr int kColourFlagsWithFlag = 4 + 2;
constexpr int kDepthRenderBufferFlags = 32;
} // namespace

GmOffscreen::GmOffscreen( const char* name, int width, int height, ZMode zmode,
                          const common::StrongHandle<zon::VramManager>& vram, bool flag )
    : m_width( width ), m_height( height ), m_name( name )
{
    glutils::OffscreenBits::Args args;
    args.depth = zmode != ZMODE_NONE;
    args.depthTexture = false;
    args.colour = true;
    args.readBack = false;
    args.pixelKind = glutils::OffscreenBits::PIXEL_BYTE;
    args.mipLevels = 0;
    args.colourFlags = flag ? kColourFlagsWithFlag : kColourFlags;
    args.renderBufferFlags = kDepthRenderBufferFlags;
    m_bits.init( vram, m_name.c_str(), width, height, args );
    // The parameters and the surface name below are set through the colour handle, which can be
    // null after a failed allocation.
    if ( !hasColourTexture() )
        return;
    const common::StrongHandle<zon::Texture2DObject>& colour = getTexture();
    colour->texParameter( zon::TextureObject::PARAM_MIN_FILTER, kel::kFilterLinear );
    colour->texParameter( zon::TextureObject::PARAM_MAG_FILTER, kel::kFilterLinear );
    colour->texParameter( zon::TextureObject::PARAM_ADDRESS_U, kel::kAddressClamp );
    colour->texParameter( zon::TextureObject::PARAM_ADDRESS_V, kel::kAddressClamp );
    colour->getColourSurface()->SetName( m_name.c_str() );
}

GmOffscreen::~GmOffscreen()
{
    m_bits.end();
}

void GmOffscreen::begin()
{
    m_bits.begin( nullptr, nullptr );
}

void GmOffscreen::end()
{
    m_bits.end();
}

bool GmOffscreen::resize( int width, int height )
{
    if ( width <= 0 || height <= 0 )
        return false;
    if ( width == m_width && height == m_height )
        return true;
    // The new size is stored first because hasColourTexture compares the texture with m_width and
    // m_height. If 256 x 256 cannot become 4096 x 4096, both fields return to 256 and the buffers
    // are allocated again at that size.
    const int oldWidth = m_width;
    const int oldHeight = m_height;
    m_width = width;
    m_height = height;
    m_bits.resize( width, height );
    if ( hasColourTexture() )
        return true;
    m_width = oldWidth;
    m_height = oldHeight;
    m_bits.resize( oldWidth, oldHeight );
    return false;
}

bool GmOffscreen::hasColourTexture() const
{
    const common::StrongHandle<zon::Texture2DObject>& colour = getTexture();
    return colour && colour->getTexture() && colour->getColourSurface() &&
           colour->getWidth() == unsigned( m_width ) && colour->getHeight() == unsigned( m_height );
}

} // namespace lumo2d

/*
 * Keeps a stack of enable words beside the descriptions that really drive the device. enable and
 * disable change the current word and apply the capability; pushAttrib saves the word by copying
 * it, and popAttrib applies just the difference between two words. Calling enable_from_enum
 * directly changes a description but not the word, so a later pop cannot see that change.
 */
#include "render/zon/GlWrap.h"

#include <cstdio>

namespace zon
{

int GlWrap::translate_to_bit( int cap )
{
    switch ( cap )
    {
    case POLYGON_SMOOTH:
        return BIT_POLYGON_SMOOTH;
    case LINE_SMOOTH:
        return BIT_LINE_SMOOTH;
    case TEXTURE_2D:
        return BIT_TEXTURE_2D;
    // The first run maps 258 to 265 onto bits 1 to 8, the second 272 to 275 onto bits 9 to 12.
    // Capabilities not listed share bit 0.
    case 258:
    case 259:
    case 260:
    case 261:
    case 262:
    case 263:
    case 264:
    case 265:
        return cap - 257; // BLEND is bit 1 up to bit 8
    case 272:
    case 273:
    case 274:
    case 275:
        return cap - 263; // bits 9 to 12, POLYGON_OFFSET_FILL among them
    default:
        return BIT_OTHER;
    }
}

void GlWrap::enable_from_enum( int cap, bool on )
{
    switch ( cap )
    {
    case SCISSOR_TEST:
        if ( m_rasterDesc.scissorEnabled != uint8_t( on ) )
        {
            m_rasterDesc.scissorEnabled = uint8_t( on );
            dropRasterState();
        }
        break;
    case DEPTH_TEST:
        if ( m_depthStencilDesc.depthTestEnabled != on )
        {
            m_depthStencilDesc.depthTestEnabled = on;
            dropDepthStencilState();
        }
        break;
    case BLEND:
        if ( m_blendDesc.blendEnabled != on )
        {
            m_blendDesc.blendEnabled = on;
            dropBlendState();
        }
        break;
    default:
        break;
    }
}

void GlWrap::enable_from_bit( int bit, bool on )
{
    // Other bits, the scissor test's included, change in the word alone when a pop goes through
    // here.
    if ( bit == BIT_DEPTH_TEST )
        enable_from_enum( DEPTH_TEST, on );
    else if ( bit == BIT_BLEND )
        enable_from_enum( BLEND, on );
}

void GlWrap::enable_default_texture( float f )
{
    if ( m_defaultShader )
        m_defaultShader->setTextured( f != 0.0f );
}

void GlWrap::switchCap( int cap, bool on )
{
    const uint32_t bit = 1u << translate_to_bit( cap );
    uint32_t& word = currentEnableWord();
    word = on ? word | bit : word & ~bit;
    if ( cap == TEXTURE_2D )
        enable_default_texture( on ? 1.0f : 0.0f );
    else
        enable_from_enum( cap, on );
}

void GlWrap::resetState()
{
    currentEnableWord() = 1u << BIT_RESET;
    // Colour and depth writes have no part in the enable word, so they go through their own
    // setters.
    colorMask( true, true, true, true );
    depthMask( true );
}

void GlWrap::pushAttrib()
{
    if ( m_enableIndex == kEnableStackDepth )
    {
        std::fprintf( stderr, "enable stack is full (%d entries): push ignored\n", kEnableStackDepth );
        return;
    }
    // The index is 1-based, so used as a subscript it names the free slot above: at index 1, entry
    // 0 is copied to entry 1. Nothing is applied, as both words are equal.
    m_enableStack[m_enableIndex] = currentEnableWord();
    ++m_enableIndex;
}

void GlWrap::popAttrib()
{
    if ( m_enableIndex == 1 )
    {
        std::fprintf( stderr, "enable stack holds one entry: pop ignored\n" );
        return;
    }
    // Must be read before the index steps back, or there would be no difference left to apply.
    const uint32_t popped = currentEnableWord();
    --m_enableIndex;
    change_enable_state( popped, currentEnableWord() );
}

void GlWrap::change_enable_state( uint32_t old, uint32_t now )
{
    if ( old == now )
        return;
    // Going from 34 (blend and depth test) to 32 gives on = 0 and off = 2, so blending alone is
    // switched off.
    const uint32_t on = now & ~old;
    const uint32_t off = old & ~now;
    for ( int bit = 0; bit < BIT_TEXTURE_2D; ++bit )
    {
        if ( on & 1u << bit )
            enable_from_bit( bit, true );
        else if ( off & 1u << bit )
            enable_from_bit( bit, false );
    }
    // Handled apart from the loop because enable_from_bit does not know the texture bit.
    if ( on & 1u << BIT_TEXTURE_2D )
        enable_default_texture( 1.0f );
    else if ( off & 1u << BIT_TEXTURE_2D )
        enable_default_texture( 0.0f );
}

} // namespace zon

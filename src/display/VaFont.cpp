/*
 * Lays out a wide string and writes one quad per glyph into the shared stream of SpriteMng. The
 * draw method works in an unrotated frame whose origin is the text's position: h and v are the
 * pen, moved by glyph advances and newlines, and each finished quad is then rotated and shifted to
 * the screen. Alignment takes its offsets from the same measuring methods that callers use.
 * Without a font nothing is drawn and the sizes are zero.
 */
#include "display/VaFont.h"

#include "display/Sprite2DDrawer.h"
#include "display/SpriteMng.h"
#include "script/support/StrongWrapper.h"

#include <cmath>
#include <utility>

namespace lumo2d
{

VaFont::VaFont( common::StrongHandle<FontInfo> info, common::StrongHandle<SpriteMng> manager )
    : DrawableObject( std::move( manager ) ), m_info( std::move( info ) )
{
}

VaFont::~VaFont()
{
    m_info = nullptr;
}

int VaFont::getStrongWrapperType() const
{
    return StrongWrapper<VaFont>::s_type_id;
}

void VaFont::release()
{
    // From here on draw and the measuring methods take their branch for a missing font.
    m_info = nullptr;
    DrawableObject::release();
}

void VaFont::setInfo( FontInfo* info )
{
    m_info = common::StrongHandle<FontInfo>( info );
    // The handle keeps the manager for the length of the call; when there is none, only the font
    // changes.
    if ( common::StrongHandle<SpriteMng> manager = getManager() )
        manager->markDirty();
}

float VaFont::getWidth_ite( std::wstring::const_iterator it, bool stopAtNewline ) const
{
    if ( !m_info )
        return 0.0f;
    return m_info->getStrSize_ite( it, m_text.cend(), m_lineSpace, stopAtNewline ).x * m_scale[0];
}

float VaFont::getHeight() const
{
    if ( !m_info )
        return 0.0f;
    return m_info->getStrSize_ite( m_text.cbegin(), m_text.cend(), m_lineSpace, false ).y * m_scale[1];
}

math::v2 VaFont::getSize() const
{
    if ( !m_info )
        return { 0.0f, 0.0f };
    // The -1 stands in for m_lineSpace, so a line space set on the text changes getHeight but not
    // this size.
    const math::v2 size = m_info->getStrSize( m_text, -1 );
    return { size.x * m_scale[0], size.y * m_scale[1] };
}

void VaFont::draw( BindableObject* )
{
    Sprite2DDrawer* stream = SpriteMng::_drawer;
    if ( stream == nullptr || !m_info || m_text.empty() )
        return;
    const FontInfo& font = *m_info;
    // The half unit is taken off the position, which is added after the rotation, so the shift is
    // the same at every angle.
    const float ox = m_pos[0] - 0.5f;
    const float oy = m_pos[1] - 0.5f;
    const float sx = m_scale[0] * font.m_fontScale;
    const float sy = m_scale[1] * font.m_fontScale;
    const float C = std::cos( m_angle );
    // R(+angle), as sprites and meshes turn.
    const float S = std::sin( m_angle );

    // Offset of the line starting at it.
    auto lineOffset = [this]( std::wstring::const_iterator it )
    {
        switch ( m_align & kAlignHorizontal )
        {
        case kAlignRight:
            return -getWidth_ite( it, true );
        case kAlignCentre:
            return -0.5f * getWidth_ite( it, true );
        default:
            return 0.0f;
        }
    };
    float h = lineOffset( m_text.cbegin() );
    float v = 0.0f;
    switch ( m_align & kAlignVertical )
    {
    case kAlignBottom:
        v = -getHeight();
        break;
    case kAlignMiddle:
        v = -0.5f * getHeight();
        break;
    default:
        break;
    }
    // Lines step in pixels, unscaled, unlike getHeight.
    const float lineAdvance = float( m_lineSpace >= 0 ? m_lineSpace : font.m_lineHeight );

    for ( auto it = m_text.cbegin(); it != m_text.cend(); ++it )
    {
        if ( *it == L'\n' )
        {
            v += lineAdvance;
            // Each line is measured anew, as its offset depends on its own width. After a trailing
            // newline it + 1 is the end, which gives an empty range.
            h = lineOffset( it + 1 );
            continue;
        }
        const GLYPH_ATTR4* glyph = font.getGlyph( *it );
        // The pen does not move for a skipped character, so the next glyph takes its place.
        if ( glyph == nullptr )
            continue;
        // Space is asked for glyph by glyph; the first refusal ends the text there.
        Vertex_SpriteQuad* quad = stream->GetBufferPtr( Sprite2DDrawer::kVerticesPerQuad );
        if ( quad == nullptr )
            return;
        const float gx = float( glyph->x_offset ) * sx + h;
        const float gy = float( glyph->y_offset ) * sy + v;
        const float W = float( glyph->width ) * sx;
        const float H = float( glyph->height ) * sy;
        // The top left corner is rotated about the text's origin, and the two edges are rotated as
        // vectors, so the other corners need only sums. At a quarter turn C is 0 and S is 1:
        // across becomes (0, W) and down becomes (-H, 0).
        const math::v2 p0 = { C * gx - S * gy + ox, S * gx + C * gy + oy };
        const math::v2 across = { C * W, S * W };
        const math::v2 down = { -S * H, C * H };
        const math::v2 corners[Sprite2DDrawer::kVerticesPerQuad] = { p0, p0 + across, p0 + across + down,
                                                                     p0 + down };
        const math::v2 uvs[Sprite2DDrawer::kVerticesPerQuad] = { { glyph->u_left, glyph->v_top },
                                                                 { glyph->u_right, glyph->v_top },
                                                                 { glyph->u_right, glyph->v_bottom },
                                                                 { glyph->u_left, glyph->v_bottom } };
        for ( int k = 0; k < Sprite2DDrawer::kVerticesPerQuad; ++k )
        {
            Vertex_SpriteQuad& vertex = quad[k];
            vertex.position[0] = corners[k].x;
            vertex.position[1] = corners[k].y;
            vertex.position[2] = m_depth;
            vertex.position[3] = 0.0f;
            for ( int c = 0; c < 4; ++c )
            {
                vertex.colour[c] = m_color[c];
                vertex.tc0[c] = 0.0f;
            }
            // Text has no second frame, so both coordinate pairs hold the same corner.
            vertex.tc1[0] = vertex.tc1[2] = uvs[k].x;
            vertex.tc1[1] = vertex.tc1[3] = uvs[k].y;
        }
        h += float( glyph->advance ) * sx;
    }
}

} // namespace lumo2d

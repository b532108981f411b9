/*
 * Writes one colour, frame or angle directly into the fields of every listed sprite. The group
 * stores none of these values, so a sprite added later keeps its own until the next set call.
 */
#include "display/GroupedSprite.h"

#include <utility>

namespace lumo2d
{

void GroupedSprite::add( common::StrongHandle<Sprite2D> sprite )
{
    if ( sprite )
        m_sprites.push_back( std::move( sprite ) );
}

void GroupedSprite::clean()
{
    // Lets go of the group's handles; the sprites' last values stay.
    m_sprites.clear();
}

void GroupedSprite::setColor( const math::v4& color )
{
    for ( const common::StrongHandle<Sprite2D>& sprite : m_sprites )
    {
        sprite->m_color[0] = color.x;
        sprite->m_color[1] = color.y;
        sprite->m_color[2] = color.z;
        sprite->m_color[3] = color.w;
    }
}

void GroupedSprite::setFrame( int frame )
{
    for ( const common::StrongHandle<Sprite2D>& sprite : m_sprites )
        sprite->m_frame = float( frame );
}

void GroupedSprite::setAngle( float angle )
{
    for ( const common::StrongHandle<Sprite2D>& sprite : m_sprites )
        sprite->m_angle = angle;
}

} // namespace lumo2d

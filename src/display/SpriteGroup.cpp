/*
 * Edits the group's list; a sprite added twice has two entries and needs two removals to leave it.
 */
#include "display/SpriteGroup.h"

#include <algorithm>
#include <utility>

namespace lumo2d
{

void SpriteGroup::addSprite( common::StrongHandle<Sprite2D> sprite )
{
    m_sprites.push_back( std::move( sprite ) );
}

void SpriteGroup::removeSprite( const common::StrongHandle<Sprite2D>& sprite )
{
    const auto entry = std::find( m_sprites.begin(), m_sprites.end(), sprite );
    if ( entry != m_sprites.end() )
        m_sprites.erase( entry );
}

} // namespace lumo2d

#pragma once
// A list of sprites that script methods change together; not a drawable. Main thread only.

#include "core/support/StrongHandle.h"
#include "display/Sprite2D.h"

#include <vector>

namespace lumo2d
{

class SpriteGroup : public common::StrongHandledObject<SpriteGroup, true, false>
{
public:
    // A sprite may be added more than once.
    void addSprite( common::StrongHandle<Sprite2D> sprite );
    // The first entry holding sprite, if any.
    void removeSprite( const common::StrongHandle<Sprite2D>& sprite );

    std::vector<common::StrongHandle<Sprite2D>> m_sprites;
};

} // namespace lumo2d

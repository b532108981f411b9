#pragma once
// A list of sprites that scripts change together: one call gives every sprite of the list the
// same colour, frame or angle. Not a drawable: the sprites stay with their own managers. The
// group keeps each entry alive; a sprite added twice is held, and changed, twice. Main thread
// only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"
#include "display/Sprite2D.h"

#include <vector>

namespace lumo2d
{

class GroupedSprite : public common::StrongHandledObject<GroupedSprite, true, false>
{
public:
    // A null handle is not added.
    void add( common::StrongHandle<Sprite2D> sprite );
    void clean();
    void setColor( const math::v4& color );
    void setFrame( int frame );
    void setAngle( float angle );

    std::vector<common::StrongHandle<Sprite2D>> m_sprites; // in the order added
};

} // namespace lumo2d

/*
 * Connects a touch rectangle to its sprite manager through the drawable base and reports its
 * script type id to native code.
 */
#include "lib/nimbus_display/TouchRect.h"

#include "lib/misc/StrongWrapper.h"
#include "lib/nimbus_display/SpriteMng.h"

#include <utility>

namespace lumo2d
{

TouchRect::TouchRect( common::StrongHandle<SpriteMng> manager ) : DrawableObject( std::move( manager ) )
{
}

int TouchRect::getStrongWrapperType() const
{
    return StrongWrapper<TouchRect>::s_type_id;
}

} // namespace lumo2d

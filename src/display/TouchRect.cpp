/*
 * Passes the manager handle on to the DrawableObject base and reports the type id the script
 * wrapper holds.
 */
#include "display/TouchRect.h"

#include "display/SpriteMng.h"
#include "script/support/StrongWrapper.h"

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

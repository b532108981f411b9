/*
 * Passes a sprite manager's frame start and flush on to its drawer; without a drawer, or without
 * the drawer's header, both calls do nothing.
 */
#include "lib/nimbus_display/SpriteMng.h"

#if __has_include( "lib/nimbus_display/Sprite2DDrawer.h" )
#include "lib/nimbus_display/Sprite2DDrawer.h"
#define LUMO2D_HAS_QUAD_STREAM 1
#endif

namespace lumo2d
{

void SpriteMng::startStreamFrame()
{
#ifdef LUMO2D_HAS_QUAD_STREAM
    if ( _drawer != nullptr )
        _drawer->swap();
#endif
}

void SpriteMng::flushStream()
{
#ifdef LUMO2D_HAS_QUAD_STREAM
    if ( _drawer != nullptr )
        _drawer->flush();
#endif
}

} // namespace lumo2d

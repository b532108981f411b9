/*
 * Passes stream frame swaps and flushes to the drawer, doing nothing without one.
 */
#include "display/SpriteMng.h"

#include "display/Sprite2DDrawer.h"

namespace lumo2d
{

void SpriteMng::startStreamFrame()
{
    if ( _drawer != nullptr )
        _drawer->swap();
}

void SpriteMng::flushStream()
{
    if ( _drawer != nullptr )
        _drawer->flush();
}

} // namespace lumo2d

/*
 * Supplies an update that leaves the local position and angle untouched.
 */
#include "lib/seams/SpriteHierarchy.h"

namespace lumo2d
{

void SpriteHierarchy::update()
{
}

} // namespace lumo2d

/*
 * Joins cells it owns to a mapped offscreen target, instantiated here for byte and float cells
 * because the header declares both extern.
 */
#include "terrain/MappedOffscreenDistanceFieldAllocatable.h"

namespace fluidtest
{

// DistanceField is a virtual base, so this most derived constructor must initialise it itself.
template <class Cell>
MappedOffscreenDistanceFieldAllocatable<Cell>::MappedOffscreenDistanceFieldAllocatable(
    int width, int height, bool wantUserData, int n, const common::StrongHandle<zon::VramManager>& manager )
    : DistanceField( width, height, wantUserData ), DistanceFieldStorage<Cell>( width, height, wantUserData ),
      MappedOffscreenDistanceField( width, height, wantUserData, n, manager )
{
}

template <class Cell>
MappedOffscreenDistanceFieldAllocatable<Cell>::~MappedOffscreenDistanceFieldAllocatable() = default;

template class MappedOffscreenDistanceFieldAllocatable<unsigned char>;
template class MappedOffscreenDistanceFieldAllocatable<float>;

} // namespace fluidtest

/*
 * Builds the mapped field over its own cells. The storage base comes before the mapping base, so
 * the latter takes its initial size from the width and height left after allocation.
 */
#include "terrain/MappedDistanceFieldAllocatable.h"

namespace fluidtest
{

template <class Cell>
MappedDistanceFieldAllocatable<Cell>::MappedDistanceFieldAllocatable( int width, int height,
                                                                      bool wantUserData )
    : DistanceField( width, height, wantUserData ), DistanceFieldStorage<Cell>( width, height, wantUserData )
{
}

template <class Cell> MappedDistanceFieldAllocatable<Cell>::~MappedDistanceFieldAllocatable() = default;

template class MappedDistanceFieldAllocatable<unsigned char>;
template class MappedDistanceFieldAllocatable<float>;

} // namespace fluidtest

#pragma once
// A mapped offscreen field that owns its cells: the fields scripts create.

#include "terrain/DistanceFieldStorage.h"
#include "terrain/MappedOffscreenDistanceField.h"

namespace fluidtest
{

template <class Cell>
class MappedOffscreenDistanceFieldAllocatable : public DistanceFieldStorage<Cell>,
                                                public MappedOffscreenDistanceField
{
public:
    // The field part, the cells, the mapping, then the offscreen target.
    MappedOffscreenDistanceFieldAllocatable( int width, int height, bool wantUserData, int n,
                                             const common::StrongHandle<zon::VramManager>& manager );
    ~MappedOffscreenDistanceFieldAllocatable() override;
};

extern template class MappedOffscreenDistanceFieldAllocatable<unsigned char>;
extern template class MappedOffscreenDistanceFieldAllocatable<float>;

} // namespace fluidtest

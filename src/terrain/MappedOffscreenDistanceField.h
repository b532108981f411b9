#pragma once
// A mapped field generated from offscreen renders: the offscreen render covers its world
// rectangle, field point (0, 0) at the target's lower-left corner.

#include "terrain/MappedDistanceField.h"
#include "terrain/OffscreenDistanceField.h"

namespace fluidtest
{

class MappedOffscreenDistanceField : public MappedDistanceField, public OffscreenDistanceField
{
public:
    MappedOffscreenDistanceField( int width, int height, bool wantUserData, int n,
                                  const common::StrongHandle<zon::VramManager>& manager );
    ~MappedOffscreenDistanceField() override;

    MappedOffscreenDistanceField* getMappedOffscreenDistanceField() override { return this; }
    // beginOffscreen with an orthographic projection over pos .. pos + size.
    void beginOffscreenMapped() override;
    void drawOffscreenMapped() override {}
    void writebackMapped( float, float, bool ) override {}
};

} // namespace fluidtest

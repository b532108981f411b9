#pragma once
// A distance field generated from an offscreen render: the walls are drawn into a target of n x n
// pixels per cell, read back, and turned into signed distances on the CPU (any drawn pixel is
// wall), the green channel giving each cell's user byte. A generation is beginOffscreen, drawing
// by the caller, endOffscreen (which starts the read-back), then generate, possibly frames later.
// Main thread only.

#include "core/maths/Matrix.h"
#include "core/support/StrongHandle.h"
#include "render/glutils/OffscreenBits.h"
#include "render/zon/VramManager.h"
#include "terrain/DistanceField.h"

#include <cstdint>

namespace fluidtest
{

class OffscreenDistanceField : public virtual DistanceField
{
public:
    ~OffscreenDistanceField() override;

    // Creates the target "DistanceField" of n x width by n x height pixels and its read-back
    // buffer. False, leaving the field unable to generate, when n or a side is below 1 or the
    // device cannot make the target (larger than its textures allow, for one).
    bool initOffscreen();
    bool isOffscreenValid() const { return m_offscreenValid; }
    // Makes the target current with projection m and an identity model-view, both pushed. False
    // when the target is not valid or not complete; endOffscreen then starts no read-back.
    bool beginOffscreen( const math::matrix& m );
    // Restores the matrices, starts reading the target back and ends rendering into it.
    void endOffscreen();
    // Turns the picture the last endOffscreen read into cells and user bytes. False, leaving the
    // field unchanged, when no read-back is pending or the read-back buffer does not map.
    bool generate();
    void drawOffscreen( float, float, float, float ) {}
    void writeback( float, float, bool ) {}

    int n() const { return m_n; }
    int targetWidth() const { return m_targetWidth; }
    int targetHeight() const { return m_targetHeight; }
    const glutils::OffscreenBits& offscreenTarget() const { return m_target; }

protected:
    // Stores n and the manager; the field's size comes from the DistanceField part.
    OffscreenDistanceField( int n, const common::StrongHandle<zon::VramManager>& manager );

private:
    int32_t m_n;
    int32_t m_targetWidth = 0;
    int32_t m_targetHeight = 0;
    common::StrongHandle<zon::VramManager> m_vramManager;
    glutils::OffscreenBits m_target;
    common::StrongHandle<glutils::OffscreenBits::PixelBuffer> m_readBackBuffer;
    bool m_offscreenValid = false;
    bool m_drawing = false;         // between a complete beginOffscreen and endOffscreen
    bool m_readBackPending = false; // set by endOffscreen after a complete begin
};

} // namespace fluidtest

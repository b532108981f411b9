#pragma once
// The script camera: a 2D view whose push and pop also save and restore the wrapper's
// viewport, and a debug grid drawn in the current projection. Main thread only.

#include "core/support/ObjectCounter.h"
#include "core/support/StrongHandledObject.h"
#include "render/glutils/OrthoView.h"
#include "render/zon/Viewport.h"

namespace lumo2d
{

class OrthoView : public common::StrongHandledObject<OrthoView, true, false>,
                  public common::ObjectCounter<OrthoView>
{
public:
    ~OrthoView() override = default;

    // Saves the wrapper's viewport, then pushes the view.
    void push();
    // Pops the view, then gives the wrapper the saved viewport (all zero before any push).
    void pop();
    // Grey rulers every unit and the axes with texturing, blending, the alpha and depth tests
    // off, then the coordinate arrows.
    void draw();

    glutils::OrthoView& view() { return m_view; }
    const zon::Viewport& savedViewport() const { return m_savedViewport; }

private:
    zon::Viewport m_savedViewport = { 0, 0, 0, 0, 0.0f };
    glutils::OrthoView m_view;
};

} // namespace lumo2d

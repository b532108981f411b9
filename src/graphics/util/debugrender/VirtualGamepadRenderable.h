#pragma once
// Draws the buttons of a virtual gamepad as translucent quads scaled from the viewport to a
// target size: pressed buttons red, the others white.

#include "graphics/util/Material.h"
#include "graphics/util/debugrender/VirtualGamepad.h"

namespace kel
{

class VirtualGamepadRendable_c
{
public:
    VirtualGamepadRendable_c( const VirtualGamepad_c& gamepad, int targetWidth, int targetHeight );

    // Queues one quad per button with the 2D graphics system; nothing without one, without a
    // material or over an empty viewport.
    void Render( Material_c* material ) const;

private:
    const VirtualGamepad_c& m_gamepad;
    float m_buttonRadius; // half the button size
    int m_targetWidth;
    int m_targetHeight;
};

} // namespace kel

/*
 * Turns an on-screen gamepad's state into tinted quads for the 2D graphics system. The object
 * keeps only a reference to the gamepad, which must outlive it, and each Render reads the buttons'
 * current positions and pressed states.
 */
#include "graphics/util/debugrender/VirtualGamepadRenderable.h"

#include "graphics/Colour.h"
#include "graphics/GfxContext.h"
#include "graphics/util/Graphics2DSystem.h"

namespace kel
{

// The radius is fixed here, so a later change of buttonSize does not reach this object.
VirtualGamepadRendable_c::VirtualGamepadRendable_c( const VirtualGamepad_c& gamepad, int targetWidth,
                                                    int targetHeight )
    : m_gamepad( gamepad ), m_buttonRadius( gamepad.buttonSize * 0.5f ), m_targetWidth( targetWidth ),
      m_targetHeight( targetHeight )
{
}

void VirtualGamepadRendable_c::Render( Material_c* material ) const
{
    Graphics2DSystem_c* graphics = Graphics2DSystem_c::Get();
    GfxContext_c* context = GfxContext_c::Get();
    if ( !graphics || !material || !context )
        return;
    const Viewport_s& viewport = context->GetViewport();
    const int viewportWidth = viewport.right - viewport.left;
    const int viewportHeight = viewport.bottom - viewport.top;
    if ( viewportWidth <= 0 || viewportHeight <= 0 )
        return;
    // With a target 1920 wide over a viewport 960 wide, sx is 2: a button at x 100 with radius 20
    // starts at 160 and is 80 wide.
    const float sx = float( m_targetWidth ) / float( viewportWidth );
    const float sy = float( m_targetHeight ) / float( viewportHeight );
    const float r = m_buttonRadius;
    for ( const VirtualGamepad_c::Button_s& button : m_gamepad.buttons )
    {
        const u32 colour = button.pressed ? u32( Colour_c( 1.0f, 0.0f, 0.0f, 0.4f ) )
                                          : u32( Colour_c( 1.0f, 1.0f, 1.0f, 0.4f ) );
        graphics->DrawQuad( int( ( button.x - r ) * sx ), int( ( button.y - r ) * sy ), int( 2.0f * r * sx ),
                            int( 2.0f * r * sy ), 0.0f, 0.0f, 1.0f, 1.0f, colour, material );
    }
}

} // namespace kel

#pragma once
// What the files of the developer GUI's script interface share.

#include "devtools/simgui_layout.h"
#include "script/gmMachine.h"

namespace SIMGUI::script
{

// The innermost open layout; null after logging "no open layout".
Layout* OpenLayout( gmThread* thread );
// The identity of a name in layout: (layout, its index for the name).
inline ID NameId( Layout& layout, const char* name )
{
    return ID( &layout, layout.idFromString( name ) );
}
// Unchecked numbers: an int, or a float truncated when it fits an int; otherwise fallback.
int LooseInt( const gmVariable& value, int fallback );
// An int converted, or a float; otherwise fallback.
float LooseFloat( const gmVariable& value, float fallback );
// A widget's width or height in pixels: truncated and held to 0 .. kMaxWidgetSize, beyond any
// screen, so that the widget code's sums cannot overflow; NaN gives 0.
int WidgetSize( float pixels );
// LooseFloat( value, fallback ) as a widget size.
int LooseSize( const gmVariable& value, int fallback );

constexpr int kMaxWidgetSize = 1 << 16;

// The types with their constructors and methods.
void RegisterColorSetType( gmMachine& machine );
void RegisterDataArrayType( gmMachine& machine );
void RegisterLayoutType( gmMachine& machine );

// The functions of the table Z, in registration order.
int gmfPushColorSet( gmThread* thread );
int gmfPopColorSet( gmThread* thread );
int gmfNewChildLayout( gmThread* thread );
int gmfLayoutUnderMouse( gmThread* thread );
int gmfGetModalLayout( gmThread* thread );
int gmfSliderFloat( gmThread* thread );
int gmfSliderInt( gmThread* thread );
int gmfSliderXYZW( gmThread* thread );
int gmfLogSlider( gmThread* thread );
int gmfCheckBox( gmThread* thread );
int gmfText( gmThread* thread );
int gmfButton( gmThread* thread );
int gmfColorDirect( gmThread* thread );
int gmfInputColorHex( gmThread* thread );
int gmfInputText( gmThread* thread );
int gmfTexture( gmThread* thread );
int gmfSeparator( gmThread* thread );
int gmfClearFocus( gmThread* thread );
int gmfRequestFocusHere( gmThread* thread );
int gmfSameLine( gmThread* thread );
int gmfSetCursor( gmThread* thread );
int gmfSetCursorX( gmThread* thread );
int gmfSetCursorY( gmThread* thread );
int gmfGetCursorX( gmThread* thread );
int gmfGetCursorY( gmThread* thread );
int gmfGetLayoutWidth( gmThread* thread );
int gmfGetLayoutHeight( gmThread* thread );
int gmfSetScrollFocusHere( gmThread* thread );

} // namespace SIMGUI::script

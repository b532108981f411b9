#pragma once
// The developer GUI's display-only widgets: separator, colour square, texture view and value
// graph. Each is placed at the current layout's flow cursor and moves it on; with no layout
// open they do nothing. Main thread only.

#include "core/support/StrongHandle.h"
#include "devtools/simgui.h"

namespace zon
{
class TextureObject;
}

namespace SIMGUI
{

// A one-pixel bar across the layout (vertical flow) or down it.
void separator();
// A width x height box in (rgb[0], rgb[1], rgb[2]) with the GUI alpha; the identity and label
// are not used.
void color_square( const ID& id, const float* rgb, const char* label, int width, int height );
// The texture scaled to width x height in place; flip turns it upside down. The GUI render
// state is set up again afterwards.
void static_texture( const common::StrongHandle<zon::TextureObject>& texture, int width, int height,
                     bool flip );
// count values as a graph between lo (bottom) and hi (top).
void draw_graph( const float* data, int count, float lo, float hi, int width, int height );

} // namespace SIMGUI

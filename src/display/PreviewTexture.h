#pragma once
// A debugging view of any texture in a corner of the current viewport. Main thread only.

#include "core/support/StrongHandle.h"
#include "render/zon/TextureObject.h"

namespace lumo2d
{

// Draws texture, unblended and without depth test, into the viewport rectangle whose top-left
// corner lies x / 2 pixels right of and y / 2 pixels below the viewport's, width / 2 by
// height / 2 pixels, texture coordinate (0, 0) at its top left: positions and sizes are given
// at twice the displayed scale. A width or height of 0 means the texture's own. Alpha is not
// written. The blend description (factors and write mask), the enable word and both matrix
// stacks are as they were afterwards, model-view the current matrix mode. False, drawing and
// changing nothing, when the enable stack or a matrix stack is full; true otherwise, also
// when there is nothing to draw.
bool PreviewTexture( const common::StrongHandle<zon::Texture2DObject>& texture, float x, float y, float width,
                     float height );

} // namespace lumo2d

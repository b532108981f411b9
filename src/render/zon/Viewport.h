#pragma once
// A rectangle of the render target in pixels, with the aspect its user keeps beside it.

namespace zon
{

struct Viewport
{
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    float aspect = 1.0f;
};

} // namespace zon

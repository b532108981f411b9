#pragma once
// Where a 16:9 drawing area goes in a window of any size: the largest 16:9 rectangle that
// fits, optionally drawn at no more than a size limit into an offscreen back buffer that is
// stretched to the window, and the bars that cover the strips it leaves. Pure arithmetic.

namespace zon
{

// Width per height of the drawing area.
inline constexpr float kAreaAspect = 16.0f / 9.0f;

struct WindowLayout
{
    enum Bars_e
    {
        BARS_NONE,
        BARS_PILLARBOX, // left and right
        BARS_LETTERBOX, // top and bottom
    };
    static constexpr int kBarVertexCount = 10;

    // Limits below this are raised to it, so that no size limit gives an empty back buffer.
    static constexpr int kMinLimitWidth = 16;
    static constexpr int kMinLimitHeight = 9;

    // Size of the drawing area in back-buffer pixels.
    float areaWidth = 0.0f;
    float areaHeight = 0.0f;

    // The bar strip: a triangle strip of 2D clip-space positions covering both strips.
    Bars_e bars = BARS_NONE;
    float barVertices[kBarVertexCount * 2] = {};

    // With a back buffer, drawing happens offscreen at the limited size and a quad of half
    // extents blitHalfWidth × blitHalfHeight (clip space) draws it into the window.
    bool offscreen = false;
    float blitHalfWidth = 1.0f;
    float blitHalfHeight = 1.0f;

    // The size drawing happens at: the window's, or the offscreen back buffer's.
    int backBufferWidth = 0;
    int backBufferHeight = 0;

    // The drawing area in the back buffer, pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // How the framework mouse maps window pixels into the back buffer.
    int mouseReferenceWidth = 0;
    int mouseReferenceHeight = 0;
    float mouseOffsetX = 0.0f;
    float mouseOffsetY = 0.0f;
};

// The layout of a window of windowWidth × windowHeight pixels (0 × 0 when minimised) with
// the drawing area held to maxWidth × maxHeight back-buffer pixels.
WindowLayout computeWindowLayout( int windowWidth, int windowHeight, int maxWidth, int maxHeight );

} // namespace zon

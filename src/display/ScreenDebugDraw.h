#pragma once
// Drawing in window pixels whatever the scene's camera: a scoped screen projection (origin at
// the window's top left, y growing downwards, one unit a pixel) and debug lines, points, arrows
// and value graphs in the wrapper's current colour (the shared quad's). The window size comes
// from toklib::reshape. Main thread only.

namespace GL_Win32_App
{
// The window size last given to toklib::reshape; 0 before.
extern int g_window_width;
extern int g_window_height;
} // namespace GL_Win32_App

namespace toklib
{

void reshape( int width, int height );

namespace GL
{

// One push of both matrix stacks, popped when the object goes.
class Screen_Projection
{
public:
    // Push( 1, -1 ); the arguments are not used.
    Screen_Projection( float, float );
    ~Screen_Projection();
    Screen_Projection( const Screen_Projection& ) = delete;
    Screen_Projection& operator=( const Screen_Projection& ) = delete;

    // Pushes model-view and projection; the projection becomes the window's pixels with depths
    // from -nearZ to -farZ, the model-view the identity, and model-view the current mode. Before
    // the first reshape (a window without area) the projection is all zero, so nothing shows.
    // False, changing nothing but one line on standard error, when either stack is full.
    static bool Push( float nearZ, float farZ );
    // Drops the projection's top, then the model-view's; model-view stays the current mode. The
    // stacks refuse to drop their last entry.
    static void Pop();

private:
    bool m_pushed;
};

// count x, y, z vertices as a line strip with the current render state and shaders; the width
// is not used. Nothing for a count below 2.
void draw_line_strip( const float* xyz, int count, float width );
// One point with the default shader (when the wrapper has one); the size is not used.
void draw_point2d( float x, float y, float z, float size );
// A line from (x0, y0) to (x1, y1) and a point at its end, with the default shader.
void draw_arrow2d( float x0, float y0, float x1, float y1, float z, float );
// A graph of count values between x0 and x1 at depth z: a blue frame from ya to yb, a red zero
// line when vmin <= 0 <= vmax, and the values in white, vmin on yb and vmax on ya, clamped to
// the frame (a value that is not a number, or any value of an empty range, lies on yb). A
// single value is a point at x0. Colours take alpha; the current colour is left white.
void graph_data( float x0, float x1, float ya, float yb, const float* values, int count, float vmin,
                 float vmax, float z, float alpha );

} // namespace GL
} // namespace toklib

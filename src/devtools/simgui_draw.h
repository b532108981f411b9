#pragma once
// The developer GUI's drawing primitives: solid boxes, lines and points drawn at once at
// z = s_gui_z in the wrapper's current colour with whatever program is bound, and the deferred
// text queue each layout draws on top of its boxes. Main thread only.

#include <string>
#include <vector>

namespace SIMGUI
{

// Left, top, right, bottom.
struct Box
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// One filled quad (x0, y0), (x0, y1), (x1, y1), (x1, y0).
void gl_draw_solid( const Box& box );
// One-pixel line and point; width and size are ignored.
void gl_line2d( float x0, float y0, float x1, float y1, float width );
void gl_point2d( float x, float y, float size );

class Font_Out
{
public:
    struct Param
    {
        float x = 0.0f;
        float y = 0.0f;
        std::string text;
        float r = 1.0f;
        float g = 1.0f;
        float b = 1.0f;
        float a = 1.0f;
    };

    // The size of text in debug-font pixels: 9 x the longest line, 18 x the line count.
    void get_size( int& width, int& height, const char* text ) const;
    // Queues the text; the last three arguments are ignored.
    void draw_string_color( int x, int y, const std::string& text, float r, float g, float b, float a,
                            float scale = 1.0f, bool centred = false, bool shadow = false );
    // Draws the queue in order in the debug font and empties it.
    void draw_deferred_strings();

    const std::vector<Param>& queued() const { return m_queue; }

private:
    std::vector<Param> m_queue;
};

} // namespace SIMGUI

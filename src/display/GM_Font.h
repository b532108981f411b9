#pragma once
// The engine object of the script type "Font": one bitmap text font, drawn in window pixels with
// multi-line alignment and measured line by line. Main thread only.

#include "core/maths/Vector.h"
#include "core/support/StrongHandledObject.h"
#include "display/ScreenTextFont.h"

#include <array>
#include <string>
#include <vector>

class GM_Font : public common::StrongHandledObject<GM_Font, true, false>
{
public:
    // Alignment flags of drawAlign: vertical in bits 0-1, horizontal in bits 2-3.
    enum Align_e
    {
        ALIGN_V_CENTER = 1, // the block centred on y
        ALIGN_BOTTOM = 2,   // the block's bottom at y
        ALIGN_H_CENTER = 4, // each line centred on x
        ALIGN_RIGHT = 8,    // each line ending at x
    };
    // Lines longer than this many characters go on over the next line.
    static constexpr int kLineChars = 127;

    // A line of drawAlign at its place.
    template <class Char> struct PlacedLine_s
    {
        int x;
        int y;
        std::basic_string<Char> text;
    };
    // One draw of a shadowed text: its place (not yet truncated), colour and program.
    struct TextPass_s
    {
        double x;
        double y;
        math::v4 colour;
        bool blurred;
    };

    explicit GM_Font( const char* name ) : font( name ) {}

    // The lines drawAlign draws and where.
    std::vector<PlacedLine_s<char>> placeLines( int x, int y, int align, const char* text,
                                                int lineHeight ) const;
    std::vector<PlacedLine_s<wchar_t>> placeLines( int x, int y, int align, const wchar_t* text,
                                                   int lineHeight ) const;
    // Two blurred shadows, then the text: spread s >= 0 gives dark shadows s + 1 pixels down-right
    // and up-left with alpha a × 0.1 × s; s < 0 a lighter copy -s pixels down-right and a darker
    // one up-left, both with alpha a.
    static std::array<TextPass_s, 3> shadowPasses( double x, double y, const math::v4& colour, float spread );

    // The text's lines (at each '\n' and after kLineChars characters) lineHeight apart (the
    // font's height + 1 for 0), placed by the flags; nothing for an empty text.
    void drawAlign( int x, int y, int align, const char* text, const math::v4& colour, int lineHeight ) const;
    void drawAlign( int x, int y, int align, const wchar_t* text, const math::v4& colour,
                    int lineHeight ) const;
    // w: the widest line, h: the lines' heights summed, cut as drawAlign cuts them (a final
    // '\n' opens one more, empty line); returns the number of lines, 1 for an empty text (0 x 0).
    int getSize( int& w, int& h, const char* text ) const;
    int getSize( int& w, int& h, const wchar_t* text ) const;

    toklib::GL::Font font;
};

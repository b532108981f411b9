#pragma once
// Lays out a line of text in a bitmap font and queues one quad per glyph, behind a darker
// drop shadow, with the 2D graphics system. A line ends at the first control character (below
// 32). An engine system; main thread only.

#include "core/common/Types.h"
#include "core/engine/EngineSystem.h"
#include "graphics/util/Font.h"

namespace kel
{

enum FontAlignment_e
{
    kFontAlignLeft = 0,
    kFontAlignCentre = 1,
    kFontAlignRight = 2,
};

class FontSystem_c : public TEngineSystem_c<FontSystem_c>
{
public:
    // Formatted text longer than this, its NUL included, is cut.
    static constexpr int kFormatBufferSize = 2048;
    // Packed translucent dark grey: alpha 0x8F, the colour channels 0x1F.
    static constexpr u32 kShadowColour = 0x8F1F1F1F;
    // Pixels right and down from each glyph to its shadow.
    static constexpr int kShadowOffset = 2;

    // Makes the system with the drop shadow on, registers the font resource class with the
    // resource system when there is one, and registers the system with the engine (not per
    // frame).
    static FontSystem_c* Create();

    void SetDropShadow( bool on ) { m_dropShadow = on; }

    // The sum of offset plus advance over the line's characters that have a glyph.
    static int GetTextWidth( const char* text, const Font_c& font );
    // Moves x from the alignment point to the line's left end: right by the text width,
    // centre by half of it (rounded down), left not at all.
    static void CalculateAlignedPosition( int& x, const char* text, const Font_c& font, int alignment );
    // Queues the line's glyphs from (x, y), aligned, in the packed colour. Characters without
    // a glyph are skipped; nothing without a 2D graphics system, a font or a text.
    void DrawString( int x, int y, u32 colour, const Font_c* font, int alignment, const char* text ) const;
    // DrawString of the printf-style formatted arguments.
    void Draw( int x, int y, u32 colour, const Font_c* font, int alignment, const char* format, ... ) const
        __attribute__( ( format( printf, 7, 8 ) ) );

private:
    FontSystem_c() = default;

    bool m_dropShadow = true;
};

} // namespace kel

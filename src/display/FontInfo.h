#pragma once
// A sprite font: the bindable of a glyph file and its texture. It keeps the whole file image for
// its lifetime, its glyph map pointing into it, looks glyphs up (with '#' standing in for a
// missing code), measures strings and wraps text to a width. Main thread only.

#include "core/framework/FileBuffer.h"
#include "core/maths/Vector.h"
#include "display/GlyphFile.h"
#include "display/SimpleBindableObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumo2d
{

// Character codes are full 32-bit values: codes above 0xFFFF match no glyph.
static_assert( sizeof( wchar_t ) == 4 );

class FontInfo : public SimpleBindableObject
{
public:
    // A composed name fits this many bytes with its terminator; longer ones load nothing.
    static constexpr std::size_t kMaxNameBytes = 256;

    // The file name (without extension) a font name loads and its glyph scale: a name ending in
    // '_' and digits NN loads the distance-field rendition, the part up to the '_' and "Sdf", at
    // scale NN / 32; any other name loads itself at scale 1.
    struct FileName
    {
        std::string name;
        float scale = 1.0f;
    };
    static FileName ComposeFileName( std::string_view fontName );

    // Loads the glyph file (name + ".abc", its ".gz" copy first) and the texture (name + ".dds")
    // of the composed name. A file that does not load, or is refused (reported on standard
    // error), gives no glyphs and zero sizes; a texture that does not load leaves slot 0 an
    // empty texture; an over-long name loads neither.
    explicit FontInfo( const char* name );

    // Texturing on, the render state unless keepState, matrix 0 the model-view-projection,
    // fragment vector 0 the distance-field scale of the viewport, then the programs.
    void bind( bool keepState ) override;
    void unbind( bool keepState ) override;

    // Takes the glyph file image in m_fileBuffer: the header's sizes and the glyph map, whose
    // records all lie within the image. A header no font can have gives no glyphs and zero
    // sizes; returns why, empty when the file was taken.
    std::string readGlyphFile();

    // The record of code, else that of '#', else null: the character has no glyph.
    const GLYPH_ATTR4* getGlyph( wchar_t code ) const;
    // Pen advance of code in pixels; 0 without a glyph.
    float advanceOf( wchar_t code ) const;
    // Width and height of [first, last): lines are lineHeight apart (the font's line_height when
    // negative); stopAtNewline ends at the first '\n', else each starts a line.
    math::v2 getStrSize_ite( std::wstring::const_iterator first, std::wstring::const_iterator last,
                             int lineHeight, bool stopAtNewline ) const;
    math::v2 getStrSize( const std::wstring& text, int lineHeight ) const;
    // Appends the lines of text wrapped to width: breaks at spaces after a character seen while
    // the line was over half full (unless it is in noBreakAfter) and after an undoubled
    // character of breakAfter, else before the character that overflows. A '\n' ends its line
    // and is consumed; spaces starting a wrapped line are dropped.
    void wordWrap( float width, const std::wstring& text, const std::wstring& noBreakAfter,
                   const std::wstring& breakAfter, std::vector<std::wstring>& out ) const;

    int32_t m_lineHeight = 0; // font height × m_fontScale, truncated
    uint32_t m_texWidth = 0;
    uint32_t m_texHeight = 0; // kept, not used
    float m_fontScale = 1.0f;
    std::map<uint32_t, const GLYPH_ATTR4*> m_glyphMap; // into m_fileBuffer
    const unsigned char* m_fileData = nullptr;         // the header; null without a file
    common::FileBuffer m_fileBuffer;
};

} // namespace lumo2d

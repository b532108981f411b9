#pragma once
// Sprite-font text: a drawable laying out a wide string with a FontInfo, one quad per glyph in
// the shared sprite quad stream. Positions are placed, aligned and rotated here; the vertex
// program sees them with angle 0. Main thread only.

#include "core/maths/Vector.h"
#include "display/DrawableObject.h"
#include "display/FontInfo.h"

#include <cstdint>
#include <string>

namespace lumo2d
{

class VaFont : public DrawableObject
{
public:
    // Alignment bits: (align & kAlignHorizontal) places each line, (align & kAlignVertical) the
    // block; other values of a field place the line's left end or the block's top at pos.
    static constexpr int32_t kAlignHorizontal = 6;
    static constexpr int32_t kAlignCentre = 2;
    static constexpr int32_t kAlignRight = 4;
    static constexpr int32_t kAlignVertical = 48;
    static constexpr int32_t kAlignBottom = 16;
    static constexpr int32_t kAlignMiddle = 32;

    VaFont( common::StrongHandle<FontInfo> info, common::StrongHandle<SpriteMng> manager );
    ~VaFont() override;

    int getStrongWrapperType() const override;
    // Writes the glyph quads of text; characters without a glyph are skipped.
    void draw( BindableObject* bound ) override;
    BindableObject* getInfo() const override { return m_info.get(); }
    // Drops the font, then leaves the manager's list.
    void release() override;

    // Replaces the font; the manager rebuilds its commands, which are made per bindable.
    void setInfo( FontInfo* info );
    // Width of text from it to its end (or its first '\n' with stopAtNewline), lines line_space
    // apart, × x of scale; 0 without a font.
    float getWidth_ite( std::wstring::const_iterator it, bool stopAtNewline ) const;
    // Height of the whole text with lines line_space apart, × y of scale; 0 without a font.
    float getHeight() const;
    // Size of the text with the font's own line height, × scale; (0, 0) without a font.
    math::v2 getSize() const;

    std::wstring m_text; // '\n' starts a new line
    common::StrongHandle<FontInfo> m_info;
    int32_t m_align = 1;
    int32_t m_lineSpace = -1; // pixels between lines; negative: the font's line height
};

} // namespace lumo2d

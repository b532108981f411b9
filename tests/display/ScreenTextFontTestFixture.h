#pragma once
// Bitmap text fonts loaded from glyph files written into a fresh data folder, on the recording
// null device.

#include "GlyphFileBytes.h"

#include "core/framework/FileFixture.h"
#include "display/ScreenTextFont.h"
#include "graphics/null/NullDevice.h"

#include <memory>
#include <string>
#include <vector>

struct TestCell_s
{
    uint16_t code;
    int16_t xOffset = 0;
    int16_t width = 7;
    int16_t advance = 8;
};

// A coded glyph file of bitmap-text cells; texture 256 x 128, cell texture coordinates told apart
// by code.
inline std::string CellGlyphFile( uint32_t fontHeight, const std::vector<TestCell_s>& cells )
{
    std::string bytes = GlyphHeader( lumo2d::kGlyphLayoutCoded, fontHeight, uint16_t( cells.size() ), 0 );
    for ( const TestCell_s& cell : cells )
    {
        const float u = float( cell.code ) / 256.0f;
        const toklib::GL::Font::GLYPH_ATTR4 record{ u,          0.25f,        u + 0.5f, 0.75f, cell.xOffset,
                                                    cell.width, cell.advance, cell.code };
        AppendBytes( bytes, &record, sizeof( record ) );
    }
    return bytes;
}

class ScreenTextFontFixture : public DataFolderTest
{
protected:
    // The font of name loaded from bytes written as its glyph file.
    std::unique_ptr<toklib::GL::Font> Load( const std::string& name, const std::string& bytes )
    {
        Write( "data-win32/" + name + ".abc", bytes );
        return std::make_unique<toklib::GL::Font>( name.c_str() );
    }

    std::unique_ptr<kel::NullDevice_c> m_device{ kel::NullDevice_c::Create() };
};

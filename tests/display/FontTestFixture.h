#pragma once
// Fonts loaded from glyph files written into a fresh data folder, on the recording null device.

#include "GlyphFileBytes.h"

#include "core/framework/FileFixture.h"
#include "display/FontInfo.h"
#include "graphics/null/NullDevice.h"

#include <memory>
#include <string>
#include <vector>

class FontTestFixture : public DataFolderTest
{
protected:
    using FontHandle = common::StrongHandle<lumo2d::FontInfo>;

    // The font of name loaded from bytes written as the glyph file the name reads.
    FontHandle Font( const std::string& name, const std::string& bytes )
    {
        Write( "data-win32/" + lumo2d::FontInfo::ComposeFileName( name ).name + ".abc", bytes );
        return FontHandle( new lumo2d::FontInfo( name.c_str() ) );
    }
    // Codes 32 .. 126, each 10 pixels wide, with line height 16.
    FontHandle AsciiFont() { return Font( "ascii", RangeGlyphFile( 16, 32, 126 ) ); }

    std::unique_ptr<kel::NullDevice_c> m_device{ kel::NullDevice_c::Create() };
};

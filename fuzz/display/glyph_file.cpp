// Glyph files from outside bytes, read through the sprite font: a refused header keeps no
// glyphs, every mapped record must lie within the bytes, and looking up, measuring, wrapping and
// drawing text (the input's bytes as character codes) must touch no memory the font does not own.

#include "core/framework/FrameCount.h"
#include "display/FontInfo.h"
#include "display/Sprite2DDrawer.h"
#include "display/SpriteMng.h"
#include "display/VaFont.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t kMaxTextLength = 512;

// Loads no file: the name only sets the glyph scale to 1.5.
lumo2d::FontInfo& Font()
{
    static common::StrongHandle<lumo2d::FontInfo> font( new lumo2d::FontInfo( "fuzz_48" ) );
    return *font;
}

lumo2d::Sprite2DDrawer& Stream()
{
    static lumo2d::Sprite2DDrawer* stream = []()
    {
        auto* drawer = new lumo2d::Sprite2DDrawer;
        drawer->init( 4, nullptr );
        lumo2d::SpriteMng::_drawer = drawer;
        return drawer;
    }();
    return *stream;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 16 )
        return 0;
    lumo2d::FontInfo& font = Font();
    common::FileBuffer::Bytes& bytes = font.m_fileBuffer.bytes();
    bytes.allocate( size );
    if ( bytes.count() != size )
        return 0;
    if ( size != 0 )
        std::memcpy( bytes.data(), data, size );
    if ( !font.readGlyphFile().empty() && !font.m_glyphMap.empty() )
        __builtin_trap(); // a refused header keeps no glyphs

    const unsigned char* end = font.m_fileBuffer.data() + size;
    for ( const auto& [code, record] : font.m_glyphMap )
    {
        const auto* first = reinterpret_cast<const unsigned char*>( record );
        if ( code > 0xFFFF || first < font.m_fileData || first + sizeof( *record ) > end ||
             font.getGlyph( wchar_t( code ) ) != record )
            __builtin_trap();
    }

    const std::wstring text( data + size - std::min( size, kMaxTextLength ), data + size );
    static_cast<void>( font.getStrSize( text, -1 ) );
    static_cast<void>( font.getStrSize_ite( text.begin(), text.end(), 3, true ) );
    for ( float width : { 1.0f, 64.0f, 1000.0f } )
    {
        std::vector<std::wstring> lines;
        font.wordWrap( width, text, L",", L"-", lines );
        for ( const std::wstring& line : lines )
            if ( line.find( L'\n' ) != std::wstring::npos || line.size() > text.size() )
                __builtin_trap();
    }

    lumo2d::Sprite2DDrawer& stream = Stream();
    framework::IncrFrameCount();
    stream.swap();
    const common::StrongHandle<lumo2d::VaFont> va(
        new lumo2d::VaFont( common::StrongHandle<lumo2d::FontInfo>( &font ), nullptr ) );
    va->m_text = text;
    va->m_align = size != 0 ? data[0] : 1;
    va->m_angle = 0.5f;
    va->draw( nullptr );
    return 0;
}

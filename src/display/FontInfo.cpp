/*
 * Loads a bitmap or distance-field font by name, measures and wraps text with it, and sets up the
 * state its glyphs are drawn with. The constructor turns the name into a file name and a scale,
 * then reads the glyph file and the texture. That scale is applied to the line height and to each
 * advance, so sizes, wrap widths and the distance-field factor in bind all agree. Measuring and
 * wrapping both go through advanceOf, and so through getGlyph's fallback.
 */
#include "display/FontInfo.h"

#include "render/zon/GlWrap.h"
#include "render/zon/VramManager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace lumo2d
{

namespace
{
constexpr int kTextureFormat = 17;
constexpr int kTextureType = 3;
constexpr wchar_t kFallbackCode = L'#';
constexpr float kSdfSizeUnit = 0.03125f; // a distance-field font is made at 32 pixels
constexpr float kMinWrapWidth = 0.000001f;

bool IsDigits( std::string_view text )
{
    return !text.empty() &&
           std::all_of( text.begin(), text.end(), []( char c ) { return c >= '0' && c <= '9'; } );
}

// Truncated toward zero; heights past the 32-bit range saturate.
int32_t ScaledHeight( uint32_t fontHeight, float scale )
{
    const float height = float( fontHeight ) * scale;
    // 2147483648 is 2^31, the first float above INT32_MAX; converting it or anything larger would
    // be undefined.
    return height >= 2147483648.0f ? INT32_MAX : int32_t( height );
}
} // namespace

FontInfo::FileName FontInfo::ComposeFileName( std::string_view fontName )
{
    // "Main_48" becomes "Main_Sdf" with scale 48 * 0.03125 = 1.5; "Main", "Main_" and "Main_b2"
    // keep their name and scale 1.
    FileName file{ std::string( fontName ), 1.0f };
    const std::size_t underscore = fontName.rfind( '_' );
    if ( underscore == std::string_view::npos )
        return file;
    // Only a size that an int holds selects the distance-field rendition.
    const std::string_view suffix = fontName.substr( underscore + 1 );
    int size = 0;
    // from_chars alone would accept "-5" and the leading digits of "12ab", so all characters are
    // checked first; its error then catches numbers too large for an int.
    if ( !IsDigits( suffix ) ||
         std::from_chars( suffix.data(), suffix.data() + suffix.size(), size ).ec != std::errc() )
        return file;
    file.name = std::string( fontName.substr( 0, underscore + 1 ) ) + "Sdf";
    file.scale = float( size ) * kSdfSizeUnit;
    return file;
}

FontInfo::FontInfo( const char* name )
{
    const FileName file = ComposeFileName( name != nullptr ? name : "" );
    m_fontScale = file.scale;
    common::StrongHandle<zon::Texture2DObject> texture(
        new zon::Texture2DObject( zon::DefaultVramManager::Get() ) );
    // A longer name loads neither glyphs nor texture; the new texture object is still put in slot
    // 0.
    if ( file.name.size() < kMaxNameBytes )
    {
        m_fileBuffer.binary();
        if ( m_fileBuffer.load( file.name + ".abc" ) != 0 )
            ReportUnreadGlyphFile( file.name + ".abc" );
        else if ( const std::string fault = readGlyphFile(); !fault.empty() )
            ReportRefusedGlyphFile( file.name + ".abc", fault );
        texture->load( file.name.c_str(), {}, 0, kTextureFormat, 0, kTextureFormat, kTextureType );
    }
    setTex( 0, texture );
}

std::string FontInfo::readGlyphFile()
{
    m_fileData = m_fileBuffer.size() != 0 ? m_fileBuffer.data() : nullptr;
    GlyphFileHeader header = ReadGlyphFileHeader( m_fileData, m_fileBuffer.size() );
    const std::string fault = GlyphFileHeaderFault( header );
    // A refused header is zeroed, so line height and texture size become 0 and the map stays
    // empty. Measuring then gives width 0, and bind has to guard its division by m_texWidth.
    if ( !fault.empty() )
        header = {};
    m_lineHeight = ScaledHeight( header.fontHeight, m_fontScale );
    m_texWidth = header.texWidth;
    m_texHeight = header.texHeight;
    m_glyphMap.clear();
    if ( fault.empty() )
        m_glyphMap = MapGlyphRecords<GLYPH_ATTR4>( m_fileData, m_fileBuffer.size() );
    return fault;
}

void FontInfo::bind( bool keepState )
{
    if ( zon::GlWrap* gl = zon::GlWrap::_context )
    {
        gl->enable( zon::TEXTURE_2D );
        if ( !keepState )
            setRenderState();
        gl->getStateMatrix( m_vertMat[0], zon::MODELVIEW_PROJECTION_MATRIX, zon::MATRIX_PLAIN );
        // Texels of the distance field per screen pixel, for the distance-field program.
        const float scale =
            m_texWidth == 0 ? 0.0f : float( gl->m_viewport.width ) * 8.0f * m_fontScale / float( m_texWidth );
        // With a viewport 1280 wide, font scale 1.5 and a texture 512 wide this is 1280 * 8 * 1.5
        // / 512 = 30. It is taken at bind time, so a later viewport change needs another bind.
        m_fragVec[0] = { scale, scale, scale, scale };
    }
    BindProgram();
}

void FontInfo::unbind( bool )
{
    UnbindProgram();
}

const GLYPH_ATTR4* FontInfo::getGlyph( wchar_t code ) const
{
    auto found = m_glyphMap.find( uint32_t( code ) );
    // Unknown characters are measured and returned as '#'; null remains only when the font lacks
    // that too.
    if ( found == m_glyphMap.end() )
        found = m_glyphMap.find( uint32_t( kFallbackCode ) );
    return found != m_glyphMap.end() ? found->second : nullptr;
}

float FontInfo::advanceOf( wchar_t code ) const
{
    const GLYPH_ATTR4* glyph = getGlyph( code );
    return glyph != nullptr ? float( glyph->advance ) * m_fontScale : 0.0f;
}

math::v2 FontInfo::getStrSize_ite( std::wstring::const_iterator first, std::wstring::const_iterator last,
                                   int lineHeight, bool stopAtNewline ) const
{
    // A negative lineHeight selects the font's own; 0 is used as given. Height counts one step per
    // line, even for an empty range: with advances of 10 and a step of 20, "ab\nc" measures 20 by
    // 40.
    const float lineStep = float( lineHeight >= 0 ? lineHeight : m_lineHeight );
    float width = 0.0f;
    float lineWidth = 0.0f;
    float height = lineStep;
    for ( auto it = first; it != last; ++it )
    {
        if ( *it != L'\n' )
        {
            lineWidth += advanceOf( *it );
            continue;
        }
        if ( stopAtNewline )
            break;
        width = std::max( width, lineWidth );
        lineWidth = 0.0f;
        height += lineStep;
    }
    return { std::max( width, lineWidth ), height };
}

math::v2 FontInfo::getStrSize( const std::wstring& text, int lineHeight ) const
{
    return getStrSize_ite( text.begin(), text.end(), lineHeight, false );
}

// Appends the lines of text to out without clearing it. One pass grows the open line and remembers
// the latest early break; on overflow the line is closed there and the scan goes back to the
// character after it. Spaces met while no line is open are dropped, so no line starts with one. A
// line's first character is not checked against the width, so even a glyph wider than width gets a
// line and the loop advances.
void FontInfo::wordWrap( float width, const std::wstring& text, const std::wstring& noBreakAfter,
                         const std::wstring& breakAfter, std::vector<std::wstring>& out ) const
{
    // Written as a negation so that a NaN width is refused as well; the lower bound also keeps the
    // division by width below valid.
    if ( !( width >= kMinWrapWidth ) || text.empty() )
        return;
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::size_t start = 0;          // first character of the open line
    std::ptrdiff_t breakIndex = -1; // last character of the line when it breaks early; -1 none
    bool active = false;            // a line is open
    bool allowSpaceBreak = false;   // carries over from line to line until a space uses it
    bool wrapped = false;           // the last line closed at the width, and no line opened since
    float lineWidth = 0.0f;         // of text[start .. i], kept as the line grows
    while ( active || i < n )
    {
        float w = 0.0f; // width of the open line up to i; 0 with no line open
        if ( active )
        {
            if ( i == n )
            {
                out.emplace_back( text, start, n - start );
                return;
            }
            if ( text[i] == L'\n' )
            {
                out.emplace_back( text, start, i - start );
                active = false;
                ++i;
                continue;
            }
            lineWidth += advanceOf( text[i] );
            w = lineWidth;
            if ( w > width )
            {
                // Without an early break the line ends before the character that overflowed. That
                // is at least one character, since the check starts with the line's second.
                const std::size_t end = breakIndex >= 0 ? std::size_t( breakIndex ) : i - 1;
                out.emplace_back( text, start, end + 1 - start );
                active = false;
                wrapped = true;
                i = end + 1;
                w = 0.0f;
            }
        }
        const wchar_t c = text[i];
        if ( c == L' ' )
        {
            if ( active && allowSpaceBreak )
            {
                // The line ends before the space. Clearing the flag keeps the break in front of
                // the first space of a run.
                breakIndex = std::ptrdiff_t( i ) - 1;
                allowSpaceBreak = false;
            }
        }
        else if ( c == L'\n' ) // with no line open: an empty line, unless it ends a wrapped one
        {
            // A newline right after a wrap, or after spaces that follow it, only ends the wrapped
            // line and must not add an empty one.
            if ( !wrapped )
                out.emplace_back();
            wrapped = false;
        }
        else
        {
            if ( !active )
            {
                active = true;
                wrapped = false;
                start = i;
                breakIndex = -1;
                lineWidth = advanceOf( c );
            }
            // Breaks count only past half the width, which avoids very short lines: at width 100
            // and advances of 10, from the sixth character on. The first character has w 0 and
            // never qualifies.
            if ( w / width > 0.5f )
            {
                // A doubled character, such as either half of "--", is no place to break.
                const bool single = ( i == 0 || text[i - 1] != c ) && ( i + 1 == n || text[i + 1] != c );
                if ( single && breakAfter.find( c ) != std::wstring::npos )
                    breakIndex = std::ptrdiff_t( i );
                // Decides whether the next space may break the line; each later character past the
                // half decides anew.
                allowSpaceBreak = noBreakAfter.find( c ) == std::wstring::npos;
            }
        }
        ++i;
    }
}

} // namespace lumo2d

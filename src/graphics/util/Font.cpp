/*
 * Loads a bitmap font and finds the glyph of a character code. Load fetches the file's bytes,
 * builds the material over the glyph page and has ReadFontFile fill the tables; GetGlyph then goes
 * from code to table entry to glyph. After ReleaseResources both tables are empty, so every lookup
 * gives null.
 */
#include "graphics/util/Font.h"

#include "core/common/String.h"
#include "core/file/FileSystem.h"
#include "graphics/GfxDevice.h"

#include <cstring>

namespace kel
{

namespace
{
// path with the extension of its last part replaced by ".dds", or ".dds" added.
String_c PagePath( const char* path )
{
    String_c page( path );
    const char* dot = std::strrchr( path, '.' );
    const char* slash = std::strrchr( path, '/' );
    // A dot before the last slash belongs to a folder: "a.b/font" becomes "a.b/font.dds", while
    // "a/font.fnt" becomes "a/font.dds".
    if ( dot && ( !slash || dot > slash ) )
        page = dot == path ? String_c() : String_c( path, int( dot - path ) );
    page += ".dds";
    return page;
}
} // namespace

void Font_c::ReleaseResources()
{
    m_file.glyphs.Reset();
    m_file.lookup.Reset();
    m_material = nullptr;
}

bool Font_c::Load( const char* path )
{
    FileSystem_c* files = FileSystem_c::Get();
    Vector_c<unsigned char> bytes;
    if ( !files || !path || !files->Load( path, bytes ) )
        return false;
    CreateMaterial( path );
    // On failure here the material is already the new one, but the glyphs and the table keep their
    // earlier content.
    return ReadFontFile( bytes.Begin(), bytes.Size(), m_file );
}

void Font_c::CreateMaterial( const char* path )
{
    m_material = new Material_c;
    m_material->SetShaderProgramFromFilenames( 0, "Shaders/vs_2D", "Shaders/ps_2D" );
    if ( GfxDevice_c* device = GfxDevice_c::Get() )
        m_material->SetTexture( 0, device->GetTexture( PagePath( path ).c_str() ) );
    m_material->SetFilteringModes( 0, kFilterPoint, kFilterPoint, kFilterNone );
    m_material->SetDepthModes( false, false );
    m_material->SetBlendingEnabled( true );
    m_material->SetAlphaBlendModes( kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendSrcAlpha, kBlendInvSrcAlpha );
}

const FontGlyph_s* Font_c::GetGlyph( unsigned char c ) const
{
    if ( c >= m_file.lookup.Size() )
        return nullptr;
    const int index = m_file.lookup[c];
    // ReadFontFile does not compare table entries with the glyph count, so that check belongs
    // here.
    return index < m_file.glyphs.Size() ? &m_file.glyphs[index] : nullptr;
}

int Font_c::GetGlyphWidth( unsigned char c ) const
{
    const FontGlyph_s* glyph = GetGlyph( c );
    return glyph ? glyph->offset + glyph->advance : 0;
}

} // namespace kel

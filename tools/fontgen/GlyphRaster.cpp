/*
 * Wraps a FreeType library and one face, both owned by the object. Open has to succeed before the
 * other methods are called, as they use the face without a check. Render loads a glyph into the
 * face's single slot, lets FreeType draw it there and copies the result out, so an image stays
 * valid after the next call.
 */
#include "GlyphRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>

namespace fontgen
{

namespace
{

int WholePixels( FT_Pos value )
{
    // FreeType gives these values in 1/64 pixel; adding 32 rounds to the nearest: 95 gives 1, 96
    // gives 2.
    return int( ( value + 32 ) >> 6 );
}

} // namespace

GlyphRaster_c::~GlyphRaster_c()
{
    // The face goes first, because closing the library also frees the faces still open in it.
    // After a failed Open either may be null.
    if ( m_face )
        FT_Done_Face( m_face );
    if ( m_library )
        FT_Done_FreeType( m_library );
}

bool GlyphRaster_c::Open( const std::string& path, int pixelSize, std::string& error )
{
    if ( FT_Init_FreeType( &m_library ) != 0 )
    {
        error = "FreeType did not start";
        return false;
    }
    const FT_Int spread = kSdfSpread;
    // The spread belongs to the library's renderer and not to the face, so it holds for the
    // distance fields drawn later.
    if ( FT_Property_Set( m_library, "sdf", "spread", &spread ) != 0 )
    {
        error = "FreeType has no distance-field renderer";
        return false;
    }
    if ( FT_New_Face( m_library, path.c_str(), 0, &m_face ) != 0 )
    {
        error = "cannot read the font " + path;
        return false;
    }
    if ( !FT_IS_SCALABLE( m_face ) || FT_Set_Pixel_Sizes( m_face, 0, FT_UInt( pixelSize ) ) != 0 )
    {
        error = "the font " + path + " has no outlines to scale";
        return false;
    }
    return true;
}

bool GlyphRaster_c::HasGlyph( std::uint32_t code ) const
{
    return FT_Get_Char_Index( m_face, code ) != 0;
}

bool GlyphRaster_c::Render( std::uint32_t code, bool distanceField, GlyphImage_s& image,
                            std::string& error ) const
{
    image = GlyphImage_s();
    const FT_Int32 loadFlags = distanceField ? FT_LOAD_NO_HINTING : FT_LOAD_DEFAULT;
    if ( FT_Load_Glyph( m_face, FT_Get_Char_Index( m_face, code ), loadFlags ) != 0 )
    {
        error = "cannot load the glyph of code " + std::to_string( code );
        return false;
    }
    FT_GlyphSlot slot = m_face->glyph;
    // Taken before the early return, so a space still moves the pen.
    image.advance = WholePixels( slot->advance.x );
    // An empty outline (a space) has no picture; the distance renderer refuses it.
    if ( slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0 )
        return true;
    if ( FT_Render_Glyph( slot, distanceField ? FT_RENDER_MODE_SDF : FT_RENDER_MODE_NORMAL ) != 0 ||
         slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY )
    {
        error = "cannot render the glyph of code " + std::to_string( code );
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    image.width = int( bitmap.width );
    image.height = int( bitmap.rows );
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.pixels.resize( std::size_t( image.width ) * std::size_t( image.height ) );
    for ( int row = 0; row < image.height; ++row )
    {
        // Rows in FreeType's bitmap are pitch bytes apart, which can exceed the width; the copy is
        // packed.
        const unsigned char* source = bitmap.buffer + std::ptrdiff_t( row ) * bitmap.pitch;
        std::copy( source, source + image.width, image.pixels.begin() + std::ptrdiff_t( row ) * image.width );
    }
    return true;
}

int GlyphRaster_c::Ascender() const
{
    return WholePixels( m_face->size->metrics.ascender );
}

int GlyphRaster_c::LineHeight() const
{
    return WholePixels( m_face->size->metrics.height );
}

} // namespace fontgen

/*
 * Draws debug text as textured quads from a built-in one-bit font. DrawText turns the string into
 * vertices, then draws them between ShaderBegin and ShaderEnd, which bind and unbind the program
 * and the font texture. Those two nest through a shared count, so a caller can put several
 * DrawText calls inside one outer pair and bind only once. The program and texture are made on
 * first use and kept in file-level state until Shutdown, after which the next use makes them
 * again.
 */
#include "devtools/DebugFont.h"

#include "core/common/StrId.h"
#include "core/framework/DataPath.h"
#include "graphics/DrawBundles.h"
#include "graphics/GfxContext.h"
#include "render/InlineDraw.h"
#include "render/kel_cgbase.h"
#include "render/zon/GlWrap.h"
#include "render/zon/TextureObject.h"
#include "render/zon/VertexLayout.h"
#include "render/zon/VramManager.h"

#include <cstdio>

namespace debug_gui_nimbus
{

namespace debug_gui_internal
{

namespace
{
constexpr int kAlphaFormat = 3; // one byte per texel
constexpr int kByteType = 3;
constexpr int kCellCount = kGlyphCount;
// Corners top-left, top-right, bottom-right, bottom-left of the unit square.
constexpr math::v2 QUAD[4] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f } };

kel::IntrusivePtr_c<kel::ShaderProgram_c> _program;
common::StrongHandle<zon::Texture2DObject> _g_font;
// Depth of open ShaderBegin calls: going from 0 to 1 binds, going from 1 to 0 unbinds.
int _begin_count = 0;
bool s_load_failed = false; // the programs did not load; not retried until Shutdown

// The glyph index of a byte: its own inside 32..126, the space's otherwise.
int GlyphIndex( char c )
{
    // Bytes below 32 wrap round to huge values, so the single comparison below rejects both ends.
    // 'A' (65) gives 33.
    const unsigned index = unsigned( static_cast<unsigned char>( c ) ) - 32u;
    return index < unsigned( kCellCount ) ? int( index ) : 0;
}

struct CharTable_s
{
    CharData glyphs[kCellCount];

    CharTable_s()
    {
        for ( int n = 0; n < kCellCount; ++n )
        {
            const float column = float( n % kCellsPerRow );
            const float row = float( n / kCellsPerRow );
            const float uL = kGlyphWidth * column / kTextureWidth;
            const float uR = ( kGlyphWidth * column + kGlyphWidth ) / kTextureWidth;
            const float vL = kGlyphHeight * row / kTextureHeight;
            const float vH = ( kGlyphHeight * row + kGlyphHeight ) / kTextureHeight;
            // Same corner order as QUAD, starting top-left. The top corners take the larger v
            // because BuildFontImage stores each glyph bottom row first.
            glyphs[n] = { { { uL, vH }, { uR, vH }, { uR, vL }, { uL, vL } } };
        }
    }
};

const CharTable_s& CharTable()
{
    static const CharTable_s s_table;
    return s_table;
}

void poll_init()
{
    // Without the failure flag, every text drawn would try the load and print the message again.
    if ( !_program && !s_load_failed )
    {
        framework::EnableDataPathPush( true );
        _program = framework::cgbase::loadProgramPair( "DebugGui.vpo", "DebugGui.fpo" );
        framework::EnableDataPathPop();
        _begin_count = 0;
        if ( !_program )
        {
            s_load_failed = true;
            std::fprintf( stderr, "DebugGui: the debug font's programs did not load; text is not drawn\n" );
        }
    }
    // Separate from the program: the texture is made even when the program failed to load.
    if ( !_g_font )
    {
        _g_font = common::StrongHandle<zon::Texture2DObject>(
            new zon::Texture2DObject( zon::SystemVramManager::Get() ) );
        const std::vector<uint8_t> image = BuildFontImage();
        if ( _g_font->allocBuffer2D( kTextureWidth, kTextureHeight, kAlphaFormat, kAlphaFormat, kByteType, 1, {} ) )
            _g_font->texImage2D( 0, kTextureWidth, kTextureHeight, kAlphaFormat, kByteType, image.data() );
        _g_font->texParameter( zon::TextureObject::PARAM_MIN_FILTER, 2 );
        _g_font->texParameter( zon::TextureObject::PARAM_MAG_FILTER, 2 );
        _g_font->texParameter( zon::TextureObject::PARAM_ADDRESS_U, 1 );
        _g_font->texParameter( zon::TextureObject::PARAM_ADDRESS_V, 1 );
    }
}
} // namespace

std::vector<uint8_t> BuildFontImage()
{
    std::vector<uint8_t> image( size_t( kTextureWidth ) * kTextureHeight, 255 );
    for ( int n = 0; n < kCellCount; ++n )
    {
        const int left = kGlyphWidth * ( n % kCellsPerRow );
        const int bottom = kGlyphHeight * ( n / kCellsPerRow );
        for ( int k = 0; k < kGlyphHeight; ++k )
        {
            // Image row 0 of a cell takes the glyph's last font row. Bit 0 of a font row is its
            // leftmost pixel.
            const uint16_t bits = COMPRESSED_FONT_DATA[n * kGlyphHeight + kGlyphHeight - 1 - k];
            uint8_t* texel = &image[size_t( bottom + k ) * kTextureWidth + left];
            for ( int x = 0; x < kGlyphWidth; ++x )
                texel[x] = ( bits >> x & 1 ) != 0 ? 255 : 0;
        }
    }
    return image;
}

int GetFontPixel( char c, int x, int y )
{
    // Unlike GlyphIndex, a byte without a glyph reads as blank here instead of falling back to the
    // space. Here y counts down from the glyph's top row.
    const unsigned index = unsigned( static_cast<unsigned char>( c ) ) - 32u;
    if ( index >= unsigned( kCellCount ) || x < 0 || x >= kGlyphWidth || y < 0 || y >= kGlyphHeight )
        return 0;
    return COMPRESSED_FONT_DATA[index * kGlyphHeight + unsigned( y )] >> x & 1;
}

const CharData& get_char_data( char c )
{
    return CharTable().glyphs[GlyphIndex( c )];
}

bool HasProgram()
{
    return bool( _program );
}

math::v2 BuildTextVertices( const char* text, math::v2 pos, std::vector<math::v4>& vertices )
{
    vertices.clear();
    if ( text == nullptr || *text == '\0' )
        return pos;
    const float halfWidth = kGlyphWidth * 0.5f;
    const float halfHeight = kGlyphHeight * 0.5f;
    // The pen marks the centre of the next cell, hence the half-cell offsets here and their
    // removal in the result.
    math::v2 pen = { pos.x + halfWidth, pos.y + halfHeight };
    for ( const char* c = text; *c != '\0'; ++c )
    {
        if ( *c == '\n' )
        {
            // Back to the left edge of pos, one line down; no quad is emitted for the line break.
            pen = { pos.x + halfWidth, pen.y + kGlyphHeight };
            continue;
        }
        const CharData& glyph = get_char_data( *c );
        for ( int k = 0; k < 4; ++k )
            vertices.push_back( { pen.x + ( QUAD[k].x - 0.5f ) * kGlyphWidth,
                                  pen.y + ( QUAD[k].y - 0.5f ) * kGlyphHeight, glyph.uv[k].x, glyph.uv[k].y } );
        pen.x += kGlyphWidth;
    }
    // The right edge of the last glyph and the bottom of its line. One line of three glyphs from
    // (0, 0) ends at (3 * kGlyphWidth, kGlyphHeight), whereas empty text returns pos itself.
    return { pen.x - halfWidth, pen.y + halfHeight };
}

} // namespace debug_gui_internal

using namespace debug_gui_internal;

math::v2 CharSize()
{
    return { float( kGlyphWidth ), float( kGlyphHeight ) };
}

math::v2 DrawText( const char* text, math::v2 pos )
{
    // Shared by every call to save reallocating, so two threads must not draw text at the same
    // time.
    static std::vector<math::v4> s_vertices;
    const math::v2 end = BuildTextVertices( text, pos, s_vertices );
    // Text made only of line breaks has no quads but still moves the end position.
    if ( s_vertices.empty() )
        return end;
    ShaderBegin();
    if ( _program )
        debug_gui::DrawInline( zon::VertexArraySpec::POSITION_4F, kel::kQuads, int( s_vertices.size() ),
                               s_vertices.data() );
    ShaderEnd();
    return end;
}

void ShaderBegin()
{
    poll_init();
    // The count goes up even without a program, so that each ShaderEnd still has its match. Inner
    // calls stop here and keep the matrix that the outermost one set.
    if ( _begin_count++ != 0 || !_program )
        return;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    context->BindShaderProgram( _program );
    kel::ConstantBuffer_c& block = context->ReserveVertexConstants( -1, -1 );
    math::matrix modelviewProjection = math::matrix::IDENTITY;
    if ( zon::GlWrap* wrap = zon::GlWrap::_context )
        wrap->getStateMatrix( modelviewProjection, zon::MODELVIEW_PROJECTION_MATRIX, zon::MATRIX_TRANSPOSE );
    static const kel::StrId_c s_name = kel::MakeStrId( "_ModelviewProjection" );
    block.Set( block.GetIndex( s_name ), modelviewProjection.m, sizeof( modelviewProjection.m ) );
    block.Commit();
    _g_font->bind_to_unit( 0 );
}

void ShaderEnd()
{
    // An unmatched call is ignored. A negative count would make the next ShaderBegin skip its
    // binding.
    if ( _begin_count == 0 )
        return;
    if ( --_begin_count == 0 && _program )
        zon::TextureObject::unbind_unit( 0 );
}

void Init()
{
    poll_init();
}

void Shutdown()
{
    _g_font = nullptr;
    _program = nullptr;
    // Makes the next ShaderBegin bind again even if a pair was still open; its late ShaderEnd then
    // does nothing.
    _begin_count = 0;
    s_load_failed = false;
}

} // namespace debug_gui_nimbus

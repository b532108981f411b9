/*
 * Turns text into coloured, textured quads and draws them in window pixels. Narrow text is widened
 * first; the string calls then gather their glyphs in one vertex vector, which drawBatch sends
 * with render state set before and switched off after. The draw that takes no vector skips
 * drawBatch and sends each glyph in the caller's state. Fonts share two fragment shaders and two
 * linked programs, made by the first live font and dropped by the last. Measuring and layout add
 * the same glyph offsets, which is what makes right alignment come out even.
 */
#include "display/ScreenTextFont.h"

#include "core/common/StrId.h"
#include "display/FontBlendMode.h"
#include "display/ScreenDebugDraw.h"
#include "graphics/DrawBundles.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "render/kel_cgbase.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VertexLayout.h"
#include "render/zon/VramManager.h"
#include "script/text/WideText.h"

#include <algorithm>

namespace toklib::GL
{

common::StrongHandle<zon_internal::FontFragShader> Font::s_frag_shader;
common::StrongHandle<zon_internal::BlurredFontFragShader> Font::s_blurred_frag_shader;
int Font::s_font_shader_inited = 0;

namespace
{
constexpr int kTextureFormat = 17;
constexpr int kTextureType = 3;
constexpr uint32_t kFallbackCode = '#';
constexpr const char* kVertexStage = "lib/zon/default.vpo";
// A text's width is held within +-2^30, so that a place minus it is still an int.
constexpr long long kWidestText = 1ll << 30;

// The two fragment stages linked with the default vertex stage; null while a stage is missing.
kel::IntrusivePtr_c<kel::ShaderProgram_c> s_program;
kel::IntrusivePtr_c<kel::ShaderProgram_c> s_blurredProgram;

// Null without a device or a fragment stage; drawBatch then leaves out the draw call for that
// program.
kel::IntrusivePtr_c<kel::ShaderProgram_c> LinkWithDefaultVertex( const zon::CgShader& fragment )
{
    kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    if ( device == nullptr || fragment.getShader() == nullptr )
        return nullptr;
    return device->GetShaderProgram( framework::cgbase::loadProgramFromFile( 0, kVertexStage ),
                                     fragment.getShader() );
}

// Finds the constant by name and hands over the value's raw bytes, so T must have the layout the
// shader expects.
template <class T> void SetConstant( kel::ConstantBuffer_c& block, const char* name, const T& value )
{
    block.Set( block.GetIndex( kel::MakeStrId( name ) ), &value, int( sizeof( T ) ) );
}

std::vector<std::wstring> WidenAll( const std::vector<std::string>& lines )
{
    std::vector<std::wstring> wide;
    wide.reserve( lines.size() );
    for ( const std::string& line : lines )
        wide.push_back( lumo2d::Widen( line ) );
    return wide;
}
} // namespace

void font_shader_init()
{
    const common::StrongHandle<zon::VramManager>& manager = zon::DefaultVramManager::Get();
    Font::s_frag_shader =
        common::StrongHandle<zon_internal::FontFragShader>( new zon_internal::FontFragShader( manager ) );
    Font::s_blurred_frag_shader = common::StrongHandle<zon_internal::BlurredFontFragShader>(
        new zon_internal::BlurredFontFragShader( manager ) );
    Font::s_frag_shader->load( "font.fpo" );
    Font::s_blurred_frag_shader->load( "font_blurred.fpo" );
    // The links come after the loads because they take each fragment stage from its shader object.
    s_program = LinkWithDefaultVertex( *Font::s_frag_shader );
    s_blurredProgram = LinkWithDefaultVertex( *Font::s_blurred_frag_shader );
}

Font::Font( const char* name )
{
    // The old count is tested, so only a font made while no other is alive builds the shaders.
    // After the last font has gone the count is 0 again and the next one rebuilds them.
    if ( s_font_shader_inited++ == 0 )
        font_shader_init();
    const std::string base = name != nullptr ? name : "";
    file_buffer.binary();
    // Three outcomes leave glyph_map empty and the sizes 0: a failed load and a refused header,
    // which are both reported, and an empty file, which is not.
    if ( file_buffer.load( base + ".abc" ) != 0 )
        lumo2d::ReportUnreadGlyphFile( base + ".abc" );
    else if ( file_buffer.size() != 0 )
    {
        const lumo2d::GlyphFileHeader header =
            lumo2d::ReadGlyphFileHeader( file_buffer.data(), file_buffer.size() );
        if ( const std::string fault = lumo2d::GlyphFileHeaderFault( header ); !fault.empty() )
            lumo2d::ReportRefusedGlyphFile( base + ".abc", fault );
        else
        {
            // The header has passed its check by now. file_data and the mapped records point into
            // file_buffer, so the buffer must not be reloaded or changed while the font is in use.
            file_data = file_buffer.data();
            font_height = header.fontHeight;
            tex_width = header.texWidth;
            tex_height = header.texHeight;
            glyph_map = lumo2d::MapGlyphRecords<GLYPH_ATTR4>( file_data, file_buffer.size() );
        }
    }
    // The page is loaded whatever became of the glyph file, so the texture object exists for every
    // font.
    texture = common::StrongHandle<zon::Texture2DObject>(
        new zon::Texture2DObject( zon::DefaultVramManager::Get() ) );
    // The load adds ".dds" itself.
    texture->load( base.c_str(), {}, 0, kTextureFormat, 0, kTextureFormat, kTextureType );
}

Font::~Font()
{
    // Counts this font out first; at 0 no live font is left to use the programs or the shaders.
    if ( --s_font_shader_inited == 0 )
    {
        s_program = nullptr;
        s_blurredProgram = nullptr;
        s_frag_shader = nullptr;
        s_blurred_frag_shader = nullptr;
    }
}

const Font::GLYPH_ATTR4* Font::getGlyph( wchar_t code ) const
{
    // The mask keeps the low 16 bits, the range of the map's keys that can be found: 0x10041 is
    // looked up as 0x0041, the letter A.
    auto found = glyph_map.find( uint32_t( code ) & 0xFFFFu );
    if ( found == glyph_map.end() )
        found = glyph_map.find( kFallbackCode );
    return found != glyph_map.end() ? found->second : nullptr;
}

void Font::get_size( int& w, int& h, const wchar_t* text ) const
{
    // Summed in 64 bits, since many 16-bit offsets and advances could pass the range of an int;
    // the clamp below then makes the cast well defined. Two glyphs with offset 1 and advance 9,
    // then offset 2 and advance 8, measure 20.
    long long width = 0;
    for ( const wchar_t* c = text; c != nullptr && *c != 0; ++c )
        if ( const GLYPH_ATTR4* glyph = getGlyph( *c ) )
            width += glyph->x_offset + glyph->advance;
    w = int( std::clamp( width, -kWidestText, kWidestText ) );
    h = int( font_height ) + 1;
}

void Font::get_size( int& w, int& h, const char* text ) const
{
    // The widened temporary lives until the end of the full expression, so its c_str() stays valid
    // during the call. A null text counts as empty.
    get_size( w, h, lumo2d::Widen( text != nullptr ? text : "" ).c_str() );
}

int Font::get_width( const wchar_t* text ) const
{
    int w = 0;
    int h = 0;
    get_size( w, h, text );
    return w;
}

int Font::get_width( const char* text ) const
{
    return get_width( lumo2d::Widen( text != nullptr ? text : "" ).c_str() );
}

void Font::draw( std::vector<Vert>& out, const wchar_t* text, float x, float y, float z, float r, float g,
                 float b, float a ) const
{
    // The pen is a whole number of pixels from the start, so cells land on pixel edges; x 10.7
    // starts at 10.
    long long pen = static_cast<long long>( x );
    const float top = float( int( y ) );
    const float bottom = top + float( font_height ) + 1.0f;
    // Texture coordinates pulled in to texel (size - 1) / size.
    const float uScale = tex_width != 0 ? float( tex_width - 1 ) / float( tex_width ) : 0.0f;
    const float vScale = tex_height != 0 ? float( tex_height - 1 ) / float( tex_height ) : 0.0f;
    for ( const wchar_t* c = text; c != nullptr && *c != 0; ++c )
    {
        const GLYPH_ATTR4* glyph = getGlyph( *c );
        if ( glyph == nullptr )
            continue;
        // With the pen at 100, offset 2, width 10 and advance 12, the cell runs from 102 to 113
        // and the pen moves to 114. That is a step of offset plus advance, the same sum get_size
        // makes.
        const long long left = pen + glyph->x_offset;
        const float l = float( left );
        const float rt = float( left + glyph->width + 1 );
        const float ul = glyph->u_left * uScale;
        const float ur = glyph->u_right * uScale;
        const float vt = glyph->v_top * vScale;
        const float vb = glyph->v_bottom * vScale;
        // Corners go round the cell, as the quad primitive needs; four vertices per glyph keep the
        // vector's size a multiple of four.
        out.push_back( { l, top, z, 1, r, g, b, a, ul, vt, 0, 0 } );
        out.push_back( { l, bottom, z, 1, r, g, b, a, ul, vb, 0, 0 } );
        out.push_back( { rt, bottom, z, 1, r, g, b, a, ur, vb, 0, 0 } );
        out.push_back( { rt, top, z, 1, r, g, b, a, ur, vt, 0, 0 } );
        pen = left + glyph->advance;
    }
}

std::vector<Font::Vert> Font::layout_strings( int x, int y, const std::vector<std::wstring>& lines, float r,
                                              float g, float b, float a, float z, bool rightAlign ) const
{
    std::vector<Vert> vertices;
    int lineY = y;
    for ( const std::wstring& line : lines )
    {
        int w = 0;
        int h = 0;
        get_size( w, h, line.c_str() );
        // A right-aligned line starts its own width to the left: x 300 and width 80 give 220. Each
        // line is measured separately, so lines of different length all end at x.
        draw( vertices, line.c_str(), float( rightAlign ? x - w : x ), float( lineY ), z, r, g, b, a );
        lineY += h;
    }
    return vertices;
}

void Font::draw_strings_color( int x, int y, const std::vector<std::wstring>& lines, float r, float g,
                               float b, float a, float z, bool, bool rightAlign ) const
{
    // The factors are read at each call, so a SetBlendMode affects the texts drawn after it and
    // none before.
    const lumo2d::FontBlendMode_s& blend = lumo2d::g_fontBlendMode;
    drawBatch( layout_strings( x, y, lines, r, g, b, a, z, rightAlign ), blurred, blend.srcColour,
               blend.destColour, blend.srcAlpha, blend.destAlpha );
}

void Font::draw_strings_color( int x, int y, const std::vector<std::string>& lines, float r, float g, float b,
                               float a, float z, bool unused, bool rightAlign ) const
{
    draw_strings_color( x, y, WidenAll( lines ), r, g, b, a, z, unused, rightAlign );
}

void Font::draw_string_color( int x, int y, const std::wstring& text, float r, float g, float b, float a,
                              float z, bool, bool rightAlign ) const
{
    // A single string goes through the list version, so alignment and blending are the same for
    // one line and for many.
    draw_strings_color( x, y, std::vector<std::wstring>{ text }, r, g, b, a, z, false, rightAlign );
}

void Font::draw_string_color( int x, int y, const std::string& text, float r, float g, float b, float a,
                              float z, bool, bool rightAlign ) const
{
    draw_strings_color( x, y, std::vector<std::string>{ text }, r, g, b, a, z, false, rightAlign );
}

void Font::draw_strings( int x, int y, const std::vector<std::string>& lines, float a, float z, bool unused,
                         bool rightAlign ) const
{
    draw_strings_color( x, y, lines, 1, 1, 1, a, z, unused, rightAlign );
}

void Font::draw_string( int x, int y, const std::string& text, float a, float z, bool unused,
                        bool rightAlign ) const
{
    draw_strings( x, y, std::vector<std::string>{ text }, a, z, unused, rightAlign );
}

void Font::draw_strings_deferred( const std::vector<Param>& entries ) const
{
    std::vector<Vert> vertices;
    for ( const Param& entry : entries )
    {
        const std::wstring line = lumo2d::Widen( entry.text );
        // Only right-aligned entries need their width, so the others skip the measuring pass.
        const int w = entry.rightAlign ? get_width( line.c_str() ) : 0;
        draw( vertices, line.c_str(), float( entry.x - w ), float( entry.y ), entry.z, entry.r, entry.g,
              entry.b, entry.a );
    }
    // The font's blurred flag and the factors from SetBlendMode have no effect here; both are
    // fixed in the call.
    drawBatch( vertices, false, zon::SRC_ALPHA, zon::ONE_MINUS_SRC_ALPHA, zon::SRC_ALPHA,
               zon::ONE_MINUS_SRC_ALPHA );
}

void Font::draw( const wchar_t* text, float x, float y, float z ) const
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    const common::StrongHandle<zon::VertexArraySpec> layout =
        zon::VertexArraySpec::Get( zon::VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F );
    if ( wrap == nullptr || !layout )
        return;
    // The colour is taken once from the shared quad and goes into every vertex, so the caller sets
    // it with color beforehand. No texture or program is bound here either.
    const math::v4 colour = wrap->getQuad().getColour();
    std::vector<Vert> quad;
    long long pen = static_cast<long long>( x );
    for ( const wchar_t* c = text; c != nullptr && *c != 0; ++c )
    {
        const GLYPH_ATTR4* glyph = getGlyph( *c );
        if ( glyph == nullptr )
            continue;
        // A one-character string lets the appending draw build this glyph's quad, including its
        // fallback to '#'.
        const wchar_t one[2] = { *c, 0 };
        quad.clear();
        draw( quad, one, float( pen ), y, z, colour.x, colour.y, colour.z, colour.w );
        layout->drawArrayInline( *wrap, kel::kQuads, int( quad.size() ), quad.data() );
        // The appending draw moves only its own pen, so the same step is repeated here to place
        // the next glyph.
        pen += glyph->x_offset + glyph->advance;
    }
}

void Font::SetBlendMode( int src, int dst, int srcAlpha, int dstAlpha )
{
    // One global setting shared by all fonts; it stays until the next call.
    lumo2d::g_fontBlendMode = { src, dst, srcAlpha, dstAlpha };
}

void Font::drawBatch( const std::vector<Vert>& vertices, bool useBlurred, int src, int dst, int srcAlpha,
                      int dstAlpha ) const
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    kel::GfxContext_c* context = kel::GfxContext_c::Get();
    // Both shaders are required even though one is used; they are created and dropped together.
    if ( wrap == nullptr || context == nullptr || !s_frag_shader || !s_blurred_frag_shader )
        return;
    // Pushed for the whole function and popped on return, after the state below has been switched
    // off.
    const Screen_Projection projection( 1.0f, -1.0f );

    zon::CgShader* fragment = nullptr;
    if ( useBlurred )
    {
        s_blurred_frag_shader->Tex.set( texture );
        s_blurred_frag_shader->TexEnabled.set( 1.0f );
        s_blurred_frag_shader->Scale.set( blur_scale );
        fragment = s_blurred_frag_shader.get();
    }
    else
    {
        s_frag_shader->Tex.set( texture );
        s_frag_shader->TexEnabled.set( 1.0f );
        fragment = s_frag_shader.get();
    }

    wrap->enable( zon::BLEND );
    // The factors are written straight into the wrapper's blend description, so dropBlendState
    // follows the change and comes before the draw.
    wrap->m_blendDesc.SetBlendModes( src, dst, srcAlpha, dstAlpha, kel::kBlendAdd, kel::kBlendAdd );
    wrap->dropBlendState();
    wrap->enable( zon::ALPHA_TEST );

    zon::DefaultShader* defaultShader = wrap->getDefaultShader();
    if ( defaultShader != nullptr )
        defaultShader->beginVert();
    fragment->begin( *wrap );

    // Text colour comes from the vertices; the current colour is white from here on and is not put
    // back.
    wrap->color( { 1, 1, 1, 1 } );
    const kel::IntrusivePtr_c<kel::ShaderProgram_c>& program = useBlurred ? s_blurredProgram : s_program;
    const common::StrongHandle<zon::VertexArraySpec> layout =
        zon::VertexArraySpec::Get( zon::VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F );
    // Without vertices, program or layout only the draw is left out; the begin and end calls and
    // the state resets still run as a matched set.
    if ( !vertices.empty() && program && layout )
    {
        context->BindShaderProgram( program );
        // Reserved after the program is bound, then filled and committed before the draw that
        // reads it.
        kel::ConstantBuffer_c& vertexBlock = context->ReserveVertexConstants( -1, -1 );
        math::matrix modelviewProjection;
        // Taken while the screen projection is on the stacks, so it maps window pixels to clip
        // space.
        wrap->getStateMatrix( modelviewProjection, zon::MODELVIEW_PROJECTION_MATRIX, zon::MATRIX_TRANSPOSE );
        SetConstant( vertexBlock, "_ModelviewProjection", modelviewProjection );
        vertexBlock.Commit();
        kel::ConstantBuffer_c& pixelBlock = context->ReservePixelConstants( -1, -1 );
        SetConstant( pixelBlock, "_TexEnabled", 1.0f );
        // Only the blurred program is given a scale, matching the Scale parameter that only its
        // shader class has.
        if ( useBlurred )
            SetConstant( pixelBlock, "_Scale", blur_scale );
        pixelBlock.Commit();
        layout->drawArrayInline( *wrap, kel::kQuads, int( vertices.size() ), vertices.data() );
    }

    // Ends run in the reverse order of the begins, the fragment shader inside the default one.
    fragment->end();
    if ( defaultShader != nullptr )
        defaultShader->endVert();
    wrap->disable( zon::BLEND );
    wrap->disable( zon::ALPHA_TEST );
    s_frag_shader->TexEnabled.set( 0.0f );
    s_frag_shader->Tex.disableTex();
    s_frag_shader->Tex.set( nullptr );
}

} // namespace toklib::GL

/*
 * Gives scripts textures: creating and loading them, rendering into them, setting their sampling
 * parameters and drawing them on a quad. Drawing and target calls act on the current GlWrap
 * wrapper and, once their arguments pass, return GM_OK without effect when there is none. Textures
 * are made by gmfNew, from a table or from positional arguments, and both forms end in
 * MakeTexture. Rendering into a texture goes through one frame buffer and one saved viewport
 * shared by all textures, so BindAsFramebuffer and UnbindAsFramebuffer must alternate and cannot
 * nest. The two quad functions share their vertex reading, state setup and layout and differ in
 * the shader they use.
 */
#include "render/TextureBinding.h"

#include "render/ScriptShaderBinding.h"
#include "render/TextureLoading.h"
#include "render/VramManagerBinding.h"
#include "render/textures/Format.h"
#include "render/zon/FrameBufferObject.h"
#include "render/zon/GlWrap.h"
#include "render/zon/VertexLayout.h"
#include "script/gmTableObject.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

using common::StrongHandle;
using zon::Texture2DObject;
using zon::TextureObject;

namespace
{

const char kClassName[] = "zon::Texture2DObject";
// Size of the "Temp" and "TempMain" targets when a script gives none. The table form always uses
// it, and loaded images are not affected.
constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;

// [SECTION] Render target state shared by every script texture

StrongHandle<zon::FrameBufferObject> s_frameBuffer; // made on the first BindAsFramebuffer
zon::Viewport s_savedViewport;                      // of the last BindAsFramebuffer

// `this` as a texture; "Expecting param (tex) as zon::Texture2DObject" otherwise.
Texture2DObject* TextureThis( gmThread* thread )
{
    return StrongWrapper<Texture2DObject>::GetThis( thread, kClassName, "tex" );
}

#define TEXTURE_THIS TextureThis( thread )

// [SECTION] Constructor

StrongHandle<Texture2DObject> MakeTexture( const StrongHandle<zon::VramManager>& vram,
                                           const std::string& path, bool mipmap, float bias, bool tiled,
                                           bool channels, const math::v4& mask, int width, int height )
{
    // These two names are not files: they ask for a new render target of the given size, and
    // "TempMain" also sets the last argument of createTex. Width and height serve no other path.
    if ( path == "Temp" || path == "TempMain" )
        return lumo2d::createTex( vram, true, width, height, path == "TempMain" );
    // A masked load passes false for both mipmap and tiled, whatever the script asked for; only
    // bias and mask carry over.
    if ( channels )
        return lumo2d::loadTextureChannels( vram, path, false, bias, false, mask );
    return lumo2d::loadTexture( vram, path, mipmap, bias, tiled );
}

// Z.NewTexture( table )
int gmfNewTextureFromTable( gmThread* thread, gmTableObject& table )
{
    gmMachine* machine = thread->GetMachine();
    auto* vram = static_cast<zon::VramManager*>(
        table.Get( machine, "vram" ).GetUserSafe( StrongWrapper<zon::VramManager>::s_type_id ) );
    const gmVariable pathValue = table.Get( machine, "path" );
    if ( pathValue.m_type != GM_STRING )
    {
        LogCallError( thread, "expecting param %d (%s) as string", 0, "path" );
        return GM_EXCEPTION;
    }
    // Null and the int 0 are off and everything else is on, so a float 0.0 or a string turns the
    // option on.
    auto nonZero = [&]( const char* key )
    {
        const gmVariable value = table.Get( machine, key );
        return !value.IsNull() && !( value.IsInt() && value.GetInt() == 0 );
    };
    // A value that is neither float nor int counts as no bias instead of raising an error, unlike
    // path and mask.
    const gmVariable biasValue = table.Get( machine, "bias" );
    const float bias = biasValue.IsFloat() ? biasValue.GetFloat()
                       : biasValue.IsInt() ? float( biasValue.GetInt() )
                                           : 0.0f;
    const gmVariable maskValue = table.Get( machine, "mask" );
    const auto* mask = static_cast<const gmVector4*>( maskValue.GetUserSafe( GM_VECTOR4 ) );
    // An absent mask is fine, but a value of another type is an error. The mask's presence alone
    // selects the channel load, since this form has no separate channels key.
    if ( !maskValue.IsNull() && mask == nullptr )
    {
        LogCallError( thread, "expecting param %d (%s) as vector4", 0, "mask" );
        return GM_EXCEPTION;
    }
    const math::v4 maskVector = mask ? math::v4{ mask->x, mask->y, mask->z, mask->w } : math::v4{};
    thread->Push( gmVar_strongwrapper( machine, MakeTexture( StrongHandle<zon::VramManager>( vram ),
                                                             pathValue.GetCString(), nonZero( "mipmap" ),
                                                             bias, nonZero( "tiled" ), mask != nullptr,
                                                             maskVector, kDefaultWidth, kDefaultHeight ) ) );
    return GM_OK;
}

// [SECTION] Methods

// texture.GetSize()
int gmTextureGetSize( gmThread* thread )
{
    Texture2DObject* self = TEXTURE_THIS;
    if ( self == nullptr )
        return GM_EXCEPTION;
    gmVariable size;
    size.SetVector( float( self->getWidth() ), float( self->getHeight() ), 0.0f );
    thread->Push( size );
    return GM_OK;
}

// texture.BindAsFramebuffer(): the wrapper's logical render target; no device frame buffer is
// bound here.
int gmTextureBindAsFramebuffer( gmThread* thread )
{
    Texture2DObject* self = TEXTURE_THIS;
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( self == nullptr )
        return GM_EXCEPTION;
    if ( wrap == nullptr )
        return GM_OK;
    if ( !s_frameBuffer )
        s_frameBuffer = StrongHandle<zon::FrameBufferObject>( new zon::FrameBufferObject );
    // pushFBO comes before bindFBO so that popFBO in UnbindAsFramebuffer can bring back the target
    // in use now. The viewport is likewise saved before the texture's full size replaces it.
    wrap->pushFBO();
    s_savedViewport = wrap->m_viewport;
    s_frameBuffer->attachTexture( 0, common::WeakHandle<Texture2DObject>( self ) );
    wrap->bindFBO( s_frameBuffer );
    wrap->viewport( 0, 0, int( self->getWidth() ), int( self->getHeight() ) );
    wrap->scissor( 0, 0, int( self->getWidth() ), int( self->getHeight() ) );
    return GM_OK;
}

// texture.UnbindAsFramebuffer()
int gmTextureUnbindAsFramebuffer( gmThread* )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return GM_OK;
    // Undoes the bind in turn: the shared frame buffer is unbound, its texture detached, and then
    // the earlier target is popped. Which texture the method is called on makes no difference.
    wrap->unbindFBO();
    if ( s_frameBuffer )
        s_frameBuffer->attachTexture( 0, {} );
    wrap->popFBO();
    // The scissor is set to the saved viewport's rectangle too, so a narrower scissor used before
    // the bind has to be set again.
    const zon::Viewport saved = s_savedViewport;
    wrap->viewport( saved.x, saved.y, saved.width, saved.height );
    wrap->scissor( saved.x, saved.y, saved.width, saved.height );
    return GM_OK;
}

// texture.Clear( col ): the colour buffer only.
int gmTextureClear( gmThread* thread )
{
    // Clears whatever target is bound, not the texture the method is called on; bind that texture
    // first to clear it.
    SCRIPT_ARGS;
    math::v4 colour;
    if ( !args.vector( 0, "col", colour ) )
        return GM_EXCEPTION;
    if ( zon::GlWrap* wrap = zon::GlWrap::_context )
    {
        wrap->clearColor( colour.x, colour.y, colour.z, colour.w );
        wrap->clear( zon::COLOR_BUFFER_BIT );
    }
    return GM_OK;
}

// texture.SetMask( R, G, B, W ): each on when it truncates to a non-zero int, which any value
// past the int range does.
int gmTextureSetMask( gmThread* thread )
{
    SCRIPT_ARGS;
    static const char* const s_names[4] = { "R", "G", "B", "W" };
    bool on[4] = {};
    // All four are read before the mask is set, so a bad fourth argument leaves it unchanged.
    // Comparing the magnitude with 1 avoids an int conversion that could overflow: 0.9 is off,
    // -1.0 and 1e20 are on.
    for ( int i = 0; i < 4; ++i )
    {
        float value = 0.0f;
        if ( !args.number( i, s_names[i], value ) )
            return GM_EXCEPTION;
        on[i] = std::fabs( value ) >= 1.0f;
    }
    if ( zon::GlWrap* wrap = zon::GlWrap::_context )
        wrap->colorMask( on[0], on[1], on[2], on[3] );
    return GM_OK;
}

// Names and words of TexParameter, told apart by their first 15 characters.
constexpr size_t kKeyLength = 15;
struct NamedValue
{
    const char* name;
    int value;
};
const NamedValue kWordNames[] = {
    { "TEXTURE_WRAP_S", 0 },     { "TEXTURE_WRAP_T", 1 },     { "TEXTURE_WRAP_R", 2 },
    { "TEXTURE_MIN_FILTER", 3 }, { "TEXTURE_MAG_FILTER", 4 },
};
// Searched before kWordNames: a name found here makes TexParameter expect a number instead of a
// word.
const NamedValue kNumberNames[] = {
    { "TEXTURE_MAX_ANISOTROPY", 6 },
    { "TEXTURE_MIN_LOD", 8 },
    { "TEXTURE_MAX_LOD", 9 },
    { "TEXTURE_LOD_BIAS", 10 },
};
// The mipmap words take the value of their first filter: NEAREST_MIPMAP_LINEAR gives 1, as NEAREST
// does. Fifteen characters cannot tell NEAREST_MIPMAP_NEAREST from NEAREST_MIPMAP_LINEAR, so those
// two must keep the same value; the two LINEAR_MIPMAP words differ at the fifteenth.
const NamedValue kWords[] = {
    { "NEAREST", 1 },
    { "LINEAR", 2 },
    { "NEAREST_MIPMAP_NEAREST", 1 },
    { "LINEAR_MIPMAP_NEAREST", 2 },
    { "NEAREST_MIPMAP_LINEAR", 1 },
    { "LINEAR_MIPMAP_LINEAR", 2 },
    { "CLAMP", 1 },
    { "REPEAT", 0 },
    { "CLAMP_TO_EDGE", 1 },
};

// The value of name in the table; -1 when it is not there.
template <size_t N> int Lookup( const NamedValue ( &table )[N], const char* name )
{
    // The comparison includes the terminator of names under 15 characters, so CLAMP does not match
    // CLAMP_TO_EDGE. TEXTURE_MIN_LOD has exactly 15, so longer names that start with it match too.
    // The first match wins.
    for ( const NamedValue& entry : table )
        if ( std::strncmp( entry.name, name, kKeyLength ) == 0 )
            return entry.value;
    return -1;
}

// texture.TexParameter( pname, value ): a number for the level-of-detail names, a word otherwise;
// names outside the table set wrap S.
int gmTextureTexParameter( gmThread* thread )
{
    SCRIPT_ARGS;
    Texture2DObject* self = TEXTURE_THIS;
    const char* name = nullptr;
    if ( self == nullptr || !args.string( 0, "pname", name ) )
        return GM_EXCEPTION;
    const int numberParameter = Lookup( kNumberNames, name );
    if ( numberParameter >= 0 )
    {
        float value = 0.0f;
        if ( !args.number( 1, "value", value ) )
            return GM_EXCEPTION;
        self->texParameter( numberParameter, value );
        return GM_OK;
    }
    const char* word = nullptr;
    if ( !args.string( 1, "value", word ) )
        return GM_EXCEPTION;
    const int wordParameter = Lookup( kWordNames, name );
    const int value = Lookup( kWords, word );
    // An unknown word becomes 0, the value of REPEAT. TEXTURE_MIN_FILTER with LINEAR_MIPMAP_LINEAR
    // sets parameter 3 to 2, and an unknown name with CLAMP sets parameter 0 to 1.
    self->texParameter( wordParameter >= 0 ? wordParameter : 0, value >= 0 ? value : 0 );
    return GM_OK;
}

int gmfNothing( gmThread* )
{
    return GM_OK;
}

// [SECTION] Functions of Z

// One vertex of preset 30: position, colour, texture coordinate 0.
struct QuadVertex
{
    math::v4 position;
    math::v4 colour;
    math::v4 texCoord;
};
// Three four-float vectors of 16 bytes each, without padding, to match the layout QuadLayout names
// when the array is drawn directly.
static_assert( sizeof( QuadVertex ) == 48 );

// Reads x0 ... x3, c0 ... c3, t0 ... t3 from arguments 1 to 12 into the four vertices.
bool ReadQuad( const ScriptArgs& args, QuadVertex ( &quad )[4] )
{
    static const char* const s_names[12] = { "x0", "x1", "x2", "x3", "c0", "c1",
                                             "c2", "c3", "t0", "t1", "t2", "t3" };
    math::v4 values[12];
    for ( int i = 0; i < 12; ++i )
        if ( !args.vector( i + 1, s_names[i], values[i] ) )
            return false;
    // Vertex i takes position i, colour 4 + i and texture coordinate 8 + i: vertex 2 is built from
    // x2, c2 and t2, arguments 3, 7 and 11 counted from 0. Positions and texture coordinates keep
    // x and y; their z and w are fixed.
    for ( int i = 0; i < 4; ++i )
        quad[i] = { { values[i].x, values[i].y, 0.0f, 1.0f },
                    values[4 + i],
                    { values[8 + i].x, values[8 + i].y, 0.0f, 0.0f } };
    return true;
}

// The shared quad white, blending by source alpha, no alpha test.
void PrepareQuad( zon::GlWrap& wrap )
{
    wrap.color( { 1.0f, 1.0f, 1.0f, 1.0f } );
    wrap.blendFunc( kel::kBlendSrcAlpha, kel::kBlendInvSrcAlpha );
    wrap.enable( zon::BLEND );
    wrap.disable( zon::ALPHA_TEST );
}

// The shared layout of the quad's vertices.
zon::VertexArraySpec& QuadLayout()
{
    return *zon::VertexArraySpec::Get( zon::VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F );
}

// Z.DrawTexturedQuadTexture( tex, x0 ... t3 ) with the default shader.
int gmfDrawTexturedQuadTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    Texture2DObject* texture = args.object<Texture2DObject>( 0, "tex", kClassName );
    QuadVertex quad[4];
    if ( texture == nullptr || !ReadQuad( args, quad ) )
        return GM_EXCEPTION;
    zon::GlWrap* wrap = zon::GlWrap::_context;
    zon::DefaultShader* shader = wrap ? wrap->getDefaultShader() : nullptr;
    if ( shader == nullptr )
        return GM_OK;
    PrepareQuad( *wrap );
    // The texture is bound inside the shader's begin and end, and the two are undone in reverse
    // order.
    shader->begin();
    texture->bind( *wrap );
    QuadLayout().drawArrayInline( *wrap, kel::kQuads, 4, quad );
    texture->unbind( *wrap );
    shader->end();
    return GM_OK;
}

// Z.DrawTexturedQuadShader( shader, x0 ... t3 ) with the script shader's program and states.
int gmfDrawTexturedQuadShader( gmThread* thread )
{
    SCRIPT_ARGS;
    lumo2d::Shader* shader = args.object<lumo2d::Shader>( 0, "shader", "lumo2d::Shader" );
    QuadVertex quad[4];
    if ( shader == nullptr || !ReadQuad( args, quad ) )
        return GM_EXCEPTION;
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( wrap == nullptr )
        return GM_OK;
    // Must come before bind, which applies the shader's own states on top: the blending set here
    // stands only if the shader's mode is outside 0 to 7. Passing false to both calls also turns
    // depth writes back on after the draw.
    PrepareQuad( *wrap );
    shader->bind( false );
    QuadLayout().drawArrayInline( *wrap, kel::kQuads, 4, quad );
    shader->unbind( false );
    return GM_OK;
}

// Z.CopyScreenToTexture( tex ): copying the screen does nothing in this system.
int gmfCopyScreenToTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    return args.object<Texture2DObject>( 0, "tex", kClassName ) != nullptr ? GM_OK : GM_EXCEPTION;
}

// Z.SetTextureParameters( tex, mode )
int gmfSetTextureParameters( gmThread* thread )
{
    SCRIPT_ARGS;
    Texture2DObject* texture = args.object<Texture2DObject>( 0, "tex", kClassName );
    int mode = 0;
    if ( texture == nullptr || !args.integer( 1, "mode", mode ) )
        return GM_EXCEPTION;
    lumo2d::setTextureParameters( StrongHandle<Texture2DObject>( texture ), mode );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<Texture2DObject>::s_name = "Texture";

template <> int StrongWrapper<Texture2DObject>::gmfNew( gmThread* thread )
{
    // A table as first argument selects the keyed form. Otherwise position decides: vram, path,
    // mipmap, bias, tiled, channels, mask, width, height, of which the first two are required.
    if ( gmTableObject* table = thread->Param( 0 ).GetTableObjectSafe() )
        return gmfNewTextureFromTable( thread, *table );
    SCRIPT_ARGS;
    zon::VramManager* vram = args.object<zon::VramManager>( 0, "pvrm", "zon::VramManager" );
    const char* path = nullptr;
    float bias = 0.0f;
    math::v4 mask = {};
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    // Bias, mask, width and height are checked only when given and keep their defaults otherwise.
    // Here the channels flag turns masking on: a mask without it is checked and then unused,
    // unlike in the table form.
    if ( vram == nullptr || !args.string( 1, "path", path ) ||
         ( args.given( 3 ) && !args.number( 3, "bias", bias ) ) ||
         ( args.given( 6 ) && !args.vector( 6, "mask_param", mask ) ) ||
         ( args.given( 7 ) && !args.range( 7, "width", 0, textures::kMaxImageSide, width ) ) ||
         ( args.given( 8 ) && !args.range( 8, "height", 0, textures::kMaxImageSide, height ) ) )
        return GM_EXCEPTION;
    thread->Push( gmVar_strongwrapper(
        thread->GetMachine(), MakeTexture( StrongHandle<zon::VramManager>( vram ), path, args.flag( 2 ), bias,
                                           args.flag( 4 ), args.flag( 5 ), mask, width, height ) ) );
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<Texture2DObject>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Texture2DObject ),
    { "Dummy", gmfNothing, nullptr },
    { "GetSize", gmTextureGetSize, nullptr },
    { "BindAsFramebuffer", gmTextureBindAsFramebuffer, nullptr },
    { "UnbindAsFramebuffer", gmTextureUnbindAsFramebuffer, nullptr },
    { "Clear", gmTextureClear, nullptr },
    { "SetMask", gmTextureSetMask, nullptr },
    { "TexParameter", gmTextureTexParameter, nullptr },
};
// Takes its count from the table's initialiser, so it must stay below the table.
template <> int StrongWrapper<Texture2DObject>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{
void gm_texture_init( gmMachine& machine )
{
    StrongWrapper<Texture2DObject>::Init( &machine );
    static const gmFunctionEntry s_functions[] = {
        { "DrawTexturedQuadTexture", gmfDrawTexturedQuadTexture, nullptr },
        { "DrawTexturedQuadShader", gmfDrawTexturedQuadShader, nullptr },
        { "CopyScreenToTexture", gmfCopyScreenToTexture, nullptr },
        { "SetTextureParameters", gmfSetTextureParameters, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}
} // namespace lumo2d

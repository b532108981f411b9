/*
 * Exposes Shader objects to scripts. Each method function fetches its object through Self, checks
 * and converts its arguments, and only then calls the C++ method, so a failed check returns
 * GM_EXCEPTION before the shader is touched. Vectors, textures and modes are just stored, and a
 * later Bind applies them. gmfNew builds and loads a shader, and the entry table at the end ties
 * script names to the functions, several of which are templates over the member function they
 * call.
 */
#include "render/ScriptShaderBinding.h"

#include "render/TextureBinding.h"
#include "render/VramManagerBinding.h"
#include "render/textures/Format.h"
#include "script/support/ScriptArgs.h"

#include <iterator>
#include <string>

using lumo2d::Shader;
using zon::Texture2DObject;

namespace
{

const char kClassName[] = "lumo2d::Shader";

Shader* Self( const ScriptArgs& args )
{
    return args.self<Shader>( kClassName );
}

// shader.Bind( [keep] ) and shader.Unbind( [keep] ): keep only as a non-zero int.
template <void ( Shader::*Method )( bool )> int gmShaderBindOrUnbind( gmThread* thread )
{
    // A float 1.0 counts as false here, so the states are applied. A script should pass the same
    // keep to both calls.
    SCRIPT_ARGS;
    Shader* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ( self->*Method )( thread->ParamType( 0 ) == GM_INT && thread->Param( 0 ).GetInt() != 0 );
    return GM_OK;
}

// shader.LoadImage( slot, path [, mipmap, bias, channels, mask] )
int gmShaderLoadImage( gmThread* thread )
{
    SCRIPT_ARGS;
    Shader* self = Self( args );
    int slot = 0;
    const char* path = nullptr;
    float bias = 0.0f;
    math::v4 mask = {};
    // The chain runs left to right and stops at the first failure, so later arguments are not
    // looked at. Bias and mask are checked only when given and otherwise stay zero; the mask
    // counts only when argument 4 is on.
    if ( self == nullptr || !args.index( 0, "slot", Shader::kSlotCount, slot ) ||
         !args.string( 1, "path", path ) || ( args.given( 3 ) && !args.number( 3, "bias", bias ) ) ||
         ( args.given( 5 ) && !args.vector( 5, "mask_param", mask ) ) )
        return GM_EXCEPTION;
    self->loadImage( slot, path, args.flag( 2 ), bias, args.flag( 4 ), mask );
    return GM_OK;
}

// shader.CreateTexture( slot, flag, width, height ): sides as Z.NewTexture takes them.
int gmShaderCreateTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    Shader* self = Self( args );
    int slot = 0;
    int flag = 0;
    int width = 0;
    int height = 0;
    // Any int passes as flag, and createTexture treats each non-zero value as on.
    if ( self == nullptr || !args.index( 0, "slot", Shader::kSlotCount, slot ) ||
         !args.integer( 1, "flag", flag ) || !args.range( 2, "width", 0, textures::kMaxImageSide, width ) ||
         !args.range( 3, "height", 0, textures::kMaxImageSide, height ) )
        return GM_EXCEPTION;
    self->createTexture( slot, flag, width, height );
    return GM_OK;
}

// shader.SetTexture( slot, texture or null )
int gmShaderSetTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    Shader* self = Self( args );
    int slot = 0;
    if ( self == nullptr || !args.index( 0, "slot", Shader::kSlotCount, slot ) )
        return GM_EXCEPTION;
    Texture2DObject* texture = nullptr;
    // A null argument skips the type check and leaves texture null, which empties the slot; a
    // value of another type is an error and leaves the slot as it was.
    if ( thread->ParamType( 1 ) != GM_NULL &&
         ( texture = args.object<Texture2DObject>( 1, "texture", "zon::Texture2DObject" ) ) == nullptr )
        return GM_EXCEPTION;
    self->setTexture( slot, common::StrongHandle<Texture2DObject>( texture ) );
    return GM_OK;
}

// shader.GetTexture( slot )
int gmShaderGetTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    Shader* self = Self( args );
    int slot = 0;
    if ( self == nullptr || !args.index( 0, "slot", Shader::kSlotCount, slot ) )
        return GM_EXCEPTION;
    // An empty slot gives a null handle here, and the call still returns GM_OK.
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->getTexture( slot ) ) );
    return GM_OK;
}

// shader.SetVertVec( slot, vec ) and shader.SetFragVec( slot, vec )
template <void ( Shader::*Method )( int, const math::v4& )> int gmShaderSetVector( gmThread* thread )
{
    SCRIPT_ARGS;
    Shader* self = Self( args );
    int slot = 0;
    math::v4 value;
    if ( self == nullptr || !args.index( 0, "slot", Shader::kSlotCount, slot ) ||
         !args.vector( 1, "vec", value ) )
        return GM_EXCEPTION;
    ( self->*Method )( slot, value );
    return GM_OK;
}

// shader.BlendColor( color )
int gmShaderBlendColor( gmThread* thread )
{
    SCRIPT_ARGS;
    Shader* self = Self( args );
    math::v4 colour;
    if ( self == nullptr || !args.vector( 0, "color", colour ) )
        return GM_EXCEPTION;
    self->blendColor( colour );
    return GM_OK;
}

// shader.PolygonOffset( factor, units )
int gmShaderPolygonOffset( gmThread* thread )
{
    SCRIPT_ARGS;
    Shader* self = Self( args );
    float factor = 0.0f;
    float units = 0.0f;
    if ( self == nullptr || !args.number( 0, "factor", factor ) || !args.number( 1, "units", units ) )
        return GM_EXCEPTION;
    self->polygonOffset( factor, units );
    return GM_OK;
}

// Named arrays because a string literal cannot be a template argument; these have static storage,
// so their addresses can.
const char kMode[] = "mode";
const char kFunc[] = "func";

// shader.BlendMode( mode ), DepthTest( mode ) and AlphaFunc( func ).
template <void ( Shader::*Method )( int ), const char* Name> int gmShaderSetInt( gmThread* thread )
{
    SCRIPT_ARGS;
    Shader* self = Self( args );
    int value = 0;
    // The value is not range checked. Bind ignores blend modes outside 0 to 7 and depth modes
    // outside 0 to 2, so BlendMode( 9 ) leaves the current blending alone.
    if ( self == nullptr || !args.integer( 0, Name, value ) )
        return GM_EXCEPTION;
    ( self->*Method )( value );
    return GM_OK;
}

// shader.AlphaTest( on )
int gmShaderAlphaTest( gmThread* thread )
{
    SCRIPT_ARGS;
    Shader* self = Self( args );
    int on = 0;
    if ( self == nullptr || !args.integer( 0, "on", on ) )
        return GM_EXCEPTION;
    // Any non-zero int, negative ones included, turns the test on.
    self->alphaTest( on != 0 );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<Shader>::s_name = "Shader";

template <> int StrongWrapper<Shader>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    zon::VramManager* vram = args.object<zon::VramManager>( 0, "Pvrm", "zon::VramManager" );
    const char* first = nullptr;
    const char* second = nullptr;
    // Exactly two arguments select the name form; any other count needs a string in argument 2 as
    // well. The name "water" loads "water.vpo" and "water.fpo".
    const bool named = thread->GetNumParams() == 2;
    if ( vram == nullptr || !args.string( 1, named ? "name" : "vertexProgram", first ) ||
         ( !named && !args.string( 2, "fragmentProgram", second ) ) )
        return GM_EXCEPTION;
    // The local handle holds the shader until the function returns, so init can run after the
    // push. init reports no failure: the script receives the object even when a stage has no
    // shader, and binding it then writes no constants.
    const common::StrongHandle<Shader> shader( new Shader( common::StrongHandle<zon::VramManager>( vram ) ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), shader ) );
    if ( named )
        shader->init( std::string( first ) + ".vpo", std::string( first ) + ".fpo" );
    else
        shader->init( first, second );
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<Shader>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Shader ),
    { "Bind", gmShaderBindOrUnbind<&Shader::bind>, nullptr },
    { "Unbind", gmShaderBindOrUnbind<&Shader::unbind>, nullptr },
    { "LoadImage", gmShaderLoadImage, nullptr },
    { "CreateTexture", gmShaderCreateTexture, nullptr },
    { "SetTexture", gmShaderSetTexture, nullptr },
    { "GetTexture", gmShaderGetTexture, nullptr },
    { "SetVertVec", gmShaderSetVector<&Shader::setVertexVector>, nullptr },
    { "SetFragVec", gmShaderSetVector<&Shader::setFragmentVector>, nullptr },
    { "BlendColor", gmShaderBlendColor, nullptr },
    { "BlendMode", gmShaderSetInt<&Shader::blendMode, kMode>, nullptr },
    { "PolygonOffset", gmShaderPolygonOffset, nullptr },
    { "DepthTest", gmShaderSetInt<&Shader::depthMode, kMode>, nullptr },
    { "AlphaTest", gmShaderAlphaTest, nullptr },
    { "AlphaFunc", gmShaderSetInt<&Shader::alphaFunc, kFunc>, nullptr },
};
// Must follow the table, whose length comes from its initialiser; a new entry is counted without a
// change here.
template <> int StrongWrapper<Shader>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{
void gm_shader_init( gmMachine& machine )
{
    StrongWrapper<Shader>::Init( &machine );
}
} // namespace lumo2d

#include "display/DisplayStateFunctions.h"

#include "display/DisplayFunctionHelpers.h"
#include "display/FontBlendMode.h"
#include "render/zon/StringToEnum.h"
#include "script/gmMachine.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

namespace lumo2d
{

namespace
{

// [SECTION] Capabilities and blending

// Z.ResetStates(): texturing, blending, the alpha test, 260, 265 and the depth test off, blend
// equations back to add.
int gmfResetStates( gmThread*, zon::GlWrap& wrap )
{
    static constexpr int kCaps[] = { zon::TEXTURE_2D, zon::BLEND, zon::ALPHA_TEST, 260, 265,
                                     zon::DEPTH_TEST };
    for ( int cap : kCaps )
        wrap.disable( cap );
    wrap.blendEquation( zon::FUNC_ADD );
    return GM_OK;
}

// Z.BlendEquation( name [, unused] ). NONE and unknown names give the equation -1, which the
// devices draw as add.
int gmfBlendEquation( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    const char* name = nullptr;
    if ( !ExpectParamCount( thread, 1, 2 ) || !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    wrap.blendEquation( zon::StringToEnum( name ) );
    return GM_OK;
}

// Z.BlendFunc( src, dst [, unused, unused] ): the same factors for colour and alpha.
int gmfBlendFunc( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    const char* src = nullptr;
    const char* dst = nullptr;
    if ( !ExpectParamCount( thread, 2, 4 ) || !args.string( 0, "src", src ) || !args.string( 1, "dst", dst ) )
        return GM_EXCEPTION;
    wrap.blendFunc( zon::StringToEnum( src ), zon::StringToEnum( dst ) );
    return GM_OK;
}

// Z.BlendColor( colour ).
int gmfBlendColor( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    math::v4 colour{};
    if ( !args.vector4( 0, "colour", colour ) )
        return GM_EXCEPTION;
    wrap.blendColor( colour.x, colour.y, colour.z, colour.w );
    return GM_OK;
}

// Z.FontBlendFunc(), ( src, dst ) or ( src, dst, srcAlpha, dstAlpha ).
int gmfFontBlendFunc( gmThread* thread )
{
    SCRIPT_ARGS;
    const int count = thread->GetNumParams();
    if ( count != 0 && count != 2 && count != 4 )
    {
        LogCallError( thread, "expected 0 or 2 or 4 parameters" );
        return GM_EXCEPTION;
    }
    // Factors not passed keep the defaults: SRC_ALPHA, ONE_MINUS_SRC_ALPHA, ZERO, ONE.
    static constexpr const char* kNames[] = { "src", "dst", "srcAlpha", "dstAlpha" };
    FontBlendMode_s mode;
    int* factors[] = { &mode.srcColour, &mode.destColour, &mode.srcAlpha, &mode.destAlpha };
    for ( int i = 0; i < count; ++i )
    {
        const char* name = nullptr;
        if ( !args.string( i, kNames[i], name ) )
            return GM_EXCEPTION;
        *factors[i] = zon::StringToEnum( name );
    }
    g_fontBlendMode = mode;
    return GM_OK;
}

// Z.AlphaFunc( unused, value ): there is no alpha test to set; only the value is checked.
int gmfAlphaFunc( gmThread* thread )
{
    SCRIPT_ARGS;
    float value = 0.0f;
    return args.number( 1, "value", value ) ? GM_OK : GM_EXCEPTION;
}

// Z.Enable( name ) and Z.Disable( name ): the capability's bit in the current enable word, then
// the capability itself (texturing of the default shader, blending, depth or scissor test).
template <bool on> int gmfSwitch( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    const char* name = nullptr;
    if ( !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    if ( on )
        wrap.enable( zon::StringToEnum( name ) );
    else
        wrap.disable( zon::StringToEnum( name ) );
    return GM_OK;
}

// [SECTION] Masks and depth

// Z.ColorMask( red, green, blue, alpha ): flags.
int gmfColorMask( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    wrap.colorMask( args.flag( 0 ), args.flag( 1 ), args.flag( 2 ), args.flag( 3 ) );
    return GM_OK;
}

// Z.DepthMask( [on] ): writes on only for an int other than 0; a float, null or nothing is off.
int gmfDepthMask( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    wrap.depthMask( args.optInteger( 0, 0 ) != 0 );
    return GM_OK;
}

// Z.DepthFunc( name ): a compare function.
int gmfDepthFunc( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    const char* name = nullptr;
    if ( !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    wrap.depthFunc( zon::StringToEnumTest( name ) );
    return GM_OK;
}

int gmfNothing( gmThread* )
{
    return GM_OK;
}

// [SECTION] Default shader and colour

int gmfDefaultShaderBegin( gmThread*, zon::GlWrap& wrap )
{
    if ( zon::DefaultShader* shader = wrap.getDefaultShader() )
        shader->begin();
    return GM_OK;
}

int gmfDefaultShaderEnd( gmThread*, zon::GlWrap& wrap )
{
    if ( zon::DefaultShader* shader = wrap.getDefaultShader() )
        shader->end();
    return GM_OK;
}

// Z.Color( r, g, b, a ): the shared quad's colour.
int gmfColor( gmThread* thread, zon::GlWrap& wrap )
{
    SCRIPT_ARGS;
    math::v4 colour{};
    if ( !args.number( 0, "x", colour.x ) || !args.number( 1, "y", colour.y ) ||
         !args.number( 2, "z", colour.z ) || !args.number( 3, "w", colour.w ) )
        return GM_EXCEPTION;
    wrap.color( colour );
    return GM_OK;
}

} // namespace

void RegisterDisplayStateFunctions( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "ResetStates", WithWrap<gmfResetStates>, nullptr },
        { "BlendEquation", WithWrap<gmfBlendEquation>, nullptr },
        { "BlendFunc", WithWrap<gmfBlendFunc>, nullptr },
        { "BlendColor", WithWrap<gmfBlendColor>, nullptr },
        { "FontBlendFunc", gmfFontBlendFunc, nullptr },
        { "AlphaFunc", gmfAlphaFunc, nullptr },
        { "Enable", WithWrap<gmfSwitch<true>>, nullptr },
        { "Disable", WithWrap<gmfSwitch<false>>, nullptr },
        { "ColorMask", WithWrap<gmfColorMask>, nullptr },
        { "DepthMask", WithWrap<gmfDepthMask>, nullptr },
        { "DepthFunc", WithWrap<gmfDepthFunc>, nullptr },
        { "ZCullLimit", gmfNothing, nullptr },
        { "ZCullControl", gmfNothing, nullptr },
        { "DefaultShaderBegin", WithWrap<gmfDefaultShaderBegin>, nullptr },
        { "DefaultShaderEnd", WithWrap<gmfDefaultShaderEnd>, nullptr },
        { "Color", WithWrap<gmfColor>, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

} // namespace lumo2d

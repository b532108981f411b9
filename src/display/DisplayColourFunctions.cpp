#include "display/DisplayColourFunctions.h"

#include "display/HsvColor.h"
#include "render/zon/StringToEnum.h"
#include "script/gmMachine.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

namespace lumo2d
{

namespace
{

void PushVector4( gmThread* thread, const math::v4& value )
{
    thread->PushUser( gmVector4Alloc( thread, value.x, value.y, value.z, value.w ) );
}

// Z.RGBtoHSV( rgba ): vector4( h, s, v, a ), the hue in turns.
int gmfRGBtoHSV( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v4 rgba{};
    if ( !args.vector4( 0, "rgba", rgba ) )
        return GM_EXCEPTION;
    const processing::hsv_color hsv( rgba );
    PushVector4( thread, { hsv.h, hsv.s, hsv.v, hsv.a } );
    return GM_OK;
}

// Z.HSVtoRGB( hsva ): vector4( r, g, b, a ).
int gmfHSVtoRGB( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v4 hsva{};
    if ( !args.vector4( 0, "hsva", hsva ) )
        return GM_EXCEPTION;
    PushVector4( thread, processing::hsv_color( hsva.x, hsva.y, hsva.z, hsva.w ).rgba() );
    return GM_OK;
}

// Z.StringToEnum( name ): the render layer's code, 0 for a name it does not know.
int gmfStringToEnum( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* name = nullptr;
    if ( !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    thread->PushInt( zon::StringToEnum( name ) );
    return GM_OK;
}

} // namespace

void RegisterDisplayNameFunctions( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = { { "StringToEnum", gmfStringToEnum, nullptr } };
    machine.RegisterLibrary( s_functions, 1, "Z", false );
}

void RegisterHsvFunctions( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "RGBtoHSV", gmfRGBtoHSV, nullptr },
        { "HSVtoRGB", gmfHSVtoRGB, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

} // namespace lumo2d

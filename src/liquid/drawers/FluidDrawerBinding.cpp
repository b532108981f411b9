/*
 * Exposes the fluid drawer to scripts as native functions plus the method table that registers
 * them. Each method resolves the drawer from the script's `this`, reads its arguments into locals,
 * and calls the drawer only once they have all been accepted. A failed step returns GM_EXCEPTION
 * before the drawer is touched. Results go back by being pushed on the thread, and a method that
 * pushes nothing still succeeds with GM_OK.
 */
#include "liquid/drawers/FluidDrawerBinding.h"

#include "render/TextureBinding.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using fluidtest::FluidDrawer;

namespace
{

const char kClassName[] = "fluidtest::FluidDrawer";

FluidDrawer* Self( const ScriptArgs& args )
{
    // Null means that `this` is not a usable drawer; callers test it first and raise the
    // exception.
    return args.self<FluidDrawer>( kClassName );
}

// A row and an index of the colour table, from arguments 0 and 1.
bool Cell( const ScriptArgs& args, int& row, int& index )
{
    // The drawer's colour and setColour index the table unchecked, so this range test is what
    // keeps script values inside its 3 x 4 cells. Row 2 with index 3 is the last cell, and a bad
    // row stops the check before the index is read.
    return args.index( 0, "row", FluidDrawer::COLOUR_ROWS, row ) &&
           args.index( 1, "index", FluidDrawer::COLOUR_COLUMNS, index );
}

// drawer.SetColor( row, index, colour )
int gmSetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    FluidDrawer* self = Self( args );
    int row = 0;
    int index = 0;
    math::v4 colour;
    // The tests short-circuit from left to right, so the first bad argument ends the call and the
    // later ones are not read.
    if ( self == nullptr || !Cell( args, row, index ) || !args.vector4( 2, "color", colour ) )
        return GM_EXCEPTION;
    self->setColour( row, index, colour );
    return GM_OK;
}

// drawer.GetColor( row, index ): a new vector4
int gmGetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    const FluidDrawer* self = Self( args );
    int row = 0;
    int index = 0;
    if ( self == nullptr || !Cell( args, row, index ) )
        return GM_EXCEPTION;
    const math::v4& colour = self->colour( row, index );
    // The script gets its own copy of the four components; changing that vector does not alter the
    // drawer's table, which takes new values through SetColor.
    thread->PushUser( gmVector4Alloc( thread, colour.x, colour.y, colour.z, colour.w ) );
    return GM_OK;
}

// drawer.SetThickness( a, b )
int gmSetThickness( gmThread* thread )
{
    SCRIPT_ARGS;
    FluidDrawer* self = Self( args );
    math::v4 a;
    math::v4 b;
    // Both vectors are read before either is stored, so a bad b cannot leave a new a paired with
    // the old b.
    if ( self == nullptr || !args.vector4( 0, "a", a ) || !args.vector4( 1, "b", b ) )
        return GM_EXCEPTION;
    self->setThickness( a, b );
    return GM_OK;
}

// drawer.SetHazeParam( strength, feedback )
int gmSetHazeParam( gmThread* thread )
{
    SCRIPT_ARGS;
    FluidDrawer* self = Self( args );
    float strength = 0.0f;
    float feedback = 0.0f;
    if ( self == nullptr || !args.number( 0, "strength", strength ) ||
         !args.number( 1, "feedback", feedback ) )
        return GM_EXCEPTION;
    // The two numbers are stored as given; no range is applied to them here.
    self->setHazeParam( strength, feedback );
    return GM_OK;
}

// drawer.AddDistortionEffect( pos, scale, param1, param2 ): queued for the next render
int gmAddDistortionEffect( gmThread* thread )
{
    SCRIPT_ARGS;
    FluidDrawer* self = Self( args );
    math::v3 position;
    float scale = 0.0f;
    float param1 = 0.0f;
    float param2 = 0.0f;
    if ( self == nullptr || !args.vector3( 0, "pos", position ) || !args.number( 1, "scale", scale ) ||
         !args.number( 2, "param1", param1 ) || !args.number( 3, "param2", param2 ) )
        return GM_EXCEPTION;
    // Only x and y of the script's vector3 are used; z must be supplied but is dropped.
    self->addDistortionEffect( { position.x, position.y }, scale, param1, param2 );
    return GM_OK;
}

// The drawer's texture that Get picks, as a new script texture; nothing when there is none.
template <const common::StrongHandle<zon::Texture2DObject>& ( *Get )( const FluidDrawer& )>
int gmGetTexture( gmThread* thread )
{
    // Get is a template argument, so each getter becomes a separate function with the plain
    // signature the method table needs, and the shared body is written once.
    SCRIPT_ARGS;
    const FluidDrawer* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The handle is tested through a reference to the drawer's own, and the pushed script object
    // shares that texture instead of copying its pixels. With an empty handle nothing is pushed
    // and the call still succeeds.
    if ( const common::StrongHandle<zon::Texture2DObject>& texture = Get( *self ) )
        thread->Push( gmVar_strongwrapper( thread->GetMachine(), texture ) );
    return GM_OK;
}

const common::StrongHandle<zon::Texture2DObject>& ResampleTexture( const FluidDrawer& drawer )
{
    return drawer.resampleTarget().getColourTexture();
}
const common::StrongHandle<zon::Texture2DObject>& StreamTexture( const FluidDrawer& drawer )
{
    return drawer.streamTarget().getColourTexture();
}
const common::StrongHandle<zon::Texture2DObject>& TooningTexture( const FluidDrawer& )
{
    // This texture is shared by all drawers, so the argument is unused and each drawer returns the
    // same one. It is empty after Shutdown.
    return FluidDrawer::s_res.tooningRamp;
}
const common::StrongHandle<zon::Texture2DObject>& FinalTexture( const FluidDrawer& drawer )
{
    return drawer.finalTarget().getColourTexture();
}

// drawer.ClearOffscreen()
int gmClearOffscreen( gmThread* thread )
{
    SCRIPT_ARGS;
    FluidDrawer* self = Self( args );
    if ( self == nullptr )
        return GM_EXCEPTION;
    self->clearOffscreen();
    return GM_OK;
}

// drawer.SetFinalShaderType( type ): 0 plain, 1 with mercury
int gmSetFinalShaderType( gmThread* thread )
{
    SCRIPT_ARGS;
    FluidDrawer* self = Self( args );
    int type = 0;
    if ( self == nullptr || !args.index( 0, "type", FluidDrawer::FINAL_SHADER_TYPES, type ) )
        return GM_EXCEPTION;
    // The returned bool can be ignored: the index check above has already limited type to 0 or 1,
    // which the setter accepts.
    self->setFinalShaderType( type );
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<FluidDrawer>::s_name = "FluidDrawer";

// Drawers belong to a liquid manager: the constructor makes nothing.
template <> int StrongWrapper<FluidDrawer>::gmfNew( gmThread* )
{
    // Succeeds without pushing a value, so a script calling the constructor gets nothing back and
    // no exception.
    return GM_OK;
}

// Maps script method names to the functions above. The four texture entries are instances of one
// template, differing only in the accessor they name.
template <>
gmFunctionEntry StrongWrapper<FluidDrawer>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( FluidDrawer ),
    { "SetColor", gmSetColor, nullptr },
    { "GetColor", gmGetColor, nullptr },
    { "SetThickness", gmSetThickness, nullptr },
    { "SetHazeParam", gmSetHazeParam, nullptr },
    { "AddDistortionEffect", gmAddDistortionEffect, nullptr },
    { "GetResampleTex", gmGetTexture<ResampleTexture>, nullptr },
    { "GetStreamTex", gmGetTexture<StreamTexture>, nullptr },
    { "GetTooningTex", gmGetTexture<TooningTexture>, nullptr },
    { "GetFinalTex", gmGetTexture<FinalTexture>, nullptr },
    { "ClearOffscreen", gmClearOffscreen, nullptr },
    { "SetFinalShaderType", gmSetFinalShaderType, nullptr },
};
// Must stay below the table: the header declares the array without a bound, and std::size needs
// the one fixed by the initialiser above. A row added there is counted automatically.
template <> int StrongWrapper<FluidDrawer>::s_num_functions = int( std::size( s_type_functions ) );

/*
 * Exposes the stage to scripts: each function checks its arguments, turns the script objects into
 * C++ ones and hands them to the stage. The functions taking a field share WithOffscreenField, and
 * the two that go on with a begun generation share GenerationStep, so their checks stand in one
 * place. A script calls BeginOffscreen, draws, then calls EndOffscreen and later Generate, while
 * the stage holds the field between the calls. The layer colours are not part of a stage:
 * Z.LayeredWallsSetColor writes them to the global g_LayeredWallsColor.
 */
#include "liquid/StageBinding.h"

#include "render/TextureBinding.h"
#include "render/VramManagerBinding.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using fluidtest::MappedDistanceField;
using fluidtest::MappedOffscreenDistanceField;
using fluidtest::Stage;

namespace
{

const char kClassName[] = "fluidtest::Stage";
// Taken from the colour table itself, so the index check of LayeredWallsSetColor follows the table
// when its size changes.
constexpr int kColourCount = int( std::size( fluidtest::g_LayeredWallsColor ) );

// stage.SetWallLayerTexture( layer, texture )
int gmStageSetWallLayerTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    Stage* self = args.self<Stage>( kClassName );
    int layer = 0;
    // setWallLayerTexture ignores a layer out of range, so this check is what turns a wrong index
    // into a script error: with kLayerCount 2, layers 0 and 1 pass and 2 does not.
    if ( self == nullptr || !args.index( 0, "layer", Stage::kLayerCount, layer ) )
        return GM_EXCEPTION;
    zon::Texture2DObject* texture = args.object<zon::Texture2DObject>( 1, "_Tex", "zon::Texture2DObject" );
    if ( texture == nullptr )
        return GM_EXCEPTION;
    self->setWallLayerTexture( layer, common::StrongHandle<zon::Texture2DObject>( texture ) );
    return GM_OK;
}

// Logs the stage's own error.
int Fail( gmThread* thread, const char* message )
{
    LogCallError( thread, "%s", message );
    return GM_EXCEPTION;
}

// Runs act( stage, field ) on `this` and argument 0 as a field generated from offscreen renders;
// the combined field of the liquid, and every other object, is refused.
template <class Act> int WithOffscreenField( gmThread* thread, Act act )
{
    const ScriptArgs args( thread );
    Stage* self = args.self<Stage>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    MappedDistanceField* field =
        args.object<MappedDistanceField>( 0, "dfield", "fluidtest::MappedDistanceField" );
    if ( field == nullptr )
        return GM_EXCEPTION;
    // The argument check accepts any MappedDistanceField; the null test below then sorts out those
    // without an offscreen part, before the pointer is dereferenced for act.
    MappedOffscreenDistanceField* offscreen = field->getMappedOffscreenDistanceField();
    if ( offscreen == nullptr )
        return Fail( thread, "the field has no offscreen part" );
    act( *self, *offscreen );
    return GM_OK;
}

// Runs a step of the current generation on `this`; a step refused for want of a BeginOffscreen
// logs message.
int GenerationStep( gmThread* thread, bool ( Stage::*step )(), const char* message )
{
    const ScriptArgs args( thread );
    Stage* self = args.self<Stage>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // Each step returns false when the stage has no current field. Generate lets the field go, so
    // a second Generate without a new BeginOffscreen ends here too.
    return ( self->*step )() ? GM_OK : Fail( thread, message );
}

// stage.BeginOffscreen( dfield )
int gmStageBeginOffscreen( gmThread* thread )
{
    // The stage keeps this field after the call, up to Generate, so it gets a strong handle;
    // RenderDistanceField passes a plain reference.
    return WithOffscreenField(
        thread, []( Stage& stage, MappedOffscreenDistanceField& field )
        { stage.beginOffscreen( common::StrongHandle<MappedOffscreenDistanceField>( &field ) ); } );
}

// stage.EndOffscreen()
int gmStageEndOffscreen( gmThread* thread )
{
    return GenerationStep( thread, &Stage::endOffscreen, "EndOffscreen without BeginOffscreen" );
}

// stage.Generate()
int gmStageGenerate( gmThread* thread )
{
    return GenerationStep( thread, &Stage::generate, "Generate without BeginOffscreen" );
}

// stage.RenderDistanceField( dfield )
int gmStageRenderDistanceField( gmThread* thread )
{
    return WithOffscreenField( thread, []( Stage& stage, MappedOffscreenDistanceField& field )
                               { stage.renderDistanceField( field ); } );
}

// Z.LayeredWallsSetColor( index, colour )
int gmfLayeredWallsSetColor( gmThread* thread )
{
    SCRIPT_ARGS;
    int index = 0;
    if ( !args.index( 0, "index", kColourCount, index ) )
        return GM_EXCEPTION;
    const auto* colour = static_cast<const gmVector4*>( thread->Param( 1 ).GetUserSafe( GM_VECTOR4 ) );
    if ( colour == nullptr )
    {
        LogCallError( thread, "expecting param %d (%s) as vector4", 1, "colour" );
        return GM_EXCEPTION;
    }
    // Reached only when index and colour have both passed, so a refused call leaves the row as it
    // was. The stage hands the colours to the program at a later renderDistanceField.
    float* row = fluidtest::g_LayeredWallsColor[index];
    row[0] = colour->x;
    row[1] = colour->y;
    row[2] = colour->z;
    row[3] = colour->w;
    return GM_OK;
}

} // namespace

template <> const char* StrongWrapper<Stage>::s_name = "DistanceFieldMng";

// Z.NewDistanceFieldMng( pos, size, vram )
template <> int StrongWrapper<Stage>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    math::v4 pos;
    math::v4 size;
    if ( !args.vector( 0, "pos", pos ) || !args.vector( 1, "size", size ) )
        return GM_EXCEPTION;
    zon::VramManager* vram = args.object<zon::VramManager>( 2, "_Vram", "zon::VramManager" );
    if ( vram == nullptr )
        return GM_EXCEPTION;
    const common::StrongHandle<Stage> stage(
        new Stage( { pos.x, pos.y }, { size.x, size.y }, common::StrongHandle<zon::VramManager>( vram ) ) );
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), stage ) );
    return GM_OK;
}

template <>
gmFunctionEntry StrongWrapper<Stage>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( Stage ),
    { "SetWallLayerTexture", gmStageSetWallLayerTexture, nullptr },
    { "Generate", gmStageGenerate, nullptr },
    { "BeginOffscreen", gmStageBeginOffscreen, nullptr },
    { "EndOffscreen", gmStageEndOffscreen, nullptr },
    { "RenderDistanceField", gmStageRenderDistanceField, nullptr },
};
// std::size needs the array's bound, which the definition above fixes, so this line has to stay
// after it; a new entry is then counted by itself.
template <> int StrongWrapper<Stage>::s_num_functions = int( std::size( s_type_functions ) );

namespace fluidtest
{

void gm_stage_type_init( gmMachine& machine )
{
    StrongWrapper<Stage>::Init( &machine );
}

void gm_stage_functions_init( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "LayeredWallsSetColor", gmfLayeredWallsSetColor, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

void gm_stage_init( gmMachine& machine )
{
    gm_stage_type_init( machine );
    gm_stage_functions_init( machine );
}

} // namespace fluidtest

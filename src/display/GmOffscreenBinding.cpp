/*
 * Exposes offscreen targets and the texture preview to scripts. Each handler reads its object and
 * arguments through ScriptArgs and returns GM_EXCEPTION on the first one that fails, before it
 * acts on a target. Results go back by pushing a value on the thread; a handler that pushes
 * nothing gives the script null. The function table near the end ties script names to handlers,
 * and RegisterOffscreen hands the table's type to the machine.
 */
#include "display/GmOffscreenBinding.h"

#include "display/PreviewTexture.h"
#include "render/textures/Format.h"
#include "render/zon/StringToEnum.h"
#include "script/support/ScriptArgs.h"

#include <iterator>

using lumo2d::GmOffscreen;

namespace
{

constexpr const char* kClassName = "lumo2d::GmOffscreen";

// A side of a target: an int from 1 to the largest texture side.
bool Side( const ScriptArgs& args, int index, const char* name, int& value )
{
    return args.range( index, name, 1, textures::kMaxImageSide, value );
}

// Shared by creation and Resize. The size reported is the one asked for, which after a failed
// Resize differs from the size the target has.
void LogCannotMake( gmThread* thread, const char* name, int width, int height )
{
    LogCallError( thread, "offscreen \"%s\" of %d x %d: the device cannot make its colour texture", name,
                  width, height );
}

// Z.PreviewTexture( texture [, x, y [, width, height]] )
int gmfPreviewTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    zon::Texture2DObject* texture = args.object<zon::Texture2DObject>( 0, "_Tex", "zon::Texture2DObject" );
    if ( texture == nullptr )
        return GM_EXCEPTION;
    // Entries the script leaves out stay 0, and PreviewTexture takes a width or height of 0 as the
    // texture's own side.
    float values[4] = {};
    static const char* const s_names[4] = { "_PosX", "_PosY", "_SizeX", "_SizeY" };
    // Numbers count in pairs only. Two parameters (texture and x) read none of them, three or four
    // read x and y, and five or more read all four, so a width without a height is ignored.
    const int given = thread->GetNumParams() >= 5 ? 4 : thread->GetNumParams() >= 3 ? 2 : 0;
    for ( int i = 0; i < given; ++i )
        if ( !args.number( i + 1, s_names[i], values[i] ) )
            return GM_EXCEPTION;
    if ( !lumo2d::PreviewTexture( common::StrongHandle<zon::Texture2DObject>( texture ), values[0], values[1],
                                  values[2], values[3] ) )
    {
        // PreviewTexture returns false for a full stack only; a missing context or an empty
        // texture counts as success, so this message fits every false.
        LogCallError( thread, "a matrix or enable stack is full, nothing drawn" );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

// GetWidth and GetHeight.
template <int ( GmOffscreen::*get )() const> int gmOffscreenGetInt( gmThread* thread )
{
    SCRIPT_ARGS;
    const GmOffscreen* self = args.self<GmOffscreen>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // The getter is a template argument, so each instance is a plain function that fits the
    // function table, with no lookup at run time.
    thread->PushInt( ( self->*get )() );
    return GM_OK;
}

int gmOffscreenGetTexture( gmThread* thread )
{
    SCRIPT_ARGS;
    const GmOffscreen* self = args.self<GmOffscreen>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    // A target without a texture pushes nothing: the script receives null and the call still
    // succeeds.
    if ( self->getTexture() )
        thread->Push( gmVar_strongwrapper( thread->GetMachine(), self->getTexture() ) );
    return GM_OK;
}

// Begin and End.
template <void ( GmOffscreen::*call )()> int gmOffscreenCall( gmThread* thread )
{
    SCRIPT_ARGS;
    GmOffscreen* self = args.self<GmOffscreen>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    ( self->*call )();
    return GM_OK;
}

// offscreen.SetZCull( name, name, name ): depth-test names, checked and not used.
int gmOffscreenSetZCull( gmThread* thread )
{
    SCRIPT_ARGS;
    const GmOffscreen* self = args.self<GmOffscreen>( kClassName );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const char* names[3] = {};
    for ( int i = 0; i < 3; ++i )
        if ( !args.string( i, "_Test", names[i] ) )
            return GM_EXCEPTION;
    // All three names have been read as strings by now, so a wrong third argument raises the
    // exception before any name is looked up.
    for ( const char* name : names )
        zon::StringToEnumTest( name );
    return GM_OK;
}

int gmOffscreenResize( gmThread* thread )
{
    SCRIPT_ARGS;
    GmOffscreen* self = args.self<GmOffscreen>( kClassName );
    int width = 0;
    int height = 0;
    // The tests run left to right and stop at the first failure, so a wrong object is reported
    // without the sides being read as well.
    if ( self == nullptr || !Side( args, 0, "_Width", width ) || !Side( args, 1, "_Height", height ) )
        return GM_EXCEPTION;
    // On failure resize has already put the old size back, so the script may go on using the
    // object after handling the exception.
    if ( !self->resize( width, height ) )
    {
        LogCannotMake( thread, self->getName().c_str(), width, height );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

} // namespace

// The name scripts know the type by; kClassName is the C++ name passed along when the object is
// fetched.
template <> const char* StrongWrapper<GmOffscreen>::s_name = "Offscreen";

// Z.NewOffscreen( name, width, height, zmode, vram [, flag] )
template <> int StrongWrapper<GmOffscreen>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* name = nullptr;
    int width = 0;
    int height = 0;
    int zmode = 0;
    // Both sides are range-checked here, so the constructor receives 1 or more for each and a
    // missing colour texture afterwards means the allocation itself failed.
    if ( !args.string( 0, "_Name", name ) || !Side( args, 1, "_Width", width ) ||
         !Side( args, 2, "_Height", height ) || !args.integer( 3, "_ZMode", zmode ) )
        return GM_EXCEPTION;
    zon::VramManager* vram = args.object<zon::VramManager>( 4, "_Vram", "zon::VramManager" );
    if ( vram == nullptr )
        return GM_EXCEPTION;
    // Any other integer is accepted as no depth buffer: 7 or -1 gives the same target as 0,
    // without an error.
    const GmOffscreen::ZMode mode = zmode == GmOffscreen::ZMODE_DEPTH    ? GmOffscreen::ZMODE_DEPTH
                                    : zmode == GmOffscreen::ZMODE_DEPTH2 ? GmOffscreen::ZMODE_DEPTH2
                                                                         : GmOffscreen::ZMODE_NONE;
    // The handle takes hold of the new object at once, so the early return below releases a target
    // that got no texture instead of leaking it.
    const common::StrongHandle<GmOffscreen> offscreen( new GmOffscreen(
        name, width, height, mode, common::StrongHandle<zon::VramManager>( vram ), args.flag( 5 ) ) );
    if ( !offscreen->hasColourTexture() )
    {
        LogCannotMake( thread, name, width, height );
        return GM_EXCEPTION;
    }
    thread->Push( gmVar_strongwrapper( thread->GetMachine(), offscreen ) );
    return GM_OK;
}

// clang-format off
template <>
gmFunctionEntry StrongWrapper<GmOffscreen>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( GmOffscreen ),
    { "GetWidth", gmOffscreenGetInt<&GmOffscreen::getWidth>, nullptr },
    { "GetHeight", gmOffscreenGetInt<&GmOffscreen::getHeight>, nullptr },
    { "GetTexture", gmOffscreenGetTexture, nullptr },
    { "Begin", gmOffscreenCall<&GmOffscreen::begin>, nullptr },
    { "End", gmOffscreenCall<&GmOffscreen::end>, nullptr },
    { "SetZCull", gmOffscreenSetZCull, nullptr },
    { "Resize", gmOffscreenResize, nullptr },
};
// clang-format on
template <> int StrongWrapper<GmOffscreen>::s_num_functions = int( std::size( s_type_functions ) );

namespace lumo2d
{
void RegisterOffscreen( gmMachine& machine )
{
    // Static, so that the entry whose address is registered outlives this call.
    static const gmFunctionEntry s_preview = { "PreviewTexture", gmfPreviewTexture, nullptr };
    machine.RegisterLibrary( &s_preview, 1, "Z", false );
    StrongWrapper<GmOffscreen>::Init( &machine );
}
} // namespace lumo2d

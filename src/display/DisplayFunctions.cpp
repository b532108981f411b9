#include "display/DisplayFunctions.h"

#include "display/BufferedVertexBinding.h"
#include "display/ColladaImporterBinding.h"
#include "display/DisplayColourFunctions.h"
#include "display/DisplayDebugFunctions.h"
#include "display/DisplayMatrixFunctions.h"
#include "display/DisplayStateFunctions.h"
#include "display/DisplayViewFunctions.h"
#include "display/GmOffscreenBinding.h"
#include "display/GroupedSpriteBinding.h"
#include "display/NewDrawableObject.h"
#include "display/Sprite2DBinding.h"
#include "display/SpriteHierarchyBinding.h"
#include "display/SpriteMngBinding.h"
#include "display/SvgImporterBinding.h"
#include "display/TouchRectBinding.h"
#include "display/VaFontBinding.h"
#include "render/zon/GlWrap.h"
#include "render/zon/Window.h"
#include "script/gmMachine.h"
#include "script/gmTableObject.h"
#include "script/gmThread.h"
#include "script/libs/gmVector4.h"

#include <iterator>

namespace
{

// [SECTION] Render window

// Calls the render window's method without arguments, once the wrapper exists.
template <void ( zon::Window::*method )()> int CallWindow( gmThread* )
{
    if ( zon::GlWrap::_context != nullptr )
        ( zon::Window::_instance.*method )();
    return GM_OK;
}

// [SECTION] Constant globals

const struct
{
    const char* name;
    float r, g, b, a;
} kColourGlobals[] = {
    { "g_GREY", 0.5f, 0.5f, 0.5f, 1.0f },   { "g_WHITE", 1.0f, 1.0f, 1.0f, 1.0f },
    { "g_BLACK", 0.0f, 0.0f, 0.0f, 1.0f },  { "g_RED", 1.0f, 0.0f, 0.0f, 1.0f },
    { "g_GREEN", 0.0f, 1.0f, 0.0f, 1.0f },  { "g_BLUE", 0.0f, 0.0f, 1.0f, 1.0f },
    { "g_YELLOW", 1.0f, 1.0f, 0.0f, 1.0f }, { "g_MAGENTA", 1.0f, 0.0f, 1.0f, 1.0f },
    { "g_CYAN", 0.0f, 1.0f, 1.0f, 1.0f },   { "g_ORANGE", 1.0f, 0.5f, 0.0f, 1.0f },
};

// Primitive codes of the render layer's inline drawing.
const struct
{
    const char* name;
    int code;
} kPrimitiveGlobals[] = {
    { "g_ZON_POINTS", 0 },       { "g_ZON_LINES", 1 },     { "g_ZON_LINE_LOOP", 1 },
    { "g_ZON_LINE_STRIP", 2 },   { "g_ZON_TRIANGLES", 3 }, { "g_ZON_TRIANGLE_STRIP", 4 },
    { "g_ZON_TRIANGLE_FAN", 5 }, { "g_ZON_QUADS", 6 },     { "g_ZON_QUAD_STRIP", 0 },
    { "g_ZON_POLYGON", 4 },
};

// Each colour is its own vector4 object, so a script that changes one changes it for all readers.
void SetColourGlobals( gmMachine& machine )
{
    for ( const auto& colour : kColourGlobals )
    {
        gmVariable value;
        value.SetUser( gmVector4Alloc( &machine, colour.r, colour.g, colour.b, colour.a ) );
        machine.GetGlobals()->Set( &machine, colour.name, value );
    }
}

void SetPrimitiveGlobals( gmMachine& machine )
{
    for ( const auto& primitive : kPrimitiveGlobals )
        machine.GetGlobals()->Set( &machine, primitive.name, gmVariable( primitive.code ) );
}

} // namespace

namespace lumo2d
{

void RegisterDisplayFunc( gmMachine& machine )
{
    // Script types, in this order: sprites and their sheets, managers, hierarchies, grouped
    // sprites, fonts, meshes, offscreen targets, importers, touch rectangles. Z.NewDrawableObject
    // follows them.
    RegisterSprite2D( machine );
    RegisterSpriteMng( machine );
    RegisterSpriteHierarchy( machine );
    RegisterSpriteGroup( machine );
    RegisterVaFont( machine );
    RegisterBufferedVertex( machine );
    RegisterOffscreen( machine );
    RegisterColladaImporter( machine );
    RegisterSvgImporter( machine );
    RegisterTouchRect( machine );
    RegisterNewDrawableObject( machine );

    SetColourGlobals( machine );
    // The functions of Z, table by table: debug drawing, render state, clears and viewport,
    // matrices, names, the render window.
    RegisterDisplayDebugFunctions( machine );
    RegisterDisplayStateFunctions( machine );
    RegisterDisplayViewFunctions( machine );
    RegisterDisplayMatrixFunctions( machine );
    RegisterDisplayNameFunctions( machine );
    static const gmFunctionEntry s_functions[] = {
        { "SetScreenViewport", CallWindow<&zon::Window::setScreenViewport>, nullptr },
        { "BindBackBuffer", CallWindow<&zon::Window::bindBackBuffer>, nullptr },
        { "BindBackBufferNoScene", CallWindow<&zon::Window::bindBackBufferNoScene>, nullptr },
        { "UnbindBackBufferNoScene", CallWindow<&zon::Window::unbindBackBufferNoScene>, nullptr },
    };
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
    SetPrimitiveGlobals( machine );
    RegisterHsvFunctions( machine );
}

} // namespace lumo2d

/*
 * Converts loosely typed script numbers for the GUI functions and binds the whole script interface
 * to a machine. The conversions raise no script error: a value of the wrong type becomes the
 * caller's fallback, and sizes are also clamped. gm_simgui_init sets the global machine first,
 * then registers the types and the function tables, all of which go into the one table Z.
 */
#include "devtools/gm_simgui.h"

#include "devtools/gm_simgui_internal.h"
#include "script/gmThread.h"
#include "script/support/ScriptCallError.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace SIMGUI::script
{

// The error is already logged when this returns null; the caller only has to return GM_EXCEPTION.
Layout* OpenLayout( gmThread* thread )
{
    Layout* layout = Layout::GetCurrent();
    if ( layout == nullptr )
        LogCallError( thread, "no open layout" );
    return layout;
}

int LooseInt( const gmVariable& value, int fallback )
{
    if ( value.IsInt() )
        return value.GetInt();
    // The limit is the largest float below 2^31, so the cast stays in range; converting a float
    // outside it to int is undefined. NaN fails the comparison and takes the fallback. For
    // example, -3.7 gives -3 and 3e9 gives the fallback.
    if ( value.IsFloat() && std::fabs( value.GetFloat() ) < 2147483520.0f )
        return int( value.GetFloat() );
    return fallback;
}

float LooseFloat( const gmVariable& value, float fallback )
{
    if ( value.IsInt() )
        return float( value.GetInt() );
    return value.IsFloat() ? value.GetFloat() : fallback;
}

// NaN is tested first because clamp would pass it through to the cast. 12.9 gives 12, -5 gives 0,
// and 70000 or infinity gives 65536.
int WidgetSize( float pixels )
{
    return std::isnan( pixels ) ? 0 : int( std::clamp( pixels, 0.0f, float( kMaxWidgetSize ) ) );
}

// The fallback passes through the same clamp, so a negative one becomes 0.
int LooseSize( const gmVariable& value, int fallback )
{
    return WidgetSize( LooseFloat( value, float( fallback ) ) );
}

} // namespace SIMGUI::script

void gm_simgui_init( gmMachine& machine )
{
    using namespace SIMGUI::script;
    SIMGUI::g_PMachine = &machine;
    RegisterColorSetType( machine );
    static const gmFunctionEntry colorSets[] = {
        { "SIMGUIPushColorSet", gmfPushColorSet, nullptr },
        { "SIMGUIPopColorSet", gmfPopColorSet, nullptr },
    };
    // The false argument adds to Z rather than starting a new table, so the registrations build on
    // one another.
    machine.RegisterLibrary( colorSets, int( std::size( colorSets ) ), "Z", false );
    RegisterDataArrayType( machine );
    RegisterLayoutType( machine );
    static const gmFunctionEntry functions[] = {
        { "NewChildLayout", gmfNewChildLayout, nullptr },
        { "SIMGUILayoutUnderMouse", gmfLayoutUnderMouse, nullptr },
        { "SIMGUIGetModalLayout", gmfGetModalLayout, nullptr },
        { "SIMGUISliderFloat", gmfSliderFloat, nullptr },
        { "SIMGUISliderInt", gmfSliderInt, nullptr },
        { "SIMGUISliderXYZW", gmfSliderXYZW, nullptr },
        { "SIMGUILogSlider", gmfLogSlider, nullptr },
        { "SIMGUICheckBox", gmfCheckBox, nullptr },
        { "SIMGUIText", gmfText, nullptr },
        { "SIMGUIButton", gmfButton, nullptr },
        { "SIMGUIColorDirect", gmfColorDirect, nullptr },
        { "SIMGUIInputColorHex", gmfInputColorHex, nullptr },
        { "SIMGUIInputText", gmfInputText, nullptr },
        { "SIMGUITexture", gmfTexture, nullptr },
        { "SIMGUISeparator", gmfSeparator, nullptr },
        { "SIMGUIClearFocus", gmfClearFocus, nullptr },
        { "SIMGUIRequestFocusHere", gmfRequestFocusHere, nullptr },
        { "SIMGUISameLine", gmfSameLine, nullptr },
        { "SIMGUISetCursor", gmfSetCursor, nullptr },
        { "SIMGUISetCursorX", gmfSetCursorX, nullptr },
        { "SIMGUISetCursorY", gmfSetCursorY, nullptr },
        { "SIMGUIGetCursorX", gmfGetCursorX, nullptr },
        { "SIMGUIGetCursorY", gmfGetCursorY, nullptr },
        { "SIMGUIGetLayoutWidth", gmfGetLayoutWidth, nullptr },
        { "SIMGUIGetLayoutHeight", gmfGetLayoutHeight, nullptr },
        { "SIMGUISetScrollFocusHere", gmfSetScrollFocusHere, nullptr },
    };
    machine.RegisterLibrary( functions, int( std::size( functions ) ), "Z", false );
}

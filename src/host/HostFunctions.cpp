/*
 * Answers the script calls that concern the application as a whole, many of them by forwarding to
 * a window, display, engine or graphics context looked up at each call. Where that object is
 * missing, a call does nothing, pushes no result or answers 0 instead of raising a script error.
 * The display functions share one index rule: scripts count modes from the end of the display's
 * list, and ScriptIndexToPosition converts. The camera functions work on the graphics context's
 * matrix stacks, where a projection call leaves the model-view stack selected for CameraLookat to
 * load.
 */
#include "host/HostFunctions.h"

#include "core/common/Platform.h"
#include "core/engine/Engine.h"
#include "core/framework/FrameCount.h"
#include "core/maths/Matrix.h"
#include "graphics/GfxDevice.h"
#include "graphics/GfxWindow.h"
#include "host/HostArgs.h"
#include "host/NimbusApp.h"
#include "host/PendingSubsystems.h"
#include "render/zon/GlWrap.h"
#include "render/zon/Window.h"
#include "script/gmMachine.h"
#include "script/gmThread.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptCallError.h"
#include "script/support/ScriptHost.h"
#include "script/text/LocalisedString.h"
#include "script/text/WStringBinding.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

// [SECTION] Argument reading

math::v4 ReadVector3( gmThread* thread, int index, float w )
{
    // An overload beside the checked ReadVector3 of HostArgs. It raises no error: an argument that
    // is not a vector3 reads as zero in x, y and z, and w still comes from the caller.
    const gmVariable& argument = thread->Param( index );
    if ( argument.m_type != GM_VEC3 )
        return math::v4{ 0.0f, 0.0f, 0.0f, w };
    return math::v4{ argument.m_value.m_vec3[0], argument.m_value.m_vec3[1], argument.m_value.m_vec3[2], w };
}

// The graphics device's display; null without one.
kel::GfxDisplay_c* GetDisplay()
{
    const kel::GfxDevice_c* device = kel::GfxDevice_c::Get();
    return device ? device->GetDisplay() : nullptr;
}

// Display modes are seen by scripts in reverse: script index i is list position count - 1 - i.
int ScriptIndexToPosition( const kel::GfxDisplay_c& display, int index )
{
    // The formula is its own inverse and serves both directions: with 10 modes, script index 0 is
    // position 9 and position 9 is script index 0. Nothing is clamped, so callers must check a
    // result that came from a script.
    return display.GetModes().Size() - 1 - index;
}

// Lexicographic order of (width, height, refresh rate): -1, 0 or 1.
int CompareSize( const kel::VideoMode_s& mode, int width, int height, int refreshRate )
{
    // The first value that differs decides: a 1920x1080 mode at 60 against a wanted 1920x1200 at
    // 50 gives -1, because the height settles it before the rate is looked at.
    const int a[3] = { mode.width, mode.height, mode.refreshRate };
    const int b[3] = { width, height, refreshRate };
    for ( int i = 0; i < 3; ++i )
    {
        if ( a[i] != b[i] )
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// The list position of the nearest mode: the first that matches all four values; else the
// greatest mode whose (width, height, refresh) is not above the asked one in that order (the
// first of equals); else the current mode; -1 for an empty list.
int FindNearestMode( const kel::GfxDisplay_c& display, int width, int height, int refreshRate, int flags )
{
    const kel::Vector_c<kel::VideoMode_s>& modes = display.GetModes();
    for ( kel::s32 i = 0; i < modes.Size(); ++i )
    {
        // Flags count only in this exact search. The fallback below ignores them, so it can return
        // a mode whose flags differ from those asked for.
        if ( CompareSize( modes[i], width, height, refreshRate ) == 0 && modes[i].flags == flags )
            return i;
    }
    int best = -1;
    for ( kel::s32 i = 0; i < modes.Size(); ++i )
    {
        const kel::VideoMode_s& mode = modes[i];
        // Asked for 1600x900 at 60 with 1280x1024, 1440x900 and 1920x1080 in the list, this skips
        // 1920x1080 and 1440x900 wins. Width is compared first, so the chosen mode may be taller
        // than the wanted one: 1440x1200 also counts as not above 1600x900.
        if ( CompareSize( mode, width, height, refreshRate ) > 0 )
            continue;
        // The test for -1 must come first, as it keeps modes[best] from being read before there is
        // a candidate. The strict comparison keeps the earlier of two equal modes.
        if ( best < 0 ||
             CompareSize( mode, modes[best].width, modes[best].height, modes[best].refreshRate ) > 0 )
            best = i;
    }
    if ( best >= 0 )
        return best;
    // Reached when each mode in the list is above the wanted one, or when the list is empty.
    return modes.Size() > 0 ? display.GetCurrentModeIndex() : -1;
}

// [SECTION] Functions

gmVector4 s_clearColor = {}; // as last set by SetClearColor; nothing reads it

int gmfFrameCount( gmThread* thread )
{
    thread->PushInt( gmint( framework::FrameCount() ) );
    return GM_OK;
}

// Shared by the script names that are accepted but do no work here. It pushes nothing, so a script
// that uses the result gets null.
int gmfNothing( gmThread* )
{
    return GM_OK;
}

// SetWindowRescale is bound to gmfNothing, so the scale reported here is a constant.
int gmfGetWindowRescale( gmThread* thread )
{
    thread->PushFloat( 1.0f );
    return GM_OK;
}

// One body answers for several names in the table below, as gmfZero does for others. To change the
// answer of a single name, give that name its own function instead of editing this one.
int gmfOne( gmThread* thread )
{
    thread->PushInt( 1 );
    return GM_OK;
}

int gmfZero( gmThread* thread )
{
    thread->PushInt( 0 );
    return GM_OK;
}

// Acts only while the window has a splash dialog: the dialog is closed first and the main window
// shown after it. Without a dialog the window's visibility is left alone.
int gmfSplashScreenCleanup( gmThread* )
{
    kel::GfxWindow_c* window = kel::GfxWindow_c::Get();
    if ( window && window->GetSplashDialogHandle() )
    {
        window->CloseSplashDialog();
        window->SetVisible( true );
    }
    return GM_OK;
}

// The one number is used for both hot-spot coordinates, so the hot spot lies on the picture's
// diagonal: 16, 16 for the cross-hairs and 0, 0 for the menu arrow.
void SetCursor( const char* picture, int hotSpot )
{
    if ( kel::GfxWindow_c* window = kel::GfxWindow_c::Get() )
        window->SetCursorIcon( picture, hotSpot, hotSpot );
}

int gmfSetMouseCursorCrossHair( gmThread* thread )
{
    SetCursor( thread->ParamInt( 0 ) != 0 ? "resources/cursor_crosshair_p2.tif"
                                          : "resources/cursor_crosshair_p1.tif",
               16 );
    return GM_OK;
}

int gmfSetMouseCursorMenu( gmThread* )
{
    SetCursor( "resources/cursor_menu.tif", 0 );
    return GM_OK;
}

int gmfSetClearColor( gmThread* thread )
{
    const gmVariable& color = thread->Param( 0 );
    // A vector3 is stored with a fourth component of 0, while a vector4 is copied whole. Any other
    // type logs an error and keeps the previous colour.
    if ( color.m_type == GM_VEC3 )
        s_clearColor = { color.m_value.m_vec3[0], color.m_value.m_vec3[1], color.m_value.m_vec3[2], 0.0f };
    else if ( const gmVector4* vector4 = static_cast<const gmVector4*>( color.GetUserSafe( GM_VECTOR4 ) ) )
        s_clearColor = *vector4;
    else
    {
        LogCallError( thread, "expecting param %d (%s) as vector3 or vector4", 0, "color" );
        return GM_EXCEPTION;
    }
    return GM_OK;
}

// The projection stack's top becomes projection and the model-view stack, left selected, starts
// from the identity.
void SetCameraProjection( const math::matrix& projection )
{
    zon::GlWrap* wrap = zon::GlWrap::_context;
    if ( !wrap )
        return;
    wrap->matrixMode( zon::PROJECTION );
    wrap->loadMatrix( projection );
    // The model-view stack has to be selected last, because CameraLookat loads its matrix into
    // whichever stack is current.
    wrap->matrixMode( zon::MODELVIEW );
    wrap->loadIdentity();
}

int gmfCameraOrtho( gmThread* thread )
{
    static const char* const s_names[6] = { "l", "r", "b", "t", "n", "f" };
    float p[6];
    // Reading stops at the first argument that is not a number, so a failed call leaves the
    // projection as it was.
    if ( !ReadNumbers( thread, s_names, p ) )
        return GM_EXCEPTION;
    SetCameraProjection( math::matrix::Ortho( p[0], p[1], p[2], p[3], p[4], p[5] ) );
    return GM_OK;
}

int gmfCameraPerspective( gmThread* thread )
{
    static const char* const s_names[3] = { "fov", "n", "f" };
    float p[3];
    if ( !ReadNumbers( thread, s_names, p ) )
        return GM_EXCEPTION;
    // The angle is the full vertical opening in degrees, and 0.008726646 is pi / 360. With an
    // angle of 90 and a near distance of 1, h is 1 and w is 1.7777778.
    const float h = p[1] * std::tan( p[0] * 0.008726646f ); // half the angle, in radians
    const float w = 1.7777778f * h;                         // a fixed 16:9 aspect
    SetCameraProjection( math::matrix::Frustum( -w, w, -h, h, p[1], p[2] ) );
    return GM_OK;
}

int gmfCameraLookat( gmThread* thread )
{
    // The first two arguments are read as points, with w 1, and the third as a direction, with w
    // 0.
    const math::matrix view = math::matrix::LookAt(
        ReadVector3( thread, 0, 1.0f ), ReadVector3( thread, 1, 1.0f ), ReadVector3( thread, 2, 0.0f ) );
    // What gets loaded is the inverse of LookAt's matrix. It replaces the top of the selected
    // stack, so CameraOrtho or CameraPerspective should come first to select the model-view stack.
    if ( zon::GlWrap* wrap = zon::GlWrap::_context )
        wrap->loadMatrix( view.inverse1() );
    return GM_OK;
}

int gmfGetCurrentMemoryUsage( gmThread* thread )
{
    // Without a machine nothing is pushed, and the script gets null rather than 0.
    if ( tarvo::g_Pgm )
        thread->PushInt( tarvo::g_Pgm->GetCurrentMemoryUsage() );
    return GM_OK;
}

int gmfRoyallyIgnoreGmMemWarning( gmThread* thread )
{
    if ( NimbusApp::_nimbus_app )
        NimbusApp::_nimbus_app->SetIgnoreGmMemWarning( thread->ParamInt( 0 ) != 0 );
    return GM_OK;
}

int gmfGetAppVersion( gmThread* thread )
{
    thread->PushNewString( "01.00" );
    return GM_OK;
}

// A display mode as "WIDTHxHEIGHT (RATEHz)", with the localised label of full-screen flags 1 or 2
// after a space inside the brackets; at most 127 characters.
std::wstring ModeText( gmThread* thread, const kel::VideoMode_s& mode )
{
    // A mode of 1920, 1080, 60 with flags 0 becomes "1920x1080 (60Hz)". Flags of 1 or 2 put a
    // space and the label before the closing bracket; other non-zero flags put just the space.
    std::wstring text = std::to_wstring( mode.width ) + L"x" + std::to_wstring( mode.height ) + L" (" +
                        std::to_wstring( mode.refreshRate ) + L"Hz";
    if ( mode.flags != 0 )
        text += L" ";
    if ( mode.flags == 1 )
        text += GetLocalisedString( thread, "OPTION_MENU_FULLSCREEN_CENTRED" );
    else if ( mode.flags == 2 )
        text += GetLocalisedString( thread, "OPTION_MENU_FULLSCREEN_STRETCHED" );
    text += L")";
    // The cut is made after the closing bracket has been added, so a text with a very long label
    // ends without it.
    constexpr size_t kMaxLength = 127;
    if ( text.size() > kMaxLength )
        text.resize( kMaxLength );
    return text;
}

// The display modes' texts, script index 0 (the list's last mode) first.
int gmfGetScreenResolutions( gmThread* thread )
{
    const kel::GfxDisplay_c* display = GetDisplay();
    if ( !display )
        return GM_OK;
    const kel::Vector_c<kel::VideoMode_s>& modes = display->GetModes();
    std::vector<std::wstring> texts;
    // Walks backwards so that an entry's place in the array equals the script index that
    // GetScreenResolution takes and GetNearestResolution answers. An empty mode list gives an
    // empty array.
    for ( kel::s32 position = modes.Size() - 1; position >= 0; --position )
        texts.push_back( ModeText( thread, modes[position] ) );
    return PushWStringArray( thread, std::move( texts ) ) ? GM_OK : GM_EXCEPTION;
}

// Takes width, height, refresh rate and flags, and answers a script index that can be passed to
// GetScreenResolution. An empty mode list gives -1, and a missing display gives no result.
int gmfGetNearestResolution( gmThread* thread )
{
    const kel::GfxDisplay_c* display = GetDisplay();
    if ( !display )
        return GM_OK;
    const int position = FindNearestMode( *display, thread->ParamInt( 0 ), thread->ParamInt( 1 ),
                                          thread->ParamInt( 2 ), thread->ParamInt( 3 ) );
    // The -1 must be passed on as it is: converted like a position, it would turn into the number
    // of modes.
    thread->PushInt( position < 0 ? -1 : ScriptIndexToPosition( *display, position ) );
    return GM_OK;
}

int gmfGetScreenResolution( gmThread* thread )
{
    const kel::GfxDisplay_c* display = GetDisplay();
    if ( !display )
        return GM_OK;
    const int position = ScriptIndexToPosition( *display, thread->ParamInt( 0 ) );
    // An index outside the list gives no result. With 10 modes, script index 10 becomes position
    // -1 and script index -1 becomes position 10, so both ends need the test.
    if ( position < 0 || position >= display->GetModes().Size() )
        return GM_OK;
    const kel::VideoMode_s& mode = display->GetModes()[position];
    gmMachine* machine = thread->GetMachine();
    gmTableObject* table = thread->PushNewTable();
    // These four fields, in this order, are what SetDisplaySettings expects as its arguments 1 to
    // 4.
    table->Set( machine, "width", gmVariable( gmint( mode.width ) ) );
    table->Set( machine, "height", gmVariable( gmint( mode.height ) ) );
    table->Set( machine, "refreshRate", gmVariable( gmint( mode.refreshRate ) ) );
    table->Set( machine, "flags", gmVariable( gmint( mode.flags ) ) );
    return GM_OK;
}

// Argument 0 asks for a window when it is not 0, and arguments 1 to 4 describe the wanted mode.
// The nearest mode in the list is used, so the result can differ from the request.
int gmfSetDisplaySettings( gmThread* thread )
{
    kel::GfxDisplay_c* display = GetDisplay();
    if ( !display || display->GetModes().Size() == 0 )
        return GM_OK;
    const int position = FindNearestMode( *display, thread->ParamInt( 1 ), thread->ParamInt( 2 ),
                                          thread->ParamInt( 3 ), thread->ParamInt( 4 ) );
    // FindNearestMode can answer the display's own current mode index, so the position is checked
    // against the list before it is used.
    if ( position < 0 || position >= display->GetModes().Size() )
        return GM_OK;
    const int windowed = thread->ParamInt( 0 );
    // The mode is set through the full-screen call even when a window is wanted. Full screen is
    // then left again, but only if the display reports that it is in it.
    display->SetFullScreenMode( display->GetModes()[position], true );
    if ( windowed != 0 && display->IsFullScreen() )
        display->SetFullScreen( false );
    return GM_OK;
}

int gmfSetBackBufferSizeLimit( gmThread* thread )
{
    zon::Window::_instance.setBackBufferSizeLimit( thread->ParamInt( 0 ), thread->ParamInt( 1 ) );
    return GM_OK;
}

int gmfIsFullScreenMode( gmThread* thread )
{
    const kel::GfxDisplay_c* display = GetDisplay();
    // A missing display counts as not full screen, so the script gets an int in every case.
    thread->PushInt( display && display->IsFullScreen() ? 1 : 0 );
    return GM_OK;
}

int gmfSetGraphicalQuality( gmThread* thread )
{
    // Only stores the number; no device state is touched by this call.
    pending::g_graphical_quality = thread->ParamInt( 0 );
    return GM_OK;
}

int gmfIsTimeMark( gmThread* thread )
{
    const kel::Date_s date = kel::Platform_c::GetCurrentDate();
    // The year is not compared, so the answer is 1 on 1 April of every year.
    thread->PushInt( date.month == kTimeMarkMonth && date.day == kTimeMarkDay ? 1 : 0 );
    return GM_OK;
}

int gmfApplicationQuit( gmThread* )
{
    if ( kel::Engine_c* engine = kel::Engine_c::Get() )
        engine->Quit();
    return GM_OK;
}

} // namespace

void RegisterHostFunctions( gmMachine* machine )
{
    // Several names share gmfNothing, gmfOne or gmfZero, so scripts that call them keep running
    // although nothing happens behind them.
    static const gmFunctionEntry s_functions[] = {
        { "FrameCount", gmfFrameCount, nullptr },
        { "SetWindowRescale", gmfNothing, nullptr },
        { "GetWindowRescale", gmfGetWindowRescale, nullptr },
        { "SplashScreenDone", gmfOne, nullptr },
        { "SplashScreenCleanup", gmfSplashScreenCleanup, nullptr },
        { "ShowLogoScreen", gmfNothing, nullptr },
        { "SetMouseCursorCrossHair", gmfSetMouseCursorCrossHair, nullptr },
        { "SetMouseCursorMenu", gmfSetMouseCursorMenu, nullptr },
        { "SetClearColor", gmfSetClearColor, nullptr },
        { "CameraOrtho", gmfCameraOrtho, nullptr },
        { "CameraPerspective", gmfCameraPerspective, nullptr },
        { "CameraLookat", gmfCameraLookat, nullptr },
        { "ScreenshotParams", gmfNothing, nullptr },
        { "GetCurrentMemoryUsage", gmfGetCurrentMemoryUsage, nullptr },
        { "DebugChartsPosition", gmfNothing, nullptr },
        { "GcmBufferUsageCheck", gmfNothing, nullptr },
        { "GmMemoryUsageCheck", gmfNothing, nullptr },
        { "RoyallyIgnoreGmMemWarning", gmfRoyallyIgnoreGmMemWarning, nullptr },
        { "ZGLConsole", gmfNothing, nullptr },
        { "GetAppVersion", gmfGetAppVersion, nullptr },
        { "IsSteamVersion", gmfZero, nullptr },
        { "IsStandaloneVersion", gmfOne, nullptr },
        { "IsGameCenterVersion", gmfZero, nullptr },
        { "IsGameCenterEnabled", gmfZero, nullptr },
        { "ShowGameCenterAchievementsOverlay", gmfNothing, nullptr },
        { "ShowGameCenterLeaderboardsOverlayStage", gmfNothing, nullptr },
        { "ShowGameCenterLeaderboardsOverlayGlobal", gmfNothing, nullptr },
        { "GetScreenResolutions", gmfGetScreenResolutions, nullptr },
        { "GetNearestResolution", gmfGetNearestResolution, nullptr },
        { "GetScreenResolution", gmfGetScreenResolution, nullptr },
        { "SetDisplaySettings", gmfSetDisplaySettings, nullptr },
        { "SetBackBufferSizeLimit", gmfSetBackBufferSizeLimit, nullptr },
        { "IsFullScreenMode", gmfIsFullScreenMode, nullptr },
        { "IsWideScreen", gmfOne, nullptr },
        { "SetGraphicalQuality", gmfSetGraphicalQuality, nullptr },
        { "IsTimeMark", gmfIsTimeMark, nullptr },
        { "ApplicationQuit", gmfApplicationQuit, nullptr },
        { "UsingSDL", gmfZero, nullptr },
    };
    for ( const gmFunctionEntry& entry : s_functions )
        machine->RegisterLibrary( &entry, 1, "Z", false );
}

/*
 * Carries the script machine through its life: init builds and fills it, draw runs it once per
 * frame, and shutdown saves through it and destroys it. m_machine is the state these steps share.
 * draw and exec_gm use it without a null test, so they belong between init and shutdown, while
 * saveGame, set_gm_mem and deinit_gm also accept a null machine.
 */
#include "host/NimbusApp.h"

#include "audio/SimpleAudio.h"
#include "core/framework/FileBuffer.h"
#include "core/support/ErrorHook.h"
#include "devtools/GM_Profiler.h"
#include "devtools/simgui.h"
#include "display/ScreenDebugDraw.h"
#include "display/ShaderProgramBinding.h"
#include "display/VramManagerList.h"
#include "host/GmMemParams.h"
#include "host/HostFunctions.h"
#include "host/PendingSubsystems.h"
#include "host/ScriptGlobals.h"
#include "host/ScriptLibraries.h"
#include "host/curves/Curves.h"
#include "input/ControllerUpdate.h"
#include "input/state/Mouse.h"
#include "render/zon/GlWrap.h"
#include "script/gmMachine.h"
#include "script/gmScanner.h"
#include "script/support/CachedGlobalGmKeys.h"
#include "script/support/ScriptErrors.h"
#include "script/support/ScriptHost.h"

NimbusApp* NimbusApp::_nimbus_app = nullptr;

// The ranges cover priorities 0 to 255 without gap or overlap. executeBands recognises the last
// band by its index 3, so a change to the number of bands must be made there too.
const NimbusApp::ExecutionBand_s NimbusApp::kExecutionBands[4] = {
    { "threads prio 0-31", 17, 0, 31 },
    { "threads prio 32-63", 0, 32, 63 },
    { "threads prio 64-191", 0, 64, 191 },
    { "threads prio 192-255", 0, 192, 255 },
};

NimbusApp::NimbusApp( int argumentCount, char** arguments, const framework::FrameClock_c& clock )
    : kel_App( clock ), m_firstArgument( argumentCount > 1 ? arguments[1] : "" )
{
    _nimbus_app = this;
}

NimbusApp::~NimbusApp()
{
    // The constructor overwrites the pointer, so an instance that has since been replaced must not
    // clear its successor's.
    if ( _nimbus_app == this )
        _nimbus_app = nullptr;
}

bool NimbusApp::init()
{
    reshape( getWindowWidth(), getWindowHeight() );
    common::FileBuffer::EnableAutoGZip( common::FileBuffer::default_gzip_loader );
    init_gm();
    return true;
}

void NimbusApp::init_gm()
{
    m_machine = new gmMachine;
    common::SetErrorCallBack( gmfDumpStack );
    gmMachine::s_stackDumpCallback = gmfDumpStack;
    gmSetDebugCommentLevel( 0 );
    gmSetDebugCommentLevel( 3 );
    m_machine->SetDebugMode( false );
    m_machine->SetAutoMemoryUsage( false );
    gmInitLibsStandard( m_machine );
    // Applies whatever set_gm_mem stored before the machine existed.
    s_gm_mem_params.set( m_machine );
    SetPlatformGlobals( m_machine, GetLanguage() );
    pending::RegisterEngineScriptFunctions( m_machine );
    RegisterCurvesGm( *m_machine );
    cg_internal::RegisterShaderPrograms( *m_machine );
    pending::RegisterDisplayScriptFunctions( m_machine );
    RegisterHostFunctions( m_machine );
    gmInitLibsCustom( m_machine );
    // The game's hook comes after the engine's registrations and before start_gm, so the start
    // script finds both sets in place.
    register_app_gm();
    start_gm();
    // Assigned last: the registrations and start_gm above run before this pointer refers to the
    // new machine.
    tarvo::g_Pgm = m_machine;
}

void NimbusApp::start_gm()
{
    gmStart( m_machine, nullptr );
}

int NimbusApp::exec_gm( const char* text )
{
    return m_machine->ExecuteString( text, nullptr, true, nullptr, nullptr );
}

void NimbusApp::set_gm_mem( int softLimit, int hardLimit, int traceWork, int destructWork, bool fixedLimits,
                            bool secondFlag )
{
    // Stored even without a machine; init_gm applies the values when it creates one.
    s_gm_mem_params = { softLimit, hardLimit, traceWork, destructWork, fixedLimits, secondFlag };
    if ( m_machine )
        s_gm_mem_params.set( m_machine );
}

void NimbusApp::deinit_gm()
{
    // Makes a second call, or one before init, do nothing.
    if ( !m_machine )
        return;
    m_machine->ResetAndFreeMemory();
    m_machine->Init();
    delete m_machine;
    m_machine = nullptr;
    // Cleared together with m_machine so that neither pointer outlives the machine.
    tarvo::g_Pgm = nullptr;
}

bool NimbusApp::shutdown()
{
    // Saving has to come first, because it runs script code and needs the machine with its globals
    // intact.
    saveGame();
    nimbus_display::g_vram_manager_list.clear();
    cached_global_gm_keys::Clear();
    deinit_gm();
    SIMGUI::shutdown();
    pending::ShutdownScriptServices();
    Simple_Audio::sound_deinit_();
    m_ignoreGmMemWarning = false;
    return true;
}

void NimbusApp::reshape( int width, int height )
{
    // Without a GL context only toklib learns the new size.
    if ( zon::GlWrap* wrap = zon::GlWrap::_context )
    {
        wrap->viewport( 0, 0, width, height );
        wrap->scissor( 0, 0, width, height );
    }
    toklib::reshape( width, height );
}

void NimbusApp::draw()
{
    // Input is updated before the bands, so scripts run with this frame's controller and mouse
    // state.
    update_();
    executeBands();
    Simple_Audio::sound_mix_();
    GM_Profiler::clear_frame();
    // The developer window drawn under the mouse in this frame takes the clicks of the next.
    SIMGUI::post_draw();
    SIMGUI::tick_input_state();
}

void NimbusApp::update_()
{
    gm_update_controller();
    SIMGUI::feed_mouse( framework::GetMouse(), true );
    nimbus_display::g_vram_manager_list.flushUnreferenced();
}

void NimbusApp::executeBands()
{
    for ( const ExecutionBand_s& band : kExecutionBands )
    {
        GM_Profiler::start( *m_machine, band.profilerName, false );
        // The bands' advances add up to 17 ms a frame, however long the frame really took.
        m_machine->Execute( band.deltaMilliseconds, band.lowest, band.highest );
        // The start script and the log are checked once per frame, after all four bands have run
        // but still inside the last band's profiler span.
        if ( &band == &kExecutionBands[3] )
        {
            gmCheckStartScript( m_machine );
            gmCheckErrors( m_machine, true );
        }
        GM_Profiler::stop( *m_machine, band.profilerName );
    }
}

void NimbusApp::onFullScreenKey()
{
    saveGame();
}

void NimbusApp::saveGame()
{
    // The lookup keeps a script without a SaveGame function from being asked to call one, which
    // would fail. The null test comes first because the full-screen key may arrive while there is
    // no machine.
    if ( m_machine && m_machine->GetGlobals()->Get( m_machine, "SaveGame" ).m_type == GM_FUNCTION )
        exec_gm( "SaveGame();" );
}

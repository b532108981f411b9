#include "host/ControllerRecording.h"

#include "devtools/simgui.h"
#include "input/InputRecording.h"
#include "input/InputRecordingText.h"
#include "input/actions/kel_PS_Controller.h"
#include "input/gm_controller.h"
#include "input/state/Mouse.h"
#include "script/support/ScriptArgs.h"

#include <cstdio>
#include <iterator>
#include <vector>

using input_recording::Frame_s;
using input_recording::Mouse_s;

namespace
{

static_assert( input_recording::kActionCount == framework::kActionCount );

const char* const CLASS_NAME = "GM_Controller";

// The live controller's records and axes copied into the playback copy (the playback time is
// kept, so queries still answer live); the frame to record.
Frame_s CaptureLive( GM_Controller& controller )
{
    const framework::PS_Controller& live = controller.live();
    Frame_s frame;
    for ( int action = 0; action < framework::kActionCount; ++action )
    {
        const framework::ButtonState& record = live.getButton( action );
        controller.playback[action] = record;
        frame.down[action] = record.down != 0;
        frame.pressure[action] = record.pressure;
    }
    for ( int axis = 0; axis < 2; ++axis )
    {
        controller.playbackAxes[axis] = live.getAxis( axis );
        frame.axis[axis] = controller.playbackAxes[axis];
    }
    return frame;
}

// The copy's down values and axes from a frame (its travelling pressures too when asked), then
// one step of its records, stamped with the script time.
void FillPlayback( GM_Controller& controller, const Frame_s& frame, bool pressures, gmMachine& machine )
{
    for ( int action = 0; action < framework::kActionCount; ++action )
        controller.playback[action].down = frame.down[action] ? 1 : 0;
    if ( pressures )
    {
        for ( int action : input_recording::kPressureActions )
            controller.playback[action].pressure = frame.pressure[action];
    }
    controller.playbackAxes[0] = frame.axis[0];
    controller.playbackAxes[1] = frame.axis[1];
    for ( framework::ButtonState& record : controller.playback )
        record.step();
    controller.playbackTime = GM_Controller::Now( machine );
}

// The framework mouse as recorded.
Mouse_s CaptureMouse()
{
    const framework::Mouse& live = framework::GetMouse();
    Mouse_s mouse{ live.x(), live.y() };
    for ( int button = 0; button < framework::Mouse::kButtonCount; ++button )
        mouse.down[button] = live.isDown( button );
    return mouse;
}

void Record( const Frame_s* frames, int count )
{
    input_recording::GetRecording().record( CaptureMouse(), frames, count );
}

// The next frame of the controller, and the recorded mouse (once the recording has given one)
// over the framework mouse and the developer GUI's for the rest of the frame.
bool PlayNext( GM_Controller& controller, gmMachine& machine )
{
    input_recording::Recording& recording = input_recording::GetRecording();
    Frame_s frame;
    if ( !recording.play( frame ) )
        return false;
    FillPlayback( controller, frame, true, machine );
    if ( const Mouse_s* mouse = recording.playedMouse() )
    {
        framework::Mouse& framework = framework::GetMouse();
        framework.play( mouse->x, mouse->y, mouse->down );
        SIMGUI::feed_mouse( framework, false );
    }
    return true;
}

// The Controller objects of a table under the keys 0 .. count - 1, in key order; other entries
// are skipped.
std::vector<GM_Controller*> ControllersOf( const gmTableObject& table )
{
    std::vector<GM_Controller*> controllers;
    for ( int key = 0; key < table.Count(); ++key )
    {
        auto* controller = static_cast<GM_Controller*>(
            table.Get( gmVariable( key ) ).GetUserSafe( StrongWrapper<GM_Controller>::s_type_id ) );
        if ( controller != nullptr )
            controllers.push_back( controller );
    }
    return controllers;
}

int gmfRecPlaybackBin( gmThread* thread )
{
    SCRIPT_ARGS;
    GM_Controller* self = args.self<GM_Controller>( CLASS_NAME );
    if ( self == nullptr )
        return GM_EXCEPTION;
    const Frame_s frame = CaptureLive( *self );
    Record( &frame, 1 );
    return GM_OK;
}

int gmfSetPlaybackBin( gmThread* thread )
{
    SCRIPT_ARGS;
    GM_Controller* self = args.self<GM_Controller>( CLASS_NAME );
    if ( self == nullptr )
        return GM_EXCEPTION;
    thread->PushInt( PlayNext( *self, *thread->GetMachine() ) ? 1 : 0 );
    return GM_OK;
}

int gmfRecPlayback( gmThread* thread )
{
    SCRIPT_ARGS;
    GM_Controller* self = args.self<GM_Controller>( CLASS_NAME );
    if ( self == nullptr )
        return GM_EXCEPTION;
    input_recording::GetTextRecording().record( CaptureLive( *self ) );
    return GM_OK;
}

int gmfSetPlayback( gmThread* thread )
{
    SCRIPT_ARGS;
    GM_Controller* self = args.self<GM_Controller>( CLASS_NAME );
    int buttons = 0;
    Frame_s frame;
    if ( self == nullptr || !args.integer( 0, "buttons", buttons ) ||
         !args.number( 1, "ud", frame.axis[0] ) || !args.number( 2, "lr", frame.axis[1] ) )
        return GM_EXCEPTION;
    input_recording::SetDownFromButtonsWord( uint32_t( buttons ) & 0xffffu, frame );
    FillPlayback( *self, frame, false, *thread->GetMachine() );
    return GM_OK;
}

// Z.RecPlaybackBin( controllers ): one frame of every controller, written at once.
int gmfRecPlaybackBinAll( gmThread* thread )
{
    SCRIPT_ARGS;
    gmTableObject* table = nullptr;
    if ( !args.table( 0, "controllers", table ) )
        return GM_EXCEPTION;
    std::vector<Frame_s> frames;
    for ( GM_Controller* controller : ControllersOf( *table ) )
        frames.push_back( CaptureLive( *controller ) );
    Record( frames.data(), int( frames.size() ) );
    return GM_OK;
}

// Z.SetPlaybackBin( controllers ): 1 when every controller played its next frame; nothing once
// one could not (the rest are not played) or when there is none.
int gmfSetPlaybackBinAll( gmThread* thread )
{
    SCRIPT_ARGS;
    gmTableObject* table = nullptr;
    if ( !args.table( 0, "controllers", table ) )
        return GM_EXCEPTION;
    const std::vector<GM_Controller*> controllers = ControllersOf( *table );
    for ( GM_Controller* controller : controllers )
    {
        if ( !PlayNext( *controller, *thread->GetMachine() ) )
            return GM_OK;
    }
    if ( !controllers.empty() )
        thread->PushInt( 1 );
    return GM_OK;
}

int gmfSetRecPlayFile( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* name = nullptr;
    if ( !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    if ( !input_recording::GetRecording().setName( name ) )
        std::printf( "Z.SetRecPlayFile: the file name \"%s\" is longer than %zu characters; nothing will be "
                     "written to it or read from it\n",
                     name, input_recording::Recording::kNameCapacity - 1 );
    return GM_OK;
}

const gmFunctionEntry kMethods[] = {
    { "SetPlayback", &gmfSetPlayback, nullptr },
    { "RecPlayback", &gmfRecPlayback, nullptr },
    { "SetPlaybackBin", &gmfSetPlaybackBin, nullptr },
    { "RecPlaybackBin", &gmfRecPlaybackBin, nullptr },
};

const gmFunctionEntry kFunctions[] = {
    { "SetPlaybackBin", &gmfSetPlaybackBinAll, nullptr },
    { "RecPlaybackBin", &gmfRecPlaybackBinAll, nullptr },
    { "SetRecPlayFile", &gmfSetRecPlayFile, nullptr },
};

} // namespace

void gm_controller_recording_init( gmMachine& machine )
{
    machine.RegisterTypeLibrary( StrongWrapper<GM_Controller>::s_type_id, kMethods,
                                 int( std::size( kMethods ) ) );
    machine.RegisterLibrary( kFunctions, int( std::size( kFunctions ) ), "Z", false );
}

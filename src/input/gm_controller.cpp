// Index:
// [SECTION] Objects
// [SECTION] Buttons and axes
// [SECTION] Devices and vibration
// [SECTION] Mappings
// [SECTION] ControllerUnion
// [SECTION] Registration

#include "input/gm_controller.h"

#include "input/ControllerFunctions.h"
#include "input/ControllerNames.h"
#include "input/Gamepad.h"
#include "input/InputSystem.h"
#include "input/actions/kel_PS_Controller.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmUserArray.h"
#include "script/libs/gmVector4.h"
#include "script/support/ScriptArgs.h"

#include <cstring>
#include <iterator>

namespace
{

// These names go to args.self for the check of `this`. The type names that the wrappers carry are
// the s_name strings further down.
const char* const CLASS_NAME = "GM_Controller";
const char* const UNION_CLASS_NAME = "GM_Controller_Union";

constexpr float kPressureScale = 0.003921569f; // 1 / 255

// [SECTION] Objects

// `this` and the action named by argument 0; false after logging.
struct Call_s
{
    // Null until read has found the object. live and record use it without a test, so they may be
    // called only after read returned true.
    GM_Controller* self = nullptr;
    int action = 0;

    // A wrong `this` ends the check before the name is looked at. The action is not range-checked
    // here: an index outside 0..41 is passed on, and getButton answers it with a cleared record.
    bool read( const ScriptArgs& args )
    {
        self = args.self<GM_Controller>( CLASS_NAME );
        const char* name = nullptr;
        if ( self == nullptr || !args.string( 0, "name", name ) )
            return false;
        action = index_from_string( name );
        return true;
    }
    const framework::ButtonState& live() const { return self->live().getButton( action ); }
    // The playback copy's record in playback, else the live one.
    const framework::ButtonState& record( gmMachine& machine ) const
    {
        // The range test guards the playback array, which is indexed directly. Other numbers fall
        // through to getButton and its cleared record.
        if ( self->inPlayback( machine ) && action >= 0 && action < framework::kActionCount )
            return self->playback[action];
        return live();
    }
};

// Pushes one int of the action's record.
template <class Read> int PushRecordInt( gmThread* thread, Read read )
{
    // Shared frame of the int methods: parse the call, let read pick the value, push it. read also
    // gets the machine, because telling playback from live play needs it.
    const ScriptArgs args( thread );
    Call_s call;
    if ( !call.read( args ) )
        return GM_EXCEPTION;
    thread->PushInt( read( call, *thread->GetMachine() ) );
    return GM_OK;
}

// EXPRESSION becomes the body of a lambda without captures, so the only locals it can use are call
// and machine. Truth values are pushed as 0 or 1, counters as they are. A comma in EXPRESSION
// outside parentheses would split the macro's argument.
#define RECORD_INT( NAME, EXPRESSION )                                                                       \
    int NAME( gmThread* thread )                                                                             \
    {                                                                                                        \
        return PushRecordInt( thread,                                                                        \
                              []( const Call_s& call, [[maybe_unused]] gmMachine& machine ) -> int           \
                              { return EXPRESSION; } );                                                      \
    }

// [SECTION] Buttons and axes

// The live actions that also make "START" pressed during playback.
const int s_startActions[] = { 0, 1, 2, 3, 4, 5, 6, 7, 14, 15 };

// Tests down and not pressed, so "START" reads as pressed on each frame that one of these live
// actions is held. Actions 0 to 7 never go down, which leaves 14 and 15 to decide. Every other
// action leaves at once with false.
bool PlaybackStart( const Call_s& call )
{
    if ( call.action != framework::kActionStart )
        return false;
    for ( int action : s_startActions )
        if ( call.self->live().getButton( action ).down )
            return true;
    return false;
}

// In playback Down and Pressed read the playback record, and Pressed also accepts PlaybackStart.
// The Direct forms, the release, the toggle and both counters read the live record even then. With
// action 35 down in the playback copy but idle on the player's devices, Down gives 1 and
// DirectDown gives 0.
RECORD_INT( gmfDown, call.record( machine ).down != 0 )
RECORD_INT( gmfDirectDown, call.live().down != 0 )
RECORD_INT( gmfPressed, call.record( machine ).pressed != 0 ||
                            ( call.self->inPlayback( machine ) && PlaybackStart( call ) ) )
RECORD_INT( gmfDirectPressed, call.live().pressed != 0 )
RECORD_INT( gmfRelease, call.live().released != 0 )
RECORD_INT( gmfToggle, call.live().toggle != 0 )
RECORD_INT( gmfDownCounter, call.live().downFrames )
RECORD_INT( gmfUpCounter, call.live().upFrames )

int gmfPressure( gmThread* thread )
{
    // Written out because it pushes a float, while RECORD_INT pushes ints.
    SCRIPT_ARGS;
    Call_s call;
    if ( !call.read( args ) )
        return GM_EXCEPTION;
    // Scales the stored pressure so that 255 becomes about 1.0 and 51 about 0.2. In playback the
    // value comes from the playback record, as for Down.
    thread->PushFloat( float( call.record( *thread->GetMachine() ).pressure ) * kPressureScale );
    return GM_OK;
}

// The vector names of Axis and DirectAxis: which stick, and whether up-down is negated.
struct StickName_s
{
    const char* name;
    // The first axis of the stick's pair; its left-right axis is the next number.
    int upDownAxis;
    bool negated;
};
// The left stick owns axes 0 and 1, the right one 2 and 3. The comparison is exact, so capitals
// and the trailing minus matter.
const StickName_s s_stickNames[] = {
    { "LEFT", 0, false }, { "LEFT-", 0, true }, { "RIGHT", 2, false }, { "RIGHT-", 2, true } };

// Null tells Axis that the name stands for a single number and not for a stick vector.
const StickName_s* StickName( const char* name )
{
    for ( const StickName_s& stick : s_stickNames )
        if ( std::strcmp( name, stick.name ) == 0 )
            return &stick;
    return nullptr;
}

// (left-right, up-down or its negation, 0).
void PushStick( gmThread* thread, const StickName_s& stick, float upDown, float leftRight )
{
    // The parameters come up-down first, yet x receives left-right. For "LEFT-" with up-down 0.5
    // and left-right 0.25 the script gets (0.25, -0.5, 0).
    thread->PushVector( leftRight, stick.negated ? -upDown : upDown, 0.0f );
}

// direct skips the playback test. The type pushed depends on the name alone: a stick name gives a
// vector and another name one float, in playback and live alike, so a script sees no change of
// type when playback starts.
int Axis( gmThread* thread, bool direct )
{
    const ScriptArgs args( thread );
    GM_Controller* self = args.self<GM_Controller>( CLASS_NAME );
    const char* name = nullptr;
    if ( self == nullptr || !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    const framework::PS_Controller& live = self->live();
    const StickName_s* stick = StickName( name );
    // Only the left stick has playback values, up-down in playbackAxes[0] and left-right in
    // playbackAxes[1]. The right stick's names give the zero vector, and names that match nothing
    // give 0.0.
    if ( !direct && self->inPlayback( *thread->GetMachine() ) )
    {
        if ( stick != nullptr && stick->upDownAxis == 0 )
            PushStick( thread, *stick, self->playbackAxes[0], self->playbackAxes[1] );
        else if ( stick != nullptr )
            thread->PushVector( 0.0f, 0.0f, 0.0f );
        else if ( std::strcmp( name, "LEFT_UD" ) == 0 )
            thread->PushFloat( self->playbackAxes[0] );
        else if ( std::strcmp( name, "LEFT_LR" ) == 0 )
            thread->PushFloat( self->playbackAxes[1] );
        else
            thread->PushFloat( 0.0f );
        return GM_OK;
    }
    // The two axes of a stick are neighbours, so "RIGHT" reads axis 2 for up-down and axis 3 for
    // left-right.
    if ( stick != nullptr )
        PushStick( thread, *stick, live.getAxis( stick->upDownAxis ), live.getAxis( stick->upDownAxis + 1 ) );
    else if ( direct )
        thread->PushFloat( live.getAxis( index_from_string( name ) ) );
    else
        thread->PushFloat( 0.0f );
    return GM_OK;
}

int gmfAxis( gmThread* thread )
{
    return Axis( thread, false );
}
int gmfDirectAxis( gmThread* thread )
{
    return Axis( thread, true );
}

// No motion sensors: a vector4 of zeros without an argument, else 0.0.
int gmfSensor( gmThread* thread )
{
    SCRIPT_ARGS;
    if ( args.self<GM_Controller>( CLASS_NAME ) == nullptr )
        return GM_EXCEPTION;
    // Only the presence of the argument counts; its value is not read.
    if ( args.given( 0 ) )
        thread->PushFloat( 0.0f );
    else
        thread->PushUser( gmVector4Alloc( thread, 0.0f, 0.0f, 0.0f, 0.0f ) );
    return GM_OK;
}

int gmfSensorFilter( gmThread* thread )
{
    SCRIPT_ARGS;
    // The arguments are ignored and nothing is pushed; the call fails only for a wrong `this`.
    return args.self<GM_Controller>( CLASS_NAME ) != nullptr ? GM_OK : GM_EXCEPTION;
}

// Serves both Roll and Pitch.
int gmfZeroAngle( gmThread* thread )
{
    SCRIPT_ARGS;
    if ( args.self<GM_Controller>( CLASS_NAME ) == nullptr )
        return GM_EXCEPTION;
    thread->PushFloat( 0.0f );
    return GM_OK;
}

// [SECTION] Devices and vibration

// act( thread, args, this, its player controller ), or GM_EXCEPTION after logging a wrong `this`.
template <class Act> int WithLive( gmThread* thread, Act act )
{
    // self is checked before self->live() runs, so act can use both references without a test of
    // its own. Whatever act returns is the result of the script call.
    const ScriptArgs args( thread );
    GM_Controller* self = args.self<GM_Controller>( CLASS_NAME );
    if ( self == nullptr )
        return GM_EXCEPTION;
    return act( thread, args, *self, self->live() );
}

// BODY may use thread, args, self and live, and has to return GM_OK or GM_EXCEPTION on every path.
// It is one macro argument: commas inside parentheses are fine, but braces do not protect them, so
// declaring two variables in one statement would break the expansion.
#define LIVE_METHOD( NAME, BODY )                                                                            \
    int NAME( gmThread* thread )                                                                             \
    {                                                                                                        \
        return WithLive( thread,                                                                             \
                         []( [[maybe_unused]] gmThread* thread, [[maybe_unused]] const ScriptArgs& args,     \
                             [[maybe_unused]] GM_Controller& self,                                           \
                             [[maybe_unused]] framework::PS_Controller& live ) -> int { BODY } );            \
    }

// Rumble takes its strength from argument 1 and checks it before the playback test, so a bad
// argument fails in playback too, while a good call then does nothing. AnyKeyPressed,
// GetKeyPressedRaw and SetDeadZone work on the whole input system, whichever player's object they
// are called on.
LIVE_METHOD( gmfConnected, thread->PushInt( 1 ); return GM_OK; )
LIVE_METHOD( gmfRumble, {
    float strength = 0.0f;
    if ( !args.number( 1, "strength", strength ) )
        return GM_EXCEPTION;
    if ( !self.inPlayback( *thread->GetMachine() ) )
        live.rumble( args.flag( 0 ), strength );
    return GM_OK;
} )
LIVE_METHOD( gmfHasMouseMapping, thread->PushInt( live.hasMouseMapping() ); return GM_OK; )
LIVE_METHOD( gmfTimeSinceMouseActive, thread->PushFloat( live.timeSinceMouseActive() ); return GM_OK; )
LIVE_METHOD( gmfGetMouseWheelDelta, thread->PushInt( live.getMouseWheelDelta() ); return GM_OK; )
LIVE_METHOD( gmfIsConfigurableController, thread->PushInt( live.isConfigurablePad() ); return GM_OK; )
LIVE_METHOD( gmfIsPadAttached, thread->PushInt( live.isPadAttached() ); return GM_OK; )
LIVE_METHOD( gmfDoesSupportVibration, thread->PushInt( live.doesSupportVibration() ); return GM_OK; )
LIVE_METHOD( gmfIsVibrationOn, thread->PushInt( live.isVibrationOn() ); return GM_OK; )
LIVE_METHOD( gmfToggleVibration, live.toggleVibration(); return GM_OK; )
LIVE_METHOD( gmfAnyButtonPressed, thread->PushInt( live.anyButtonPressed() ); return GM_OK; )
LIVE_METHOD( gmfAnyKeyPressed, thread->PushInt( framework::PS_Controller::anyKeyPressed() ); return GM_OK; )
LIVE_METHOD( gmfGetKeyPressedRaw, thread->PushInt( framework::PS_Controller::getKeyPressedRaw() );
             return GM_OK; )
LIVE_METHOD( gmfSetDeadZone, {
    float deadZone = 0.0f;
    if ( !args.number( 0, "deadzone", deadZone ) )
        return GM_EXCEPTION;
    live.setDeadZone( deadZone );
    return GM_OK;
} )

// The engine gamepad in the slot numbered like the player, whatever the couch co-op choice;
// players outside the input system's slots have none.
LIVE_METHOD( gmfIsConfigurableControllerRaw, {
    const kel::InputSystem_c* input = kel::InputSystem_c::Get();
    const bool slot = self.player >= 0 && self.player < kel::InputSystem_c::kGamepadCount;
    const kel::Gamepad_c* pad = input != nullptr && slot ? input->GetGamepad( self.player ) : nullptr;
    thread->PushInt( pad != nullptr && pad->IsConnected() && pad->IsConfigurableController() );
    return GM_OK;
} )

// [SECTION] Mappings

// Pushes an array of the inputs that get gives for the named action.
template <class Get> int PushMappings( gmThread* thread, Get get )
{
    // The getter runs on the live controller, so the result is the same in playback.
    const ScriptArgs args( thread );
    Call_s call;
    if ( !call.read( args ) )
        return GM_EXCEPTION;
    // Stays empty when the device is off for that player; the script then gets an array of length
    // 0 and not null.
    kel::Vector_c<kel::s32> inputs;
    get( call.self->live(), call.action, inputs );
    gmMachine* machine = thread->GetMachine();
    // Sized from the finished list, so every index set below is in range. The elements are input
    // codes in the map's list order, which puts the newest mapping first unless the map was loaded
    // from a saved block.
    gmUserArray* array = gmUserArray_Create( machine, int( inputs.Size() ) );
    for ( int index = 0; index < int( inputs.Size() ); ++index )
        array->Set( machine, index, gmVariable( int( inputs[index] ) ) );
    // The array becomes a script object only here, after it has been filled.
    thread->PushUser( machine->AllocUserObject( array, GM_ARRAY ) );
    return GM_OK;
}

// GETTER is the name of a PS_Controller method, pasted into a call on live; it must be const and
// take the action and the output vector.
#define MAPPINGS_METHOD( NAME, GETTER )                                                                      \
    int NAME( gmThread* thread )                                                                             \
    {                                                                                                        \
        return PushMappings( thread, []( const framework::PS_Controller& live, int action,                   \
                                         kel::Vector_c<kel::s32>& out ) { live.GETTER( action, out ); } );   \
    }

// These three differ only in the device. Among the methods after them, the Clear ones pass
// argument 0 on as the restore flag, and StartMapping turns "NONE" into -1, which abandons a
// pending remap. A script that starts a remap then polls HasFinishedMapping until it is no longer
// 0.
MAPPINGS_METHOD( gmfGetKeyboardMappings, getKeyboardMappings )
MAPPINGS_METHOD( gmfGetGamepadMappings, getGamepadMappings )
MAPPINGS_METHOD( gmfGetMouseMappings, getMouseMappings )

LIVE_METHOD( gmfClearKeyboardMappings, live.clearKeyboardMappings( args.flag( 0 ) ); return GM_OK; )
LIVE_METHOD( gmfClearMouseMappings, live.clearMouseMappings( args.flag( 0 ) ); return GM_OK; )
LIVE_METHOD( gmfClearGamepadMappings, live.clearGamepadMappings( args.flag( 0 ) ); return GM_OK; )
LIVE_METHOD( gmfHasFinishedMapping, thread->PushInt( live.finishedMappingAction() ); return GM_OK; )
LIVE_METHOD( gmfSerialiseMappings, live.serialiseMappings(); return GM_OK; )
LIVE_METHOD( gmfDeserialiseMappings, live.deserialiseMappings(); return GM_OK; )
LIVE_METHOD( gmfStartMapping, {
    const char* name = nullptr;
    if ( !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    live.startMappingAction( std::strcmp( name, "NONE" ) == 0 ? -1 : index_from_string( name ) );
    return GM_OK;
} )

// [SECTION] ControllerUnion

template <class Read> int UnionQuery( gmThread* thread, Read read )
{
    // Answers from the live records of both players, even while a GM_Controller is in playback.
    const ScriptArgs args( thread );
    const char* name = nullptr;
    if ( args.self<GM_Controller_Union>( UNION_CLASS_NAME ) == nullptr || !args.string( 0, "name", name ) )
        return GM_EXCEPTION;
    // An index outside 0..41 ends in 0, since both controllers then return the cleared record.
    const int action = index_from_string( name );
    bool any = false;
    // Once one player's record says yes, the || skips the read for the other. With player 0 idle
    // and player 1 holding the action, the second pass sets any and 1 is pushed.
    for ( int player = 0; player < framework::PS_Controller::kControllerCount; ++player )
        any = any || read( framework::PS_Controller::GetController( player ).getButton( action ) );
    thread->PushInt( any );
    return GM_OK;
}

int gmfUnionDown( gmThread* thread )
{
    return UnionQuery( thread, []( const framework::ButtonState& button ) { return button.down != 0; } );
}
int gmfUnionPressed( gmThread* thread )
{
    return UnionQuery( thread, []( const framework::ButtonState& button ) { return button.pressed != 0; } );
}

} // namespace

// [SECTION] Registration

framework::PS_Controller& GM_Controller::live() const
{
    // Looked up by number on every call, so objects made for the same player share one live
    // controller, while the playback data belongs to each object. Numbers other than 1 lead to
    // controller 0.
    return framework::PS_Controller::GetController( player );
}

int GM_Controller::Now( gmMachine& machine )
{
    // Run group 0's clock as an int; the conversion drops any fraction.
    return int( machine.GetRunGroup( 0 ).m_clock );
}

// The table below gives some functions several script names: Down and IsDown are one function, and
// so are Pressed, Press and WentDown. Its length is taken with std::size, so a new row needs no
// other change.
template <> const char* StrongWrapper<GM_Controller>::s_name = "Controller";

// clang-format off
template <>
gmFunctionEntry StrongWrapper<GM_Controller>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( GM_Controller ),
    { "Connected", &gmfConnected, nullptr },
    { "Down", &gmfDown, nullptr },
    { "IsDown", &gmfDown, nullptr },
    { "DirectDown", &gmfDirectDown, nullptr },
    { "Pressed", &gmfPressed, nullptr },
    { "Press", &gmfPressed, nullptr },
    { "WentDown", &gmfPressed, nullptr },
    { "DirectPressed", &gmfDirectPressed, nullptr },
    { "Release", &gmfRelease, nullptr },
    { "Toggle", &gmfToggle, nullptr },
    { "DownCounter", &gmfDownCounter, nullptr },
    { "UpCounter", &gmfUpCounter, nullptr },
    { "Pressure", &gmfPressure, nullptr },
    { "Axis", &gmfAxis, nullptr },
    { "DirectAxis", &gmfDirectAxis, nullptr },
    { "Sensor", &gmfSensor, nullptr },
    { "SensorFilter", &gmfSensorFilter, nullptr },
    { "Roll", &gmfZeroAngle, nullptr },
    { "Pitch", &gmfZeroAngle, nullptr },
    { "Rumble", &gmfRumble, nullptr },
    { "HasMouseMapping", &gmfHasMouseMapping, nullptr },
    { "TimeSinceMouseActive", &gmfTimeSinceMouseActive, nullptr },
    { "GetMouseWheelDelta", &gmfGetMouseWheelDelta, nullptr },
    { "GetKeyboardMappings", &gmfGetKeyboardMappings, nullptr },
    { "GetGamepadMappings", &gmfGetGamepadMappings, nullptr },
    { "GetMouseMappings", &gmfGetMouseMappings, nullptr },
    { "ClearKeyboardMappings", &gmfClearKeyboardMappings, nullptr },
    { "ClearMouseMappings", &gmfClearMouseMappings, nullptr },
    { "ClearGamepadMappings", &gmfClearGamepadMappings, nullptr },
    { "StartMapping", &gmfStartMapping, nullptr },
    { "HasFinishedMapping", &gmfHasFinishedMapping, nullptr },
    { "IsConfigurableController", &gmfIsConfigurableController, nullptr },
    { "IsConfigurableControllerRaw", &gmfIsConfigurableControllerRaw, nullptr },
    { "IsPadAttached", &gmfIsPadAttached, nullptr },
    { "DoesSupportVibration", &gmfDoesSupportVibration, nullptr },
    { "IsVibrationOn", &gmfIsVibrationOn, nullptr },
    { "ToggleVibration", &gmfToggleVibration, nullptr },
    { "SetDeadZone", &gmfSetDeadZone, nullptr },
    { "SerialiseMappings", &gmfSerialiseMappings, nullptr },
    { "DeserialiseMappings", &gmfDeserialiseMappings, nullptr },
    { "AnyButtonPressed", &gmfAnyButtonPressed, nullptr },
    { "AnyKeyPressed", &gmfAnyKeyPressed, nullptr },
    { "GetKeyPressedRaw", &gmfGetKeyPressedRaw, nullptr },
};
// clang-format on
template <> int StrongWrapper<GM_Controller>::s_num_functions = int( std::size( s_type_functions ) );

template <> int StrongWrapper<GM_Controller>::gmfNew( gmThread* thread )
{
    SCRIPT_ARGS;
    // Without an argument the object belongs to player 0. The number is stored unchecked: live()
    // sends anything but 1 to controller 0, and IsConfigurableControllerRaw makes its own range
    // test.
    const int player = args.optInteger( 0, 0 );
    // The new object goes straight into a StrongHandle, so no bare pointer is left to release
    // here.
    thread->Push( gmVar_strongwrapper( thread->GetMachine(),
                                       common::StrongHandle<GM_Controller>( new GM_Controller( player ) ) ) );
    return GM_OK;
}

template <> const char* StrongWrapper<GM_Controller_Union>::s_name = "ControllerUnion";

// The union answers only down and pressed queries, each under two names. Its functions check
// `this` against the union type, so they do not accept a GM_Controller.
template <>
gmFunctionEntry StrongWrapper<GM_Controller_Union>::s_type_functions[] = {
    STRONG_WRAPPER_COMMON_FUNCTIONS( GM_Controller_Union ),
    { "Down", &gmfUnionDown, nullptr },
    { "IsDown", &gmfUnionDown, nullptr },
    { "Pressed", &gmfUnionPressed, nullptr },
    { "WentDown", &gmfUnionPressed, nullptr },
};
// Has to follow the table, whose size must be known at this point.
template <> int StrongWrapper<GM_Controller_Union>::s_num_functions = int( std::size( s_type_functions ) );

void gm_controller_init( gmMachine& machine )
{
    // A machine knows the two types only after these calls, so this must run before a script
    // creates a controller.
    StrongWrapper<GM_Controller>::Init( &machine );
    StrongWrapper<GM_Controller_Union>::Init( &machine );
    RegisterControllerFunctions( machine );
}

// Index:
// [SECTION] Mouse
// [SECTION] Keyboard
// [SECTION] Stick response
// [SECTION] Registration

#include "input/script/InputFunctions.h"

#include "input/script/StickResponse.h"
#include "input/state/KeyNames.h"
#include "input/state/Keyboard.h"
#include "input/state/Mouse.h"
#include "script/gmMachine.h"
#include "script/gmThread.h"
#include "script/support/ScriptArgs.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace
{

// The match is exact and case-sensitive: "Press" doesn't select "press".
bool Is( const char* command, const char* name )
{
    return std::strcmp( command, name ) == 0;
}

// Callers return this result directly, so an unknown command logs its text and ends the call as a
// script exception with no value pushed.
int InvalidCommand( gmThread* thread, const char* command )
{
    LogCallError( thread, "invalid string %s", command );
    return GM_EXCEPTION;
}

// [SECTION] Mouse

bool AnyMouseButton( const framework::Mouse& mouse, bool ( framework::Mouse::*state )( int ) const )
{
    // Taking the query as a member pointer lets one scan serve both isDown, for "activity", and
    // wasPressed, for MouseAnyPressed. It stops at the first button that answers true.
    for ( int button = 0; button < framework::Mouse::kButtonCount; ++button )
        if ( ( mouse.*state )( button ) )
            return true;
    return false;
}

// The first argument picks the query, and the second is read just by the commands that need one.
// Blocking the mouse for scripts hides presses and held buttons, while releases, movement and
// position are still answered, so a script can see the end of a press that began before the block.
int gmfMouse( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* command;
    if ( !args.string( 0, "command", command ) )
        return GM_EXCEPTION;
    const framework::Mouse& mouse = framework::GetMouse();
    const bool open = !mouse.isScriptBlocked();
    if ( Is( command, "activity" ) )
    {
        float threshold;
        if ( !args.number( 1, "threshold", threshold ) )
            return GM_EXCEPTION;
        // Each axis is tested by itself and must exceed the threshold: with a threshold of 5, a
        // move of (5, 5) isn't activity but (6, 0) is. Movement counts even while the mouse is
        // blocked.
        const bool moved = std::fabs( float( mouse.deltaX() ) ) > threshold ||
                           std::fabs( float( mouse.deltaY() ) ) > threshold;
        thread->PushInt( moved || ( open && AnyMouseButton( mouse, &framework::Mouse::isDown ) ) );
        return GM_OK;
    }
    if ( Is( command, "press" ) || Is( command, "release" ) || Is( command, "down" ) )
    {
        const char* name;
        if ( !args.string( 1, "button", name ) )
            return GM_EXCEPTION;
        const int button = framework::StringToMouseButton( name );
        if ( Is( command, "press" ) )
            thread->PushInt( open && mouse.wasPressed( button ) );
        else if ( Is( command, "release" ) )
            thread->PushInt( mouse.wasReleased( button ) );
        else
            thread->PushInt( open && mouse.isDown( button ) );
        return GM_OK;
    }
    if ( Is( command, "dx" ) )
        thread->PushFloat( float( mouse.deltaX() ) );
    else if ( Is( command, "dy" ) )
        thread->PushFloat( float( mouse.deltaY() ) );
    else if ( Is( command, "x" ) )
        thread->PushFloat( float( mouse.x() ) );
    else if ( Is( command, "y" ) )
        thread->PushFloat( float( mouse.y() ) );
    else if ( Is( command, "xy" ) )
        thread->PushVector( float( mouse.x() ), float( mouse.y() ), 0.0f );
    else if ( Is( command, "speed" ) )
    {
        float speed;
        if ( !args.number( 1, "speed", speed ) )
            return GM_EXCEPTION;
        // The local reference is const, so the setter goes through GetMouse() again.
        framework::GetMouse().setSpeed( speed );
        thread->PushInt( 0 );
    }
    else
        return InvalidCommand( thread, command );
    return GM_OK;
}

// Int 1 when a button went down this frame and the mouse is open to scripts; else no value.
int gmfMouseAnyPressed( gmThread* thread )
{
    const framework::Mouse& mouse = framework::GetMouse();
    if ( !mouse.isScriptBlocked() && AnyMouseButton( mouse, &framework::Mouse::wasPressed ) )
        thread->PushInt( 1 );
    return GM_OK;
}

// [SECTION] Keyboard

constexpr int kLeftShift = 160;
constexpr int kLeftAlt = 164;
constexpr int kRightAlt = 165;

// A single capital letter is its own key code, so "A" gives 65 without a lookup. Longer names,
// lower-case letters and the empty string go to the name table. Testing name[0] first keeps the
// read of name[1] within the string.
int KeyCode( const char* name )
{
    if ( name[0] >= 'A' && name[0] <= 'Z' && name[1] == '\0' )
        return name[0];
    return framework::StringToKeyboardKey( name );
}

// Left Alt with left Shift stands in for right Alt when right Alt itself answers 0.
bool ChordPress( const framework::Keyboard& keyboard )
{
    // The chord counts as pressed on the frame its second key goes down, whichever key that is.
    // With Shift held, pressing Alt matches the first half; with Alt held, pressing Shift matches
    // the second.
    const framework::Keyboard::Key_s& alt = keyboard.key( kLeftAlt );
    const framework::Keyboard::Key_s& shift = keyboard.key( kLeftShift );
    return !keyboard.disabled &&
           ( ( alt.pressed && ( shift.pressed || shift.down ) ) || ( shift.pressed && alt.down ) );
}
// Both keys must be held, and a disabled keyboard answers false, as it does for a plain key.
bool ChordDown( const framework::Keyboard& keyboard )
{
    return !keyboard.disabled && keyboard.key( kLeftAlt ).down && keyboard.key( kLeftShift ).down;
}
// Both released flags must be set at the same time. The disabled flag isn't consulted, in line
// with how "release" treats a plain key.
bool ChordRelease( const framework::Keyboard& keyboard )
{
    return keyboard.key( kLeftAlt ).released && keyboard.key( kLeftShift ).released;
}

// Both arguments are required whatever the command. The disabled flag masks "press" and "down",
// while "release" and "downCounter" still report the key's own record.
int gmfKeyboard( gmThread* thread )
{
    SCRIPT_ARGS;
    const char* command;
    const char* name;
    if ( !args.string( 0, "command", command ) || !args.string( 1, "key", name ) )
        return GM_EXCEPTION;
    const framework::Keyboard& keyboard = framework::Keyboard::_single_keyboard;
    const int code = KeyCode( name );
    const framework::Keyboard::Key_s& key = keyboard.key( code );
    // The left Alt and Shift substitute applies to right Alt alone; for other keys this is false
    // and the chord tests are skipped.
    const bool chord = code == kRightAlt;
    if ( Is( command, "press" ) )
        thread->PushInt( ( !keyboard.disabled && key.pressed ) || ( chord && ChordPress( keyboard ) ) );
    else if ( Is( command, "release" ) )
        thread->PushInt( key.released || ( chord && ChordRelease( keyboard ) ) );
    else if ( Is( command, "down" ) )
        thread->PushInt( ( !keyboard.disabled && key.down ) || ( chord && ChordDown( keyboard ) ) );
    else if ( Is( command, "downCounter" ) )
        thread->PushInt( key.downCounter );
    else
        return InvalidCommand( thread, command );
    return GM_OK;
}

// Int 1 when a key went down this frame and the keyboard is enabled; else no value.
int gmfKeyboardAnyPressed( gmThread* thread )
{
    const framework::Keyboard& keyboard = framework::Keyboard::_single_keyboard;
    if ( keyboard.disabled )
        return GM_OK;
    for ( const framework::Keyboard::Key_s& key : keyboard.keys )
        if ( key.pressed )
        {
            thread->PushInt( 1 );
            // Stopping here keeps the result to a single value however many keys went down
            // together.
            break;
        }
    return GM_OK;
}

// [SECTION] Stick response

int gmfSResponse( gmThread* thread )
{
    SCRIPT_ARGS;
    float x;
    if ( !args.number( 0, "x", x ) )
        return GM_EXCEPTION;
    // Inputs beyond -1..1 are accepted: the curve gives 1 or -1 for them, so a script needn't
    // clamp first.
    thread->PushFloat( nimbus_input::StickResponse( x ) );
    return GM_OK;
}

} // namespace

// [SECTION] Registration

namespace nimbus_input
{

void Init( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "Mouse", gmfMouse, nullptr },         { "MouseAnyPressed", gmfMouseAnyPressed, nullptr },
        { "Keyboard", gmfKeyboard, nullptr },   { "KeyboardAnyPressed", gmfKeyboardAnyPressed, nullptr },
        { "SResponse", gmfSResponse, nullptr },
    };
    // The count comes from the table, so a new row is registered without changing this call.
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

} // namespace nimbus_input

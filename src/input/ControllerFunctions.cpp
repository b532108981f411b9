/*
 * Script bindings for couch co-op, input names and the saved mapping record. Each function that
 * takes arguments checks them first and returns GM_EXCEPTION before any state is changed or
 * anything is pushed. The chosen co-op method lives in framework::g_ActiveCouchCoopMethod, and
 * SetActiveCouchCoopMethod writes it only after comparing the request with the pads connected at
 * that moment. The record functions only fetch the streamer and leave the layout to
 * controller_record.
 */
#include "input/ControllerFunctions.h"

#include "input/ControllerMappingRecord.h"
#include "input/Gamepad.h"
#include "input/InputNames.h"
#include "input/InputSystem.h"
#include "input/actions/kel_PS_Controller.h"
#include "script/support/BinaryStreamerBinding.h"
#include "script/support/ScriptArgs.h"
#include "script/text/LocalisedString.h"
#include "script/text/WStringBinding.h"
#include "script/text/WideText.h"

#include <bit>
#include <iterator>

namespace
{

const char* const STREAMER_CLASS_NAME = "nimbus_misc::BinaryStreamer";

// A missing input system or a slot without a gamepad object counts as not connected, so callers
// need no null checks of their own.
bool Connected( int slot )
{
    const kel::InputSystem_c* input = kel::InputSystem_c::Get();
    const kel::Gamepad_c* pad = input != nullptr ? input->GetGamepad( slot ) : nullptr;
    return pad != nullptr && pad->IsConnected();
}

int gmfGetAvailableCouchCoopMethods( gmThread* thread )
{
    thread->PushInt( AvailableCouchCoopMethods() );
    return GM_OK;
}

int gmfSetActiveCouchCoopMethod( gmThread* thread )
{
    SCRIPT_ARGS;
    int method = 0;
    if ( !args.integer( 0, "method", method ) )
        return GM_EXCEPTION;
    // The script gets 1 when the method was taken and 0 when it was refused. Only an argument that
    // cannot be read as an integer raises an exception.
    thread->PushInt( SetActiveCouchCoopMethod( method ) );
    return GM_OK;
}

int gmfGetActiveCouchCoopMethod( gmThread* thread )
{
    thread->PushInt( framework::g_ActiveCouchCoopMethod );
    return GM_OK;
}

int gmfGetKeyStringName( gmThread* thread )
{
    SCRIPT_ARGS;
    int code = 0;
    if ( !args.integer( 0, "key", code ) )
        return GM_EXCEPTION;
    // Key names are widened as they are, whereas mouse and gamepad names are keys that go through
    // GetLocalisedString first.
    thread->Push( gmVar_wstring( thread->GetMachine(), lumo2d::Widen( KeyStringName( code ) ) ) );
    return GM_OK;
}

int gmfGetMouseStringName( gmThread* thread )
{
    SCRIPT_ARGS;
    int button = 0;
    if ( !args.integer( 0, "button", button ) )
        return GM_EXCEPTION;
    thread->Push(
        gmVar_wstring( thread->GetMachine(), GetLocalisedString( thread, MouseStringKey( button ) ) ) );
    return GM_OK;
}

int gmfGetGamepadStringName( gmThread* thread )
{
    SCRIPT_ARGS;
    int button = 0;
    if ( !args.integer( 0, "button", button ) )
        return GM_EXCEPTION;
    const GamepadStringName_s name = GamepadStringName( button );
    // The text is translated before the number goes in, because the translated string is itself
    // the pattern that FormatOneInteger fills.
    std::wstring text = GetLocalisedString( thread, name.key );
    if ( name.formatted )
        text = FormatOneInteger( text, name.number, name.limit );
    thread->Push( gmVar_wstring( thread->GetMachine(), std::move( text ) ) );
    return GM_OK;
}

int gmfSerialiseControllerData( gmThread* thread )
{
    SCRIPT_ARGS;
    nimbus_misc::BinaryStreamer* streamer =
        args.object<nimbus_misc::BinaryStreamer>( 0, "streamer", STREAMER_CLASS_NAME );
    if ( streamer == nullptr )
        return GM_EXCEPTION;
    // Nothing is pushed, so the script call has no result.
    controller_record::Write( *streamer );
    return GM_OK;
}

// A record that is cut short or holds input codes no device has is left unread.
int gmfDeserialiseControllerData( gmThread* thread )
{
    SCRIPT_ARGS;
    nimbus_misc::BinaryStreamer* streamer =
        args.object<nimbus_misc::BinaryStreamer>( 0, "streamer", STREAMER_CLASS_NAME );
    if ( streamer == nullptr )
        return GM_EXCEPTION;
    // Without a second argument the version is 0, which selects the 32-slot layout. Data from
    // SerialiseControllerData has 64 slots a block, so a script reading it back must pass 2 or
    // more.
    controller_record::Read( *streamer, args.optInteger( 1, 0 ) );
    return GM_OK;
}

} // namespace

int AvailableCouchCoopMethods()
{
    // The pads are asked anew on each call, so the mask can differ from one call to the next. Each
    // method is one bit, which lets SetActiveCouchCoopMethod test and rank them with bit
    // operations.
    const bool first = Connected( 0 );
    const bool second = Connected( 1 );
    if ( first && second )
        return kel::kCouchCoopKeyboardAndPad1 | kel::kCouchCoopKeyboardAndPad0 | kel::kCouchCoopPad1AndPad0 |
               kel::kCouchCoopPad0AndPad1;
    if ( first )
        return kel::kCouchCoopKeyboardAndPad0;
    if ( second )
        return kel::kCouchCoopKeyboardAndPad1;
    return 0;
}

bool SetActiveCouchCoopMethod( int method )
{
    const int available = AvailableCouchCoopMethods();
    if ( method == -1 )
    {
        // With no method available, -1 is refused and the former choice stays. This also keeps
        // bit_floor from turning an empty mask into method 0, which would then be accepted.
        if ( available == 0 )
            return false;
        // The highest set bit is the preferred method: a mask of 30 gives 16, and a mask of 4
        // gives 4.
        method = int( std::bit_floor( unsigned( available ) ) );
    }
    // Every bit of the request must be in the mask. With only 4 available, method 2 leaves 0 after
    // the AND and is refused; a negative value such as -2 is refused too, as its high bits are
    // never available.
    if ( method != 0 && ( method & available ) != method )
        return false;
    framework::g_ActiveCouchCoopMethod = method;
    return true;
}

void RegisterControllerFunctions( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "GetAvailableCouchCoopMethods", gmfGetAvailableCouchCoopMethods, nullptr },
        { "SetActiveCouchCoopMethod", gmfSetActiveCouchCoopMethod, nullptr },
        { "GetActiveCouchCoopMethod", gmfGetActiveCouchCoopMethod, nullptr },
        { "GetKeyStringName", gmfGetKeyStringName, nullptr },
        { "GetMouseStringName", gmfGetMouseStringName, nullptr },
        { "GetGamepadStringName", gmfGetGamepadStringName, nullptr },
        { "SerialiseControllerData", gmfSerialiseControllerData, nullptr },
        { "DeserialiseControllerData", gmfDeserialiseControllerData, nullptr },
    };
    // The last argument makes the library add to an existing Z table instead of replacing it, so
    // functions already registered there stay.
    machine.RegisterLibrary( s_functions, int( std::size( s_functions ) ), "Z", false );
}

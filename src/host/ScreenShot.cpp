/*
 * Script calls to switch screenshots on or off, query them or set their texts pass through thin
 * wrappers into a service with empty bodies. No state is kept between calls, so a script that
 * enables screenshots and then asks for the status still gets 0. The wrappers return GM_OK, so
 * scripts run on without an error.
 */
#include "host/ScreenShot.h"

#include "script/gmMachine.h"
#include "script/gmThread.h"

#include <iterator>

namespace ScreenShot
{

void Init()
{
}
void Shutdown()
{
}
void EnableScreenShot( bool )
{
}
bool IsScreenShotEnabled()
{
    return false;
}
void ScreenShotParams( const char*, const char*, const char* )
{
}

} // namespace ScreenShot

namespace
{

int gmfDisableScreenShot( gmThread* )
{
    ScreenShot::EnableScreenShot( false );
    return GM_OK;
}

int gmfEnableScreenShot( gmThread* )
{
    ScreenShot::EnableScreenShot( true );
    return GM_OK;
}

int gmfGetScreenShotStatus( gmThread* thread )
{
    thread->PushInt( ScreenShot::IsScreenShotEnabled() ? 1 : 0 );
    return GM_OK;
}

// The text of argument index when it is a string, else null.
const char* OptionalText( gmThread* thread, int index )
{
    // The type is tested before the text is fetched, so a number or table passed by a script turns
    // into null and raises no script error.
    return thread->ParamType( index ) == GM_STRING ? thread->ParamString( index ) : nullptr;
}

int gmfSetScreenShotParams( gmThread* thread )
{
    ScreenShot::ScreenShotParams( OptionalText( thread, 0 ), OptionalText( thread, 1 ),
                                  OptionalText( thread, 2 ) );
    return GM_OK;
}

} // namespace

void gm_screenshot_init( gmMachine& machine )
{
    static const gmFunctionEntry s_functions[] = {
        { "DisableScreenShot", gmfDisableScreenShot, nullptr },
        { "EnableScreenShot", gmfEnableScreenShot, nullptr },
        { "GetScreenShotStatus", gmfGetScreenShotStatus, nullptr },
        { "SetScreenShotParams", gmfSetScreenShotParams, nullptr },
    };
    // Each row is registered by its own call with a count of 1, so a new row needs no count
    // changed.
    for ( const gmFunctionEntry& function : s_functions )
        machine.RegisterLibrary( &function, 1, "Z", false );
}

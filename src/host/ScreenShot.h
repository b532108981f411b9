#pragma once
// The screenshot service, which this platform lacks: every call does nothing and screenshots
// are never enabled. gm_screenshot_init binds its script functions.

class gmMachine;

namespace ScreenShot
{

void Init();
void Shutdown();
void EnableScreenShot( bool enable );
// Always false.
bool IsScreenShotEnabled();
// Each text may be null.
void ScreenShotParams( const char* first, const char* second, const char* third );

} // namespace ScreenShot

// DisableScreenShot, EnableScreenShot, GetScreenShotStatus (1 when enabled, so always 0) and
// SetScreenShotParams (each of up to three arguments that is a string passes its text), into Z.
void gm_screenshot_init( gmMachine& machine );

#pragma once
// The shell's grouped calls into the subsystems' registrars and singletons, in the one place
// where the shell makes them; the comment of each says what it calls, in call order.

class gmMachine;

namespace pending
{

// Before the script machine: the sprite drawer (2000 sprites, default video-memory
// manager).
void InitGameSingletons();
// After the script machine: the sprite drawer.
void ShutdownGameSingletons();

// Read by the liquid's GPU set-up; 0 at start.
extern int g_graphical_quality;

// Script registrars of the engine subsystems before the curves: manual, dialogs, rankings,
// trophies and music utility.
void RegisterEngineScriptFunctions( gmMachine* machine );
// After the vertex and fragment programs: the display library's script types, libraries,
// functions and globals (still to come: its vector fonts), the raw input functions, the debug
// drawing functions and the debugger windows.
void RegisterDisplayScriptFunctions( gmMachine* machine );
// Script types and libraries after the sound player's and before the binary streams: the bitmap
// text fonts.
void RegisterScriptTypesBeforeStreams( gmMachine* machine );
// Script types and libraries after the binary streams, in order: controllers, the developer
// GUI, wide strings, localisation, then auto-save and files.
void RegisterScriptTypesAfterStreams( gmMachine* machine );
// The game's own, after its registration hub: screenshot, home and video recorder.
void RegisterServiceScriptFunctions( gmMachine* machine );
// After the script machine and the developer GUI are gone, before the sound player's shutdown:
// trophies.
void ShutdownScriptServices();

} // namespace pending

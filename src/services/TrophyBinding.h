#pragma once
// The trophy functions of the table Z. Those that start an unlock or read a trophy's details
// use the engine's trophy manager and do nothing without one (as in this program); the
// others answer fixed values. Trophy ids outside 0 .. 127 are script errors. Main thread
// only.

class gmMachine;

namespace trophy
{

// The id of the last TrophyStartQueryTrophy, 0 at start.
extern int g_queryTrophyId;

// Does nothing; called by the application at its shutdown.
void Shutdown();

} // namespace trophy

// Registers the 22 Trophy functions.
void RegisterTrophyGm( gmMachine& machine );

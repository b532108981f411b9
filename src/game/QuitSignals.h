#pragma once
// Ctrl+C (SIGINT) and SIGTERM ask the program to quit: the handlers only note the request,
// and the main loop turns it into the engine's quit flag, the same shutdown as closing the
// window. Installed before SDL starts, which then leaves them in place. A second signal of
// the same kind ends the program at once.

// Installs the handlers of SIGINT and SIGTERM.
void InstallQuitSignalHandlers();
// True once either signal has arrived. Any thread.
bool QuitSignalReceived();

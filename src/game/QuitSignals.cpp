/*
 * Lets a signal handler leave a quit request in an atomic flag that the main loop polls.
 */
#include "game/QuitSignals.h"

#include <atomic>
#include <csignal>

namespace
{

std::atomic<bool> s_quitRequested{ false };
static_assert( std::atomic<bool>::is_always_lock_free, "set from a signal handler" );

void NoteQuitRequest( int )
{
    s_quitRequested.store( true, std::memory_order_relaxed );
}

} // namespace

void InstallQuitSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = NoteQuitRequest;
    // SA_RESETHAND restores the default action after the first signal; SA_RESTART lets many
    // interrupted system calls resume instead of failing.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset( &action.sa_mask );
    sigaction( SIGINT, &action, nullptr );
    sigaction( SIGTERM, &action, nullptr );
}

bool QuitSignalReceived()
{
    return s_quitRequested.load( std::memory_order_relaxed );
}

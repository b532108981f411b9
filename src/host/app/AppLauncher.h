#pragma once
// Runs an application class: constructs one App_t from the command line and any further
// constructor arguments, which lives until the process ends, and runs its main loop.
// Returns when the loop has ended and the application has shut down.

namespace framework
{

template <typename App_t, typename... Extra_t>
void AppLauncher( int argumentCount, char** arguments, const Extra_t&... extra )
{
    static App_t* s_app = nullptr; // never deleted: it lives for the process
    s_app = new App_t( argumentCount, arguments, extra... );
    s_app->run();
}

} // namespace framework

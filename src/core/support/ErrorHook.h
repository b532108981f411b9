#pragma once
// The fatal-error hook: a callback (the application installs its script stack dump) that
// runs when the common library meets an error it cannot continue from, just before the
// program ends with a failure status. Main thread only.

namespace common
{

using ErrorCallBack = void ( * )();

extern ErrorCallBack _error_callback; // null until SetErrorCallBack

void SetErrorCallBack( ErrorCallBack callback );

} // namespace common

namespace common_internal
{

extern bool _enable_printf; // diagnostic printing switch; off at start

// Runs the error callback when one is set, then ends the program at once with a failure status.
[[noreturn]] void on_error();
bool printf_enabled();

} // namespace common_internal

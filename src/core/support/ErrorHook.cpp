/*
 * Stores the callback that on_error runs before it ends the process.
 */
#include "core/support/ErrorHook.h"

#include <cstdlib>

namespace common
{

ErrorCallBack _error_callback = nullptr;

void SetErrorCallBack( ErrorCallBack callback )
{
    _error_callback = callback;
}

} // namespace common

namespace common_internal
{

bool _enable_printf = false;

void on_error()
{
    if ( common::_error_callback != nullptr )
        common::_error_callback();
    // _Exit skips static destructors and atexit handlers, so last-minute work belongs in the
    // callback.
    std::_Exit( EXIT_FAILURE );
}

bool printf_enabled()
{
    return _enable_printf;
}

} // namespace common_internal

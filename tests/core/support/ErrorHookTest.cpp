/*
 * Checks that on_error exits with failure, after running a callback if one is set. EXPECT_EXIT
 * runs it apart from the test process, and "^$" demands an empty stderr.
 */
#include "core/support/ErrorHook.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{

void WriteMarker()
{
    std::fputs( "error callback ran", stderr );
}

TEST( ErrorHook, RunsTheCallbackThenExitsWithFailure )
{
    EXPECT_FALSE( common_internal::printf_enabled() );
    EXPECT_EXIT( common_internal::on_error(), testing::ExitedWithCode( EXIT_FAILURE ), "^$" );
    common::SetErrorCallBack( &WriteMarker );
    EXPECT_EXIT( common_internal::on_error(), testing::ExitedWithCode( EXIT_FAILURE ), "error callback ran" );
    // The callback outlives the test unless it is cleared here.
    common::SetErrorCallBack( nullptr );
}

} // namespace

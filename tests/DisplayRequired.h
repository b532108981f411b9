#pragma once
// What a test that needs a display does without one: it skips, so the suites can run by hand
// on a machine without X, unless LANTERN_REQUIRE_DISPLAY is 1 (scripts/test.sh sets it), when
// it fails, so a run cannot pass tests it did not run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool IsDisplayRequired()
{
    const char* required = std::getenv( "LANTERN_REQUIRE_DISPLAY" );
    return required && std::strcmp( required, "1" ) == 0;
}

// Ends the test: a failure when a display is required, else a skip; reason is streamed.
#define LANTERN_NO_DISPLAY( reason )                                                                         \
    do                                                                                                       \
    {                                                                                                        \
        if ( IsDisplayRequired() )                                                                           \
            GTEST_FAIL() << "no display, and LANTERN_REQUIRE_DISPLAY=1: " << reason;                         \
        GTEST_SKIP() << "no display: " << reason;                                                            \
    } while ( false )

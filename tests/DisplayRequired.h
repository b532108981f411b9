#pragma once
// What a test that needs a display does without one: it skips, so the suites can run by hand
// on a machine without X, unless LANTERN_REQUIRE_DISPLAY is 1 (scripts/test.sh sets it), when
// it fails, so a run cannot pass tests it did not run.

#include <SDL2/SDL.h>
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

// The base of the fixtures whose tests need a display. Its constructor starts SDL's video and
// holds it until the test ends (the fixture's own start of it costs nothing more); without a
// display the test ends there, and gtest then runs neither SetUp nor TearDown, so no fixture
// tears down what it never set up.
class DisplayTestContext : public ::testing::Test
{
protected:
    DisplayTestContext()
    {
        m_video = SDL_InitSubSystem( SDL_INIT_VIDEO ) == 0;
        if ( !m_video )
            EndWithoutDisplay( SDL_GetError() );
    }

    ~DisplayTestContext() override
    {
        if ( m_video )
            SDL_QuitSubSystem( SDL_INIT_VIDEO );
    }

private:
    // LANTERN_NO_DISPLAY returns from where it is used, which a constructor cannot.
    static void EndWithoutDisplay( const char* reason ) { LANTERN_NO_DISPLAY( reason ); }

    bool m_video = false;
};

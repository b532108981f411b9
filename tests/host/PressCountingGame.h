#pragma once
// A game for the main-loop tests of presses: a developer window at (10, 10) whose first widget, a
// button, lies under (15, 15), and a thread that counts, frame by frame, the frames in which the
// button answered, player 0's fire and START actions were pressed and the raw mouse's left button
// was pressed and released.

#include "script/gmMachine.h"

#include <ostream>
#include <string>

struct PressCounts_s
{
    int clicks = 0;
    int shots = 0;
    int presses = 0;
    int releases = 0;
    int starts = 0;

    bool operator==( const PressCounts_s& ) const = default;
    PressCounts_s operator-( const PressCounts_s& o ) const
    {
        return { clicks - o.clicks, shots - o.shots, presses - o.presses, releases - o.releases,
                 starts - o.starts };
    }
};

inline std::ostream& operator<<( std::ostream& out, const PressCounts_s& c )
{
    return out << "clicks " << c.clicks << ", shots " << c.shots << ", presses " << c.presses << ", releases "
               << c.releases << ", starts " << c.starts;
}

// The game's text; eachFrame runs at the end of every frame of its thread.
inline std::string PressCountingGame( const std::string& eachFrame = "" )
{
    return R"(
global clicks = 0;
global shots = 0;
global presses = 0;
global releases = 0;
global starts = 0;
global player = Z.NewController( 0 );
global w = Z.NewLayout( 10, 10, 200, 100, null, function() { if ( Z.SIMGUIButton( "go" ) ) { global clicks = clicks + 1; } } );
w.EnableTitle( 0 );
thread( function()
{
    while ( true )
    {
        if ( player.Pressed( "SHIP_FIRE" ) ) { global shots = shots + 1; }
        if ( Z.Mouse( "press", "LEFT" ) ) { global presses = presses + 1; }
        if ( Z.Mouse( "release", "LEFT" ) ) { global releases = releases + 1; }
        if ( player.Pressed( "START" ) ) { global starts = starts + 1; }
        w.Draw();
        )" +
           eachFrame +
           R"(
        yield();
    }
} );
)";
}

// What the game has counted so far.
inline PressCounts_s ReadPressCounts( gmMachine& machine )
{
    const auto global = [&]( const char* name )
    { return machine.GetGlobals()->Get( &machine, name ).GetInt(); };
    return { global( "clicks" ), global( "shots" ), global( "presses" ), global( "releases" ),
             global( "starts" ) };
}

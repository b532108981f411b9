// The profiler's text report: one line per timer, indented by depth, the name padded with dots to
// column 70, then the frame time, its maximum, the calls, the time per call (milliseconds) and
// the byte growth.

#include "devtools/GM_Profiler.h"

#include "input/state/Keyboard.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace GM_Profiler
{

namespace
{
constexpr int kFillerLength = 127;
constexpr int kNameColumns = 70;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyRight = 0x27;

char s_line[256]; // every report line, in turn
std::function<void( const char* )> s_sink;

struct Fillers
{
    char blanks[kFillerLength + 1];
    char dots[kFillerLength + 1];

    Fillers()
    {
        for ( int i = 0; i < kFillerLength; ++i )
        {
            blanks[i] = ' ';
            dots[i] = i % 3 == 2 ? '.' : ' ';
        }
        blanks[kFillerLength] = '\0';
        dots[kFillerLength] = '\0';
    }
};

const Fillers s_fillers;

// Prints one timer and then its subtree, depth first. Reaching the selected timer also refreshes
// s_selected_timer_value, so that value changes when a report runs, not when a timer stops.
void ReportTimer( Profile_Timer& timer, int depth )
{
    long long childBytes = 0;
    for ( const Profile_Timer* child : timer.children )
        childBytes += child->frameBytes;
    // The timer's own growth is what its direct children do not account for: 500 bytes with
    // children of 300 and 100 leave 100. Children that grew by more than the timer itself give 0
    // instead of a negative figure.
    const long long ownBytes = std::max( timer.frameBytes - childBytes, 0LL );
    if ( timer.name == s_selected_timer_name )
        s_selected_timer_value = timer.frameTime * 1000.0;

    // Two columns per level, with the depth capped before doubling. A four-letter name at depth 3
    // has indent 6 and gets 70 - 6 - 4 = 60 filler characters, so its figures start at column 70;
    // a longer name gets less filler, down to none.
    const int indent = std::min( depth, kFillerLength ) * 2;
    const int nameLength = int( std::min<std::size_t>( timer.name.size(), kFillerLength ) );
    const double perCall = timer.frameCalls > 0 ? timer.frameTime / timer.frameCalls * 1000.0 : 0.0;
    // A leaf shows dashes in place of its own bytes, which would just repeat its frame bytes.
    // snprintf cuts a line that exceeds the buffer.
    if ( timer.children.empty() )
        std::snprintf( s_line, sizeof( s_line ), "%s%s%s%2.3f(%2.3f)/%4d=%2.4f  %10lldb(--------) %10lldb\n",
                       spaces( indent, ' ' ), timer.name.c_str(),
                       spaces( kNameColumns - indent - nameLength, '.' ), timer.frameTime * 1000.0,
                       timer.maxFrameTime * 1000.0, timer.frameCalls, perCall, timer.frameBytes,
                       timer.maxFrameBytes );
    else
        std::snprintf( s_line, sizeof( s_line ), "%s%s%s%2.3f(%2.3f)/%4d=%2.4f  %10lldb(%10lldb) %10lldb\n",
                       spaces( indent, ' ' ), timer.name.c_str(),
                       spaces( kNameColumns - indent - nameLength, '.' ), timer.frameTime * 1000.0,
                       timer.maxFrameTime * 1000.0, timer.frameCalls, perCall, timer.frameBytes, ownBytes,
                       timer.maxFrameBytes );
    if ( s_sink )
        s_sink( s_line );
    for ( Profile_Timer* child : timer.children )
        ReportTimer( *child, depth + 1 );
}

// The member pointer lets one loop serve both frame and total times. Grandchildren are not added.
double ChildrenSum( const Profile_Timer& timer, double Profile_Timer::*figure )
{
    double sum = 0.0;
    for ( const Profile_Timer* child : timer.children )
        sum += child->*figure;
    return sum;
}
} // namespace

const char* spaces( int n, char c )
{
    const char* filler = c == '.' ? s_fillers.dots : s_fillers.blanks;
    // Points into the shared filler, n characters before its terminator, so nothing is copied or
    // freed. For 5 and '.' it starts at index 122: a dot, two blanks, a dot and a blank. Counting
    // from the end lines the dots up on rows whose padding ends at the same column.
    return filler + kFillerLength - std::clamp( n, 0, kFillerLength );
}

void dump_frame_console()
{
    // A paused profiler still reports; clear_frame does nothing during a pause, so the frame
    // figures stay readable.
    if ( !s_enabled )
        return;
    const framework::Keyboard& keyboard = framework::Keyboard::_single_keyboard;
    if ( keyboard.readLock == 0 )
    {
        if ( keyboard.key( kKeyLeft ).pressed )
            prev();
        if ( keyboard.readLock == 0 && keyboard.key( kKeyRight ).pressed )
            next();
    }
    if ( !s_Proot )
        return;
    // The root is not started or stopped through the named timers, so its time has to be summed
    // before its line, the first one, is printed.
    s_Proot->frameTime = ChildrenSum( *s_Proot, &Profile_Timer::frameTime );
    ReportTimer( *s_Proot, 0 );
}

void dump_total_printf()
{
    if ( s_Proot )
        s_Proot->totalTime = ChildrenSum( *s_Proot, &Profile_Timer::totalTime );
}

void set_report_sink( std::function<void( const char* line )> sink )
{
    s_sink = std::move( sink );
}

} // namespace GM_Profiler

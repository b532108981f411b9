/*
 * Measures named spans and adds up their time, calls and byte growth, per frame and in total.
 * startTimer finds or creates the timer for a name and links it into the timer stack; stopTimer
 * closes the span and, unless paused, unlinks it. The stack's last entry at a timer's creation
 * becomes its parent, so the order of starts shapes the tree. Frame figures grow until clear_frame
 * zeroes them, so a report has to run before that call to show the frame.
 */
#include "devtools/GM_Profiler.h"

#include "core/framework/BaseApp.h"

#include <algorithm>

namespace GM_Profiler
{

namespace
{
constexpr int kMaximumAge = 200; // frame clears a maximum outlives

float ( *s_clock )() = framework::get_time_internal;

float Now()
{
    return s_clock();
}

// Zeroes a maximum once its age was above kMaximumAge before this clear.
template <class T> void AgeMaximum( T& maximum, int& age )
{
    // The age is compared before it is incremented: after a raise sets it to 0, 201 clears count
    // it up to 201 and the 202nd zeroes the maximum.
    if ( age++ > kMaximumAge )
    {
        age = 0;
        maximum = T( 0 );
    }
}
} // namespace

std::map<std::string, std::unique_ptr<Profile_Timer>, std::less<>> s_gm_timers;
common::IntrusiveList<Profile_Timer> s_gm_timer_stack;
std::unique_ptr<Profile_Timer> s_Proot;
bool s_enabled = false;
bool s_paused = false;
std::string s_selected_timer_name;
double s_selected_timer_value = 0.0;

void Profile_Timer::stop( int bytes )
{
    // A stop without a matching start leaves the figures alone, so a repeated stop does not count
    // a second call.
    if ( !running )
        return;
    const float d = Now() - startTime;
    if ( windowSamples == 0 )
    {
        windowSum = d;
        windowMinimum = d;
        windowMaximum = d;
    }
    else
    {
        windowSum += d;
        windowMinimum = std::min( windowMinimum, d );
        windowMaximum = std::max( windowMaximum, d );
    }
    // With a windowLength of 1 each stop completes a window and windowAverage is simply this
    // duration. With 4, three stops would add the previous window's average to the frame time, and
    // the fourth the new one.
    if ( ++windowSamples == windowLength )
    {
        windowAverage = windowSum / float( windowSamples );
        windowSamples = 0;
    }
    running = false;
    ++frameCalls;
    ++totalCalls;
    frameTime += windowAverage;
    totalTime += windowAverage;
    if ( frameTime > maxFrameTime )
    {
        maxFrameTime = frameTime;
        framesSinceTimeMax = 0;
    }
    // Widened before the subtraction so that it cannot overflow an int; the growth is negative
    // when memory was released during the span.
    const long long grown = static_cast<long long>( bytes ) - startBytes;
    frameBytes += grown;
    totalBytes += grown;
    if ( frameBytes > maxFrameBytes )
    {
        maxFrameBytes = frameBytes;
        framesSinceByteMax = 0;
    }
}

void Profile_Timer::clearFrame()
{
    frameTime = 0.0;
    frameCalls = 0;
    frameBytes = 0;
    AgeMaximum( maxFrameTime, framesSinceTimeMax );
    AgeMaximum( maxFrameBytes, framesSinceByteMax );
}

namespace GM_Profiler_internal
{
void startTimer( const char* name, int bytes, bool nested )
{
    if ( s_paused )
        return;
    auto found = s_gm_timers.find( name );
    if ( found == s_gm_timers.end() )
    {
        // Each timer is its own heap object, so the raw pointers in children and in the stack stay
        // valid while the map grows.
        found = s_gm_timers.emplace( name, std::make_unique<Profile_Timer>() ).first;
        Profile_Timer& created = *found->second;
        created.startTime = Now();
        created.name = name;
        // Read before this timer is linked below, or it could become its own parent. Later starts
        // under another timer do not move it in the tree.
        created.parent = s_gm_timer_stack.back();
        if ( created.parent != nullptr )
            created.parent->children.push_back( &created );
    }
    Profile_Timer& timer = *found->second;
    timer.startBytes = bytes;
    // The clock is read after the lookup and any creation, which keeps their cost out of the
    // measured span.
    timer.startTime = Now();
    timer.running = true;
    if ( nested )
        s_gm_timer_stack.pushFront( timer );
    else
        s_gm_timer_stack.pushBack( timer );
}

void stopTimer( const char* name, int bytes )
{
    const auto found = s_gm_timers.find( name );
    if ( found == s_gm_timers.end() )
        return;
    Profile_Timer& timer = *found->second;
    timer.stop( bytes );
    if ( !s_paused )
        timer.unlink();
}
} // namespace GM_Profiler_internal

void clear_frame()
{
    if ( !s_enabled || s_paused )
        return;
    // The root is not in this map; dump_frame_console recomputes its frame time from its children.
    for ( auto& [name, timer] : s_gm_timers )
        timer->clearFrame();
}

void clear()
{
    if ( !s_enabled || s_paused )
        return;
    for ( auto& [name, timer] : s_gm_timers )
    {
        // This ages the maxima by one clear like any frame clear; they are not reset along with
        // the totals.
        timer->clearFrame();
        timer->totalTime = 0.0;
        timer->totalCalls = 0;
        timer->totalBytes = 0;
    }
}

void next()
{
    if ( s_gm_timers.empty() )
    {
        s_selected_timer_name.clear();
        return;
    }
    auto found = s_gm_timers.find( s_selected_timer_name );
    // A selection that names no timer goes to the first name, and so does a step past the last:
    // among a, b and c, b gives c and c gives a.
    if ( found == s_gm_timers.end() || ++found == s_gm_timers.end() )
        found = s_gm_timers.begin();
    s_selected_timer_name = found->first;
}

void prev()
{
    if ( s_gm_timers.empty() )
    {
        s_selected_timer_name.clear();
        return;
    }
    auto found = s_gm_timers.find( s_selected_timer_name );
    // An unknown selection lands on the first name here too, not on the last. The first entry is
    // tested separately because begin must not be decremented; from a it wraps to c.
    if ( found == s_gm_timers.end() )
        found = s_gm_timers.begin();
    else if ( found == s_gm_timers.begin() )
        found = std::prev( s_gm_timers.end() );
    else
        --found;
    s_selected_timer_name = found->first;
}

bool getmonitored( double& value, std::string& name )
{
    value = 0.0;
    name.clear();
    if ( s_gm_timers.find( s_selected_timer_name ) == s_gm_timers.end() )
        return false;
    value = s_selected_timer_value;
    name = s_selected_timer_name;
    return true;
}

void pause( bool paused )
{
    s_paused = paused;
}
bool paused()
{
    return s_paused;
}
void enable( bool enabled )
{
    s_enabled = enabled;
}
bool enabled()
{
    return s_enabled;
}

void set_clock( float ( *clock )() )
{
    s_clock = clock != nullptr ? clock : framework::get_time_internal;
}

} // namespace GM_Profiler

#pragma once
// The named-timer profiler. Code brackets a phase with a start and a stop under a name; a timer's
// parent is the last timer of the timer stack at its first start, so the timers form a tree under
// the root "root". Each timer keeps per frame and in total the time, the calls and the growth of a
// byte figure between start and stop. Off unless enabled: while off, a start or stop returns after
// testing one flag. Main thread only.

#include "core/support/IntrusiveList.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class gmMachine;

namespace GM_Profiler
{

struct Profile_Timer : common::IntrusiveList<Profile_Timer>::Node
{
    Profile_Timer* parent = nullptr; // the stack's last timer at the first start; null for the root
    std::string name;
    std::vector<Profile_Timer*> children; // in the order of their first start
    float startTime = 0.0f;               // seconds, at the last start
    float windowSum = 0.0f;               // seconds, of the current averaging window
    int windowLength = 1;                 // durations per averaging window
    int windowSamples = 0;                // durations in the current window
    float windowAverage = 0.0f;           // seconds, of the last complete window
    float windowMinimum = 0.0f;           // seconds, of the current window
    float windowMaximum = 0.0f;           // seconds, of the current window
    bool running = false;                 // started and not yet stopped
    int startBytes = 0;                   // byte figure at the last start
    double frameTime = 0.0;               // seconds, window averages added this frame
    double totalTime = 0.0;               // seconds, the same since the last clear
    int frameCalls = 0;                   // stops this frame
    int totalCalls = 0;                   // stops since the last clear
    long long frameBytes = 0;             // byte growth this frame
    long long totalBytes = 0;             // byte growth since the last clear
    long long maxFrameBytes = 0;          // highest frame bytes seen
    int framesSinceByteMax = 0;           // frame clears since maxFrameBytes was raised
    double maxFrameTime = 0.0;            // seconds, highest frame time seen
    int framesSinceTimeMax = 0;           // frame clears since maxFrameTime was raised

    // Ends the running span with a byte figure; nothing when not running.
    void stop( int bytes );
    // Zeroes the frame figures and expires maxima older than 200 frame clears.
    void clearFrame();
};

// Timers by name, in byte-wise name order; a timer is made at its first start. The root is not in it.
extern std::map<std::string, std::unique_ptr<Profile_Timer>, std::less<>> s_gm_timers;
// The started timers; the last is the parent of the next timer started for the first time.
extern common::IntrusiveList<Profile_Timer> s_gm_timer_stack;
// The root "root", made by gm_init; null before.
extern std::unique_ptr<Profile_Timer> s_Proot;
extern bool s_enabled;
extern bool s_paused;
extern std::string s_selected_timer_name;
// The selected timer's frame time in milliseconds at the last report.
extern double s_selected_timer_value;

namespace GM_Profiler_internal
{
// The work of _start and _stop once the profiler is enabled.
void startTimer( const char* name, int bytes, bool nested );
void stopTimer( const char* name, int bytes );
// The machine's current memory use: its object bytes and its allocator's bytes.
int memoryUse( const gmMachine& machine );

// Starts the named timer with a byte figure. A nested timer is linked in front of the timer stack,
// so it never becomes a parent.
inline void _start( const char* name, int bytes, bool nested )
{
    if ( s_enabled )
        startTimer( name, bytes, nested );
}
// Stops the named timer with a byte figure.
inline void _stop( const char* name, int bytes )
{
    if ( s_enabled )
        stopTimer( name, bytes );
}
} // namespace GM_Profiler_internal

// Registers the script functions, discards every named timer and starts a new tree under a new
// root. Runs once for each script machine.
void gm_init( gmMachine& machine );
// _start and _stop with the machine's memory use as byte figure.
inline void start( gmMachine& machine, const char* name, bool nested )
{
    if ( s_enabled )
        GM_Profiler_internal::startTimer( name, GM_Profiler_internal::memoryUse( machine ), nested );
}
inline void stop( gmMachine& machine, const char* name )
{
    if ( s_enabled )
        GM_Profiler_internal::stopTimer( name, GM_Profiler_internal::memoryUse( machine ) );
}

// Frame clear of every named timer; clear also zeroes the totals. Nothing when off or paused.
void clear_frame();
void clear();
// The arrow keys move the selection, then the report is formatted line by line.
void dump_frame_console();
// Sets the root's total time to the sum of its children's.
void dump_total_printf();
// Select the following or the preceding timer in name order, wrapping.
void next();
void prev();
// The selection's value and name; false, with 0 and "", when no timer has the selected name.
bool getmonitored( double& value, std::string& name );

void pause( bool paused );
bool paused();
void enable( bool enabled );
bool enabled();

// The last n characters (n clamped to 0..127) of a 127-character filler: blanks, or when c is
// '.' the text "  ." 42 times and a blank.
const char* spaces( int n, char c );

// The clock the timers read, in seconds; null restores the framework timer.
void set_clock( float ( *clock )() );
// Receives each report line; by default the lines go nowhere.
void set_report_sink( std::function<void( const char* line )> sink );

// Runs one named timer (byte figure 0, not nested) for its lifetime.
class Scope
{
public:
    explicit Scope( const char* name ) : m_name( name ) { GM_Profiler_internal::_start( name, 0, false ); }
    ~Scope() { GM_Profiler_internal::_stop( m_name, 0 ); }
    Scope( const Scope& ) = delete;
    Scope& operator=( const Scope& ) = delete;

private:
    const char* m_name;
};

} // namespace GM_Profiler

// The named-timer profiler on a fake clock: the tree its timers form, the figures and maxima they
// keep, the report lines, the selection, the paused and disabled states and a machine rebuild.

#include "devtools/GM_Profiler.h"
#include "script/ScriptRunner.h"

#include "input/state/Keyboard.h"

#include <string>
#include <vector>

namespace
{

using GM_Profiler::Profile_Timer;
using GM_Profiler::GM_Profiler_internal::_start;
using GM_Profiler::GM_Profiler_internal::_stop;

// Time in seconds, moved only by the tests, so the timings can be compared exactly. The report
// shows milliseconds: 0.25 here becomes 250.
float s_now = 0.0f;
float FakeClock()
{
    return s_now;
}

// Joins the test fixture with a script machine, which the profiler takes for its setup and for
// measuring memory. The profiler keeps its timers, stack, clock and selection in globals, so SetUp
// and TearDown have to put them back for the next test.
class GmProfilerTest : public ::testing::Test, public ScriptRunner
{
protected:
    void SetUp() override
    {
        s_now = 0.0f;
        // Drops the timers an earlier test left and starts a new tree with only the root.
        GM_Profiler::gm_init( m_machine );
        GM_Profiler::set_clock( FakeClock );
        GM_Profiler::set_report_sink( [this]( const char* line ) { m_lines.push_back( line ); } );
        // The selection is a global of its own and would otherwise carry over from the test
        // before.
        GM_Profiler::s_selected_timer_name.clear();
        GM_Profiler::enable( true );
    }
    void TearDown() override
    {
        GM_Profiler::enable( false );
        GM_Profiler::pause( false );
        GM_Profiler::set_clock( nullptr );
        // The sink holds a pointer to this fixture, so it must be gone before the fixture is.
        GM_Profiler::set_report_sink( nullptr );
        // The keyboard is shared too; an arrow key left down would move the selection in a later
        // test's report.
        framework::Keyboard::_single_keyboard = framework::Keyboard();
    }

    // Looks the name up without adding it, so null shows that no timer of that name was made.
    static Profile_Timer* Timer( const char* name )
    {
        const auto found = GM_Profiler::s_gm_timers.find( name );
        return found == GM_Profiler::s_gm_timers.end() ? nullptr : found->second.get();
    }
    // The names come in the order in which the timers joined their parent.
    static std::vector<std::string> ChildNames( const Profile_Timer& timer )
    {
        std::vector<std::string> names;
        for ( const Profile_Timer* child : timer.children )
            names.push_back( child->name );
        return names;
    }
    // Times name from now for seconds, with a byte figure from bytesIn to bytesOut.
    static void Span( const char* name, float seconds, int bytesIn = 0, int bytesOut = 0 )
    {
        // The two byte figures stand for memory readings at the start and the stop; the timer
        // counts their difference, which may be negative.
        _start( name, bytesIn, false );
        s_now += seconds;
        _stop( name, bytesOut );
    }
    std::vector<std::string> Report()
    {
        // Old lines are dropped first, so the result is this one report. The dump also handles the
        // arrow keys, which is why some tests call it just to move the selection.
        m_lines.clear();
        GM_Profiler::dump_frame_console();
        return m_lines;
    }

    std::vector<std::string> m_lines;
};

TEST_F( GmProfilerTest, DisabledDoesNothingAtAll )
{
    GM_Profiler::enable( false );
    _start( "A", 0, false );
    _stop( "A", 0 );
    GM_Profiler::start( m_machine, "band", false );
    GM_Profiler::stop( m_machine, "band" );
    {
        const GM_Profiler::Scope scope( "S" );
    }
    // Root at both the front and the back means that nothing else is on the stack.
    EXPECT_TRUE( GM_Profiler::s_gm_timers.empty() );
    EXPECT_EQ( GM_Profiler::s_gm_timer_stack.front(), GM_Profiler::s_Proot.get() );
    EXPECT_EQ( GM_Profiler::s_gm_timer_stack.back(), GM_Profiler::s_Proot.get() );

    GM_Profiler::enable( true );
    Span( "A", 0.5f );
    GM_Profiler::enable( false );
    // While disabled, both clears are ignored too, so the call from before keeps its counts of 1.
    GM_Profiler::clear_frame();
    GM_Profiler::clear();
    EXPECT_EQ( Timer( "A" )->frameCalls, 1 );
    EXPECT_EQ( Timer( "A" )->totalCalls, 1 );
    EXPECT_TRUE( Report().empty() );
}

TEST_F( GmProfilerTest, TimersNestByTheStackAtTheirFirstStart )
{
    _start( "A", 0, false );
    _start( "B", 0, false );
    _stop( "B", 0 );
    _start( "C", 0, true ); // nested: a child of A, never a parent
    // D starts while C is running but becomes a child of A, because the true flag kept C off the
    // stack.
    _start( "D", 0, false );
    _stop( "D", 0 );
    _stop( "C", 0 );
    _stop( "A", 0 );
    _start( "E", 0, false );
    _start( "B", 0, false ); // keeps its first parent
    _stop( "B", 0 );
    _stop( "E", 0 );

    EXPECT_EQ( ChildNames( *GM_Profiler::s_Proot ), ( std::vector<std::string>{ "A", "E" } ) );
    EXPECT_EQ( ChildNames( *Timer( "A" ) ), ( std::vector<std::string>{ "B", "C", "D" } ) );
    EXPECT_TRUE( Timer( "C" )->children.empty() );
    EXPECT_TRUE( Timer( "E" )->children.empty() );
    EXPECT_EQ( Timer( "B" )->parent, Timer( "A" ) );
    // Both starts of B went to one timer, so its time under E is also counted in the branch of A.
    EXPECT_EQ( Timer( "B" )->frameCalls, 2 );
    // Every stopped timer left the stack.
    EXPECT_EQ( GM_Profiler::s_gm_timer_stack.front(), GM_Profiler::s_Proot.get() );
    EXPECT_EQ( GM_Profiler::s_gm_timer_stack.back(), GM_Profiler::s_Proot.get() );

    // Stopping an unknown name or a timer that is not running does nothing.
    _stop( "nothing", 0 );
    // A has already been stopped, so its call count must stay at 1.
    _stop( "A", 0 );
    EXPECT_EQ( Timer( "A" )->frameCalls, 1 );
    EXPECT_EQ( Timer( "nothing" ), nullptr );
}

TEST_F( GmProfilerTest, StopsAddTimeCallsAndBytesPerFrameAndInTotal )
{
    Span( "A", 0.5f, 100, 160 );
    Span( "A", 0.25f, 200, 180 );
    // The reference stays good through the clears below, since they reset the figures and keep the
    // timer.
    const Profile_Timer& a = *Timer( "A" );
    EXPECT_DOUBLE_EQ( a.frameTime, 0.75 );
    // The maximum follows the sum of the frame, 0.5 + 0.25, not the longest single call.
    EXPECT_DOUBLE_EQ( a.maxFrameTime, 0.75 );
    EXPECT_FLOAT_EQ( a.windowAverage, 0.25f );
    EXPECT_EQ( a.frameCalls, 2 );
    // The two spans give 60 and -20 bytes, so the frame ends at 40, while the maximum keeps the 60
    // reached after the first.
    EXPECT_EQ( a.frameBytes, 40 );
    EXPECT_EQ( a.maxFrameBytes, 60 );

    GM_Profiler::clear_frame();
    Span( "A", 0.5f );
    EXPECT_DOUBLE_EQ( a.frameTime, 0.5 );
    // The total runs on across the frame clear: 0.75 + 0.5 = 1.25.
    EXPECT_DOUBLE_EQ( a.totalTime, 1.25 );
    EXPECT_EQ( a.totalCalls, 3 );
    EXPECT_EQ( a.totalBytes, 40 );

    GM_Profiler::clear();
    EXPECT_EQ( a.frameCalls, 0 );
    EXPECT_EQ( a.totalCalls, 0 );
    EXPECT_EQ( a.totalTime, 0.0 );
    EXPECT_EQ( a.totalBytes, 0 );
    // A full clear resets the frame and total figures but leaves the maxima alone.
    EXPECT_DOUBLE_EQ( a.maxFrameTime, 0.75 );

    Span( "A", 0.25f );
    Span( "B", 0.5f );
    GM_Profiler::dump_total_printf();
    // The root is not timed itself; the dump gives it the sum of its children, 0.25 for A since
    // the clear and 0.5 for B.
    EXPECT_DOUBLE_EQ( GM_Profiler::s_Proot->totalTime, 0.75 );
}

TEST_F( GmProfilerTest, MachineTimersMeasureTheMachinesMemoryGrowth )
{
    const int before = m_machine.GetCurrentMemoryUsage();
    GM_Profiler::start( m_machine, "band", false );
    // The global keeps the table reachable, so a collection cannot take the growth back before the
    // timer stops.
    RunScript( "global g_kept = table( 1, 2, 3, \"some text\" );" );
    const int after = m_machine.GetCurrentMemoryUsage();
    GM_Profiler::stop( m_machine, "band" );
    EXPECT_GT( after, before );
    // Only the script runs between the two readings, so the timer's figure has to match their
    // difference exactly.
    EXPECT_EQ( Timer( "band" )->frameBytes, after - before );
}

TEST_F( GmProfilerTest, MaximaOutliveTwoHundredAndOneFrameClears )
{
    Span( "A", 0.5f, 0, 64 );
    Span( "A", 0.0f, 64, 0 ); // a negative byte growth lowers the frame figure, not the maximum
    Profile_Timer& a = *Timer( "A" );
    EXPECT_EQ( a.frameBytes, 0 );
    // The maxima last through 201 clears without a higher figure and fall to zero on the next one.
    for ( int clear = 1; clear <= 201; ++clear )
        GM_Profiler::clear_frame();
    EXPECT_DOUBLE_EQ( a.maxFrameTime, 0.5 );
    EXPECT_EQ( a.maxFrameBytes, 64 );
    GM_Profiler::clear_frame();
    EXPECT_EQ( a.maxFrameTime, 0.0 );
    EXPECT_EQ( a.maxFrameBytes, 0 );

    // A higher figure in between restarts the count.
    Span( "A", 0.25f );
    for ( int clear = 1; clear <= 150; ++clear )
        GM_Profiler::clear_frame();
    // 0.5 is above the 0.25 held so far, so the count starts again: 150 clears before it and 201
    // after it still leave the maximum in place.
    Span( "A", 0.5f );
    for ( int clear = 1; clear <= 201; ++clear )
        GM_Profiler::clear_frame();
    EXPECT_DOUBLE_EQ( a.maxFrameTime, 0.5 );
}

TEST_F( GmProfilerTest, PausedIgnoresStartsAndClearsButStillStops )
{
    _start( "A", 0, false );
    GM_Profiler::pause( true );
    EXPECT_TRUE( GM_Profiler::paused() );
    _start( "B", 0, false );
    EXPECT_EQ( Timer( "B" ), nullptr );
    // The stop still counts, so the timer does not run on through the pause, but it is not taken
    // off the stack.
    _stop( "A", 0 );
    EXPECT_FALSE( Timer( "A" )->running );
    EXPECT_EQ( GM_Profiler::s_gm_timer_stack.back(), Timer( "A" ) ); // left linked
    GM_Profiler::clear_frame();
    // The clear was ignored, so the call that ended during the pause is still counted.
    EXPECT_EQ( Timer( "A" )->frameCalls, 1 );
}

TEST_F( GmProfilerTest, FillersAreTheTailOfBlanksOrDots )
{
    // The expected text is the end of one fixed pattern in which a dot stands second from the
    // right and then at every third place. A longer filler only adds characters on the left, so
    // the dots line up between lines with names of different lengths.
    const struct
    {
        int n;
        char c;
        const char* expected;
    } cases[] = {
        { -3, ' ', "" }, { 0, '.', "" }, { 3, ' ', "   " }, { 4, '.', "  . " }, { 5, '.', ".  . " },
    };
    for ( const auto& test : cases )
        EXPECT_STREQ( GM_Profiler::spaces( test.n, test.c ), test.expected ) << test.n;
    EXPECT_EQ( std::string( GM_Profiler::spaces( 127, '.' ) ).substr( 0, 6 ), "  .  ." );
    // The filler has 127 characters, and a larger request gets all of them and no more.
    EXPECT_EQ( std::string( GM_Profiler::spaces( 500, ' ' ) ), std::string( 127, ' ' ) );
}

TEST_F( GmProfilerTest, ReportLinesAlignNamesToColumnSeventy )
{
    _start( "A", 100, false );
    Span( "B", 0.25f, 100, 130 );
    s_now += 0.25f;
    _stop( "A", 160 );
    Span( "C", 0.5f );
    // The first frame leaves maxima behind: 500 ms and 60 bytes for A, 250 ms and 30 bytes for B,
    // and 500 ms for C.
    GM_Profiler::clear_frame();
    Span( "A", 0.5f, 100, 160 );
    // B runs after A has stopped this time, but the report still puts it below A, where it was
    // first started.
    Span( "B", 0.25f, 100, 130 );

    const std::vector<std::string> lines = Report();
    ASSERT_EQ( lines.size(), 4u );
    // Each tail gives the frame time with its maximum in brackets, the calls, the time per call
    // and the byte figures. C was not called in this frame and still shows its maximum of 500.
    // Timers without children have dashes in the byte bracket.
    const std::string tails[] = {
        "500.000(0.000)/   0=0.0000           0b(         0b)          0b\n",
        "500.000(500.000)/   1=500.0000          60b(        30b)         60b\n",
        "250.000(250.000)/   1=250.0000          30b(--------)         30b\n",
        "0.000(500.000)/   0=0.0000           0b(--------)          0b\n", // no calls: 0, not NaN
    };
    const std::string names[] = { "root", "  A", "    B", "  C" };
    for ( std::size_t i = 0; i < lines.size(); ++i )
    {
        ASSERT_GT( lines[i].size(), 70u );
        EXPECT_EQ( lines[i].substr( 70 ), tails[i] ) << i;
        EXPECT_EQ( lines[i].substr( 0, names[i].size() ), names[i] ) << i;
        // Names are indented by two blanks per level. Past the name only filler may come, so the
        // first other character has to be at column 70.
        EXPECT_EQ( lines[i].find_first_not_of( ". ", names[i].size() ), 70u ) << i;
    }
    // Only A adds to the root here: C took no time in this frame, and B's time belongs to A.
    EXPECT_DOUBLE_EQ( GM_Profiler::s_Proot->frameTime, 0.5 );
}

TEST_F( GmProfilerTest, ReportLinesStayBoundedForLongNamesAndDeepTrees )
{
    const std::string wide( 70, 'w' );
    const std::string huge( 400, 'h' );
    std::vector<std::string> chain;
    for ( int depth = 0; depth < 80; ++depth )
        chain.push_back( "n" + std::to_string( depth ) );
    // Each timer starts inside the one before, which makes a chain of 80; the two long names then
    // hang below the last. With the root, that is 1 + 80 + 2 = 83 lines.
    for ( const std::string& name : chain )
        _start( name.c_str(), 0, false );
    Span( wide.c_str(), 0.0f );
    Span( huge.c_str(), 0.0f );
    // Stopping from the innermost outwards means that each timer is on top of the stack when it
    // stops.
    for ( auto name = chain.rbegin(); name != chain.rend(); ++name )
        _stop( name->c_str(), 0 );

    const std::vector<std::string> lines = Report();
    ASSERT_EQ( lines.size(), 83u );
    for ( const std::string& line : lines )
        EXPECT_LE( line.size(), 255u );
    // Below depth 63 the indent stays at the filler's 127 blanks.
    EXPECT_EQ( lines[80].find_first_not_of( ' ' ), 127u );
    // A name that reaches column 70 gets no dots.
    const std::string wideLine = lines[81];
    // The indent of 127 and the name of 70 fill the line up to column 197, where the figures
    // follow at once.
    EXPECT_EQ( wideLine.substr( 127, 70 ), wide );
    EXPECT_EQ( wideLine[197], '0' );
    // The indent and the 400 characters of the name would pass the limit, so the line is cut at
    // 255.
    EXPECT_EQ( lines[82].size(), 255u );
}

TEST_F( GmProfilerTest, SelectionWrapsInNameOrder )
{
    GM_Profiler::next();
    EXPECT_EQ( GM_Profiler::s_selected_timer_name, "" ); // no timers
    // Started as b, c, a, so that name order and start order differ.
    Span( "b", 0.0f );
    Span( "c", 0.0f );
    Span( "a", 0.0f );

    // No timer has this name. From an unknown selection, both prev and next go to the first name.
    GM_Profiler::s_selected_timer_name = "zz";
    GM_Profiler::prev();
    EXPECT_EQ( GM_Profiler::s_selected_timer_name, "a" );
    GM_Profiler::s_selected_timer_name = "zz";
    GM_Profiler::next();
    EXPECT_EQ( GM_Profiler::s_selected_timer_name, "a" );
    // From the first name, prev wraps to the last, and next then wraps back to the first.
    GM_Profiler::prev();
    EXPECT_EQ( GM_Profiler::s_selected_timer_name, "c" );
    GM_Profiler::next();
    EXPECT_EQ( GM_Profiler::s_selected_timer_name, "a" );
    GM_Profiler::next();
    EXPECT_EQ( GM_Profiler::s_selected_timer_name, "b" );
}

TEST_F( GmProfilerTest, ArrowKeysMoveTheSelectionUnlessTheKeyboardIsLocked )
{
    Span( "a", 0.25f );
    Span( "b", 0.5f );
    double value = 1.0;
    std::string name = "x";
    // With nothing selected, the call fails and also resets both outputs, so a caller does not
    // keep an old value.
    EXPECT_FALSE( GM_Profiler::getmonitored( value, name ) );
    EXPECT_EQ( value, 0.0 );
    EXPECT_EQ( name, "" );

    framework::Keyboard& keyboard = framework::Keyboard::_single_keyboard;
    // This key moves on to the next name, which from an empty selection is the first, "a". The
    // report also fetches the value: 0.25 s is 250 ms.
    keyboard.keys[0x27].pressed = true;
    Report();
    EXPECT_TRUE( GM_Profiler::getmonitored( value, name ) );
    EXPECT_EQ( name, "a" );
    EXPECT_DOUBLE_EQ( value, 250.0 );

    keyboard.keys[0x27].pressed = false;
    // This key goes back, and from "a" that wraps to "b".
    keyboard.keys[0x25].pressed = true;
    Report();
    EXPECT_EQ( GM_Profiler::s_selected_timer_name, "b" );
    EXPECT_DOUBLE_EQ( GM_Profiler::s_selected_timer_value, 500.0 );

    // The key is still down and would move the selection to "a"; the lock is what keeps it on "b".
    keyboard.readLock = 1;
    Report();
    EXPECT_EQ( GM_Profiler::s_selected_timer_name, "b" );
}

TEST_F( GmProfilerTest, ANewMachineStartsANewTreeAndRegistersInertFunctions )
{
    // A is left running on purpose, so that the rebuild happens with a timer still on the stack.
    _start( "A", 0, false );
    Span( "B", 0.5f );
    GM_Profiler::gm_init( m_machine );
    EXPECT_TRUE( GM_Profiler::s_gm_timers.empty() );
    EXPECT_EQ( GM_Profiler::s_Proot->name, "root" );
    EXPECT_TRUE( GM_Profiler::s_Proot->children.empty() );
    EXPECT_EQ( GM_Profiler::s_gm_timer_stack.front(), GM_Profiler::s_Proot.get() );
    EXPECT_EQ( GM_Profiler::s_gm_timer_stack.back(), GM_Profiler::s_Proot.get() );
    _stop( "A", 0 ); // the old timer is gone
    // B is made anew under the new root; the B that ran below A has no part in it.
    Span( "B", 0.5f );
    EXPECT_EQ( ChildNames( *GM_Profiler::s_Proot ), ( std::vector<std::string>{ "B" } ) );

    // Scripts may go on calling these functions: each one accepts the arguments, returns null and
    // touches no timer.
    for ( const char* function : { "TimerStart", "TimerStop", "TimersClear", "TimersDump", "GpuTimerEnd",
                                   "GpuTimerBegin", "DebugHeapCheck" } )
    {
        EXPECT_EQ( RunScript( std::string( "global g_a = Z." ) + function + "( \"x\", 1 );" ), "" )
            << function;
        EXPECT_TRUE( Global( "g_a" ).IsNull() ) << function;
    }
    // The one timer is B from above; "x" was not added by any of the calls.
    EXPECT_EQ( GM_Profiler::s_gm_timers.size(), 1u );
}

} // namespace

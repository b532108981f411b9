// The script debugger: thread labels, the source watcher's lines, colours and breakpoint
// toggling, the line hook's states, stopping and resuming threads, and the thread watcher, on
// real threads of a machine that keeps its sources.

#include "SimguiFixture.h"

#include "devtools/gm_debugger.h"
#include "devtools/gm_guidebug.h"
#include "devtools/gm_source_watcher.h"
#include "devtools/gm_thread_watcher.h"
#include "script/gmDebugHooks.h"
#include "script/gmMachine.h"
#include "script/support/ScriptHost.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace gm_debug;
using SIMGUI::Layout;

// Line 3 sleeps, line 4 comes after; the last line has no newline.
const char* const kSleeper = "global f = function()\n"
                             "{\n"
                             "  sleep( 100 );\n"
                             "  local x = 1;\n"
                             "};\n"
                             "global id = thread( f );\n"
                             "// end";

// A draw made while a colour set is pushed: its face colour and its box.
struct FaceDraw_s
{
    math::v4 normal;
    float x0, y0, x1, y1;
};

// Draws kept by RecordFace, in drawing order. Frame empties the list before it draws, so it
// describes one frame only; ClickLine and the colour checks index it by line number minus one.
std::vector<FaceDraw_s> s_faces;

// Installed as the inline sink by Frame. It sees each inline draw and keeps those of four vertices
// made while a colour set is pushed, which drops text and other shapes and leaves the coloured
// boxes of lines and buttons.
void RecordFace( int preset, int, int count, const void* vertices )
{
    // This test has to come first: back() on an empty colour stack below would be undefined.
    if ( SIMGUI::s_color_set.empty() || count != 4 )
        return;
    const float* v = static_cast<const float*>( vertices );
    // FormatSize counts bytes, and the vertices are read as floats, so the division gives the step
    // from one vertex to the next in floats. The first two floats of each vertex are taken as x
    // and y.
    const int stride = zon::VertexArraySpec::FormatSize( preset ) / int( sizeof( float ) );
    // The box starts as the single point of vertex 0 and the loop widens it from vertex 1 on, so
    // the order of the corners does not matter.
    FaceDraw_s face = { SIMGUI::s_color_set.back().normal, v[0], v[1], v[0], v[1] };
    for ( int i = 1; i < count; ++i )
    {
        face.x0 = std::min( face.x0, v[i * stride] );
        face.y0 = std::min( face.y0, v[i * stride + 1] );
        face.x1 = std::max( face.x1, v[i * stride] );
        face.y1 = std::max( face.y1, v[i * stride + 1] );
    }
    s_faces.push_back( face );
}

class GmDebuggerTest : public SimguiFixture
{
protected:
    void SetUp() override
    {
        SimguiFixture::SetUp();
        // Any script machine sets the yield flag when a native call fails, so tests before this
        // one, of any suite, may have left it set.
        ResetDebuggerState();
        // Debug mode has to be on before a test compiles its script. Code compiled without it
        // yields a label with no function or file name, as the label test shows.
        m_machine.SetDebugMode( true );
        tarvo::g_Pgm = &m_machine;
    }

    void TearDown() override
    {
        debug_gui::SetInlineSink( nullptr );
        s_faces.clear();
        // Windows and stopped-thread records are dropped here, while the machine still exists:
        // m_machine is a member of the fixture and is destroyed only after TearDown.
        ResetDebuggerState();
        SIMGUI::s_color_set.clear();
        tarvo::g_Pgm = nullptr;
        SimguiFixture::TearDown();
    }

    // The debugger's windows, breakpoints and stepping state as at start-up.
    static void ResetDebuggerState()
    {
        s_source_windows.clear();
        s_thread_windows.clear();
        s_break_points.clear();
        s_tmp_threads.clear();
        s_lock = s_break = s_enable_break = s_yield_call = false;
        s_step = 0;
        s_view_id = -1;
    }

    // Runs the script as file, then the threads it started until they sleep or block; returns
    // the thread whose id it left in the global "id".
    gmThread* Start( const char* source, const char* file )
    {
        // ExecuteString runs the main script at once, which only creates the thread; Execute then
        // gives that thread its turn. A time step of 0 leaves the clock where it is, so a sleeping
        // thread does not wake.
        EXPECT_EQ( m_machine.ExecuteString( source, nullptr, true, file ), 0 );
        m_machine.Execute( 0 );
        // Each script overwrites the same global "id", so the thread is looked up right away. An
        // id without a thread gives null, which is why callers test the result before they use it.
        return m_machine.GetThread( m_machine.GetGlobals()->Get( &m_machine, "id" ).m_value.m_int );
    }

    // Reads the id from the function the thread is currently in, so the thread must be inside a
    // script function. Two Start calls give two ids even for the same text.
    gmuint SourceOf( const gmThread& thread ) { return current_function( thread )->GetSourceId(); }

    // One frame of the window, its face draws recorded.
    static void Frame( Layout& window )
    {
        s_faces.clear();
        debug_gui::SetInlineSink( &RecordFace );
        window.begin();
        window.draw();
        window.end();
        debug_gui::SetInlineSink( nullptr );
    }

    // Clicks the source watcher's line, whose box the last frame recorded.
    static void ClickLine( GmSourceWatcher& watcher, int line )
    {
        // Lines count from 1 and faces from 0. The lookup holds only while the last frame recorded
        // one face per line, so a Frame of the same watcher must come before the first click; at()
        // throws if the line has no face.
        const FaceDraw_s& face = s_faces.at( size_t( line - 1 ) );
        SIMGUI::s_mouse_x = int( ( face.x0 + face.x1 ) / 2 );
        SIMGUI::s_mouse_y = int( ( face.y0 + face.y1 ) / 2 );
        // Sets the line's widget active as if the press had already begun on it. The id is built
        // from the watcher and the line number and must match the one the watcher uses while
        // drawing.
        SIMGUI::s_active = SIMGUI::ID( &watcher, line );
        // The lines are drawn in the child pane, so that pane has to be the one under the mouse,
        // not the watcher around it.
        PutUnderMouse( *watcher.child );
        // The toggle happens during this draw. The frame also records the faces anew, so another
        // click can follow directly.
        Frame( watcher );
    }

    // Breakpoint lines of one source, in the order they were set and not sorted.
    static std::vector<int> Lines( gmuint source )
    {
        std::vector<int> lines;
        find_beaklines( lines, source );
        return lines;
    }

    gmMachine m_machine;
};

TEST_F( GmDebuggerTest, ThreadLabelNamesFileRunModeAndPriority )
{
    gmThread* kept = Start( kSleeper, "sleeper.gm" );
    ASSERT_NE( kept, nullptr );
    // Moving the thread to run group 1 is what makes the label read "rm: 1".
    EXPECT_TRUE( m_machine.SetThreadGroup( kept, m_machine.CreateRunGroup( 1 ) ) );
    EXPECT_EQ( current_line( *kept ), 3 );
    EXPECT_EQ( thread_label( *kept ), "f : sleeper.gm (rm: 1, pri: 128)" );

    // Switched off before the second script is compiled, so that thread runs code without debug
    // information and its label has nothing before the bracket.
    m_machine.SetDebugMode( false );
    gmThread* unkept = Start( kSleeper, "other.gm" );
    ASSERT_NE( unkept, nullptr );
    EXPECT_EQ( thread_label( *unkept ), " (rm: FFFFFF, pri: 128)" );
}

TEST_F( GmDebuggerTest, SourceLinesTakeTheCurrentAndBreakpointColours )
{
    // Black is a plain line, green the current line, red a breakpoint. A line that is both adds
    // the two up: 0.7 red and 0.7 green make yellow.
    const math::v4 k = { 0, 0, 0, 1 }, g = { 0, 0.7f, 0, 1 }, r = { 0.7f, 0, 0, 1 }, y = { 0.7f, 0.7f, 0, 1 };
    const struct
    {
        std::vector<int> breaks;
        std::vector<math::v4> colours; // one per line ending in a newline
    } cases[] = {
        { {}, { k, k, g, k, k, k } },
        { { 3, 4 }, { k, k, y, r, k, k } },
    };
    gmThread* thread = Start( kSleeper, "sleeper.gm" );
    ASSERT_NE( thread, nullptr );
    const common::StrongHandle<GmSourceWatcher> watcher( new GmSourceWatcher( *thread ) );
    for ( const auto& c : cases )
    {
        s_break_points.clear();
        for ( int line : c.breaks )
            s_break_points.push_back( { thread->GetId(), line, 0, SourceOf( *thread ) } );
        Frame( *watcher );
        // A fatal check, because the loop below indexes both lists by the same position.
        ASSERT_EQ( s_faces.size(), c.colours.size() );
        for ( size_t i = 0; i < c.colours.size(); ++i )
        {
            const math::v4& face = s_faces[i].normal;
            const math::v4& want = c.colours[i];
            EXPECT_TRUE( face.x == want.x && face.y == want.y && face.z == want.z ) << "line " << i + 1;
        }
    }
    EXPECT_EQ( watcher->name, "f" );
}

TEST_F( GmDebuggerTest, PressingALineTogglesItsBreakpoint )
{
    gmThread* thread = Start( kSleeper, "sleeper.gm" );
    ASSERT_NE( thread, nullptr );
    const gmuint source = SourceOf( *thread );
    const common::StrongHandle<GmSourceWatcher> watcher( new GmSourceWatcher( *thread ) );
    // Draws once so that ClickLine has boxes to aim at.
    Frame( *watcher );
    ClickLine( *watcher, 4 );
    ClickLine( *watcher, 2 );
    EXPECT_EQ( Lines( source ), ( std::vector<int>{ 4, 2 } ) );
    EXPECT_EQ( s_break_points[0].thread, thread->GetId() );
    ClickLine( *watcher, 4 );
    EXPECT_EQ( Lines( source ), ( std::vector<int>{ 2 } ) );
    EXPECT_TRUE( Lines( source + 1 ).empty() );
}

TEST_F( GmDebuggerTest, ABreakpointKeepsTheSourceItWasSetIn )
{
    gmThread* first = Start( kSleeper, "first.gm" );
    gmThread* other = Start( "global g = function()\n{\n  sleep( 100 );\n};\nglobal id = thread( g );\n", "other.gm" );
    ASSERT_TRUE( first != nullptr && other != nullptr );
    ASSERT_EQ( current_line( *other ), 3 );
    const BreakPoint point = { first->GetId(), 3, 0, SourceOf( *first ) };
    EXPECT_TRUE( point == *first );
    EXPECT_FALSE( point == *other ); // same line, another source
    // The extra parentheses keep the commas inside the braces from being read as macro arguments.
    EXPECT_FALSE( ( BreakPoint{ first->GetId(), 4, 0, SourceOf( *first ) } == *first ) );
}

TEST_F( GmDebuggerTest, LineHookStates )
{
    gmThread* a = Start( kSleeper, "a.gm" );
    gmThread* b = Start( kSleeper, "b.gm" );
    ASSERT_TRUE( a != nullptr && b != nullptr );
    // With step 1 and view 999 the hook lets a pass and the step stays 1; with a as the viewed
    // thread the step drops to 0 and the break state is set. A yield takes step 2 down to 1 and
    // reports a stop without stopping any thread.
    const struct
    {
        const char* what;
        std::vector<BreakPoint> breaks;
        bool lock, enable, yield, brk;
        // A view of -2 stands for the id of thread a, which is known only at run time and is
        // filled in by the loop.
        int step, view;
        bool stops;      // the hook's result
        size_t stopped;  // threads stopped by the call
        int stepAfter;
        bool breakAfter;
    } cases[] = {
        { "lock wins", {}, true, true, false, false, 0, -1, false, 0, 0, false },
        { "enable break", {}, false, true, false, false, 0, -1, true, 2, 0, true },
        { "yield while stepping", {}, false, false, true, true, 2, -1, true, 0, 1, false },
        { "step waits for the viewed thread", {}, false, false, false, false, 1, 999, false, 0, 1, false },
        { "the step ends on the viewed thread", {}, false, false, false, false, 1, -2, true, 2, 0, true },
        { "stopped at a break", {}, false, false, false, true, 0, -1, true, 0, 0, true },
        { "breakpoint hit", { { 0, 3, 0, 0 } }, false, false, false, false, 0, -1, true, 2, 0, true },
        { "breakpoint elsewhere", { { 0, 4, 0, 0 } }, false, false, false, false, 0, -1, false, 0, 0, false },
    };
    for ( const auto& c : cases )
    {
        s_break_points = c.breaks;
        for ( BreakPoint& point : s_break_points )
            point.source = SourceOf( *a );
        s_lock = c.lock;
        s_enable_break = c.enable;
        s_yield_call = c.yield;
        s_break = c.brk;
        s_step = c.step;
        s_view_id = c.view == -2 ? a->GetId() : c.view;
        EXPECT_EQ( line_callback( a ), c.stops ) << c.what;
        EXPECT_EQ( s_tmp_threads.size(), c.stopped ) << c.what;
        EXPECT_EQ( s_step, c.stepAfter ) << c.what;
        EXPECT_EQ( s_break, c.breakAfter ) << c.what;
        // A call that stops the threads also makes the thread that hit the hook the viewed one.
        if ( c.stopped != 0 )
        {
            EXPECT_EQ( s_view_id, a->GetId() ) << c.what;
        }
        // Resumes whatever the row stopped and empties s_tmp_threads; without it the next row's
        // count would include old entries.
        run_threads();
        EXPECT_EQ( a->GetState(), gmThread::SLEEPING ) << c.what;
    }
}

TEST_F( GmDebuggerTest, RunGivesStoppedThreadsTheirStateAndRemainingSleep )
{
    gmThread* sleeper = Start( kSleeper, "sleeper.gm" );
    // The thread waits on signal 7, so it is already blocked by the script itself before the
    // debugger stops anything.
    gmThread* blocked = Start( "global id = thread( function() { block( 7 ); } );", "blocked.gm" );
    gmThread* runner = m_machine.CreateThread();
    ASSERT_TRUE( sleeper != nullptr && blocked != nullptr && runner != nullptr );
    ASSERT_EQ( runner->GetState(), gmThread::RUNNING );
    const gmuint wake = sleeper->GetTimeStamp();

    m_machine.ForEachThread( stop_threads, nullptr );
    EXPECT_EQ( s_tmp_threads.size(), 2u ); // the blocked thread is left alone
    // Stopping uses the same BLOCKED state a waiting thread has. The exception flag and the entry
    // in s_tmp_threads are what tell a stopped thread from one that blocked itself.
    for ( gmThread* thread : { sleeper, blocked, runner } )
        EXPECT_EQ( thread->GetState(), gmThread::BLOCKED );
    EXPECT_TRUE( sleeper->GetExceptionFlag() && runner->GetExceptionFlag() );
    EXPECT_FALSE( blocked->GetExceptionFlag() );

    // Lets 40 units of the group's clock pass during the stop. The wake time must move by the same
    // 40, so that the sleeper still has as much sleep left as when it was stopped.
    m_machine.GetRunGroup( 0 ).m_clock += 40;
    GmSourceWatcher::pushRun();
    EXPECT_TRUE( s_tmp_threads.empty() );
    EXPECT_EQ( sleeper->GetState(), gmThread::SLEEPING );
    EXPECT_EQ( sleeper->GetTimeStamp(), wake + 40 );
    EXPECT_EQ( runner->GetState(), gmThread::RUNNING );
    EXPECT_FALSE( sleeper->GetExceptionFlag() || runner->GetExceptionFlag() );
    EXPECT_EQ( blocked->GetState(), gmThread::BLOCKED );
}

TEST_F( GmDebuggerTest, RunSkipsAThreadThatEndedWhileStopped )
{
    gmThread* sleeper = Start( kSleeper, "sleeper.gm" );
    ASSERT_NE( sleeper, nullptr );
    const int id = sleeper->GetId();
    m_machine.ForEachThread( stop_threads, nullptr );
    m_machine.KillThread( id );
    // Created straight after the kill, so it may take over the ended thread's storage. Its id
    // differs, and resuming has to go by that id or it would change the wrong thread.
    gmThread* reused = m_machine.CreateThread();
    ASSERT_NE( reused->GetId(), id );
    GmSourceWatcher::pushRun();
    EXPECT_EQ( m_machine.GetThread( id ), nullptr );
    EXPECT_EQ( reused->GetState(), gmThread::RUNNING );
}

TEST_F( GmDebuggerTest, StepResumesOnlyTheViewedThread )
{
    gmThread* a = Start( kSleeper, "a.gm" );
    gmThread* b = Start( kSleeper, "b.gm" );
    ASSERT_TRUE( a != nullptr && b != nullptr );
    s_enable_break = true;
    // The hook stops both threads and makes a the viewed one, which is the starting point pushStep
    // needs.
    ASSERT_TRUE( line_callback( a ) );
    GmSourceWatcher::pushStep();
    EXPECT_EQ( s_step, 2 );
    EXPECT_FALSE( s_break );
    EXPECT_EQ( a->GetState(), gmThread::SLEEPING );
    EXPECT_EQ( b->GetState(), gmThread::BLOCKED );
    // Thread b stays recorded as stopped, so a later run can still resume it.
    ASSERT_EQ( s_tmp_threads.size(), 1u );
    EXPECT_EQ( s_tmp_threads[0].thread, b->GetId() );

    s_view_id = 12345; // no such thread: only the break state is cleared
    s_break = true;
    GmSourceWatcher::pushStep();
    EXPECT_EQ( s_step, 2 );
    EXPECT_FALSE( s_break );
    EXPECT_EQ( s_tmp_threads.size(), 1u );
}

TEST_F( GmDebuggerTest, ANativeReturningACodeSetsTheYieldFlag )
{
    // The lambda captures nothing, so it converts to a plain function pointer. The cast makes its
    // return type int, as the function table expects.
    static const gmFunctionEntry s_ok = { "ok", []( gmThread* ) { return int( GM_OK ); }, nullptr };
    m_machine.RegisterLibrary( &s_ok, 1 );
    ASSERT_EQ( m_machine.ExecuteString( "ok();" ), 0 );
    EXPECT_FALSE( s_yield_call );
    // The yield call returns a code other than GM_OK, and that sets the flag; the plain call above
    // left it clear.
    ASSERT_EQ( m_machine.ExecuteString( "yield();" ), 0 );
    EXPECT_TRUE( s_yield_call );
}

TEST_F( GmDebuggerTest, ThreadWatcherListsThreadsAndOpensSourceWatchers )
{
    gm_guidebug_init( m_machine );
    gmTableObject* z = m_machine.GetGlobals()->Get( &m_machine, "Z" ).GetTableObjectSafe();
    ASSERT_NE( z, nullptr );
    EXPECT_EQ( z->Get( &m_machine, "NewInspectorWindow" ).m_type, GM_FUNCTION );
    gmThread* sleeper = Start( kSleeper, "sleeper.gm" );
    ASSERT_NE( sleeper, nullptr );
    ASSERT_EQ( m_machine.ExecuteString( "Z.NewThreadWatchWindow();" ), 0 );
    ASSERT_EQ( s_thread_windows.size(), 1u );
    GmThreadWatcher& watcher = *s_thread_windows[0];
    // The slot holds a void pointer, so the callback is first fixed to the hook's own function
    // type and then cast for the comparison.
    EXPECT_EQ( m_machine.m_debugUser[0], reinterpret_cast<void*>( gmLineHook( line_callback ) ) );
    EXPECT_EQ( SIMGUI::LayoutManager::s_me.layouts.back().get(), &watcher );

    Frame( watcher );
    ASSERT_EQ( s_faces.size(), size_t( m_machine.GetThreadCount() ) );
    // The sleeper is the only thread left, so its button is the only one.
    SIMGUI::s_mouse_x = int( ( s_faces[0].x0 + s_faces[0].x1 ) / 2 );
    SIMGUI::s_mouse_y = int( ( s_faces[0].y0 + s_faces[0].y1 ) / 2 );
    // The button's id is the thread's id, and the buttons lie in the watcher itself, so here the
    // watcher is put under the mouse and not a child pane.
    SIMGUI::s_active = SIMGUI::ID( &watcher, sleeper->GetId() );
    PutUnderMouse( watcher );
    Frame( watcher );
    ASSERT_EQ( s_source_windows.size(), 1u );
    EXPECT_EQ( s_source_windows[0]->thread_id, sleeper->GetId() );

    // A closed window leaves its list when it is next drawn.
    s_source_windows[0]->close_box = 0;
    Frame( *s_source_windows[0] );
    EXPECT_TRUE( s_source_windows.empty() );
    watcher.close_box = 0;
    // Drawing takes the window out of s_thread_windows, yet Frame still calls end() on it
    // afterwards. This handle keeps the object alive through the whole frame.
    const common::StrongHandle<GmThreadWatcher> kept = s_thread_windows[0];
    Frame( *kept );
    EXPECT_TRUE( s_thread_windows.empty() );
}

} // namespace

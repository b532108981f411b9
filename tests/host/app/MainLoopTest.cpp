// The main loop on a test window and device context, paced by a clock that the test drives: which
// frames do the application's work, how many times the engine updates, and how the frame
// lock paces frames that do no work.

#include "core/engine/Engine.h"
#include "core/framework/FrameCount.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDeviceContext.h"
#include "graphics/TestWindow.h"
#include "graphics/null/NullDevice.h"
#include "graphics/util/Graphics2DSystem.h"
#include "graphics/util/ResourceInterface.h"
#include "host/app/AppRunWrapper.h"
#include "host/app/TestFrameClock.h"
#include "host/app/kel_App.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// What the next frame meets.
struct FrameState_s
{
    bool minimised;
    bool canBeginFrame;
};

// The main thread's device context: frames open while the test lets them.
class TestDeviceContext_c : public kel::GfxDeviceContext_c
{
public:
    bool BeginFrame() override { return m_canBeginFrame; }
    void EndFrame() override { ++m_presents; }

    bool m_canBeginFrame = true;
    int m_presents = 0;
};

// Each engine update sets up the next frame from the list; past its end it quits.
class LoopWindow_c : public TestWindow_c
{
public:
    LoopWindow_c( std::vector<FrameState_s> frames, TestDeviceContext_c& device )
        : m_frames( std::move( frames ) ), m_device( device )
    {
        RegisterSystem( true );
    }
    void Update( float ) override
    {
        if ( m_updates < int( m_frames.size() ) )
        {
            m_minimised = m_frames[m_updates].minimised;
            m_device.m_canBeginFrame = m_frames[m_updates].canBeginFrame;
        }
        else
            kel::Engine_c::Get()->Quit();
        ++m_updates;
    }
    bool IsMinimised() const override { return m_minimised; }

    std::vector<FrameState_s> m_frames;
    TestDeviceContext_c& m_device;
    bool m_minimised = false;
    int m_updates = 0; // engine updates seen
};

class TestApp_c : public framework::kel_App
{
public:
    explicit TestApp_c( const framework::FrameClock_c& clock ) : kel_App( clock ) {}
    bool init() override
    {
        ++m_inits;
        return true;
    }
    bool shutdown() override
    {
        ++m_shutdowns;
        return true;
    }
    void draw() override { ++m_draws; }

    int m_inits = 0;
    int m_draws = 0;
    int m_shutdowns = 0;
};

TEST( MainLoopTest, MinimisedOrUnopenedFramesSkipTheWorkButAreStillPacedAndUpdated )
{
    AppRunWrapper_c wrapper;
    kel::Engine_c* engine = kel::Engine_c::Create();
    engine->Initialise( 0, nullptr );
    kel::IntrusivePtr_c<TestDeviceContext_c> device( new TestDeviceContext_c );
    kel::GfxContext_c::Get()->SetDeviceContext( device );
    LoopWindow_c* window = // the engine deletes it
        new LoopWindow_c( { { false, true }, { true, true }, { false, false }, { false, true } }, *device );
    TestFrameClock_c clock;
    TestApp_c app( clock );
    app.run();

    EXPECT_EQ( app.m_inits, 1 );
    EXPECT_EQ( app.m_shutdowns, 1 );
    EXPECT_EQ( window->m_updates, 5 );  // once before the first frame, once after each of four
    EXPECT_EQ( app.m_draws, 2 );        // the minimised frame and the unopened one do no work
    EXPECT_EQ( device->m_presents, 2 ); // through the graphics context's frame
    EXPECT_FALSE( kel::GfxContext_c::Get()->IsFrameOpen() );
    EXPECT_EQ( framework::FrameCount(), 2u );
    EXPECT_EQ( clock.NowMilliseconds(), 4u * framework::FrameLock_c::kMinFrameMilliseconds );

    app.run(); // a second run only shuts the application down again
    EXPECT_EQ( app.m_inits, 1 );
    EXPECT_EQ( app.m_shutdowns, 2 );
    kel::GfxContext_c::Get()->SetDeviceContext( nullptr );
    kel::Engine_c::Destroy();
}

// Queues one 2D quad in each frame's drawing.
class QuadApp_c : public TestApp_c
{
public:
    using TestApp_c::TestApp_c;
    void draw() override
    {
        kel::Graphics2DSystem_c::Get()->DrawQuad( 0, 0, 8, 8, 0, 0, 1, 1, 0u, m_material.Get() );
    }

    kel::IntrusivePtr_c<kel::Material_c> m_material{ new kel::Material_c };
};

TEST( MainLoopTest, QueuedQuadsAreDrawnBeforeTheFrameIsPresented )
{
    AppRunWrapper_c wrapper;
    kel::Engine_c* engine = kel::Engine_c::Create();
    engine->Initialise( 0, nullptr );
    kel::NullDevice_c* device = kel::NullDevice_c::Create(); // these three the engine deletes
    kel::ResourceInterface_c::Create();
    kel::Graphics2DSystem_c::Create();
    TestDeviceContext_c unused;
    new LoopWindow_c( { { false, true }, { false, true } }, unused );
    device->SetRecording( true );
    TestFrameClock_c clock;
    {
        QuadApp_c app( clock );
        app.run();
    }
    std::vector<std::string> drawsAndPresents;
    for ( const kel::String_c& line : device->GetLog() )
    {
        const std::string text = line.c_str();
        if ( text.rfind( "Draw 6", 0 ) == 0 || text == "SwapBuffers" )
            drawsAndPresents.push_back( text );
    }
    EXPECT_EQ( drawsAndPresents,
               ( std::vector<std::string>{ "Draw 6 0 4", "SwapBuffers", "Draw 6 0 4", "SwapBuffers" } ) );
    kel::Engine_c::Destroy();
}

} // namespace

#pragma once
// The framework's abstract application: the virtual frame steps a main loop calls, the
// exit and restart requests, and the frame-time and CPU-time records. Time comes from
// get_time_internal, which nothing advances on this platform, so both records stay 0.
// Main thread only.

namespace framework
{

// The framework clock in seconds; always 0 here.
float get_time_internal();

// Running average of one measured span, taken over samplesPerAverage samples.
struct TimingRecord_s
{
    float start = 0.0f;         // seconds, when the span began
    float sum = 0.0f;           // seconds measured since the last average
    int samplesPerAverage = 10; // samples per average
    int sampleCount = 0;        // samples in sum
    float average = 0.0f;       // seconds
    float minimum = 0.0f;       // seconds, over the last average's samples
    float maximum = 0.0f;       // seconds
    bool measuring = false;     // a span is open

    void begin();
    // Closes the open span and adds it as a sample.
    void end();
};

class BaseApp
{
public:
    BaseApp() = default;
    BaseApp( const BaseApp& ) = delete;
    BaseApp& operator=( const BaseApp& ) = delete;
    virtual ~BaseApp() = default;

    virtual bool init() { return true; }
    virtual bool shutdown() { return true; }
    virtual void update() {}
    virtual void preReshape() {}
    virtual void reshape( [[maybe_unused]] int width, [[maybe_unused]] int height ) {}
    virtual void draw() {}
    virtual void postdraw() {}
    virtual void predraw() {}
    virtual int getWindowWidth() = 0;
    virtual int getWindowHeight() = 0;
    virtual float getFrameTime() { return m_frameTime.average; }
    virtual float getCpuTime() { return m_cpuTime.average; }

    // Asks the program to end: sets the engine's quit flag, so the main loop ends after
    // the current frame.
    void exit();
    // As exit, also marking the request as a restart.
    void restart_application();

    bool isExitRequested() const { return m_exitRequested; }
    bool isRestartRequested() const { return m_restartRequested; }

protected:
    bool m_exitRequested = false;    // exit or restart was asked for
    bool m_running = false;          // the main loop has been entered
    bool m_restartRequested = false; // the exit is a restart
    TimingRecord_s m_frameTime;      // whole frames
    TimingRecord_s m_cpuTime;        // the frame's work before the buffer swap
};

} // namespace framework

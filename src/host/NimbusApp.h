#pragma once
// The game libraries' application: it owns the one script machine, sets its globals,
// registers the engine's script bindings and the start script's thread at start, runs the
// script threads in four priority bands every frame (only the first advances the script
// clock, by 17 ms, and steps the collector) and stops the program when a band left an
// entry in the machine's log or an error stopped the start script's own thread. _nimbus_app
// points to the one instance. Main thread only.

#include "host/app/kel_App.h"

#include <string>

class gmMachine;

class NimbusApp : public framework::kel_App
{
public:
    // One band of script priorities run by one Execute.
    struct ExecutionBand_s
    {
        const char* profilerName;
        unsigned deltaMilliseconds; // script clock advance
        unsigned char lowest;       // priorities lowest..highest
        unsigned char highest;
    };
    static const ExecutionBand_s kExecutionBands[4];

    NimbusApp( int argumentCount, char** arguments,
               const framework::FrameClock_c& clock = framework::GetMonotonicFrameClock() );
    ~NimbusApp() override;

    // Reshapes to the window, then builds the script machine and the start thread. Always true.
    bool init() override;
    // Saves the game through the script's SaveGame when the script defines it, empties the
    // video-memory manager list, then destroys the script machine and the services that
    // outlive it. Always true.
    bool shutdown() override;
    void reshape( int width, int height ) override;
    // Controllers and developer input, the four script bands with the start script and log
    // checks, sound, then the developer GUI's end of frame.
    void draw() override;

    // The game's own script registrations, after every engine registration.
    virtual void register_app_gm() {}
    virtual void start_gm();
    virtual void preDevGui() {}
    virtual void postDevGui() {}
    virtual bool dev_gui_enabled() { return true; }
    virtual int GetLanguage() = 0;

    // Compiles text and runs it at once in a new thread; the compile error count (0 on
    // success), whose entries stay in the log.
    int exec_gm( const char* text );
    // Stores the memory parameters and applies them when the machine exists.
    void set_gm_mem( int softLimit, int hardLimit, int traceWork, int destructWork, bool fixedLimits,
                     bool secondFlag );

    gmMachine* GetMachine() const { return m_machine; }
    const std::string& GetFirstArgument() const { return m_firstArgument; }
    void SetIgnoreGmMemWarning( bool ignore ) { m_ignoreGmMemWarning = ignore; }

    static NimbusApp* _nimbus_app;

protected:
    // Saves the game through the script's SaveGame when the script defines it.
    void onFullScreenKey() override;

private:
    void init_gm();
    void deinit_gm();
    // Runs the script's SaveGame() when it defines one.
    void saveGame();
    void update_();
    void executeBands();

    gmMachine* m_machine = nullptr;    // owned; null before init and after shutdown
    std::string m_firstArgument;       // the first command-line argument after the program name
    bool m_ignoreGmMemWarning = false; // set by a script; nothing reads it
};

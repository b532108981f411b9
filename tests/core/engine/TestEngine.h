#pragma once
// An engine whose millisecond clock the test moves by hand; its stopwatch runs on that
// clock, so frame times are exact.

#include "core/engine/Engine.h"

namespace kel
{

class TestEngine_c : public Engine_c
{
public:
    u32 GetMilliseconds() const override { return m_milliseconds; }
    void Advance( u32 milliseconds ) { m_milliseconds += milliseconds; }

    // Makes and initialises the engine with just a program name.
    static TestEngine_c* Start()
    {
        TestEngine_c* engine = new TestEngine_c;
        const char* arguments[] = { "lantern" };
        engine->Initialise( 1, arguments );
        return engine;
    }

private:
    u32 m_milliseconds = 1000;
};

} // namespace kel

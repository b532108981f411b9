#pragma once
// Presses and releases of one input between device updates, and what each update reports: the
// table that the SDL keyboard, mouse and gamepad tests run on their own inputs. Every sequence
// starts and ends with the input up.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kel_test
{

struct PressUpdate_s
{
    const char* changes; // before the update, in order: 'D' the input went down, 'U' up
    bool down;
    bool pressed;
    bool released;
};

struct PressSequence_s
{
    const char* name;
    std::vector<PressUpdate_s> updates;
};

inline const std::vector<PressSequence_s>& PressSequences()
{
    static const std::vector<PressSequence_s> sequences = {
        { "held across updates",
          { { "D", true, true, false }, { "", true, false, false }, { "U", false, false, true } } },
        // The release between is seen in no update.
        { "held, let go and pressed again",
          { { "D", true, true, false },
            { "UD", true, true, false },
            { "", true, false, false },
            { "U", false, false, true } } },
        { "a click in each of two updates",
          { { "DU", true, true, false }, { "DU", true, true, false }, { "", false, false, true } } },
        { "held, then a click",
          { { "D", true, true, false }, { "UDU", true, true, false }, { "", false, false, true } } },
        { "two whole clicks in one update count once",
          { { "DUDU", true, true, false }, { "", false, false, true } } },
        { "quiet", { { "", false, false, false } } },
    };
    return sequences;
}

// The state of an input after an update.
struct PressState_s
{
    bool down;
    bool pressed;
    bool released;
};

// Runs every sequence: change applies one 'D' or 'U', update runs the device's update, read
// gives the input's state after it; where names the input in failures.
inline void RunPressSequences( const std::string& where, const std::function<void( char )>& change,
                               const std::function<void()>& update,
                               const std::function<PressState_s()>& read )
{
    for ( const PressSequence_s& sequence : PressSequences() )
    {
        int index = 0;
        for ( const PressUpdate_s& expected : sequence.updates )
        {
            for ( const char* c = expected.changes; *c; ++c )
                change( *c );
            update();
            const PressState_s state = read();
            const auto context = ::testing::Message()
                                 << where << ", " << sequence.name << ", update " << index++;
            EXPECT_EQ( state.down, expected.down ) << context;
            EXPECT_EQ( state.pressed, expected.pressed ) << context;
            EXPECT_EQ( state.released, expected.released ) << context;
        }
    }
}

} // namespace kel_test

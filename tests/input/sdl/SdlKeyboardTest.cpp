// The SDL keyboard: the scancode table, its reverse, key state read through the state
// source, and keys that went down between updates through SDL's event watch, whatever the
// update before held.

#include "input/sdl/SdlKeyboard.h"
#include "PressSequences.h"
#include "input/Key.h"
#include "input/sdl/SdlKeyMappings.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{

// Samples the forward table. A result of 0 stands both for a scancode without an engine key and
// for one outside the table, so the last rows probe the upper edge at 284 and 285, a negative
// value and one far too large.
TEST( SdlKeyMappingsTest, ScancodesGiveEngineKeys )
{
    struct Case_s
    {
        int scancode;
        int key;
    };
    const Case_s cases[] = {
        { SDL_SCANCODE_A, 30 },
        { SDL_SCANCODE_Q, kel::kKeyQ },
        { SDL_SCANCODE_F, kel::kKeyF },
        { SDL_SCANCODE_Z, 44 },
        { SDL_SCANCODE_1, 2 },
        { SDL_SCANCODE_0, 11 },
        { SDL_SCANCODE_F10, 68 },
        { SDL_SCANCODE_F11, 87 },
        { SDL_SCANCODE_F12, 88 },
        { SDL_SCANCODE_PAUSE, 197 },
        { SDL_SCANCODE_RIGHT, 205 },
        { SDL_SCANCODE_UP, 200 },
        { SDL_SCANCODE_KP_ENTER, 156 },
        { SDL_SCANCODE_KP_7, 71 },
        { SDL_SCANCODE_KP_0, 82 },
        { SDL_SCANCODE_F15, 102 },
        { SDL_SCANCODE_LALT, 56 },
        { SDL_SCANCODE_LGUI, 219 },
        { SDL_SCANCODE_RALT, 184 },
        { SDL_SCANCODE_AUDIOMUTE, 160 },
        { SDL_SCANCODE_SLEEP, 223 },
        { SDL_SCANCODE_NONUSHASH, 0 },
        { SDL_SCANCODE_F16, 0 },
        { 284, 0 },
        { 285, 0 },
        { -1, 0 },
        { 100000, 0 },
    };
    for ( const Case_s& c : cases )
        EXPECT_EQ( kel::SdlKeyboard_c::TranslateKeyCode( c.scancode ), c.key ) << "scancode " << c.scancode;
}

// Several scancodes can give the same engine key, and the reverse table has room for one, so the
// highest wins. Key 0 shows it: unmapped scancodes all translate to 0, and 284 is the last of
// them.
TEST( SdlKeyMappingsTest, ReverseKeepsTheHighestScancode )
{
    // Fills the array that the checks below read, so it has to run first.
    kel::BuildReverseKeyMappings();
    EXPECT_EQ( kel::s_ReverseKeyMappings[160], SDL_SCANCODE_AUDIOMUTE );
    EXPECT_EQ( kel::s_ReverseKeyMappings[237], SDL_SCANCODE_MEDIASELECT );
    EXPECT_EQ( kel::s_ReverseKeyMappings[0], 284 );
    // The two numberings overlap, so an index must not be mistaken for a value: key 30 comes from
    // scancode 4 (A), while key 2 comes from scancode 30 (1).
    EXPECT_EQ( kel::s_ReverseKeyMappings[30], SDL_SCANCODE_A );
    EXPECT_EQ( kel::s_ReverseKeyMappings[2], 0 + SDL_SCANCODE_1 );
}

// Keeps SDL's events up around each test, since the pushed keys reach the keyboard through them.
// Keyboards are locals of the test bodies, so they are destroyed before TearDown stops the events.
class SdlKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ( SDL_InitSubSystem( SDL_INIT_EVENTS ), 0 ) << SDL_GetError(); }
    // Restoring the state source is harmless for a test that never replaced it, and it keeps
    // FakeState from leaking into other tests.
    void TearDown() override
    {
        kel::SdlKeyboard_c::s_GetState = SDL_GetKeyboardState;
        SDL_QuitSubSystem( SDL_INIT_EVENTS );
    }

    // Sends only the event. Neither s_state nor SDL's own key state changes, so a test can
    // describe a key that went down and up again while the polled state reads up.
    static void PushKey( SDL_Scancode scancode, bool down, bool repeat = false )
    {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        ASSERT_EQ( SDL_PushEvent( &event ), 1 ) << SDL_GetError();
    }

    // Has the shape of SDL_GetKeyboardState, including the optional count. The pointer leads into
    // s_state, so reassigning the vector can invalidate it, and it should be fetched anew for each
    // read.
    static const Uint8* FakeState( int* count )
    {
        if ( count )
            *count = int( s_state.size() );
        return s_state.data();
    }

    // Static because FakeState is a plain function with no fixture object to reach. The contents
    // survive from one test to the next, so a test assigns them before its first Update.
    static inline std::vector<Uint8> s_state;
};

TEST_F( SdlKeyboardTest, DownScancodesMarkTheirKeys )
{
    kel::SdlKeyboard_c::s_GetState = FakeState;
    kel::SdlKeyboard_c keyboard;
    // Longer than the table: scancodes past 284 are ignored.
    s_state.assign( 512, 0 );
    s_state[SDL_SCANCODE_LALT] = 1;
    s_state[SDL_SCANCODE_Q] = 1;
    s_state[SDL_SCANCODE_NONUSHASH] = 1; // unmapped
    s_state[300] = 1;
    keyboard.Update( 1.0f / 60.0f );
    EXPECT_TRUE( keyboard.IsKeyPressed( kel::kKeyQ ) );
    EXPECT_TRUE( keyboard.GetModifiers().leftAlt );
    // Key 0 is down because the unmapped NONUSHASH translates to 0.
    EXPECT_TRUE( keyboard.IsKeyDown( 0 ) );
    int down = 0;
    for ( int key = 0; key < kel::kKeyCount; ++key )
        down += keyboard.IsKeyDown( key ) ? 1 : 0;
    // Four state bytes are set but three keys are down: left Alt, Q and key 0. A fourth would mean
    // that scancode 300 had been read.
    EXPECT_EQ( down, 3 );

    // Shorter than the table: only the reported count is read.
    s_state.assign( SDL_SCANCODE_Q, 0 );
    // Q is scancode 20, and the state now has 20 entries, 0 to 19, so Q lies just past the end. It
    // reads as up, which after the last update makes it a release.
    keyboard.Update( 1.0f / 60.0f );
    EXPECT_TRUE( keyboard.IsKeyReleased( kel::kKeyQ ) );
    EXPECT_FALSE( keyboard.IsKeyDown( 0 ) );
}

TEST_F( SdlKeyboardTest, AKeyTapBetweenTwoUpdatesIsOnePress )
{
    kel::SdlKeyboard_c::s_GetState = FakeState;
    kel::SdlKeyboard_c keyboard;
    s_state.assign( SDL_NUM_SCANCODES, 0 );
    constexpr int kKeyA = 30;

    // Tapped while the state reads up: down and pressed in that update, released in the next.
    PushKey( SDL_SCANCODE_A, true );
    PushKey( SDL_SCANCODE_A, false );
    PushKey( SDL_SCANCODE_LALT, true );
    PushKey( SDL_SCANCODE_LALT, false );
    keyboard.Update( 1.0f / 60.0f );
    EXPECT_TRUE( keyboard.IsKeyPressed( kKeyA ) );
    EXPECT_TRUE( keyboard.IsKeyDown( kKeyA ) );
    EXPECT_TRUE( keyboard.GetModifiers().leftAlt );
    // No event was pushed since the last update, so a tap must be used up by the update that
    // reports it.
    keyboard.Update( 1.0f / 60.0f );
    EXPECT_FALSE( keyboard.IsKeyDown( kKeyA ) );
    EXPECT_TRUE( keyboard.IsKeyReleased( kKeyA ) );
    EXPECT_FALSE( keyboard.GetModifiers().leftAlt );

    // Held across an update: pressed there only, not again while held; its repeats are no
    // presses, so the release after one is seen at once.
    PushKey( SDL_SCANCODE_A, true );
    // A real key press shows up both as an event and in the state. The two together must still
    // count as one press.
    s_state[SDL_SCANCODE_A] = 1;
    keyboard.Update( 1.0f / 60.0f );
    EXPECT_TRUE( keyboard.IsKeyPressed( kKeyA ) );
    keyboard.Update( 1.0f / 60.0f );
    EXPECT_TRUE( keyboard.IsKeyDown( kKeyA ) );
    EXPECT_FALSE( keyboard.IsKeyPressed( kKeyA ) );
    // The same down and up pair without the repeat flag gave a press above, with the key down for
    // one update. Here the flag makes the difference.
    PushKey( SDL_SCANCODE_A, true, true );
    PushKey( SDL_SCANCODE_A, false );
    s_state[SDL_SCANCODE_A] = 0;
    keyboard.Update( 1.0f / 60.0f );
    EXPECT_FALSE( keyboard.IsKeyDown( kKeyA ) );
    EXPECT_TRUE( keyboard.IsKeyReleased( kKeyA ) );
}

// Hands the shared helper three callables: one applies a change to the key, one runs an update and
// one reads the result. The same sequences can then be run on other devices.
TEST_F( SdlKeyboardTest, EveryPressSinceTheLastUpdateIsAPressWhateverThatUpdateHeld )
{
    kel::SdlKeyboard_c::s_GetState = FakeState;
    kel::SdlKeyboard_c keyboard;
    s_state.assign( SDL_NUM_SCANCODES, 0 );
    constexpr int kKeyA = 30;
    kel_test::RunPressSequences(
        "key A",
        []( char change )
        {
            const bool down = change == 'D';
            // State and event move together, as on a real keyboard. The state remembers only the
            // last change, so after down and up within one update only the events still tell of
            // the press.
            s_state[SDL_SCANCODE_A] = down ? 1 : 0;
            PushKey( SDL_SCANCODE_A, down );
        },
        [&] { keyboard.Update( 1.0f / 60.0f ); },
        [&]
        {
            // The order is down, pressed, released.
            return kel_test::PressState_s{ keyboard.IsKeyDown( kKeyA ), keyboard.IsKeyPressed( kKeyA ),
                                           keyboard.IsKeyReleased( kKeyA ) };
        } );
}

// Tries an index just below the range, 256 and one far above. Each gives 0, and no Update is
// needed because the answer doesn't depend on key state.
TEST_F( SdlKeyboardTest, ToAsciiRefusesKeysOutsideTheTable )
{
    kel::SdlKeyboard_c keyboard;
    EXPECT_EQ( keyboard.ToAscii( -1 ), 0 );
    EXPECT_EQ( keyboard.ToAscii( 256 ), 0 );
    EXPECT_EQ( keyboard.ToAscii( 1 << 30 ), 0 );
}

} // namespace

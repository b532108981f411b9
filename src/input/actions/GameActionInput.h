#pragma once
// Turns the input system's keyboard, mouse and one gamepad into numbered game actions:
// digital actions with press and release edges, and analogue actions holding the largest
// value of their active inputs. Which devices it reads is switchable (couch co-op). Only
// actions added with AddDigitalAction or AddAnalogueAction exist; the others read 0 and
// ignore sets. Main thread only; Update once a frame after the input system's update.

#include "core/common/Types.h"
#include "core/container/HashMap.h"
#include "input/actions/InputToActionMap.h"

namespace kel
{

class Gamepad_c;

class DigitalAction_c
{
public:
    enum Flag_e
    {
        kDown = 0x01,      // a mapped input was active at the last update
        kRaw = 0x02,       // an input was seen during the update in progress
        kHeld = 0x04,      // went down and has not been found up since
        kPressed = 0x08,   // went down at the last update
        kReleased = 0x10,  // went up at the last update
        kDebounced = 0x20, // reads as up until it has been seen up once
        kRawHeld = 0x40,   // one of those inputs stayed down since the last update
    };

    u32 m_flags = 0;
};

class AnalogueAction_c
{
public:
    u32 m_flags = 0;      // only DigitalAction_c::kDebounced
    float m_value = 0.0f; // largest active input, keys and mouse buttons 1.0
};

// Couch co-op methods: which devices each of the two players' inputs reads.
enum CouchCoopMethods
{
    kCouchCoopSinglePlayer = 0,    // first: everything; second: nothing
    kCouchCoopSharedKeyboard = 1,  // both the keyboard
    kCouchCoopKeyboardAndPad1 = 2, // first keyboard and mouse; second pad slot 1
    kCouchCoopKeyboardAndPad0 = 4, // first keyboard and mouse; second pad slot 0
    kCouchCoopPad1AndPad0 = 8,     // first pad 1, keyboard and mouse; second pad 0
    kCouchCoopPad0AndPad1 = 16,    // first pad 0, keyboard and mouse; second pad 1
};

class GameActionInput_c
{
public:
    enum PadSelection_e
    {
        kPadSlot0 = 0,
        kPadSlot1 = 1,
        kPadFirstPresent = 2, // slot 0, or slot 1 when slot 0 holds no gamepad
        kPadNone = 3,
    };

    GameActionInput_c() = default;
    GameActionInput_c( const GameActionInput_c& ) = delete;
    GameActionInput_c& operator=( const GameActionInput_c& ) = delete;
    virtual ~GameActionInput_c() = default;

    void AddDigitalAction( s32 action );
    void AddAnalogueAction( s32 action );
    // Flag word (DigitalAction_c::Flag_e); 0 for an action that does not exist.
    u32 GetDigitialAction( s32 action ) const;
    float GetAnalogueAction( s32 action ) const;
    // Marks an input of the action active during an update; pressedAnew when the input went
    // down (after being up) since the last update. An action that was down at the last update
    // is pressed again when every input that marks it went down anew: it was let go in between.
    void SetDigitalAction( s32 action, bool pressedAnew = false );
    void SetAnalogueAction( s32 action, float value );
    // The digital and analogue action read as up until they have been seen up once.
    void DebounceAction( s32 action );

    // Copy id and entries of the given map.
    void SetGamepadMapping( const InputToActionMap_c& map ) { m_gamepadMap = map; }
    void SetKeyboardMapping( const InputToActionMap_c& map ) { m_keyboardMap = map; }
    void SetMouseMapping( const InputToActionMap_c& map ) { m_mouseMap = map; }
    InputToActionMap_c& GetGamepadMapping() { return m_gamepadMap; }
    InputToActionMap_c& GetKeyboardMapping() { return m_keyboardMap; }
    InputToActionMap_c& GetMouseMapping() { return m_mouseMap; }
    const InputToActionMap_c& GetGamepadMapping() const { return m_gamepadMap; }
    const InputToActionMap_c& GetKeyboardMapping() const { return m_keyboardMap; }
    const InputToActionMap_c& GetMouseMapping() const { return m_mouseMap; }

    // The connected gamepad that the pad selection names, or null.
    Gamepad_c* GetGamepad() const;
    // The digital actions, then the analogue actions, from the enabled devices.
    void Update();

    // The key (button) drives only this action and is the action's one remappable input;
    // exclusive also removes the action's remappable mouse (keyboard) mappings.
    void SimpleKeyboardRemap( s32 key, s32 action, bool exclusive );
    void SimpleMouseRemap( s32 button, s32 action, bool exclusive );
    // The button drives only this action; the action keeps its two newest remappable buttons.
    void SimpleGamepadRemap( s32 button, s32 action );

    // Sets pad selection, keyboard and mouse of both inputs; other methods change nothing.
    static void ConfigureCouchCoop( s32 method, GameActionInput_c& first, GameActionInput_c& second );

    s32 GetPadSelection() const { return m_padSelection; }
    void SetPadSelection( s32 selection ) { m_padSelection = selection; }
    bool IsMouseEnabled() const { return m_mouseEnabled; }
    void SetMouseEnabled( bool enabled ) { m_mouseEnabled = enabled; }
    bool IsKeyboardEnabled() const { return m_keyboardEnabled; }
    void SetKeyboardEnabled( bool enabled ) { m_keyboardEnabled = enabled; }

private:
    void UpdateDigital();
    void UpdateAnalogue();
    // Debounces every action of the input in the map, and the action itself.
    void DebounceRemap( const InputToActionMap_c& map, s32 input, s32 action );

    s32 m_padSelection = kPadNone;
    bool m_mouseEnabled = false;
    bool m_keyboardEnabled = false;
    HashMap_c<u32, DigitalAction_c> m_digital;
    HashMap_c<u32, AnalogueAction_c> m_analogue;
    InputToActionMap_c m_gamepadMap;
    InputToActionMap_c m_mouseMap;
    InputToActionMap_c m_keyboardMap;
};

} // namespace kel

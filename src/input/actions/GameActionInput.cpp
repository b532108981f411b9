/*
 * Polls the enabled devices through their maps and folds the result into per-action state. Each
 * update runs a digital and an analogue pass; both walk the keyboard, mouse and gamepad entries,
 * mark the mapped actions, then finish every action in a closing loop that also applies
 * debouncing. The remap functions edit the same maps, and debounce the affected actions first so
 * that the input being assigned does not trigger anything while it is still down. Actions live in
 * two separate tables, so one number can be digital, analogue or both.
 */
#include "input/actions/GameActionInput.h"

#include "input/Gamepad.h"
#include "input/InputSystem.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"

namespace kel
{

namespace
{

// Return and keypad Enter do not count while Alt is down, so Alt+Return stays free.
bool KeyCounts( const Keyboard_c& keyboard, s32 key )
{
    if ( ( key == kKeyReturn || key == kKeyNumpadEnter ) && keyboard.GetModifiers().alt )
        return false;
    return keyboard.IsKeyDown( key );
}

// A pad input that counts went down (after being up) since the last update: a button pressed,
// or an axis half that was at 0 then. An axis half counts from above 0 but its press is at the
// threshold, and its moves between updates are not seen.
bool WentDownAnew( const Gamepad_c& pad, s32 input )
{
    int axis = 0;
    float direction = 0.0f;
    if ( Gamepad_c::GetAxisHalf( input, axis, direction ) )
        return pad.GetPreviousAxis( axis ) * direction <= 0.0f;
    return pad.IsButtonPressed( input );
}

// Null stands for a disabled device as well as a missing one, and the update passes then skip that
// device's map.
const Keyboard_c* EnabledKeyboard( bool enabled )
{
    const InputSystem_c* system = InputSystem_c::Get();
    return enabled && system ? system->GetKeyboard() : nullptr;
}

const Mouse_c* EnabledMouse( bool enabled )
{
    const InputSystem_c* system = InputSystem_c::Get();
    return enabled && system ? system->GetMouse() : nullptr;
}

// Index 0 of each array is for the first player's input and index 1 for the second's.
struct CouchCoopRow_s
{
    s32 method;
    // PadSelection_e values: { 3, 1 } gives the first player no pad and the second the pad in slot
    // 1.
    s32 pad[2];
    bool keyboard[2];
    bool mouse[2];
};

const CouchCoopRow_s kCouchCoopRows[] = {
    { kCouchCoopSinglePlayer, { 2, 3 }, { true, false }, { true, false } },
    { kCouchCoopSharedKeyboard, { 3, 3 }, { true, true }, { false, false } },
    { kCouchCoopKeyboardAndPad1, { 3, 1 }, { true, false }, { true, false } },
    { kCouchCoopKeyboardAndPad0, { 3, 0 }, { true, false }, { true, false } },
    { kCouchCoopPad1AndPad0, { 1, 0 }, { true, false }, { true, false } },
    { kCouchCoopPad0AndPad1, { 0, 1 }, { true, false }, { true, false } },
};

} // namespace

void GameActionInput_c::AddDigitalAction( s32 action )
{
    // Adding an action again keeps its existing entry, so its flags are not reset.
    if ( !m_digital.Lookup( u32( action ) ) )
        m_digital.Insert( { u32( action ), DigitalAction_c() } );
}

void GameActionInput_c::AddAnalogueAction( s32 action )
{
    if ( !m_analogue.Lookup( u32( action ) ) )
        m_analogue.Insert( { u32( action ), AnalogueAction_c() } );
}

u32 GameActionInput_c::GetDigitialAction( s32 action ) const
{
    const auto* node = m_digital.Lookup( u32( action ) );
    return node ? node->m_value.m_flags : 0;
}

float GameActionInput_c::GetAnalogueAction( s32 action ) const
{
    const auto* node = m_analogue.Lookup( u32( action ) );
    return node ? node->m_value.m_value : 0.0f;
}

void GameActionInput_c::SetDigitalAction( s32 action, bool pressedAnew )
{
    // The flags accumulate over all inputs of the action, in whatever order they come. One input
    // that was already down sets kRawHeld, so pressing a second key of an action whose first key
    // is held does not count as a new press.
    if ( auto* node = m_digital.Lookup( u32( action ) ) )
        node->m_value.m_flags |=
            pressedAnew ? DigitalAction_c::kRaw : DigitalAction_c::kRaw | DigitalAction_c::kRawHeld;
}

void GameActionInput_c::SetAnalogueAction( s32 action, float value )
{
    if ( auto* node = m_analogue.Lookup( u32( action ) ) )
    {
        // Keeping the maximum makes the order of the devices irrelevant. It also means that a
        // value can only fall because UpdateAnalogue zeroes it first.
        if ( value > node->m_value.m_value )
            node->m_value.m_value = value;
    }
}

void GameActionInput_c::DebounceAction( s32 action )
{
    if ( auto* node = m_digital.Lookup( u32( action ) ) )
        node->m_value.m_flags |= DigitalAction_c::kDebounced;
    if ( auto* node = m_analogue.Lookup( u32( action ) ) )
        node->m_value.m_flags |= DigitalAction_c::kDebounced;
}

Gamepad_c* GameActionInput_c::GetGamepad() const
{
    const InputSystem_c* system = InputSystem_c::Get();
    if ( !system )
        return nullptr;
    Gamepad_c* pad = nullptr;
    switch ( m_padSelection )
    {
    case kPadSlot0:
        pad = system->GetGamepad( 0 );
        break;
    case kPadSlot1:
        pad = system->GetGamepad( 1 );
        break;
    case kPadFirstPresent:
        // The fallback depends on whether slot 0 holds a pad, not on whether that pad is
        // connected; the connection test comes after the choice.
        pad = system->GetGamepad( 0 );
        if ( !pad )
            pad = system->GetGamepad( 1 );
        break;
    default:
        break;
    }
    return pad && pad->IsConnected() ? pad : nullptr;
}

void GameActionInput_c::Update()
{
    UpdateDigital();
    UpdateAnalogue();
}

void GameActionInput_c::UpdateDigital()
{
    if ( const Keyboard_c* keyboard = EnabledKeyboard( m_keyboardEnabled ) )
    {
        for ( const auto& entry : m_keyboardMap.GetEntries() )
        {
            if ( KeyCounts( *keyboard, entry.input ) )
                SetDigitalAction( entry.action, keyboard->IsKeyPressed( entry.input ) );
        }
    }
    if ( const Mouse_c* mouse = EnabledMouse( m_mouseEnabled ) )
    {
        for ( const auto& entry : m_mouseMap.GetEntries() )
        {
            if ( mouse->IsButtonDown( entry.input ) )
                SetDigitalAction( entry.action, mouse->IsButtonPressed( entry.input ) );
        }
    }
    if ( const Gamepad_c* pad = GetGamepad() )
    {
        for ( const auto& entry : m_gamepadMap.GetEntries() )
        {
            if ( pad->GetAnalogueButton( entry.input ) > 0.0f )
                SetDigitalAction( entry.action, WentDownAnew( *pad, entry.input ) );
        }
    }
    for ( auto node = m_digital.Begin(); node != m_digital.End(); ++node )
    {
        u32& flags = node->m_value.m_flags;
        // The decisions below need the flags as the last update and this one's marks left them,
        // since the edge bits are cleared next.
        const u32 before = flags;
        flags &= ~( DigitalAction_c::kDown | DigitalAction_c::kPressed | DigitalAction_c::kReleased );
        if ( before & DigitalAction_c::kRaw )
        {
            // A press is either the first update down or a release and new press between two
            // updates. Held flags 0x05 marked with kRaw alone become 0x07 and end as 0x0D, pressed
            // again; marked with kRaw and kRawHeld they become 0x47 and end as 0x05, with no edge.
            if ( !( before & DigitalAction_c::kHeld ) || !( before & DigitalAction_c::kRawHeld ) )
                flags |= DigitalAction_c::kHeld | DigitalAction_c::kPressed;
            flags =
                ( flags | DigitalAction_c::kDown ) & ~( DigitalAction_c::kRaw | DigitalAction_c::kRawHeld );
        }
        else if ( before & DigitalAction_c::kHeld )
        {
            // Dropping kHeld limits kReleased to a single update, as the next one finds neither
            // kRaw nor kHeld.
            flags = ( flags & ~DigitalAction_c::kHeld ) | DigitalAction_c::kReleased;
        }
        // While the input stays down only the visible bits are hidden; kHeld survives. The update
        // that finds it up ends the debounce and leaves kReleased set if the action was held.
        if ( flags & DigitalAction_c::kDebounced )
        {
            if ( flags & DigitalAction_c::kDown )
                flags &= ~( DigitalAction_c::kDown | DigitalAction_c::kPressed | DigitalAction_c::kReleased );
            else
                flags &= ~DigitalAction_c::kDebounced;
        }
    }
}

void GameActionInput_c::UpdateAnalogue()
{
    // Values are rebuilt from zero on every update, because SetAnalogueAction only raises them.
    for ( auto node = m_analogue.Begin(); node != m_analogue.End(); ++node )
        node->m_value.m_value = 0.0f;
    if ( const Keyboard_c* keyboard = EnabledKeyboard( m_keyboardEnabled ) )
    {
        for ( const auto& entry : m_keyboardMap.GetEntries() )
        {
            if ( KeyCounts( *keyboard, entry.input ) )
                SetAnalogueAction( entry.action, 1.0f );
        }
    }
    if ( const Mouse_c* mouse = EnabledMouse( m_mouseEnabled ) )
    {
        for ( const auto& entry : m_mouseMap.GetEntries() )
        {
            if ( mouse->IsButtonDown( entry.input ) )
                SetAnalogueAction( entry.action, 1.0f );
        }
    }
    if ( const Gamepad_c* pad = GetGamepad() )
    {
        // Needs no test for an active input: a value of 0 cannot exceed what is already stored.
        for ( const auto& entry : m_gamepadMap.GetEntries() )
            SetAnalogueAction( entry.action, pad->GetAnalogueButton( entry.input ) );
    }
    for ( auto node = m_analogue.Begin(); node != m_analogue.End(); ++node )
    {
        AnalogueAction_c& action = node->m_value;
        if ( !( action.m_flags & DigitalAction_c::kDebounced ) )
            continue;
        // The debounce ends only at a value of exactly 0; the smallest remaining deflection keeps
        // the action muted.
        if ( action.m_value != 0.0f )
            action.m_value = 0.0f;
        else
            action.m_flags &= ~DigitalAction_c::kDebounced;
    }
}

// Must run before the maps are edited. Afterwards the input would no longer lead to the actions it
// is being taken from, and those would miss their debounce.
void GameActionInput_c::DebounceRemap( const InputToActionMap_c& map, s32 input, s32 action )
{
    Vector_c<s32> actions;
    map.GetActionsForInput( input, actions );
    for ( s32 previous : actions )
        DebounceAction( previous );
    DebounceAction( action );
}

void GameActionInput_c::SimpleKeyboardRemap( s32 key, s32 action, bool exclusive )
{
    DebounceRemap( m_keyboardMap, key, action );
    if ( exclusive )
        m_mouseMap.ClearAction( action, 0 );
    // Both clears come before Map, so that they cannot remove the new entry. The 0 is the number
    // of remappable inputs that the action keeps.
    m_keyboardMap.ClearInput( key );
    m_keyboardMap.ClearAction( action, 0 );
    m_keyboardMap.Map( action, key, false );
}

void GameActionInput_c::SimpleMouseRemap( s32 button, s32 action, bool exclusive )
{
    DebounceRemap( m_mouseMap, button, action );
    if ( exclusive )
        m_keyboardMap.ClearAction( action, 0 );
    m_mouseMap.ClearInput( button );
    m_mouseMap.ClearAction( action, 0 );
    m_mouseMap.Map( action, button, false );
}

void GameActionInput_c::SimpleGamepadRemap( s32 button, s32 action )
{
    DebounceRemap( m_gamepadMap, button, action );
    m_gamepadMap.ClearInput( button );
    m_gamepadMap.Map( action, button, false );
    // Trimming comes after Map so that the new button counts as one of the two. With default fire
    // buttons 15 and 17, assigning 14 leaves 14 and 17, as 15 is the oldest.
    m_gamepadMap.ClearAction( action, 2 );
}

void GameActionInput_c::ConfigureCouchCoop( s32 method, GameActionInput_c& first, GameActionInput_c& second )
{
    for ( const CouchCoopRow_s& row : kCouchCoopRows )
    {
        if ( row.method != method )
            continue;
        GameActionInput_c* inputs[2] = { &first, &second };
        for ( int i = 0; i < 2; ++i )
        {
            inputs[i]->m_padSelection = row.pad[i];
            inputs[i]->m_keyboardEnabled = row.keyboard[i];
            inputs[i]->m_mouseEnabled = row.mouse[i];
        }
        return;
    }
}

} // namespace kel

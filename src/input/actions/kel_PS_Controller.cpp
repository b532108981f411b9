/*
 * Turns each player's action input into button records once a frame and looks after that player's
 * maps, remaps and mouse idle time. The manager must be initialised first; its update applies a
 * changed couch co-op method and then updates both controllers. Within a controller the pad's map
 * is settled first, then a pending remap, and only then is the input read, so map changes count in
 * the same frame. The saved blocks serve both the explicit save and load calls and the automatic
 * switch between kinds of pad.
 */
#include "input/actions/kel_PS_Controller.h"

#include "core/engine/Engine.h"
#include "input/Gamepad.h"
#include "input/InputSystem.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/actions/DefaultMappings.h"
#include "input/actions/SavedMappings.h"

namespace framework
{

using kel::GameActionInputRemapper_c;
using kel::InputToActionMap_c;

kel::s32 g_ActiveCouchCoopMethod = kel::kCouchCoopSinglePlayer;
PS_ControllerManager controller_manager;

namespace
{

constexpr float kRumbleSeconds = 0.016666668f; // one frame
constexpr int kAxisCount = 4;
constexpr int kClickButtonCount = 3; // left, right, middle

// Gives 0 while no engine exists, so mouse times can be computed without a check.
kel::s32 Milliseconds()
{
    const kel::Engine_c* engine = kel::Engine_c::Get();
    return engine ? kel::s32( engine->GetMilliseconds() ) : 0;
}

const kel::Keyboard_c* SystemKeyboard()
{
    const kel::InputSystem_c* system = kel::InputSystem_c::Get();
    return system ? system->GetKeyboard() : nullptr;
}

const kel::Mouse_c* SystemMouse()
{
    const kel::InputSystem_c* system = kel::InputSystem_c::Get();
    return system ? system->GetMouse() : nullptr;
}

bool AnyClick( const kel::Mouse_c& mouse )
{
    for ( int button = 0; button < kClickButtonCount; ++button )
    {
        if ( mouse.IsButtonPressed( button ) )
            return true;
    }
    return false;
}

} // namespace

bool PS_Controller::Init()
{
    return controller_manager.init();
}

bool PS_Controller::Update()
{
    return controller_manager.update();
}

PS_Controller& PS_Controller::GetController( int i )
{
    return controller_manager.m_controllers[i == 1 ? 1 : 0];
}

bool PS_Controller::anyKeyPressed()
{
    return getKeyPressedRaw() != 0;
}

int PS_Controller::getKeyPressedRaw()
{
    return kel::GetFirstPressedKey( SystemKeyboard() );
}

// Replaces the action input, so maps set on the earlier one are gone; the manager installs the
// defaults afterwards.
void PS_Controller::init( int player )
{
    m_input = std::make_unique<LanternActionInput_c>();
    m_player = player;
    clear();
}

// Leaves the maps, the vibration switch and the last mapped device as they were.
void PS_Controller::clear()
{
    for ( ButtonState& button : m_buttons )
        button = ButtonState();
    m_mouseActivityTime = 0;
    m_timeSinceMouseActivity = 0;
    m_remapper.reset();
}

kel::Gamepad_c* PS_Controller::pad() const
{
    return m_input->GetGamepad();
}

void PS_Controller::update()
{
    updatePadKind();
    if ( m_remapper && m_remapper->Update( *m_input ) )
        finishRemap();
    m_input->Update();
    for ( int action = 0; action < kActionCount; ++action )
    {
        const kel::u32 flags = m_input->GetDigitialAction( action );
        // down is set before step, so step sees this frame's state and not the last one's.
        m_buttons[action].down = ( flags & kel::DigitalAction_c::kDown ) ? 1 : 0;
        m_buttons[action].step( ( flags & kel::DigitalAction_c::kPressed ) != 0 );
    }
    updateMouseActivity();
}

// A configurable pad gets its default and the player's saved remaps; any other pad the fixed
// default, after its current map has been saved, so switching back restores the remaps.
void PS_Controller::updatePadKind()
{
    const kel::Gamepad_c* gamepad = pad();
    if ( !gamepad )
        return;
    // Both are references. The code below edits map after SetGamepadMapping, which counts on the
    // input keeping its map in the same place.
    InputToActionMap_c& map = m_input->GetGamepadMapping();
    MappingBlock_t& saved = GetSavedGamepadMapping( m_player );
    if ( gamepad->IsConfigurableController() )
    {
        // This id means the configurable default is already in place, and returning here keeps
        // later frames from overwriting the player's remaps. DeSerialize leaves the id alone, so
        // loading saved remaps does not upset the test.
        if ( map.GetId() == DefaultConfigurableGamepadMapping_c::kId )
            return;
        if ( gamepad->IsMappedController() )
            m_input->SetGamepadMapping( DefaultMappedConfigurableGamepadMapping_c() );
        else
            m_input->SetGamepadMapping( DefaultConfigurableGamepadMapping_c() );
        // DeSerialize clears the list first, so without this test an unused block would empty the
        // default just installed.
        if ( !InputToActionMap_c::IsEmpty( saved ) )
            map.DeSerialize( saved, InputToActionMap_c::kGamepadInputCount );
    }
    else if ( map.GetId() != DefaultFixedGamepadMapping_c::kId )
    {
        // Must come before SetGamepadMapping, which replaces the map being saved.
        map.Serialize( saved );
        m_input->SetGamepadMapping( DefaultFixedGamepadMapping_c() );
    }
}

void PS_Controller::finishRemap()
{
    // Read before reset destroys the remapper; finishedMappingAction still needs the device
    // afterwards.
    m_lastMappedDevice = m_remapper->GetMappedDevice();
    m_remapper.reset();
    AliasMenuDirections( m_input->GetGamepadMapping() );
}

// While the mouse is off or absent, both times stand still. After clear the activity time is 0, so
// until the first move or click the idle time equals the engine's milliseconds. With the last
// activity at 3500 and now at 5000 the idle time is 1500, which timeSinceMouseActive returns as
// 1.5.
void PS_Controller::updateMouseActivity()
{
    const kel::Mouse_c* mouse = SystemMouse();
    if ( !m_input->IsMouseEnabled() || !mouse )
        return;
    const kel::s32 now = Milliseconds();
    const bool moved =
        mouse->GetPosition( kel::Mouse_c::kAxisX ) != mouse->GetPreviousPosition( kel::Mouse_c::kAxisX ) ||
        mouse->GetPosition( kel::Mouse_c::kAxisY ) != mouse->GetPreviousPosition( kel::Mouse_c::kAxisY );
    if ( moved || AnyClick( *mouse ) )
        m_mouseActivityTime = now;
    m_timeSinceMouseActivity = now - m_mouseActivityTime;
}

float PS_Controller::getAxis( int axis ) const
{
    if ( axis < 0 || axis >= kAxisCount )
        return 0.0f;
    // Each axis owns two neighbouring actions, the negative one first. Axis 1 is action 30 minus
    // action 29: 0.75 on 30 and 0 on 29 give 0.75, and equal values cancel to 0.
    return m_input->GetAnalogueAction( 2 * axis + kActionShipMoveUdPos ) -
           m_input->GetAnalogueAction( 2 * axis + kActionShipMoveUdNeg );
}

const ButtonState& PS_Controller::getButton( int action ) const
{
    // One shared cleared record, so that an index outside the range still yields a reference that
    // stays valid after the return.
    static const ButtonState s_cleared;
    return action >= 0 && action < kActionCount ? m_buttons[action] : s_cleared;
}

bool PS_Controller::hasMouseMapping() const
{
    return m_input->IsMouseEnabled();
}

int PS_Controller::getMouseWheelDelta() const
{
    const kel::Mouse_c* mouse = SystemMouse();
    return mouse ? mouse->GetWheel( kel::Mouse_c::kAxisY ) : 0;
}

float PS_Controller::timeSinceMouseActive() const
{
    // With the mouse off the largest float is returned, so a test for a long idle time passes.
    return m_input->IsMouseEnabled() ? float( m_timeSinceMouseActivity ) * 0.001f : kNoMouseActivity;
}

void PS_Controller::getKeyboardMappings( int action, kel::Vector_c<kel::s32>& out ) const
{
    // out is appended to, not cleared; with the keyboard off it stays as it came.
    if ( m_input->IsKeyboardEnabled() )
        m_input->GetKeyboardMapping().GetInputsForAction( action, out );
}

void PS_Controller::getGamepadMappings( int action, kel::Vector_c<kel::s32>& out ) const
{
    // Tests the player's selection and not an attached pad, so the mappings are listed even while
    // the selected pad is missing.
    if ( m_input->GetPadSelection() != kel::GameActionInput_c::kPadNone )
        m_input->GetGamepadMapping().GetInputsForAction( action, out );
}

void PS_Controller::getMouseMappings( int action, kel::Vector_c<kel::s32>& out ) const
{
    if ( m_input->IsMouseEnabled() )
        m_input->GetMouseMapping().GetInputsForAction( action, out );
}

void PS_Controller::clearKeyboardMappings( bool restore )
{
    // Either arm becomes a plain InputToActionMap_c, which is where the entries and the id live.
    // The saved block is not touched.
    m_input->SetKeyboardMapping( restore ? DefaultKeyboardMapping_c() : InputToActionMap_c() );
}

void PS_Controller::clearMouseMappings( bool restore )
{
    m_input->SetMouseMapping( restore ? DefaultMouseMapping_c() : InputToActionMap_c() );
}

void PS_Controller::clearGamepadMappings( bool restore )
{
    // With no pad attached a restore installs the fixed default; updatePadKind replaces it once a
    // configurable pad appears.
    const kel::Gamepad_c* gamepad = pad();
    if ( !restore )
        m_input->SetGamepadMapping( InputToActionMap_c() );
    else if ( !gamepad || !gamepad->IsConfigurableController() )
        m_input->SetGamepadMapping( DefaultFixedGamepadMapping_c() );
    else if ( gamepad->IsMappedController() )
        m_input->SetGamepadMapping( DefaultMappedConfigurableGamepadMapping_c() );
    else
        m_input->SetGamepadMapping( DefaultConfigurableGamepadMapping_c() );
}

void PS_Controller::startMappingAction( int action )
{
    // A request made while a remap is pending is ignored, so switching to another action takes a
    // negative call first and then the new one.
    if ( action < 0 )
        m_remapper.reset();
    else if ( !m_remapper )
        m_remapper =
            std::make_unique<GameActionInputRemapper_c>( GameActionInputRemapper_c::kDeviceAll, action );
}

int PS_Controller::finishedMappingAction() const
{
    if ( m_remapper )
        return 0;
    // The device is neither reset when a remap starts nor when one is abandoned. After an
    // abandoned remap this therefore reports the last completed one, or 2 when there has been
    // none.
    const bool keyboardOrMouse = m_lastMappedDevice == GameActionInputRemapper_c::kDeviceKeyboard ||
                                 m_lastMappedDevice == GameActionInputRemapper_c::kDeviceMouse;
    return keyboardOrMouse ? 1 : 2;
}

bool PS_Controller::isConfigurablePad() const
{
    const kel::Gamepad_c* gamepad = pad();
    return gamepad && gamepad->IsConfigurableController();
}

bool PS_Controller::anyButtonPressed() const
{
    const kel::Gamepad_c* gamepad = pad();
    if ( gamepad && gamepad->IsAnyPressed() )
        return true;
    const kel::Mouse_c* mouse = SystemMouse();
    // Keyboard keys do not count here; anyKeyPressed covers those.
    return m_input->IsMouseEnabled() && mouse && AnyClick( *mouse );
}

void PS_Controller::setDeadZone( float deadZone )
{
    if ( kel::InputSystem_c* system = kel::InputSystem_c::Get() )
        system->SetDeadZone( deadZone );
}

void PS_Controller::serialiseMappings()
{
    // Another kind of pad runs on the fixed default, which would otherwise overwrite the player's
    // saved remaps.
    if ( isConfigurablePad() )
        m_input->GetGamepadMapping().Serialize( GetSavedGamepadMapping( m_player ) );
    m_input->GetKeyboardMapping().Serialize( GetSavedKeyboardMapping( m_player ) );
    m_input->GetMouseMapping().Serialize( GetSavedMouseMapping( m_player ) );
}

// A block that was never saved or loaded leaves its map as it is.
void PS_Controller::deserialiseMappings()
{
    const MappingBlock_t& gamepad = GetSavedGamepadMapping( m_player );
    const MappingBlock_t& keyboard = GetSavedKeyboardMapping( m_player );
    const MappingBlock_t& mouse = GetSavedMouseMapping( m_player );
    // For another kind of pad the block simply waits; updatePadKind loads it when a configurable
    // pad arrives.
    if ( isConfigurablePad() && !InputToActionMap_c::IsEmpty( gamepad ) )
        m_input->GetGamepadMapping().DeSerialize( gamepad, InputToActionMap_c::kGamepadInputCount );
    if ( !InputToActionMap_c::IsEmpty( keyboard ) )
        m_input->GetKeyboardMapping().DeSerialize( keyboard, InputToActionMap_c::kKeyboardInputCount );
    if ( !InputToActionMap_c::IsEmpty( mouse ) )
        m_input->GetMouseMapping().DeSerialize( mouse, InputToActionMap_c::kMouseInputCount );
}

void PS_Controller::getSensor( float out[4] ) const
{
    for ( int i = 0; i < 4; ++i )
        out[i] = 0.0f;
}

float PS_Controller::getSensor( [[maybe_unused]] int type ) const
{
    return 0.0f;
}

void PS_Controller::setSensorFilter( [[maybe_unused]] int type, [[maybe_unused]] int filter )
{
}

void PS_Controller::rumble( [[maybe_unused]] bool on, float strength )
{
    kel::Gamepad_c* gamepad = pad();
    // Each call lasts a sixtieth of a second, so a longer rumble needs a call every frame. The
    // vibration switch starts off.
    if ( gamepad && m_vibrationOn )
        gamepad->Rumble( strength, kRumbleSeconds );
}

bool PS_Controller::doesSupportVibration() const
{
    const kel::Gamepad_c* gamepad = pad();
    return gamepad && gamepad->IsRumbleSupported();
}

bool PS_ControllerManager::init()
{
    if ( m_initialised )
        return true;
    // Differs from the starting method, 0, so the first update applies the couch co-op setup.
    m_appliedMethod = -1;
    for ( int player = 0; player < PS_Controller::kControllerCount; ++player )
        m_controllers[player].init( player );
    for ( PS_Controller& controller : m_controllers )
    {
        LanternActionInput_c& input = *controller.getActionInput();
        input.SetKeyboardMapping( DefaultKeyboardMapping_c() );
        // Both players start on the fixed pad map; updatePadKind swaps it when it finds a
        // configurable pad.
        input.SetGamepadMapping( DefaultFixedGamepadMapping_c() );
        input.SetMouseMapping( DefaultMouseMapping_c() );
    }
    m_initialised = true;
    return true;
}

bool PS_ControllerManager::update()
{
    if ( !m_initialised )
        return false;
    // Comes before the controllers' own updates so that a new method is in force for this frame's
    // reads. Scripts only set the global; the change takes effect here.
    if ( g_ActiveCouchCoopMethod != m_appliedMethod )
    {
        m_appliedMethod = g_ActiveCouchCoopMethod;
        kel::GameActionInput_c::ConfigureCouchCoop( m_appliedMethod, *m_controllers[0].getActionInput(),
                                                    *m_controllers[1].getActionInput() );
    }
    for ( PS_Controller& controller : m_controllers )
        controller.update();
    return true;
}

} // namespace framework

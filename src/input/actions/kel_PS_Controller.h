#pragma once
// The two players' controllers: per player 42 button records indexed by the game's action
// numbers, fed once a frame from the player's action input, plus axes, vibration, the
// mouse-activity time, the player's mappings and interactive remapping. The manager holds
// both and applies the couch co-op method that the scripts choose. Main thread only.

#include "core/common/Types.h"
#include "core/container/Vector.h"
#include "input/actions/ButtonState.h"
#include "input/actions/GameActionInputRemapper.h"
#include "input/actions/GameActions.h"

#include <memory>

namespace kel
{
class Gamepad_c;
}

namespace framework
{

// The couch co-op method chosen by the scripts (kel::CouchCoopMethods); 0 at start.
extern kel::s32 g_ActiveCouchCoopMethod;

class PS_Controller
{
public:
    static constexpr int kControllerCount = 2;
    static constexpr float kNoMouseActivity = 3.4028235e38f; // seconds, while the mouse is off

    // The manager's init and update; the application calls Init once, Update every frame.
    static bool Init();
    static bool Update();
    // Controller i for 0 and 1, controller 0 for any other number.
    static PS_Controller& GetController( int i );
    // Whether a key other than code 0 was pressed this frame, and the lowest such code (0 when none).
    static bool anyKeyPressed();
    static int getKeyPressedRaw();

    bool connected() const { return true; }
    // A new action input for the player, then clear.
    void init( int player );
    // Records and mouse times to 0; a pending remap is dropped.
    void clear();
    void update();

    // Axis 0..3 (left up-down, left left-right, right up-down, right left-right): the
    // analogue value of action 2 axis + 28 minus that of action 2 axis + 27.
    float getAxis( int axis ) const;
    // The record of an action; a cleared record outside 0..41.
    const ButtonState& getButton( int action ) const;

    bool hasMouseMapping() const;
    int getMouseWheelDelta() const;
    // Seconds since the mouse last moved or clicked.
    float timeSinceMouseActive() const;

    // Append the map's inputs of the action, when that device is enabled.
    void getKeyboardMappings( int action, kel::Vector_c<kel::s32>& out ) const;
    void getGamepadMappings( int action, kel::Vector_c<kel::s32>& out ) const;
    void getMouseMappings( int action, kel::Vector_c<kel::s32>& out ) const;
    // Install the default map when restore is set, otherwise an empty one.
    void clearKeyboardMappings( bool restore );
    void clearMouseMappings( bool restore );
    void clearGamepadMappings( bool restore );

    // A remap of the action on keyboard, mouse and gamepad, unless one is pending; a negative
    // action abandons the pending one.
    void startMappingAction( int action );
    // 0 while a remap is pending, 1 when the keyboard or mouse finished the last, else 2.
    int finishedMappingAction() const;

    bool isConfigurablePad() const;
    bool isPadAttached() const { return pad() != nullptr; }
    // A gamepad button, or with the mouse enabled a mouse button 0..2, pressed this frame.
    bool anyButtonPressed() const;
    // For every gamepad.
    void setDeadZone( float deadZone );

    // Between the maps and the player's saved blocks; the gamepad only for a configurable pad.
    void serialiseMappings();
    void deserialiseMappings();

    // No motion sensors on this platform: all zero, filters ignored.
    void getSensor( float out[4] ) const;
    float getSensor( int type ) const;
    float getRoll() const { return 0.0f; }
    float getPitch() const { return 0.0f; }
    void setSensorFilter( int type, int filter );

    // One frame of rumble on the pad when vibration is on; on is not used.
    void rumble( bool on, float strength );
    bool isVibrationOn() const { return m_vibrationOn; }
    void setVibration( bool on ) { m_vibrationOn = on; }
    void toggleVibration() { m_vibrationOn = !m_vibrationOn; }
    bool doesSupportVibration() const;

    int getPlayer() const { return m_player; }
    LanternActionInput_c* getActionInput() const { return m_input.get(); }

private:
    kel::Gamepad_c* pad() const;
    void updatePadKind();
    void finishRemap();
    void updateMouseActivity();

    ButtonState m_buttons[kActionCount];
    std::unique_ptr<LanternActionInput_c> m_input =
        std::make_unique<LanternActionInput_c>(); // no devices until init
    int m_player = 0;
    bool m_vibrationOn = false;
    kel::s32 m_mouseActivityTime = 0;      // engine milliseconds
    kel::s32 m_timeSinceMouseActivity = 0; // milliseconds
    std::unique_ptr<kel::GameActionInputRemapper_c> m_remapper;
    int m_lastMappedDevice = kel::GameActionInputRemapper_c::kDeviceNone;
};

class PS_ControllerManager
{
public:
    // Builds both players' inputs with the default maps; later calls do nothing.
    bool init();
    // Applies a changed couch co-op method, then updates both controllers; false before init.
    bool update();

    PS_Controller m_controllers[PS_Controller::kControllerCount];
    bool m_initialised = false;
    kel::s32 m_appliedMethod = -1;
};

extern PS_ControllerManager controller_manager;

} // namespace framework

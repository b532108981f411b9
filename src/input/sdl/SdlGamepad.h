#pragma once
// A gamepad slot on SDL. A closed slot opens the first device SDL lists that no slot holds
// yet: as a game controller when SDL has a mapping for it, else as a raw joystick, with its
// haptic device when it has one. An open slot reads the device each update and closes when
// it is unplugged. The frame that opens a device reports it not connected. An SDL event watch
// latches the buttons, hat directions, triggers, left-stick directions and axis halves of the
// open device that went down since the last update. A trigger, stick direction or axis half goes
// down past its press point and up again only below a lower release point, so noise about the
// press point while it is held is no new press; the latch and the update's read share that held
// state.

#include "input/Gamepad.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Haptic;
struct _SDL_Joystick;

namespace kel
{

class SdlGamepad_c : public Gamepad_c
{
public:
    enum Type_e
    {
        kTypeOther = 0,
        kTypeXinput = 1, // fixed layout, not offered for remapping
    };
    static constexpr int kTriggerButtonThreshold = 0x4000; // raw trigger value counted as down
    static constexpr int kTriggerButtonRelease = 9831;     // a held trigger is up again below it (30 %)
    static constexpr float kStickButtonRelease = 0.3f;     // a held stick direction or axis half likewise
    static constexpr int kControllerAxisCount = 6;         // a game controller's axes in SDL
    static constexpr int kAxisButtonCount = 6;             // the triggers and left-stick directions
    static constexpr int kAxisHalfCount = 12;              // the axis halves with a digital byte, 164..175

    // Starts watching SDL's events for buttons going down.
    SdlGamepad_c();
    ~SdlGamepad_c() override;

    bool IsConfigurableController() const override { return m_type != kTypeXinput; }
    bool IsMappedController() const override { return m_controller != nullptr; }
    int GetType() const override { return m_type; }
    // The rumble goes to the haptic device, else to the joystick's own rumble.
    void Rumble( float strength, float seconds ) override;
    void StopRumbling() override;
    // Closes the device; the slot is free again.
    void ReleaseResources() override;
    void UpdateDevice() override;

    int GetAxisCount() const { return m_axisCount; }
    int GetBallCount() const { return m_ballCount; }
    int GetHatCount() const { return m_hatCount; }
    int GetButtonCount() const { return m_buttonCount; }
    // SDL's instance id of the open device, -1 when closed.
    int GetInstanceId() const;

private:
    // The button watch: hands the pad the buttons of a button-down, hat or axis event of its
    // device, as read in UpdateDevice. Always 0.
    static int ButtonFilter( void* gamepad, SDL_Event* event );
    void LatchPresses( const SDL_Event& event );
    // Moves the triggers, stick directions and axis halves read from the game-controller axis to
    // its value, latching those that went down.
    void FollowAxis( int axis, s16 value, float deadZone );
    // Moves the axis halves of the axis to its value as the pad reads it, latching those that
    // went down.
    void FollowAxisHalves( int axis, float value );
    // Opens the first SDL device no slot holds.
    void Open();
    void OpenDevice( int index );
    void ReadController( float deadZone );
    void ReadJoystick( float deadZone );
    // The axis-half ids from their held states.
    void SetAxisHalves();

    _SDL_GameController* m_controller = nullptr; // null unless open as a game controller
    _SDL_Joystick* m_joystick = nullptr;         // the controller's or a raw joystick; null when closed
    _SDL_Haptic* m_haptic = nullptr;             // null when the device has none
    int m_type = kTypeOther;
    int m_axisCount = 0; // at most kAxisCount
    int m_ballCount = 0;
    int m_hatCount = 0;             // at most kHatCount
    u8 m_hatValues[kHatCount] = {}; // SDL's direction bits per hat, as its last event gave them
    int m_buttonCount = 0;          // at most kRawButtonCount
    // Per trigger and left-stick direction, whether it is held (in the order of the table in
    // SdlGamepad.cpp).
    bool m_axisButtonsDown[kAxisButtonCount] = {};
    // Per axis half 164..175, whether it is held (in the order of the table in SdlGamepad.cpp).
    bool m_axisHalvesDown[kAxisHalfCount] = {};
};

} // namespace kel

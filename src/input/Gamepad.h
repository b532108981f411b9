#pragma once
// The platform-neutral gamepad: 8 axes with their previous values, and per button id
// (Button_e, 0..179) the current, previous, pressed and released bytes, plus connected,
// any-pressed and any-down flags and the rumble request. A backend derives from it and
// writes connected, axes and current buttons in UpdateDevice; Update forms the rest.
// Button ids and axis numbers outside their ranges read as 0.

#include "core/common/Types.h"
#include "input/PressLatch.h"

namespace kel
{

class Gamepad_c
{
public:
    enum Button_e
    {
        kButtonA = 0,
        kButtonB = 1,
        kButtonX = 2,
        kButtonY = 3,
        // The left stick as directions (y positive is up); never counted as any pressed or down.
        kButtonStickLeft = 4,
        kButtonStickRight = 5,
        kButtonStickDown = 6,
        kButtonStickUp = 7,
        kButtonDpadLeft = 8,
        kButtonDpadRight = 9,
        kButtonDpadUp = 10,
        kButtonDpadDown = 11,
        kButtonStart = 12,
        kButtonBack = 13,
        kButtonLeftShoulder = 14,
        kButtonRightShoulder = 15,
        kButtonLeftTrigger = 16,
        kButtonRightTrigger = 17,
        kButtonLeftStickClick = 18,
        kButtonRightStickClick = 19,
        // Raw joystick button i is id kButtonRaw0 + i.
        kButtonRaw0 = 20,
        // Raw joystick hat h, direction d (left, right, up, down) is id kButtonHat0 + 4 h + d.
        kButtonHat0 = 148,
        // Axis halves: a digital byte beyond the threshold (ids 164..175) and an analogue value.
        kButtonAxis0Negative = 164,
        kButtonAxis0Positive = 165,
        kButtonAxis1Positive = 166,
        kButtonAxis1Negative = 167,
        kButtonAxis2Negative = 168,
        kButtonAxis2Positive = 169,
        kButtonAxis3Positive = 170,
        kButtonAxis3Negative = 171,
        kButtonAxis4Negative = 172,
        kButtonAxis4Positive = 173,
        kButtonAxis5Positive = 174,
        kButtonAxis5Negative = 175,
        kButtonAxis6Negative = 176,
        kButtonAxis6Positive = 177,
        kButtonAxis7Positive = 178,
        kButtonAxis7Negative = 179,
        kButtonCount = 180,
    };
    static constexpr int kButtonHalfFirst = kButtonAxis0Negative; // first axis-half id
    static constexpr int kAxisCount = 8;
    static constexpr int kRawButtonCount = 148;
    static constexpr int kHatCount = 4;
    static constexpr float THUMBSTICK_BUTTON_THRESHOLD = 0.4f;
    static constexpr float kRumbleStep = 1.0f / 60.0f; // rumble seconds counted off per update

    Gamepad_c();
    Gamepad_c( const Gamepad_c& ) = delete;
    Gamepad_c& operator=( const Gamepad_c& ) = delete;

    virtual bool IsConfigurableController() const { return false; }
    virtual bool IsMappedController() const { return false; }
    virtual int GetType() const { return 0; }
    // Stores the request; backends call this first, then drive the device.
    virtual void Rumble( float strength, float seconds );
    virtual void StopRumbling();
    virtual ~Gamepad_c() = default;
    virtual void ReleaseResources() {}
    // Writes connected, axes and current buttons.
    virtual void UpdateDevice() = 0;

    // The per-frame step: previous takes current, the backend gives fresh state, a
    // disconnected pad is cleared, the rumble counts down, edges and flags follow.
    void Update();
    // 1 or 0 for a digital id, the magnitude of the axis half for ids 164..179, else 0.
    float GetAnalogueButton( int button ) const;
    // Clears axes, buttons and flags, then stops the rumble.
    void ResetState();
    // For the backend's event handling: the button went down (after being up) since the last
    // update. The next update reports it down and pressed when the pad is connected, even when
    // it was down at the last update or is up again by then (PressLatch.h).
    void OnButtonDown( int button ) { m_wentDown.Latch( button ); }
    // ReleaseResources, then deletes the object.
    void Release();

    // The axis and direction (+1 or -1) of an axis-half id; false for any other id.
    static bool GetAxisHalf( int button, int& axis, float& direction );

    bool IsConnected() const { return m_connected; }
    bool IsAnyPressed() const { return m_anyPressed; }
    bool IsAnyDown() const { return m_anyDown; }
    bool IsRumbleSupported() const { return m_rumbleSupported; }
    float GetRumbleStrength() const { return m_rumbleStrength; }
    float GetRumbleTimeLeft() const { return m_rumbleTime; }
    float GetAxis( int axis ) const { return IsAxis( axis ) ? m_axes[axis] : 0.0f; }
    float GetPreviousAxis( int axis ) const { return IsAxis( axis ) ? m_previousAxes[axis] : 0.0f; }
    bool IsButtonDown( int button ) const { return Read( m_current, button ); }
    bool WasButtonDown( int button ) const { return Read( m_previous, button ); }
    bool IsButtonPressed( int button ) const { return Read( m_pressed, button ); }
    bool IsButtonReleased( int button ) const { return Read( m_released, button ); }

    // The state arrays, kButtonCount bytes each, 0 or 1.
    const u8* GetCurrentButtons() const { return m_current; }
    const u8* GetPressedButtons() const { return m_pressed; }
    const u8* GetReleasedButtons() const { return m_released; }

protected:
    // For UpdateDevice.
    void SetConnected( bool connected ) { m_connected = connected; }
    void SetAxis( int axis, float value );
    void SetButtonDown( int button, bool down = true );
    void SetRumbleSupported( bool supported ) { m_rumbleSupported = supported; }

private:
    static bool IsAxis( int axis ) { return axis >= 0 && axis < kAxisCount; }
    static bool Read( const u8* buttons, int button )
    {
        return button >= 0 && button < kButtonCount && buttons[button] != 0;
    }
    void ClearState();

    float m_rumbleStrength = 0.0f;
    float m_rumbleTime = 0.0f; // seconds left
    float m_axes[kAxisCount];
    float m_previousAxes[kAxisCount];
    u8 m_current[kButtonCount];
    u8 m_pressed[kButtonCount];
    u8 m_released[kButtonCount];
    u8 m_previous[kButtonCount];
    bool m_connected = false;
    bool m_anyPressed = false; // some button but 4..7 went down this frame
    bool m_anyDown = false;    // some button but 4..7 is down
    bool m_rumbleSupported = false;
    PressLatch_c<kButtonCount> m_wentDown; // buttons that went down since the last update
};

} // namespace kel

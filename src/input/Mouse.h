#pragma once
// The platform-neutral mouse: five buttons with current, previous, pressed and released
// bytes, a position in window pixels with its previous value, and the wheel steps of the
// frame. A backend derives from it and writes buttons, position and wheel in
// UpdateDevice. Button and axis numbers outside their ranges read as 0.

#include "core/common/Types.h"
#include "input/PressLatch.h"

namespace kel
{

class Mouse_c
{
public:
    enum Button_e
    {
        kButtonLeft = 0,
        kButtonRight = 1,
        kButtonMiddle = 2,
        kButtonWheelUp = 3,
        kButtonWheelDown = 4,
    };
    enum Axis_e
    {
        kAxisX = 0,
        kAxisY = 1,
        kAxisZ = 2,
    };
    static constexpr int kButtonCount = 5;
    static constexpr int kAxisCount = 3;

    Mouse_c();
    Mouse_c( const Mouse_c& ) = delete;
    Mouse_c& operator=( const Mouse_c& ) = delete;

    // The per-frame step: previous takes current, the backend gives fresh state, edges follow.
    virtual void Update();
    virtual void Confine( [[maybe_unused]] int left, [[maybe_unused]] int top, [[maybe_unused]] int right,
                          [[maybe_unused]] int bottom )
    {
    }
    // Wheel steps on an axis, as the platform reports them.
    virtual void OnMouseWheel( [[maybe_unused]] int axis, [[maybe_unused]] int steps ) {}
    virtual ~Mouse_c() = default;
    virtual void ReleaseResources() {}
    // Writes buttons, position and wheel; false when the device failed.
    virtual bool UpdateDevice() { return true; }
    virtual void Acquire( [[maybe_unused]] bool acquire ) {}

    // Clears buttons, positions, movement and wheel.
    void ResetState();
    // For the backend's event handling: the button went down (after being up) since the last
    // update. The next update whose device call succeeds reports it down and pressed, even
    // when it was down at the last update or is up again by then (PressLatch.h).
    void OnButtonDown( int button ) { m_wentDown.Latch( button ); }
    // ReleaseResources, then deletes the object.
    void Release();

    // The last device update succeeded.
    bool IsValid() const { return m_valid; }
    bool IsButtonDown( int button ) const { return Read( m_current, button ); }
    bool WasButtonDown( int button ) const { return Read( m_previous, button ); }
    bool IsButtonPressed( int button ) const { return Read( m_pressed, button ); }
    bool IsButtonReleased( int button ) const { return Read( m_released, button ); }
    int GetPosition( int axis ) const { return IsAxis( axis ) ? m_position[axis] : 0; }
    int GetPreviousPosition( int axis ) const { return IsAxis( axis ) ? m_previousPosition[axis] : 0; }
    float GetMovement( int axis ) const { return IsAxis( axis ) ? m_movement[axis] : 0.0f; }
    // Wheel steps of this frame.
    int GetWheel( int axis ) const { return IsAxis( axis ) ? m_wheel[axis] : 0; }

protected:
    // For UpdateDevice.
    void SetButtonDown( int button, bool down = true );
    void SetPosition( int x, int y, int z = 0 );
    void SetWheel( int axis, int steps );

private:
    static bool IsAxis( int axis ) { return axis >= 0 && axis < kAxisCount; }
    static bool Read( const u8* buttons, int button )
    {
        return button >= 0 && button < kButtonCount && buttons[button] != 0;
    }

    bool m_valid = false;
    u8 m_current[kButtonCount];
    u8 m_previous[kButtonCount];
    u8 m_pressed[kButtonCount];
    u8 m_released[kButtonCount];
    s32 m_position[kAxisCount];
    s32 m_previousPosition[kAxisCount];
    float m_movement[kAxisCount]; // no backend writes it
    s32 m_wheel[kAxisCount];
    PressLatch_c<kButtonCount> m_wentDown; // buttons that went down since the last update
};

} // namespace kel

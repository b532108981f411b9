#pragma once
// One input record of the callback layer: a key, mouse button, gamepad button or axis, or
// touch element event of this frame. A caller consumes a record to keep it from the
// callers after it.

#include "core/container/IList.h"

namespace kel
{

class TouchElement_c;

enum InputDevice_e
{
    kInputDeviceKeyboard = 0,
    kInputDeviceMouse = 1,
    kInputDeviceGamepad = 2,
    kInputDeviceTouch = 3,
    kInputDeviceAny = 4, // a caller's filter only
    kInputDeviceNone = 5,
};

enum InputEvent_e
{
    kInputEventDown = 0, // also an axis value
    kInputEventUp = 1,
    kInputEventDrag = 2,
    kInputEventNone = 3, // as a caller's filter: any kind
};

class InputInformation_c : public IListNode_c
{
public:
    InputInformation_c() = default;

    // No device, no event, no id, nothing else.
    void Reset();
    void Set( int device, int event, int id, float value );
    void SetPosition( float x, float y );
    void SetAxis( bool axis ) { m_axis = axis; }
    void SetTouchElement( TouchElement_c* element ) { m_touchElement = element; }

    int GetDevice() const { return m_device; }
    int GetEvent() const { return m_event; }
    float GetValue() const { return m_value; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    int GetId() const { return m_id; }
    bool IsAxis() const { return m_axis; }
    bool IsConsumed() const { return m_consumed; }
    // Keeps the record from every later caller.
    void Consume() { m_consumed = true; }
    TouchElement_c* GetTouchElement() const { return m_touchElement; }

private:
    int m_device = kInputDeviceNone;
    int m_event = kInputEventNone;
    float m_value = 0.0f; // 1 down, 0 up, or the axis value
    float m_x = 0.0f;     // mouse or touch position
    float m_y = 0.0f;
    int m_id = -1;       // key code, mouse button, gamepad button or axis; -1 none
    bool m_axis = false; // a gamepad axis record
    bool m_consumed = false;
    TouchElement_c* m_touchElement = nullptr; // the element a touch record came from
};

} // namespace kel

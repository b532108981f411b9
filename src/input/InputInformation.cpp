/*
 * Fills and clears an input record; Reset has to come before Set on reuse, because Set leaves
 * position, axis mark, consumption and touch element as they were.
 */
#include "input/InputInformation.h"

namespace kel
{

void InputInformation_c::Reset()
{
    m_device = kInputDeviceNone;
    m_event = kInputEventNone;
    m_value = 0.0f;
    m_x = 0.0f;
    m_y = 0.0f;
    m_id = -1;
    m_axis = false;
    m_consumed = false;
    m_touchElement = nullptr;
}

void InputInformation_c::Set( int device, int event, int id, float value )
{
    m_device = device;
    m_event = event;
    m_id = id;
    m_value = value;
}

void InputInformation_c::SetPosition( float x, float y )
{
    m_x = x;
    m_y = y;
}

} // namespace kel

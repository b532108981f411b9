#pragma once
// One pending remap: waits for a frame without a fresh press, then assigns the next key,
// mouse button or gamepad button to the action. Escape cancels a keyboard remap. Update
// once a frame, before the action input's own update, until it returns true.

#include "core/common/Types.h"

namespace kel
{

class GameActionInput_c;
class Keyboard_c;

class GameActionInputRemapper_c
{
public:
    enum MappingDevice
    {
        kDeviceNone = 0,
        kDeviceKeyboardAndMouse = 1,
        kDeviceGamepad = 2,
        kDeviceKeyboard = 3,
        kDeviceMouse = 4,
        kDeviceAll = 5, // keyboard, mouse and gamepad
    };

    GameActionInputRemapper_c( MappingDevice device, s32 action ) : m_device( device ), m_action( action ) {}

    // True when the remap has finished, whether or not a map changed.
    bool Update( GameActionInput_c& input );
    // Who finished it: keyboard, mouse or gamepad; none until then.
    MappingDevice GetMappedDevice() const { return m_mappedDevice; }

private:
    bool HasFreshPress( GameActionInput_c& input ) const;
    bool UsesKeyboard() const;
    bool UsesMouse() const;
    bool UsesGamepad() const;

    MappingDevice m_device;
    s32 m_action;
    bool m_waitingForCleanFrame = true;
    MappingDevice m_mappedDevice = kDeviceNone;
};

// The lowest key code pressed this frame; 0 when none or without a keyboard.
s32 GetFirstPressedKey( const Keyboard_c* keyboard );

} // namespace kel

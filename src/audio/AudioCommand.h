#pragma once
// Opcodes of the audio command stream. Every command's first operand is the index of the
// voice it is for (0 to 63, kAuxiliaryVoiceIndex for the auxiliary voice).

#include "core/common/Types.h"

namespace kel
{

enum AudioOpcode_e : u32
{
    kCmdBind = 0,               // voice, sound (pointer), deferStart, volume, pan, speed, auxiliary volume
    kCmdBindAuxillary = 1,      // voice, format, a, b
    kCmdSubmitBuffer = 2,       // voice, block (pointer), size in bytes
    kCmdStart = 3,              // voice
    kCmdKeyOff = 4,             // voice
    kCmdStop = 5,               // voice
    kCmdPause = 6,              // voice
    kCmdResume = 7,             // voice
    kCmdSetFadeOutTime = 8,     // voice, milliseconds (float)
    kCmdSetVolume = 9,          // voice, volume (float)
    kCmdSetAuxillaryVolume = 10, // voice, volume (float)
    kCmdSetPan = 11,            // voice, pan (float)
    kCmdSetTargetVolume = 12,   // voice, volume (float), milliseconds
    kCmdSetPosition = 13,       // voice, alignment to 4, x, y, z, w
    kCmdSetVelocity = 14,       // voice, alignment to 4, x, y, z, w
    kCmdSetFilter = 15,         // voice, index, type, a, b, c, enabled
    kCmdSetFilterObject = 16,   // voice, index, alignment to 8, enabled, type, a, b, c, enabled
    kCmdSetFilterEnabled = 17,  // voice, index, enabled
    kCmdSteal = 18,             // voice
    kCmdSetSpeed = 19,          // voice, speed (float)
    kCmdApplyEffect = 20,       // voice, effect (pointer)
    kCmdSetBus = 21,            // voice, bus (pointer)
    kCmdSetBusById = 22,        // voice, bus id
    kCmdClearAllBuses = 23,     // voice
    kCmdEnd = 24,               // never written: a buffer ends when its words run out
};

} // namespace kel

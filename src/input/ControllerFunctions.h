#pragma once
// The controller functions of the script table Z: the couch co-op choice
// (GetAvailableCouchCoopMethods, SetActiveCouchCoopMethod, GetActiveCouchCoopMethod), input
// names for the options screens (GetKeyStringName, GetMouseStringName, GetGamepadStringName,
// as WStrings) and the saved mapping record (SerialiseControllerData,
// DeserialiseControllerData). Main thread only.

class gmMachine;

// Registers them into Z; calls need the types "WString" and "BinaryStreamer".
void RegisterControllerFunctions( gmMachine& machine );

// The couch co-op methods that the connected gamepads of slots 0 and 1 allow: 30 with both,
// 4 with slot 0 only, 2 with slot 1 only, else 0.
int AvailableCouchCoopMethods();
// Chooses method (-1: the highest available); 0 is always accepted, other methods only when
// available. True when the choice was taken.
bool SetActiveCouchCoopMethod( int method );

#pragma once
// The script type "reverb" and Z.CreateDspEffect( kind, bus id, third ): a new reverb object,
// holding a reverb bus of that id when kind is "Reverb" (case-sensitive) and the audio device
// exists, without one otherwise. Kind must be a string and the bus id an int or float (truncated);
// the third argument is not used. Z.Newreverb gives null, and the method Set does nothing.

class gmMachine;

// Registers the type with its constructor, then Z.CreateDspEffect.
void RegisterDSPGm( gmMachine* machine );

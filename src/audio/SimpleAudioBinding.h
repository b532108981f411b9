#pragma once
// The script face of the sound player: the types Sound (Z.NewSound( name, streamed, looping ))
// and Sound_Instance (made by PlaySound, PrepareSound and NullSoundInstance), and the sound
// functions of Z. Numbers are ints or floats; group numbers must be 0 .. 7. Main thread only.

class gmMachine;

// Registers both types and the functions.
void gm_simpleaudio_init( gmMachine& machine );

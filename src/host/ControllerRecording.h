#pragma once
// Recording and playback of the players' input through the script type "Controller": the
// methods RecPlaybackBin, SetPlaybackBin, RecPlayback and SetPlayback, and the functions
// Z.RecPlaybackBin, Z.SetPlaybackBin and Z.SetRecPlayFile. Recording copies a controller's live
// records and axes into its playback copy and writes them to the recording, and the framework
// mouse to the recording's mouse file; playback fills the copy from the recording (or from the
// script's arguments) and stamps it with the script time, so in that frame the playback-aware
// methods answer from it, and plays the recorded mouse, when the recording has a mouse file, over
// the framework mouse and the developer GUI's for the rest of the frame.
// Main thread only.

class gmMachine;

// Adds the four methods to "Controller" and the three functions to Z; after gm_controller_init.
void gm_controller_recording_init( gmMachine& machine );

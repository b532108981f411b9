#pragma once
// The names by which scripts give the game's actions and the controller axes. A name counts on
// its first 15 characters, case-sensitive, and the first entry that matches wins.

// "DPAD_UP" or "UP" 0, "DPAD_DOWN" or "DOWN" 1, "DPAD_LEFT" or "LEFT" 2, "DPAD_RIGHT" or "RIGHT" 3,
// "TRIANGLE" 4 ... "CHEAT_STAGE_STORY" 41, then the axis names "LEFT_UD" 0, "LEFT_LR" 1,
// "RIGHT_UD" 2 and "RIGHT_LR" 3; 0 for any other name.
int index_from_string( const char* name );

#pragma once
// The file existence test of the table Z: FileExists( path ) answers 1 when the game's file
// of that data path, or its ".gz" copy, exists, else 0; a path that is not a string is a
// script error. Main thread only.

class gmMachine;

void gm_file_init( gmMachine& machine );

// The system library: the global table "system" (running a script file, file objects, file
// existence, the clock and formatted local time) and the user types "file", "fileFind" and
// "fileInfo". fileFind and fileInfo are registered but no script function creates them. The type
// ids are process-wide: the machine bound last wins.
#pragma once

class gmMachine;

void gmBindSystemLib( gmMachine* machine );

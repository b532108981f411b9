#pragma once
// The script host's compile and start entry points: the standard library set,
// the start text that compiles the start script, and gmCompile, which loads a script file,
// a compiled library, or writes one. Compile errors of a file are printed with the file's
// path as prefix; only the entries that compilation added are printed and removed.
// Main thread only.

class gmMachine;
class gmFunctionObject;
class gmThread;

namespace tarvo
{
// The application's script machine, from the end of its set-up until it is destroyed.
extern gmMachine* g_Pgm;
} // namespace tarvo

// The start script when gmStart is given no path.
constexpr const char* kStartScriptPath = "/apphome/scripts/modules.gm";

// The system, vector4, math, string and array libraries.
void gmInitLibsStandard( gmMachine* machine );
// Compiles the start text for path (the start script when null) into a thread at the
// default priority that first runs in the next Execute of its band; a start text that
// does not compile stops the program, and so does a start script that the start text cannot
// load or compile (after its messages, one line on standard error, status 1). From here on the
// machine's callback watches the start script until it ends: its own thread and the top level of
// each file or text that it runs, and that those run in turn (gmCheckStartScript).
void gmStart( gmMachine* machine, const char* path );
// Once an error has stopped the start script (one of its watched threads, not the threads they
// started), prints the pending log entries and ends the program as for a start script that cannot
// be compiled. Called at the end of each frame's bands, so the frame's other threads run first.
void gmCheckStartScript( gmMachine* machine );
// Loads path: a compiled library when toLibrary is false and the path contains ".gmm",
// else source text, which is compiled and run at once, compiled into *function when
// function is given, or, with toLibrary, compiled into a library written next to the
// source as path + "m" and run. A file that runs gets a thread of its own, whose id goes to
// *threadId when given. A missing file prints "Error loading %s\n" and fails.
bool gmCompile( gmMachine* machine, const char* path, bool toLibrary, bool stopOnError,
                gmFunctionObject** function, int* threadId = nullptr );

// system.Compile( path, ignored, [to library], [stop on error] ): int 1 on success, else 0.
// A path that is not a string, or a compile nested gmNestedRun::MAX_DEPTH deep, is a script
// error, and so is, with stop on error, a file that does not load: "\"<path>\" did not load: "
// and what is at its data path (framework::NotLoadedReason). In the start script, stop on error
// stops the start script rather than the program, and an error that stops the file's top level
// while it runs stops the caller too.
int gmfCompile( gmThread* thread );
// system.CompileAsFunction( path, ignored, [stop on error] ): the compiled function or null; a
// path that is not a string is a script error, and with stop on error so is a file that does not
// load or compile, as for system.Compile.
int gmfCompileAsFunction( gmThread* thread );

#pragma once
// The parser and the code generator recurse once per level of nesting in the script. They run on
// a stack of their own, big enough for the deepest nesting the parser accepts whatever thread
// compiles, and check the room left on it as they go so that they stop with an error, never
// overflow it.

// Runs a_stage( a_context ) on a compiler stack and returns its result; std::bad_alloc from the
// stage is thrown again on the caller's thread. A stage that runs inside another runs at once on
// the same stack. When no thread can be started the stage runs on the caller's stack with a small
// budget, so only shallow texts compile then.
int gmRunOnCompilerStack( int ( *a_stage )( void* ), void* a_context );

// Whether the running stage may go one level deeper.
bool gmCompilerStackHasRoom();

#pragma once
// Messages that a retried operation would repeat: each text is printed once per process, so a
// load that a script asks for every frame, or a file refused at every attempt, reports once.

#include <string>

namespace kel
{

// Prints text (a whole message, with its line feeds) on standard error unless the same text was
// printed here before. Thread-safe.
void PrintOnce( const std::string& text );

} // namespace kel

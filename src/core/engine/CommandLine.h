#pragma once
// The command line as configuration variables: each argument after the program name names
// a string variable of the command-line namespace and gives its value.

#include "core/common/String.h"

namespace kel
{

struct CommandLineVariable_s
{
    String_c name;  // variable name
    String_c value; // its string value
};

// Splits an argument at "=", where a run of "=" counts as one and "=" at either end is
// ignored. One part: the whole argument is both the name and the value ("width=" names
// "width="); two parts: the name and the value. False for no part or more than two.
bool SplitCommandLineArgument( const char* argument, CommandLineVariable_s& variable );

} // namespace kel

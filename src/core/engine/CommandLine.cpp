/*
 * Turns one command-line argument into a name and a value, judged by how many parts it splits into
 * at "=".
 */
#include "core/engine/CommandLine.h"

#include "core/common/StringUtil.h"
#include "core/container/Vector.h"

namespace kel
{

bool SplitCommandLineArgument( const char* argument, CommandLineVariable_s& variable )
{
    const String_c whole( argument );
    Vector_c<String_c> parts;
    switch ( StrSplit( whole, "=", parts, true ) )
    {
    case 1:
        variable.name = whole;
        variable.value = whole;
        return true;
    case 2:
        variable.name = parts[0];
        variable.value = parts[1];
        return true;
    // "a=b=c" gives three parts and ends here, with variable left untouched.
    default:
        return false;
    }
}

} // namespace kel

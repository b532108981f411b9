/*
 * Refuses names that could leave one folder, by substring, so even "a..b" fails.
 */
#include "core/file/CloudStorage.h"

#include <cstring>

namespace kel
{

bool IsPlainFileName( const char* name )
{
    return name && *name && std::strcmp( name, "." ) != 0 && !std::strchr( name, '/' ) &&
           !std::strstr( name, ".." );
}

} // namespace kel

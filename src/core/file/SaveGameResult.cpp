/*
 * Empties the result record, leaving a plain load's buffer to its caller.
 */
#include "core/file/SaveGameResult.h"

#include <cstdlib>

namespace kel
{

void SaveGameResult_s::Reset()
{
    if ( operation != kSaveGameOpLoad )
        std::free( localBuffer );
    *this = SaveGameResult_s();
}

} // namespace kel

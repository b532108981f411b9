/*
 * Builds the shorter time readings on the virtual three-value GetTimes of a concrete query.
 */
#include "graphics/GfxTimeQuery.h"

namespace kel
{

int GfxTimeQuery_c::GetTimes( u64& begin, u64& end )
{
    u64 frequency = 0;
    return GetTimes( begin, end, frequency );
}

int GfxTimeQuery_c::GetElapsed( u64& nanoseconds )
{
    u64 begin = 0, end = 0, frequency = 0;
    const int status = GetTimes( begin, end, frequency );
    // With a frequency of 0, nanoseconds keeps its old value.
    if ( status == 0 && frequency != 0 )
        nanoseconds = u64( double( end - begin ) * 1e9 / double( frequency ) );
    return status;
}

} // namespace kel

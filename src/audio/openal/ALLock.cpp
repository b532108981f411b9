/*
 * Creates the shared lock on first use and reads OpenAL's error, which resets it.
 */
#include "audio/openal/ALLock.h"

#include <AL/al.h>

namespace kel
{

CriticalSection_c& ALLock()
{
    static CriticalSection_c s_lock;
    return s_lock;
}

void ALClearError()
{
    alGetError();
}

bool ALSucceeded()
{
    return alGetError() == AL_NO_ERROR;
}

} // namespace kel

/*
 * Puts sound data into OpenAL buffers and deletes them with the sound's other resources. Load
 * fills one buffer at once, or makes two empty ones that the voice fills as it plays.
 */
#include "audio/openal/ALSound.h"

#include "audio/openal/ALLock.h"
#include "core/resource/ResourceSystem.h"

#include <AL/al.h>

namespace kel
{

bool ALSound_c::Load( const char* name, bool streaming )
{
    if ( !Sound_c::Load( name, streaming ) )
        return false;
    ALScopedLock_c lock;
    ALClearError();
    if ( streaming )
    {
        alGenBuffers( kBufferCount, m_buffers );
        return ALSucceeded();
    }
    // The second name stays 0, which ReleaseResources skips.
    alGenBuffers( 1, m_buffers );
    if ( !ALSucceeded() )
        return false;
    const ALenum format = GetChannels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // OpenAL copies the samples, so the buffer does not depend on the sound's data afterwards.
    alBufferData( m_buffers[0], format, GetData(), GetLength(), GetSampleRate() );
    return ALSucceeded();
}

void ALSound_c::ReleaseResources()
{
    Sound_c::ReleaseResources();
    ALScopedLock_c lock;
    for ( u32& buffer : m_buffers )
    {
        if ( buffer == 0 )
            continue;
        ALClearError();
        // OpenAL refuses to delete a buffer still attached to a source; the name is then kept, so
        // a later call can try again.
        alDeleteBuffers( 1, &buffer );
        if ( !ALSucceeded() )
            return;
        buffer = 0;
    }
}

u32 ALSound_c::GetBuffer( int index ) const
{
    return index >= 0 && index < kBufferCount ? m_buffers[index] : 0;
}

IntrusivePtr_c<Sound_c> ALSound_c::Acquire( const char* name, bool streamed, bool looping )
{
    IntrusivePtr_c<Sound_c> sound;
    if ( streamed )
    {
        IntrusivePtr_c<ALSound_c> own( new ALSound_c );
        if ( own->LoadStreaming( name ) )
            sound = own;
    }
    else if ( ResourceSystem_c* resources = ResourceSystem_c::Get() )
    {
        sound = resources->LoadPtr<ALSound_c>( name, false );
    }
    if ( sound )
        sound->SetLooping( looping );
    return sound;
}

} // namespace kel

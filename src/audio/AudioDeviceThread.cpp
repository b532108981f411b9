// The audio thread's loop and pass, the command executor, and the game thread's per-frame
// hand-over of the write buffer.

#include "audio/AudioCommand.h"
#include "audio/AudioCommandBuffer.h"
#include "audio/AudioDevice.h"
#include "audio/Bus.h"
#include "audio/Effect.h"
#include "audio/Sound.h"
#include "audio/Voice.h"
#include "core/memory/Memory.h"

namespace kel
{

namespace
{

// Adopts the reference a command carries: dropped when the holder goes.
template <typename T> struct CarriedRef_s
{
    explicit CarriedRef_s( void* pointer ) : object( static_cast<T*>( pointer ) ) {}
    ~CarriedRef_s()
    {
        // A command may carry null, and then there is nothing to drop.
        if ( object )
            Release( object );
    }
    CarriedRef_s( const CarriedRef_s& ) = delete;
    CarriedRef_s& operator=( const CarriedRef_s& ) = delete;

    T* object;
};

// Reads x, y and z from an aligned position, then one more word only to move past it. The
// alignment and the extra word must match what the writer put in, or the following commands are
// read from the wrong place.
Voice_c::Vector3_t ReadVector( AudioCommandBuffer_c& buffer )
{
    buffer.SkipToAlignment( 4 );
    Voice_c::Vector3_t v;
    v.x = buffer.ReadFloat();
    v.y = buffer.ReadFloat();
    v.z = buffer.ReadFloat();
    buffer.ReadWord();
    return v;
}

} // namespace

void AudioDevice_c::AudioUpdateThread( void* device )
{
    AudioDevice_c* self = static_cast<AudioDevice_c*>( device );
    while ( self->m_running.load( std::memory_order_acquire ) )
    {
        self->SystemUpdate();
        // A submission wakes the loop early; otherwise the timeout keeps the voices updated
        // without new commands. The wait must leave the signal set, because ExecuteCommandBuffer
        // polls it again and resets it itself.
        self->m_submitted.Wait( kPassWaitMs );
    }
}

bool AudioDevice_c::SystemUpdate()
{
    // Commands go first, so the voice updates below already work with their results in the same
    // pass.
    ExecuteCommandBuffer();
    for ( Voice_c* voice : m_voices )
    {
        if ( !voice )
            continue;
        // The lock is taken per voice, not for the whole loop, so other users of the backend can
        // get in between two voices.
        BackendLock_t lock = LockBackend();
        voice->Update();
    }
    if ( Voice_c* auxiliary = m_auxiliaryVoice.load( std::memory_order_acquire ) )
    {
        BackendLock_t lock = LockBackend();
        auxiliary->UpdateAuxillary();
    }
    return true;
}

void AudioDevice_c::ExecuteCommandBuffer()
{
    if ( !m_submitted.Wait( 0 ) )
        return;
    // The order matters: the game thread submits again only after it sees m_executed, so clearing
    // m_submitted before that cannot wipe out a newer submission. Cleared after m_executed.Set, it
    // could, and then each thread would wait for the other's signal.
    m_submitted.Reset();
    ExecuteBuffer( *m_commandBuffers[m_executeIndex] );
    // The emptied buffer has to be visible before the game thread is told it may take it over.
    Platform_c::MemoryBarrier();
    m_executed.Set();
}

void AudioDevice_c::ExecuteBuffer( AudioCommandBuffer_c& buffer )
{
    while ( !buffer.AtEnd() )
    {
        const u32 opcode = buffer.ReadWord();
        // A word that is no opcode is skipped by itself, with no voice word or arguments read
        // after it, and reading goes on at the next word.
        if ( opcode >= kCmdEnd )
            continue;
        BackendLock_t lock = LockBackend();
        ExecuteCommand( opcode, buffer );
    }
    buffer.Reset();
}

// Runs one command: the voice word, then the arguments in the order they were written. Each case
// reads all its arguments before testing voice, since a command without a voice must still move
// the read position to the next opcode; a new command has to keep this.
void AudioDevice_c::ExecuteCommand( u32 opcode, AudioCommandBuffer_c& buffer )
{
    Voice_c* voice = GetCommandVoice( buffer.ReadWord() );
    switch ( opcode )
    {
    case kCmdBind:
    {
        // The holder drops the command's reference at the end of the case, voice or not, so the
        // voice needs its own to keep the sound.
        CarriedRef_s<Sound_c> sound( buffer.ReadPointer() );
        const bool deferStart = buffer.ReadWord() != 0;
        const float volume = buffer.ReadFloat();
        const float pan = buffer.ReadFloat();
        const float speed = buffer.ReadFloat();
        const float auxiliaryVolume = buffer.ReadFloat();
        if ( voice )
            voice->CmdBind( sound.object, deferStart, volume, pan, speed, auxiliaryVolume );
        break;
    }
    case kCmdBindAuxillary:
    {
        const int format = int( buffer.ReadWord() );
        const int a = int( buffer.ReadWord() );
        const int b = int( buffer.ReadWord() );
        if ( voice )
            voice->CmdBindAuxillary( format, a, b );
        break;
    }
    case kCmdSubmitBuffer:
    {
        void* block = buffer.ReadPointer();
        const int size = int( buffer.ReadWord() );
        if ( voice )
            voice->CmdSubmitBuffer( block, size );
        // The block belongs to the command and is freed here even without a voice, so
        // CmdSubmitBuffer must not keep the pointer past its return.
        Memory_c::Free( block );
        break;
    }
    case kCmdStart:
        if ( voice )
            voice->CmdStart();
        break;
    case kCmdKeyOff:
        if ( voice )
            voice->CmdKeyOff();
        break;
    case kCmdStop:
        if ( voice )
            voice->CmdStop();
        break;
    case kCmdPause:
        if ( voice )
            voice->CmdPause();
        break;
    case kCmdResume:
        if ( voice )
            voice->CmdResume();
        break;
    case kCmdSetFadeOutTime:
    {
        const float time = buffer.ReadFloat();
        if ( voice )
            voice->CmdSetFadeOutTime( time );
        break;
    }
    case kCmdSetVolume:
    {
        const float volume = buffer.ReadFloat();
        if ( voice )
            voice->ExecuteSetVolume( volume );
        break;
    }
    case kCmdSetAuxillaryVolume:
    {
        const float volume = buffer.ReadFloat();
        if ( voice )
            voice->CmdSetAuxillaryVolume( volume );
        break;
    }
    case kCmdSetPan:
    {
        const float pan = buffer.ReadFloat();
        if ( voice )
            voice->CmdSetPan( pan );
        break;
    }
    case kCmdSetTargetVolume:
    {
        const float volume = buffer.ReadFloat();
        const u32 milliseconds = buffer.ReadWord();
        if ( voice )
            voice->CmdSetTargetVolume( volume, milliseconds );
        break;
    }
    case kCmdSetPosition:
    {
        const Voice_c::Vector3_t position = ReadVector( buffer );
        if ( voice )
            voice->CmdSetPosition( position );
        break;
    }
    case kCmdSetVelocity:
    {
        const Voice_c::Vector3_t velocity = ReadVector( buffer );
        if ( voice )
            voice->CmdSetVelocity( velocity );
        break;
    }
    case kCmdSetFilter:
    {
        const int index = int( buffer.ReadWord() );
        const int type = int( buffer.ReadWord() );
        const float a = buffer.ReadFloat();
        const float b = buffer.ReadFloat();
        const float c = buffer.ReadFloat();
        const bool enabled = buffer.ReadWord() != 0;
        if ( voice )
            voice->CmdSetFilter( index, type, a, b, c, enabled );
        break;
    }
    case kCmdSetFilterObject:
    {
        const int index = int( buffer.ReadWord() );
        // The filter's fields start at their own alignment after the index, so this skip must
        // match the writer's.
        buffer.SkipToAlignment( 8 );
        VoiceFilter_c filter;
        filter.enabled = buffer.ReadWord() != 0;
        filter.type = FilterType_e( buffer.ReadWord() );
        filter.a = buffer.ReadFloat();
        filter.b = buffer.ReadFloat();
        filter.c = buffer.ReadFloat();
        const bool enabled = buffer.ReadWord() != 0;
        if ( voice )
            voice->CmdSetFilter( index, filter, enabled );
        break;
    }
    case kCmdSetFilterEnabled:
    {
        const int index = int( buffer.ReadWord() );
        const bool enabled = buffer.ReadWord() != 0;
        if ( voice )
            voice->CmdSetFilterEnabled( index, enabled );
        break;
    }
    case kCmdSteal:
        if ( voice )
            voice->CmdSteal();
        break;
    case kCmdSetSpeed:
    {
        const float speed = buffer.ReadFloat();
        if ( voice )
            voice->CmdSetSpeed( speed );
        break;
    }
    case kCmdApplyEffect:
    {
        CarriedRef_s<Effect_c> effect( buffer.ReadPointer() );
        if ( voice )
            voice->CmdApplyEffect( effect.object );
        break;
    }
    case kCmdSetBus:
    {
        CarriedRef_s<Bus_c> bus( buffer.ReadPointer() );
        if ( voice )
            voice->CmdSetBus( bus.object );
        break;
    }
    case kCmdSetBusById:
    {
        const int busId = int( buffer.ReadWord() );
        if ( voice )
            voice->CmdSetBusById( busId );
        break;
    }
    case kCmdClearAllBuses:
        if ( voice )
            voice->CmdClearAllBuses();
        break;
    }
}

void AudioDevice_c::Update( [[maybe_unused]] float seconds )
{
    // While the audio thread still has the last buffer, nothing is swapped: new commands stay in
    // the write buffer, and finished callbacks wait for a later frame.
    if ( !m_commandBuffers[0] || !m_executed.Wait( 0 ) )
        return;
    m_executed.Reset();
    // Flips between the two buffers: with m_writeIndex 0, buffer 0 goes to the audio thread and
    // buffer 1 takes new commands.
    m_executeIndex = m_writeIndex;
    m_writeIndex = 1 - m_writeIndex;
    for ( Voice_c* voice : m_voices )
    {
        if ( voice && voice->GetStatus() == kVoicePendingCB )
        {
            // The voice becomes available only after its callback returns, so it still counts as
            // pending while the callback runs.
            voice->RunFinishedCallback();
            voice->SetStatus( kVoiceAvailable );
        }
    }
    Platform_c::MemoryBarrier();
    m_submitted.Set();
}

} // namespace kel

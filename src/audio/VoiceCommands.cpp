// The game-thread writers of a voice: each appends one command to the device's write buffer.
// Pointers to sounds, effects and buses carry one reference, dropped by the executor.

#include "audio/AudioCommand.h"
#include "audio/AudioCommandBuffer.h"
#include "audio/AudioDevice.h"
#include "audio/Bus.h"
#include "audio/Effect.h"
#include "audio/Sound.h"
#include "audio/Voice.h"
#include "core/memory/Memory.h"

#include <cstring>

namespace kel
{

namespace
{

// The device's write buffer; null without a device.
AudioCommandBuffer_c* WriteBuffer()
{
    // Looked up on every call rather than cached, so each writer sees the device and write buffer
    // that are current at that moment.
    AudioDevice_c* device = AudioDevice_c::Get();
    return device ? device->GetWriteBuffer() : nullptr;
}

// Appends a vector as four floats, x, y, z and a zero, after aligning the buffer. CmdSetPosition
// and CmdSetVelocity arguments share this layout, so a change here affects both commands.
void PushVector( AudioCommandBuffer_c& buffer, const Voice_c::Vector3_t& v )
{
    buffer.Align( 4 );
    buffer.PushFloat( v.x );
    buffer.PushFloat( v.y );
    buffer.PushFloat( v.z );
    buffer.PushFloat( 0.0f );
}

} // namespace

// Starts every command with two words, the opcode and the voice's index; the writers append their
// operands straight after, in a fixed order that the reader must follow. It does not test the
// buffer, so each caller checks WriteBuffer() first.
void Voice_c::PushOpcode( u32 opcode ) const
{
    AudioCommandBuffer_c* buffer = WriteBuffer();
    buffer->PushWord( opcode );
    buffer->PushWord( u32( m_index ) );
}

void Voice_c::Bind( Sound_c* sound, bool deferStart, float volume, float pan, float speed, float auxiliaryVolume )
{
    // The buffer is tested before the reference is taken: without a device no command would exist
    // to carry the reference, and it would never be dropped.
    AudioCommandBuffer_c* buffer = WriteBuffer();
    if ( !buffer )
        return;
    // Keeps the sound alive while the command waits, even if the caller lets go of it right after
    // this call. A null sound is queued as a null pointer with no reference.
    if ( sound )
        sound->AddRef();
    PushOpcode( kCmdBind );
    buffer->PushPointer( sound );
    buffer->PushWord( deferStart ? 1 : 0 );
    buffer->PushFloat( volume );
    buffer->PushFloat( pan );
    buffer->PushFloat( speed );
    buffer->PushFloat( auxiliaryVolume );
}

// Three plain words follow the opcode, so no reference or memory block travels with this command.
void Voice_c::BindAuxillary( int format, int a, int b )
{
    AudioCommandBuffer_c* buffer = WriteBuffer();
    if ( !buffer )
        return;
    PushOpcode( kCmdBindAuxillary );
    buffer->PushWord( u32( format ) );
    buffer->PushWord( u32( a ) );
    buffer->PushWord( u32( b ) );
}

// The data is copied before the call returns, so the caller may reuse or free its own memory at
// once. A negative size queues nothing; a size of 0 still queues a command but never reads data,
// which may then be null.
void Voice_c::SubmitBuffer( const void* data, int size )
{
    AudioCommandBuffer_c* buffer = WriteBuffer();
    if ( !buffer || size < 0 )
        return;
    void* block = Memory_c::Alloc( u32( size ) );
    if ( size > 0 )
        std::memcpy( block, data, size_t( size ) );
    PushOpcode( kCmdSubmitBuffer );
    // From here the block belongs to the command, so nothing on this thread may free it or write
    // to it.
    buffer->PushPointer( block );
    buffer->PushWord( u32( size ) );
}

void Voice_c::Start()
{
    if ( WriteBuffer() )
        PushOpcode( kCmdStart );
}

void Voice_c::KeyOff()
{
    if ( WriteBuffer() )
        PushOpcode( kCmdKeyOff );
}

// Chooses between two commands by the fade-out time stored in the voice. A time of 250.7 queues a
// fade to volume 0 over 250 milliseconds, as the conversion drops the fraction, while a time of 0
// queues kCmdStop.
void Voice_c::Stop()
{
    if ( !WriteBuffer() )
        return;
    // This reads the stored value, not one still waiting in the write buffer: SetFadeOutTime only
    // queues its change.
    const float fadeOut = GetFadeOutTime();
    if ( fadeOut > 0.0f )
    {
        // The flag is set directly, not through a command, and before the fade is queued, because
        // the fade command itself carries only a volume and a duration and says nothing of
        // stopping.
        m_stopAfterFade.store( true, std::memory_order_relaxed );
        SetTargetVolume( 0.0f, u32( fadeOut ) );
        return;
    }
    PushOpcode( kCmdStop );
}

void Voice_c::Pause()
{
    if ( WriteBuffer() )
        PushOpcode( kCmdPause );
}

void Voice_c::Resume()
{
    if ( WriteBuffer() )
        PushOpcode( kCmdResume );
}

void Voice_c::SetFadeOutTime( float milliseconds )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetFadeOutTime );
        buffer->PushFloat( milliseconds );
    }
}

void Voice_c::SetVolume( float volume )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetVolume );
        buffer->PushFloat( volume );
    }
}

void Voice_c::SetAuxillaryVolume( float volume )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetAuxillaryVolume );
        buffer->PushFloat( volume );
    }
}

void Voice_c::SetPan( float pan )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetPan );
        buffer->PushFloat( pan );
    }
}

// Volume goes in as a float and the duration as a whole word of milliseconds. Neither is clamped
// here. Stop uses this same path for its fade-out.
void Voice_c::SetTargetVolume( float volume, u32 milliseconds )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetTargetVolume );
        buffer->PushFloat( volume );
        buffer->PushWord( milliseconds );
    }
}

void Voice_c::SetPosition( const Vector3_t& position )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetPosition );
        PushVector( *buffer, position );
    }
}

void Voice_c::SetVelocity( const Vector3_t& velocity )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetVelocity );
        PushVector( *buffer, velocity );
    }
}

void Voice_c::SetFilter( int index, int type, float a, float b, float c, bool enabled )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetFilter );
        buffer->PushWord( u32( index ) );
        buffer->PushWord( u32( type ) );
        buffer->PushFloat( a );
        buffer->PushFloat( b );
        buffer->PushFloat( c );
        buffer->PushWord( enabled ? 1 : 0 );
    }
}

// Queues the filter's fields by value, so the caller's object need not outlive the call. Two flags
// travel: the filter's own enabled field comes first in the block, and the separate enabled
// argument comes last.
void Voice_c::SetFilter( int index, const VoiceFilter_c& filter, bool enabled )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetFilterObject );
        buffer->PushWord( u32( index ) );
        // The alignment falls between the index and the filter's fields, so a reader has to align
        // at the same point or it would take padding for data.
        buffer->Align( 8 );
        buffer->PushWord( filter.enabled ? 1 : 0 );
        buffer->PushWord( u32( filter.type ) );
        buffer->PushFloat( filter.a );
        buffer->PushFloat( filter.b );
        buffer->PushFloat( filter.c );
        buffer->PushWord( enabled ? 1 : 0 );
    }
}

void Voice_c::SetFilterEnabled( int index, bool enabled )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetFilterEnabled );
        buffer->PushWord( u32( index ) );
        buffer->PushWord( enabled ? 1 : 0 );
    }
}

void Voice_c::Steal()
{
    if ( WriteBuffer() )
        PushOpcode( kCmdSteal );
}

void Voice_c::SetSpeed( float speed )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetSpeed );
        buffer->PushFloat( speed );
    }
}

void Voice_c::ApplyEffect( Effect_c* effect )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        // The reference is taken only once a buffer is known to exist, and before the pointer is
        // queued, so the effect cannot die while the command waits.
        if ( effect )
            AddRef( effect );
        PushOpcode( kCmdApplyEffect );
        buffer->PushPointer( effect );
    }
}

void Voice_c::SetBus( Bus_c* bus )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        // Same ownership rule as ApplyEffect; a null bus is queued as null and takes no reference.
        if ( bus )
            AddRef( bus );
        PushOpcode( kCmdSetBus );
        buffer->PushPointer( bus );
    }
}

// Only the number is queued, so no bus is looked up or referenced on this thread.
void Voice_c::SetBusById( int busId )
{
    if ( AudioCommandBuffer_c* buffer = WriteBuffer() )
    {
        PushOpcode( kCmdSetBusById );
        buffer->PushWord( u32( busId ) );
    }
}

void Voice_c::ClearAllBuses()
{
    if ( WriteBuffer() )
        PushOpcode( kCmdClearAllBuses );
}

} // namespace kel

/*
 * Stores commands as a flat run of words and reads them back in the same order. Writers make room
 * through Reserve and advance the length; readers advance a separate position until it meets the
 * length. Nothing here locks, so a buffer must belong to one thread at a time, and the reader must
 * mirror the writer's sequence of types and alignments exactly.
 */
#include "audio/AudioCommandBuffer.h"

#include "core/memory/Memory.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace kel
{

AudioCommandBuffer_c::~AudioCommandBuffer_c()
{
    Reset();
    Memory_c::Free( m_words );
}

void AudioCommandBuffer_c::Reserve( u32 n )
{
    if ( u64( m_length ) + n < m_capacity )
        return;
    const u64 step = n > m_blockSize ? n : m_blockSize;
    // Rounds up to whole blocks: with blocks of 128, a request for 200 words adds 256.
    const u64 grow = ( step + m_blockSize - 1 ) / m_blockSize * m_blockSize;
    // The allocator counts bytes in a u32.
    const u64 bytes = ( m_capacity + grow ) * sizeof( u32 );
    if ( bytes > UINT32_MAX )
        throw std::bad_alloc();
    u32* words = static_cast<u32*>( Memory_c::AllocAligned( u32( bytes ), 16 ) );
    if ( m_words )
        std::memcpy( words, m_words, m_capacity * sizeof( u32 ) );
    Memory_c::Free( m_words );
    m_words = words;
    m_capacity += u32( grow );
}

void AudioCommandBuffer_c::Reset()
{
    m_readPosition = 0;
    m_length = 0;
}

void AudioCommandBuffer_c::PushWord( u32 word )
{
    Reserve( 1 );
    m_words[m_length++] = word;
}

void AudioCommandBuffer_c::PushFloat( float value )
{
    PushWord( std::bit_cast<u32>( value ) );
}

void AudioCommandBuffer_c::PushPointer( const void* pointer )
{
    const u64 bits = reinterpret_cast<std::uintptr_t>( pointer );
    PushWord( u32( bits ) );
    PushWord( u32( bits >> 32 ) );
}

void AudioCommandBuffer_c::Align( u32 words )
{
    // Length 5 aligned to 4 becomes 8; an aligned length stays put.
    const u32 aligned = ( m_length + words - 1 ) / words * words;
    Reserve( aligned - m_length );
    m_length = aligned;
}

u32 AudioCommandBuffer_c::ReadWord()
{
    return AtEnd() ? 0 : m_words[m_readPosition++];
}

float AudioCommandBuffer_c::ReadFloat()
{
    return std::bit_cast<float>( ReadWord() );
}

void* AudioCommandBuffer_c::ReadPointer()
{
    // Separate statements fix the order of the two reads.
    const u64 low = ReadWord();
    const u64 high = ReadWord();
    return reinterpret_cast<void*>( std::uintptr_t( low | high << 32 ) );
}

void AudioCommandBuffer_c::SkipToAlignment( u32 words )
{
    m_readPosition = ( m_readPosition + words - 1 ) / words * words;
}

} // namespace kel

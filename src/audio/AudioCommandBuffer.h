#pragma once
// One buffer of the audio command stream: 32-bit words in 16-byte-aligned storage that grows
// in blocks and keeps its capacity across Reset. The game thread appends, the audio thread
// reads from the front. A pointer takes two words (low half first); a vector starts on a
// multiple of 4 words and a filter object on a multiple of 8, counted from the buffer's start,
// the skipped words left unwritten.

#include "core/common/Types.h"

namespace kel
{

class AudioCommandBuffer_c
{
public:
    static constexpr u32 kDefaultBlockSize = 128; // words

    AudioCommandBuffer_c() = default;
    AudioCommandBuffer_c( const AudioCommandBuffer_c& ) = delete;
    AudioCommandBuffer_c& operator=( const AudioCommandBuffer_c& ) = delete;
    ~AudioCommandBuffer_c();

    // Makes room for n more words; at least one spare word always remains after them.
    void Reserve( u32 n );
    // Read position and length back to 0; the capacity stays.
    void Reset();
    void SetAllocBlockSize( u32 words ) { m_blockSize = words ? words : 1; }

    // Writers (game thread).
    void PushWord( u32 word );
    void PushFloat( float value );
    void PushPointer( const void* pointer );
    // Moves the length up to the next multiple of words (4 or 8).
    void Align( u32 words );

    // Readers (audio thread); reading past the length gives 0.
    bool AtEnd() const { return m_readPosition >= m_length; }
    u32 ReadWord();
    float ReadFloat();
    void* ReadPointer();
    void SkipToAlignment( u32 words );

    const u32* GetWords() const { return m_words; }
    u32 GetCapacity() const { return m_capacity; }
    u32 GetLength() const { return m_length; }
    u32 GetReadPosition() const { return m_readPosition; }

private:
    u32* m_words = nullptr;  // engine heap, 16-byte aligned
    u32 m_capacity = 0;      // words allocated
    u32 m_readPosition = 0;  // next word the audio thread reads
    u32 m_length = 0;        // words written
    u32 m_blockSize = kDefaultBlockSize;
};

} // namespace kel

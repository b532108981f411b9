#pragma once
// A sound file's decoder: 16-bit signed PCM of one or two channels, either decoded whole into
// memory at load or streamed from the open file into two buffers, one refill at a time.

#include "core/common/Types.h"
#include "core/file/Stream.h"

#include <atomic>
#include <memory>
#include <vector>

namespace kel
{

class Codec_c
{
public:
    static constexpr int kStreamingBufferSize = 0x8000; // bytes per streaming buffer
    static constexpr int kStreamingBufferCount = 2;
    static constexpr int kMaxLength = 256 << 20; // largest whole sound in bytes
    static constexpr int kPcmFormat = 1;         // data format: 16-bit signed PCM

    Codec_c() = default;
    Codec_c( const Codec_c& ) = delete;
    Codec_c& operator=( const Codec_c& ) = delete;
    // Frees the streaming buffers, the stream and the data.
    virtual ~Codec_c();

    // Opens the file through the file system and reads its format; false when it does not open
    // or is not a sound this codec plays.
    bool Open( const char* name );
    // As Open( name ) over a stream the codec takes, also when it fails.
    virtual bool Open( Stream_c* stream ) = 0;
    // Whole: decodes the sound into the data. Streaming: makes the streaming buffers.
    virtual bool Load( bool streaming ) = 0;
    // Fills streaming buffer index with up to size bytes; position 0 starts the sound again.
    // The bytes to queue, 0 when nothing is to be queued.
    virtual int UpdateStreamBufferData( int size, int position, int index ) = 0;
    virtual bool AllocateStreamingBuffers() = 0;
    virtual void ReleaseStreamingBuffers();

    int GetSampleRate() const { return m_sampleRate; }
    int GetChannels() const { return m_channels; }
    int GetLength() const { return m_length; }
    int GetNumberOfSamples() const { return m_numberOfSamples; }
    int GetLoopStart() const { return m_loopStart; }
    int GetLoopEnd() const { return m_loopEnd; }
    int GetLoopCount() const { return m_loopCount; }
    int GetDataFormat() const { return m_dataFormat; }
    int GetStreamingBufferSize() const { return m_streamingBufferSize; }
    int GetConfigData() const { return m_configData; }
    bool IsStreaming() const { return m_streaming; }
    bool IsLooping() const { return m_looping.load( std::memory_order_relaxed ); }
    void SetLooping( bool looping ) { m_looping.store( looping, std::memory_order_relaxed ); }
    // The whole decoded sound, null when there is none.
    const u8* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    // Streaming buffer index (0 or 1), null when there is none.
    u8* GetStreamingBuffer( int index ) const;

protected:
    // Whether size and index name a whole part of an allocated streaming buffer.
    bool IsStreamRequestValid( int size, int index ) const;

    int m_sampleRate = 0;      // samples per second
    int m_channels = 0;        // 1 or 2
    int m_length = 0;          // bytes of PCM of the whole sound
    int m_numberOfSamples = 0; // per channel; set by a whole Ogg decode
    int m_loopStart = 0;
    int m_loopEnd = 0;
    int m_loopCount = 0;
    int m_dataFormat = 0; // kPcmFormat once open
    std::unique_ptr<Stream_c> m_stream;
    int m_streamingBufferSize = 0; // bytes
    bool m_streaming = false;
    std::atomic<bool> m_looping = false; // set by the game thread, read by the audio thread
    int m_configData = 0;
    std::vector<u8> m_data;                             // the whole sound
    u8* m_streamingBuffers[kStreamingBufferCount] = {}; // 16-byte aligned engine blocks
};

} // namespace kel

#pragma once
// Codec of WAV files with the canonical 44-byte header ("RIFF", "WAVE", "fmt ", "data") over
// 16-bit signed or 8-bit unsigned PCM of one or two channels; 8-bit samples v become the 16-bit
// samples (v - 128) x 256. Loads whole; streaming is not supported.

#include "audio/codecs/Codec.h"

namespace kel
{

class WAVLoader_c : public Codec_c
{
public:
    static constexpr int kHeaderSize = 44;

    using Codec_c::Open;
    // Reads and checks the header; the data must lie inside the stream.
    bool Open( Stream_c* stream ) override;
    // Whole: reads every data byte and closes the stream. Streaming fails.
    bool Load( bool streaming ) override;
    // Reads size bytes at position + 44 into streaming buffer index: 1 when all arrived, else 0.
    int UpdateStreamBufferData( int size, int position, int index ) override;
    bool AllocateStreamingBuffers() override { return false; }

private:
    // Takes the format from header when it is 8- or 16-bit PCM of one or two channels.
    bool ValidateHeader( const u8* header );

    u8 m_header[kHeaderSize] = {}; // the file's first bytes
    int m_bytesPerSample = 2;      // in the file: 1 (8-bit) or 2 (16-bit)
};

} // namespace kel

#pragma once
// Codec of Ogg Vorbis files, decoded by vorbisfile from the codec's stream: whole into memory,
// or streamed into the two streaming buffers of 0x8000 bytes.

#include "audio/codecs/Codec.h"

struct OggVorbis_File;

namespace kel
{

class OGGLoader_c : public Codec_c
{
public:
    // Bounds the holes in the data the whole-file decode skips before it gives up.
    static constexpr int kMaxHoles = 32;

    ~OGGLoader_c() override;

    using Codec_c::Open;
    // Opens the decoder over the stream; one or two channels only. The length is 0 when the
    // stream cannot tell its sample count or announces more than kMaxLength bytes.
    bool Open( Stream_c* stream ) override;
    // Whole: decodes until the end of the stream, the announced length or an error, keeping
    // what was decoded (at least one frame), then closes the decoder. Streaming: makes the buffers.
    bool Load( bool streaming ) override;
    // Decodes size bytes into streaming buffer index. At the end of the stream a looping sound
    // rewinds and goes on; otherwise the rest is zeroed and 0 returned. A decoder error returns
    // the bytes so far.
    int UpdateStreamBufferData( int size, int position, int index ) override;
    bool AllocateStreamingBuffers() override;

private:
    void CloseDecoder();

    OggVorbis_File* m_vorbis = nullptr; // the decoder, null when closed
};

} // namespace kel

#pragma once
// A sound: an engine resource made from one sound file, decoded whole at load or streamed
// through two buffers while it plays. Its codec is chosen by the file's extension. Every
// getter returns the codec's value (0, null or false without a codec).

#include "Core/Common/String.h"
#include "Core/Common/Types.h"
#include "Core/Resource/Resource.h"

namespace kel
{

class Codec_c;

class Sound_c : public Resource_c
{
public:
    Sound_c() = default;
    Sound_c( const Sound_c& ) = delete;
    Sound_c& operator=( const Sound_c& ) = delete;

    // Load( name, true ).
    bool LoadStreaming( const char* name ) override;
    ~Sound_c() override;
    // Deletes the codec.
    void ReleaseResources() override;
    // Picks the codec by the lower-cased extension, opens the file and loads it whole or for
    // streaming; false (and no codec) when any step fails.
    virtual bool Load( const char* name, bool streaming );
    virtual int GetSampleRate() const;
    virtual int GetLength() const;
    virtual int GetNumberOfSamples() const;
    virtual int GetChannels() const;
    virtual const u8* GetData() const;
    virtual int GetLoopStart() const;
    virtual int GetLoopEnd() const;
    virtual int GetLoopCount() const;
    virtual int GetDataFormat() const;
    // The two streaming buffers (null entries without a codec).
    virtual u8* const* GetStreamingBuffers() const;
    virtual int GetStreamingBufferSize() const;
    virtual int GetConfigData() const;
    virtual bool IsStreaming() const;
    virtual bool IsLooping() const;
    // Fills streaming buffer index (0 or 1) with up to size bytes; position 0 restarts the
    // stream. The bytes to queue, 0 when nothing is to be queued.
    virtual int UpdateStreamBufferData( int size, int position, int index );
    // A new codec for "wav" or "ogg", null for any other extension.
    virtual Codec_c* GetCodecFromFileExtenstion( const String_c& extension );

    void SetLooping( bool looping );
    const String_c& GetFileName() const { return m_fileName; }
    float GetVolume() const { return m_volume; }

protected:
    Codec_c* m_codec = nullptr; // owned; null until a load succeeds
    String_c m_fileName;        // the name the sound was loaded from
    float m_volume = 1.0f;      // multiplies the voice's gain
};

} // namespace kel

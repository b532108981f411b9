#pragma once
// A sound: an engine resource made from one ".wav" or ".ogg" file, decoded whole at load or
// streamed while it plays through its codec. Getters give the codec's values (0, null or
// false without a codec). Backends derive from it and add their own buffers.

#include "core/common/String.h"
#include "core/resource/Resource.h"

#include <memory>

namespace kel
{

class Codec_c;

class Sound_c : public Resource_c
{
public:
    Sound_c();
    ~Sound_c() override;

    // Load( name, true ).
    bool LoadStreaming( const char* name ) override;
    // Deletes the codec.
    void ReleaseResources() override;
    // Picks the codec by the file's extension, opens the file and loads it; false when the
    // file is missing, its extension unknown or the codec refuses it.
    virtual bool Load( const char* name, bool streaming );
    // The resource system's load: a whole sound.
    bool Load( const char* name ) { return Load( name, false ); }

    virtual int GetSampleRate() const;
    virtual int GetLength() const; // bytes of PCM
    virtual int GetNumberOfSamples() const;
    virtual int GetChannels() const;
    virtual const u8* GetData() const;
    virtual int GetLoopStart() const;
    virtual int GetLoopEnd() const;
    virtual int GetLoopCount() const;
    virtual int GetDataFormat() const;
    // Streaming buffer index (0 or 1), null when there is none.
    virtual u8* GetStreamingBuffers( int index ) const;
    virtual int GetStreamingBufferSize() const;
    virtual int GetConfigData() const;
    virtual bool IsStreaming() const;
    virtual bool IsLooping() const;
    // Fills streaming buffer index with up to size bytes; position is the voice's stream read
    // count, 0 starting the sound again. The bytes to queue, 0 for none.
    virtual int UpdateStreamBufferData( int size, int position, int index );
    // A new codec for the lower-cased extension ("wav" or "ogg"), null for any other.
    virtual Codec_c* GetCodecFromFileExtenstion( const String_c& extension ) const;

    // Changes the looping of every holder of this sound.
    void SetLooping( bool looping );
    float GetVolume() const { return m_volume; }
    const String_c& GetFileName() const { return m_fileName; }

private:
    std::unique_ptr<Codec_c> m_codec; // null until a load succeeds
    String_c m_fileName;              // the name loaded
    float m_volume = 1.0f;            // the voice scales its gain by it
};

} // namespace kel

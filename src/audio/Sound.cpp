/*
 * Loads a sound file through a codec chosen by extension and then answers queries by forwarding
 * them to that codec. The codec is the only holder of audio data and format here, so its presence
 * decides whether the sound counts as loaded. Voices pull streamed data through
 * UpdateStreamBufferData.
 */
#include "audio/Sound.h"

#include "audio/codecs/OGGLoader.h"
#include "audio/codecs/WAVLoader.h"
#include "core/file/FileSystem.h"

namespace kel
{

Sound_c::Sound_c() = default;

// Defined here rather than in the header, where Codec_c is only declared and the unique_ptr could
// not delete it.
Sound_c::~Sound_c() = default;

bool Sound_c::LoadStreaming( const char* name )
{
    return Load( name, true );
}

void Sound_c::ReleaseResources()
{
    m_codec.reset();
}

// The new codec stays local until it has opened and loaded, so a failed load keeps the previous
// codec and file name.
bool Sound_c::Load( const char* name, bool streaming )
{
    FileSystem_c* files = FileSystem_c::Get();
    if ( !files || !name || !files->DoesFileExist( name ) )
        return false;
    // Lower-casing lets "Hit.WAV" match the exact comparison with "wav".
    String_c extension = String_c::ExtractFileExtension( String_c( name ) );
    std::unique_ptr<Codec_c> codec( GetCodecFromFileExtenstion( extension.ToLower() ) );
    if ( !codec || !codec->Open( name ) || !codec->Load( streaming ) )
        return false;
    m_codec = std::move( codec );
    m_fileName = name;
    return true;
}

int Sound_c::GetSampleRate() const
{
    return m_codec ? m_codec->GetSampleRate() : 0;
}

int Sound_c::GetLength() const
{
    return m_codec ? m_codec->GetLength() : 0;
}

int Sound_c::GetNumberOfSamples() const
{
    return m_codec ? m_codec->GetNumberOfSamples() : 0;
}

int Sound_c::GetChannels() const
{
    return m_codec ? m_codec->GetChannels() : 0;
}

const u8* Sound_c::GetData() const
{
    return m_codec ? m_codec->GetData() : nullptr;
}

int Sound_c::GetLoopStart() const
{
    return m_codec ? m_codec->GetLoopStart() : 0;
}

int Sound_c::GetLoopEnd() const
{
    return m_codec ? m_codec->GetLoopEnd() : 0;
}

int Sound_c::GetLoopCount() const
{
    return m_codec ? m_codec->GetLoopCount() : 0;
}

int Sound_c::GetDataFormat() const
{
    return m_codec ? m_codec->GetDataFormat() : 0;
}

u8* Sound_c::GetStreamingBuffers( int index ) const
{
    return m_codec ? m_codec->GetStreamingBuffer( index ) : nullptr;
}

int Sound_c::GetStreamingBufferSize() const
{
    return m_codec ? m_codec->GetStreamingBufferSize() : 0;
}

int Sound_c::GetConfigData() const
{
    return m_codec ? m_codec->GetConfigData() : 0;
}

bool Sound_c::IsStreaming() const
{
    return m_codec && m_codec->IsStreaming();
}

bool Sound_c::IsLooping() const
{
    return m_codec && m_codec->IsLooping();
}

// The 0 without a codec reads as a short buffer in Voice_c::ReadStream, which ends the stream.
int Sound_c::UpdateStreamBufferData( int size, int position, int index )
{
    return m_codec ? m_codec->UpdateStreamBufferData( size, position, index ) : 0;
}

// The caller owns the result; Load puts it into a unique_ptr at once.
Codec_c* Sound_c::GetCodecFromFileExtenstion( const String_c& extension ) const
{
    if ( extension.compare( "wav" ) == 0 )
        return new WAVLoader_c;
    if ( extension.compare( "ogg" ) == 0 )
        return new OGGLoader_c;
    return nullptr;
}

// The flag lives in the codec, so a call before loading has no effect.
void Sound_c::SetLooping( bool looping )
{
    if ( m_codec )
        m_codec->SetLooping( looping );
}

} // namespace kel

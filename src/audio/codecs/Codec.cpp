/*
 * Holds what the decoders share: opening by name passes the opened stream on to the derived
 * class's Open, and the streaming buffers are freed and bounds-checked here.
 */
#include "audio/codecs/Codec.h"

#include "core/file/FileSystem.h"
#include "core/memory/Memory.h"

namespace kel
{

// Within a destructor the virtual call runs this class's own version, not an override.
Codec_c::~Codec_c()
{
    ReleaseStreamingBuffers();
}

bool Codec_c::Open( const char* name )
{
    FileSystem_c* files = FileSystem_c::Get();
    Stream_c* stream = files && name ? files->OpenForRead( name, kShareRead ) : nullptr;
    return stream && Open( stream );
}

void Codec_c::ReleaseStreamingBuffers()
{
    for ( u8*& buffer : m_streamingBuffers )
    {
        Memory_c::Free( buffer );
        buffer = nullptr;
    }
}

u8* Codec_c::GetStreamingBuffer( int index ) const
{
    return index >= 0 && index < kStreamingBufferCount ? m_streamingBuffers[index] : nullptr;
}

bool Codec_c::IsStreamRequestValid( int size, int index ) const
{
    return size > 0 && size <= m_streamingBufferSize && GetStreamingBuffer( index );
}

} // namespace kel

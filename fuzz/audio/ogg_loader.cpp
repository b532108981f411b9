// Ogg Vorbis files from outside bytes, decoded whole and streamed. The whole decode must end
// with whole frames no longer than announced; stream refills must stay inside their buffer,
// looping or not, and report at most the bytes asked for.

#include "audio/codecs/OGGLoader.h"
#include "core/file/MemStream.h"

#include <cstdint>

using namespace kel;

namespace
{
void Check( bool condition )
{
    if ( !condition )
        __builtin_trap();
}

void CheckFormat( const OGGLoader_c& loader )
{
    Check( loader.GetChannels() == 1 || loader.GetChannels() == 2 );
    Check( loader.GetSampleRate() > 0 );
    Check( loader.GetLength() >= 0 && loader.GetLength() <= Codec_c::kMaxLength );
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 16 )
        return 0;
    OGGLoader_c whole;
    if ( !whole.Open( new MemStream_c( data, int( size ), false ) ) )
        return 0;
    CheckFormat( whole );
    const int announced = whole.GetLength();
    if ( whole.Load( false ) )
    {
        const int frameSize = 2 * whole.GetChannels();
        Check( whole.GetData() && whole.GetLength() > 0 && whole.GetLength() <= announced );
        Check( whole.GetLength() % frameSize == 0 &&
               whole.GetNumberOfSamples() * frameSize == whole.GetLength() );
    }

    OGGLoader_c streamed;
    Check( streamed.Open( new MemStream_c( data, int( size ), false ) ) );
    Check( streamed.Load( true ) );
    const int sizes[] = { Codec_c::kStreamingBufferSize, 4096, 3 };
    for ( int call = 0; call < 6; ++call )
    {
        streamed.SetLooping( call >= 3 );
        const int asked = sizes[call % 3];
        const int got = streamed.UpdateStreamBufferData( asked, call % 4, call % 2 );
        Check( got >= 0 && got <= asked );
    }
    return 0;
}

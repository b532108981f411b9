// WAV files from outside bytes. A file that opens must announce 8- or 16-bit PCM of one or two
// channels in whole frames that lie inside the file, and load exactly those samples: 16-bit ones
// as they are, 8-bit ones v as the 16-bit samples (v - 128) x 256.

#include "audio/codecs/WAVLoader.h"
#include "core/file/MemStream.h"

#include <cstdint>
#include <cstring>

using namespace kel;

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 20 )
        return 0;
    WAVLoader_c loader;
    if ( !loader.Open( new MemStream_c( data, int( size ), false ) ) )
        return 0;
    const int channels = loader.GetChannels();
    const int length = loader.GetLength(); // bytes of 16-bit samples
    const int bytesPerSample = ( data[34] | data[35] << 8 ) / 8;
    const size_t fileBytes = size_t( length ) / 2 * size_t( bytesPerSample );
    if ( ( channels != 1 && channels != 2 ) || ( bytesPerSample != 1 && bytesPerSample != 2 ) ||
         loader.GetSampleRate() <= 0 || length <= 0 || length % ( 2 * channels ) != 0 ||
         fileBytes + WAVLoader_c::kHeaderSize > size )
        __builtin_trap();
    if ( !loader.Load( false ) || !loader.GetData() )
        __builtin_trap();
    const uint8_t* samples = data + WAVLoader_c::kHeaderSize;
    if ( bytesPerSample == 2 && std::memcmp( loader.GetData(), samples, fileBytes ) != 0 )
        __builtin_trap();
    if ( bytesPerSample == 1 )
        for ( size_t i = 0; i < fileBytes; ++i )
        {
            int16_t loaded;
            std::memcpy( &loaded, loader.GetData() + 2 * i, sizeof( loaded ) );
            if ( loaded != ( int( samples[i] ) - 128 ) * 256 )
                __builtin_trap();
        }
    return 0;
}

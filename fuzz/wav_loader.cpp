// WAV files from outside bytes. A file that opens must announce 16-bit PCM of one or two
// channels in whole frames that lie inside the file, and load exactly those bytes whole.

#include "Audio/Codecs/WAVLoader.h"
#include "Core/File/MemStream.h"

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
    const int length = loader.GetLength();
    if ( ( channels != 1 && channels != 2 ) || loader.GetSampleRate() <= 0 || length <= 0 ||
         length % ( 2 * channels ) != 0 || size_t( length ) + WAVLoader_c::kHeaderSize > size )
        __builtin_trap();
    if ( !loader.Load( false ) || !loader.GetData() ||
         std::memcmp( loader.GetData(), data + WAVLoader_c::kHeaderSize, size_t( length ) ) != 0 )
        __builtin_trap();
    return 0;
}

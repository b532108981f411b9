// TIFF pictures from outside bytes, read through libtiff from the engine's file system as the
// window's cursors and splash are. A picture taken is a 32-bit surface of packed rows within the
// loader's side limit.

#include "graphics/sdl/SdlImages.h"
#include "support/RamDiskFile.h"

#include <SDL2/SDL.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 20 )
        return 0;
    static kel::FileSystem_c* const files = kel::FileSystem_c::Create();
    const char path[] = "memory:fuzz_picture.tif";
    WriteWholeFile( *files, path, data, size );
    SDL_Surface* surface = kel::LoadTiffSurface( path );
    if ( surface == nullptr )
        return 0;
    if ( surface->w < 1 || surface->h < 1 || surface->w > 4096 || surface->h > 4096 ||
         surface->format->BytesPerPixel != 4 || surface->pitch != surface->w * 4 )
        __builtin_trap();
    SDL_FreeSurface( surface );
    return 0;
}

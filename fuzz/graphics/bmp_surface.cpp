// BMP pictures from outside bytes, read through SDL from the engine's file system as the window's
// cursors are. A picture taken is a surface of sides from 1 to 4096 whose rows hold its pixels.

#include "graphics/sdl/SdlImages.h"
#include "support/RamDiskFile.h"

#include <SDL2/SDL.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
    if ( size > 1 << 20 )
        return 0;
    static kel::FileSystem_c* const files = kel::FileSystem_c::Create();
    const char path[] = "memory:fuzz_picture.bmp";
    WriteWholeFile( *files, path, data, size );
    SDL_Surface* surface = kel::LoadBmpSurface( path );
    if ( surface == nullptr )
        return 0;
    if ( surface->w < 1 || surface->h < 1 || surface->w > 4096 || surface->h > 4096 ||
         surface->pitch < surface->w * surface->format->BytesPerPixel )
        __builtin_trap();
    SDL_FreeSurface( surface );
    return 0;
}

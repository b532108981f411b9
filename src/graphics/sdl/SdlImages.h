#pragma once
// Pictures of the engine's file system as SDL surfaces, for the window's cursors and splash.
// Each returns a new surface the caller frees, or null when the file is missing, cannot be
// decoded or has a side above 4096 pixels; nothing is reported.

struct SDL_Surface;

namespace kel
{

// A TIFF picture as 32-bit RGBA.
SDL_Surface* LoadTiffSurface( const char* path );
// A BMP picture in its own pixel format.
SDL_Surface* LoadBmpSurface( const char* path );

} // namespace kel

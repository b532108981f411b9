#include "graphics/sdl/SdlImages.h"

#include "core/container/Vector.h"
#include "core/file/FileSystem.h"

#include <SDL2/SDL.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kel
{

namespace
{
// Larger than any cursor or splash; a picture whose header claims more is refused before its
// pixels are allocated.
constexpr int64_t kMaxSide = 4096;

// The whole file; empty when it does not load.
Vector_c<unsigned char> LoadBytes( const char* path )
{
    Vector_c<unsigned char> bytes;
    if ( FileSystem_c* files = FileSystem_c::Get() )
        files->Load( path, bytes );
    return bytes;
}

// A read-only file in memory for libtiff.
struct MemoryFile_s
{
    const Vector_c<unsigned char>& bytes;
    toff_t position;
};

tsize_t ReadMemory( thandle_t handle, tdata_t buffer, tsize_t size )
{
    MemoryFile_s& file = *static_cast<MemoryFile_s*>( handle );
    const toff_t length = toff_t( file.bytes.Size() );
    if ( size <= 0 || file.position >= length )
        return 0;
    const toff_t count = std::min<toff_t>( toff_t( size ), length - file.position );
    std::memcpy( buffer, file.bytes.Begin() + file.position, count );
    file.position += count;
    return tsize_t( count );
}

tsize_t WriteNothing( thandle_t, tdata_t, tsize_t )
{
    return 0;
}

toff_t SeekMemory( thandle_t handle, toff_t offset, int whence )
{
    MemoryFile_s& file = *static_cast<MemoryFile_s*>( handle );
    const toff_t base = whence == SEEK_CUR   ? file.position
                        : whence == SEEK_END ? toff_t( file.bytes.Size() )
                                             : 0;
    file.position = base + offset;
    return file.position;
}

int CloseNothing( thandle_t )
{
    return 0;
}

toff_t MemorySize( thandle_t handle )
{
    return toff_t( static_cast<MemoryFile_s*>( handle )->bytes.Size() );
}

int MapNothing( thandle_t, tdata_t*, toff_t* )
{
    return 0;
}

void UnmapNothing( thandle_t, tdata_t, toff_t )
{
}

// Decodes the TIFF in bytes into a new RGBA surface; null when it cannot.
SDL_Surface* DecodeTiff( const Vector_c<unsigned char>& bytes )
{
    MemoryFile_s file{ bytes, 0 };
    TIFF* tiff = TIFFClientOpen( "picture", "rm", &file, ReadMemory, WriteNothing, SeekMemory, CloseNothing,
                                 MemorySize, MapNothing, UnmapNothing );
    if ( !tiff )
        return nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField( tiff, TIFFTAG_IMAGEWIDTH, &width );
    TIFFGetField( tiff, TIFFTAG_IMAGELENGTH, &height );
    SDL_Surface* surface = nullptr;
    if ( width > 0 && height > 0 && width <= uint32_t( kMaxSide ) && height <= uint32_t( kMaxSide ) )
        surface =
            SDL_CreateRGBSurfaceWithFormat( 0, int( width ), int( height ), 32, SDL_PIXELFORMAT_ABGR8888 );
    // The surface's rows are packed: libtiff's ABGR words hold red in the lowest byte.
    if ( surface &&
         ( surface->pitch != int( width * 4 ) ||
           !TIFFReadRGBAImageOriented( tiff, width, height, static_cast<uint32_t*>( surface->pixels ),
                                       ORIENTATION_TOPLEFT, 0 ) ) )
    {
        SDL_FreeSurface( surface );
        surface = nullptr;
    }
    TIFFClose( tiff );
    return surface;
}
// Whether the sides in a BMP file's header (the 12-byte core header's or a later one's, whose
// height is negative for rows stored top first) lie within kMaxSide: SDL allocates the surface
// the header claims before reading any pixel.
bool BmpSidesFit( const Vector_c<unsigned char>& bytes )
{
    if ( bytes.Size() < 26 )
        return false;
    const unsigned char* b = bytes.Begin();
    const auto word = [b]( int at ) { return uint32_t( b[at] ) | uint32_t( b[at + 1] ) << 8; };
    const auto dword = [&word]( int at ) { return word( at ) | word( at + 2 ) << 16; };
    const bool core = dword( 14 ) == 12;
    const int64_t width = core ? word( 18 ) : int32_t( dword( 18 ) );
    const int64_t height = core ? word( 20 ) : int32_t( dword( 22 ) );
    return width >= -kMaxSide && width <= kMaxSide && height >= -kMaxSide && height <= kMaxSide;
}
} // namespace

SDL_Surface* LoadTiffSurface( const char* path )
{
    const Vector_c<unsigned char> bytes = LoadBytes( path );
    if ( bytes.Size() == 0 )
        return nullptr;
    // A damaged picture is no error to report.
    const TIFFErrorHandler errors = TIFFSetErrorHandler( nullptr );
    const TIFFErrorHandler warnings = TIFFSetWarningHandler( nullptr );
    SDL_Surface* surface = DecodeTiff( bytes );
    TIFFSetErrorHandler( errors );
    TIFFSetWarningHandler( warnings );
    return surface;
}

SDL_Surface* LoadBmpSurface( const char* path )
{
    const Vector_c<unsigned char> bytes = LoadBytes( path );
    if ( !BmpSidesFit( bytes ) )
        return nullptr;
    return SDL_LoadBMP_RW( SDL_RWFromConstMem( bytes.Begin(), int( bytes.Size() ) ), 1 );
}

} // namespace kel

#include "render/TextureLoading.h"

#include "core/file/FileSystem.h"
#include "core/file/RegularFile.h"
#include "core/framework/DataPath.h"
#include "core/framework/LoadFailure.h"
#include "graphics/GfxDevice.h"
#include "render/textures/Extension.h"
#include "render/textures/Jpg.h"
#include "render/textures/RasterImage.h"
#include "render/zon/GlWrap.h"

#include <cstddef>
#include <vector>

using common::StrongHandle;
using zon::Texture2DObject;
using zon::TextureObject;

namespace lumo2d
{

namespace
{

constexpr int kFormat = 17; // 8-bit A8R8G8B8 in memory order red, green, blue, alpha
constexpr int kInternalFormat = 1;
constexpr int kType = 3;
constexpr int kWrap = 0;
constexpr int kClamp = 1;
constexpr int kPoint = 1;
constexpr int kLinear = 2;
constexpr int kLodBias = 10;
// What an image file that is there but does not load is said to be.
constexpr const char* kTgaFault = "is damaged or not a TGA image";
constexpr const char* kJpgFault = "is damaged or not a JPEG image";
// What the file of a name that is read only with a suffix added is said to be when it is there.
constexpr const char* kNotReadKind = "a kind of file textures are not read from";

using Texture = StrongHandle<Texture2DObject>;

void setSampler( Texture2DObject& texture, int address, int filter )
{
    texture.texParameter( TextureObject::PARAM_ADDRESS_U, address );
    texture.texParameter( TextureObject::PARAM_ADDRESS_V, address );
    texture.texParameter( TextureObject::PARAM_MIN_FILTER, filter );
    texture.texParameter( TextureObject::PARAM_MAG_FILTER, filter );
}

// Level 0 of the texture from width x height four-byte pixels.
void upload( Texture2DObject& texture, int width, int height, const unsigned char* pixels )
{
    if ( texture.allocBuffer2D( unsigned( width ), unsigned( height ), kInternalFormat, kFormat, kType, 0,
                                {} ) )
        texture.texImage2D( 0, unsigned( width ), unsigned( height ), kInternalFormat, kType, pixels );
}

// The device's DDS file of the data path of name + extension; false when it does not load.
bool loadFromDevice( Texture2DObject& texture, const std::string& name,
                     const std::string& extension = ".dds" )
{
    return texture.loadQuietly( name.c_str(), kFormat, kFormat, kType, extension.c_str() );
}

// Without a device no texture loads, and none is reported.
bool hasDevice()
{
    return kel::GfxDevice_c::Get() != nullptr;
}

// One file tried for a texture: the suffix added to its name, and what the file is said to be
// when it is there, no larger than a whole-file read takes, and does not load.
struct TriedFile
{
    const char* suffix;
    const char* fault;
};

// What is at the data path of a name that is never read itself: "<path> is a folder" (a FIFO...),
// "<path> is a kind of file textures are not read from" for a file, the same of its gzip copy when
// only that is there, else "<path> is missing".
std::string whatIsAt( const std::string& path )
{
    if ( const char* other = kel::NotRegularFileAt( path.c_str() ) )
        return path + " is " + other;
    kel::FileSystem_c* files = kel::FileSystem_c::Get();
    if ( files != nullptr && files->DoesFileExist( path.c_str() ) )
        return path + " is " + kNotReadKind;
    if ( files != nullptr && files->DoesFileExist( ( path + ".gz" ).c_str() ) )
        return path + ".gz is the gzip copy of " + kNotReadKind;
    return path + " is missing";
}

// Reports the texture name as the script gave it: the first tried file that is there names
// the failure; when none is, the line gives the suffixes tried and says that the file of the name
// itself (a PNG, say) is not of a kind read when it is there, or what else is there (whatIsAt).
void reportNotLoaded( const std::string& name, const std::vector<TriedFile>& tried )
{
    for ( const TriedFile& file : tried )
    {
        const std::string path = framework::MakeDataPath( name + file.suffix );
        if ( tried.size() == 1 || framework::IsAnythingAt( path ) )
        {
            framework::ReportNotLoaded( "texture", name, path,
                                        framework::WholeFileFault( path, file.fault ) );
            return;
        }
    }
    std::string suffixes;
    for ( std::size_t i = 0; i < tried.size(); ++i )
        suffixes += std::string( i == 0 ? "" : i + 1 == tried.size() ? " and " : ", " ) + tried[i].suffix;
    framework::ReportLoadFailure( "texture", name,
                                  whatIsAt( framework::MakeDataPath( name ) ) + " (tried " + suffixes + ")" );
}

// An image "exists" when it loads: the load is the only look-up, so the file tested is always the
// one read (the override folder and gzip copies included).
bool loadJpg( const std::string& path, textures::textures_internal::Jpg& jpg )
{
    return jpg.load( path ) == 0;
}

// White with the first byte of each pixel of path + "_alpha.jpg" as alpha, then the red,
// green and blue of path + "_color.jpg" when it has the same size; false when there is no
// alpha image.
bool loadAlphaAndColour( const std::string& path, textures::RasterImage& image )
{
    textures::textures_internal::Jpg alpha;
    if ( !loadJpg( path + "_alpha.jpg", alpha ) ||
         !image.make( alpha.width(), alpha.height(), textures::ABGR32 ) )
        return false;
    const std::size_t count = std::size_t( alpha.width() ) * std::size_t( alpha.height() );
    unsigned char* pixels = image.pixels();
    for ( std::size_t i = 0; i < count; ++i )
    {
        pixels[4 * i] = pixels[4 * i + 1] = pixels[4 * i + 2] = 255;
        pixels[4 * i + 3] = alpha.pixels()[4 * i];
    }
    textures::textures_internal::Jpg colour;
    if ( colour.load( path + "_color.jpg" ) != 0 || colour.width() != alpha.width() ||
         colour.height() != alpha.height() )
        return true;
    for ( std::size_t i = 0; i < count; ++i )
        for ( std::size_t c = 0; c < 3; ++c )
            pixels[4 * i + c] = colour.pixels()[4 * i + c];
    return true;
}

// The red, green and blue of path + "_noalpha.jpg" with alpha 255; false when it does not load.
bool loadWithoutAlpha( const std::string& path, textures::RasterImage& image )
{
    textures::textures_internal::Jpg jpg;
    if ( !loadJpg( path + "_noalpha.jpg", jpg ) ||
         !image.make( jpg.width(), jpg.height(), textures::ABGR32 ) )
        return false;
    const std::size_t bytes = std::size_t( jpg.width() ) * std::size_t( jpg.height() ) * 4;
    unsigned char* pixels = image.pixels();
    for ( std::size_t i = 0; i < bytes; ++i )
        pixels[i] = ( i % 4 == 3 ) ? 255 : jpg.pixels()[i];
    return true;
}

bool loadTga( const std::string& path, textures::RasterImage& image )
{
    return image.load( path ) == 0;
}

} // namespace

Texture loadTexture( const StrongHandle<zon::VramManager>& manager, const std::string& path, bool mipmap,
                     float bias, bool tiled )
{
    const std::string extension = path.size() >= 5 ? path.substr( path.size() - 4 ) : std::string();
    const std::string kind = textures::textures_internal::LowerExtension( extension ); // of any case
    Texture texture( new Texture2DObject( manager ) );
    textures::RasterImage image;
    bool deviceLoaded = false;
    if ( kind == ".tga" )
    {
        // A failed load leaves the image empty.
        if ( !loadTga( path, image ) )
            reportNotLoaded( path, { { "", kTgaFault } } );
    }
    else if ( kind == ".dds" || extension == ".gtf" )
    {
        // A DDS name is read as written; a ".gtf" one with ".dds" added.
        const bool dds = kind == ".dds";
        if ( !loadFromDevice( *texture, dds ? path.substr( 0, path.size() - 4 ) : path,
                              dds ? extension : ".dds" ) &&
             hasDevice() )
            reportNotLoaded( path, { { dds ? "" : ".dds", TextureObject::kDdsFault } } );
        deviceLoaded = true;
    }
    else if ( !loadAlphaAndColour( path, image ) && !loadWithoutAlpha( path, image ) &&
              !loadTga( path + ".tga", image ) )
    {
        if ( !loadFromDevice( *texture, path ) && hasDevice() )
            reportNotLoaded( path, { { "_alpha.jpg", kJpgFault },
                                     { "_noalpha.jpg", kJpgFault },
                                     { ".tga", kTgaFault },
                                     { ".dds", TextureObject::kDdsFault } } );
        deviceLoaded = true;
    }

    // CPU images go up as four bytes per pixel whatever their file held.
    if ( !image.empty() )
        image.convert32();
    if ( tiled && !deviceLoaded )
    {
        Texture fresh( new Texture2DObject( manager ) );
        upload( *fresh, image.width(), image.height(), image.pixels() );
        return fresh;
    }
    setSampler( *texture, kWrap, kLinear );
    texture->texParameter( kLodBias, bias );
    if ( deviceLoaded )
        return texture;
    if ( mipmap )
        texture->build2DMipmaps( *zon::GlWrap::_context, zon::TEXTURE_2D, unsigned( image.width() ),
                                 unsigned( image.height() ), kInternalFormat, kFormat, image.pixels(), {} );
    else
        upload( *texture, image.width(), image.height(), image.pixels() );
    return texture;
}

Texture loadTextureChannels( const StrongHandle<zon::VramManager>& manager, const std::string& path,
                             [[maybe_unused]] bool unused0, float bias, [[maybe_unused]] bool unused1,
                             const math::v4& mask )
{
    static const char* const s_suffixes[4] = { "_r.jpg", "_g.jpg", "_b.jpg", "_a.jpg" };
    const float components[4] = { mask.x, mask.y, mask.z, mask.w };
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    for ( int channel = 0; channel < 4; ++channel )
    {
        textures::textures_internal::Jpg jpg;
        if ( components[channel] <= 0.0f || jpg.load( path + s_suffixes[channel] ) != 0 )
            continue;
        if ( pixels.empty() )
        {
            width = jpg.width();
            height = jpg.height();
            pixels.assign( std::size_t( width ) * std::size_t( height ) * 4, 0 );
        }
        else if ( jpg.width() != width || jpg.height() != height )
            continue;
        for ( std::size_t i = 0; i < pixels.size(); i += 4 )
            pixels[i + std::size_t( channel )] = jpg.pixels()[i];
    }
    if ( pixels.empty() )
    {
        std::vector<TriedFile> tried;
        for ( int channel = 0; channel < 4; ++channel )
            if ( components[channel] > 0.0f )
                tried.push_back( { s_suffixes[channel], kJpgFault } );
        if ( !tried.empty() )
            reportNotLoaded( path, tried );
        return nullptr;
    }
    Texture texture( new Texture2DObject( manager ) );
    setSampler( *texture, kWrap, kLinear );
    texture->texParameter( kLodBias, bias );
    upload( *texture, width, height, pixels.data() );
    return texture;
}

Texture createTex( const StrongHandle<zon::VramManager>& manager, bool flag, int width, int height,
                   bool main )
{
    Texture texture( new Texture2DObject( manager ) );
    uint32_t flags = TextureObject::ALLOC_COLOUR_TARGET | ( flag ? 2u : 0u );
    if ( main )
        flags |= TextureObject::ALLOC_READ_BACK;
    texture->allocBuffer2D( unsigned( width ), unsigned( height ), kInternalFormat, kFormat, kType, 0,
                            TextureObject::AllocFlags::FromBits( flags ) );
    setSampler( *texture, kClamp, kLinear );
    return texture;
}

void setTextureParameters( const Texture& texture, int mode )
{
    if ( !texture )
        return;
    if ( mode == 0 )
        setSampler( *texture, kWrap, kLinear );
    else if ( mode == 1 )
        setSampler( *texture, kClamp, kLinear );
    else if ( mode == 2 )
        setSampler( *texture, kWrap, kPoint );
}

} // namespace lumo2d

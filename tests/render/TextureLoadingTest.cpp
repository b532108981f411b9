// Which image files a texture name loads, and the pixels that reach the texture, on the
// recording null device over a fresh data folder (JPEG files made with stb_image_write).

#include "render/TextureLoading.h"
#include "FifoGuard.h"
#include "core/framework/FileBuffer.h"
#include "core/framework/FileFixture.h"
#include "graphics/null/NullDevice.h"
#include "render/textures/RasterImage.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using common::StrongHandle;
using zon::Texture2DObject;

namespace
{

using Pixel_t = std::vector<int>;

void Append( void* context, void* data, int size )
{
    static_cast<std::string*>( context )->append( static_cast<const char*>( data ), std::size_t( size ) );
}

class TextureLoadingTest : public DataFolderTest
{
protected:
    TextureLoadingTest() { m_device->SetRecording( true ); }

    // A JPEG of one colour.
    void WriteJpeg( const std::string& name, int width, int height, Pixel_t rgb )
    {
        std::vector<unsigned char> pixels;
        for ( int i = 0; i < width * height; ++i )
            pixels.insert( pixels.end(), rgb.begin(), rgb.end() );
        std::string bytes;
        ASSERT_NE( stbi_write_jpg_to_func( &Append, &bytes, width, height, 3, pixels.data(), 100 ), 0 );
        Write( "data-win32/" + name, bytes );
    }
    // A 32-bit TGA of one colour.
    void WriteTga( const std::string& name, int width, int height, Pixel_t rgba )
    {
        textures::RasterImage image;
        ASSERT_TRUE( image.make( width, height, textures::ABGR32 ) );
        for ( int i = 0; i < width * height * 4; ++i )
            image.pixels()[i] = static_cast<unsigned char>( rgba[std::size_t( i % 4 )] );
        Write( "data-win32/" + name, "" );
        ASSERT_TRUE( image.saveTga( "data-win32/" + name ) );
    }

    // The first pixel of a level, empty when the texture has no contents there.
    static Pixel_t FirstPixel( const StrongHandle<Texture2DObject>& texture, int level = 0 )
    {
        const kel::IntrusivePtr_c<kel::Texture_c>& device = texture->getTexture();
        kel::TextureLockInfo_c info;
        if ( !device || !device->Lock( info, level, kel::kLockRead ) )
            return {};
        const auto* bytes = static_cast<const unsigned char*>( info.data );
        const Pixel_t pixel = { bytes[0], bytes[1], bytes[2], bytes[3] };
        device->Unlock( level );
        return pixel;
    }
    static void ExpectNear( const Pixel_t& actual, const Pixel_t& expected, const std::string& what )
    {
        ASSERT_EQ( actual.size(), 4u ) << what;
        for ( std::size_t i = 0; i < 4; ++i )
            EXPECT_LE( std::abs( actual[i] - expected[i] ), 3 ) << what << " channel " << i;
    }
    std::string DeviceLoads()
    {
        std::string loads;
        for ( const kel::String_c& line : m_device->GetLog() )
            if ( std::string( line.c_str() ).starts_with( "Texture Load" ) )
                loads += std::string( line.c_str() ) + "\n";
        m_device->ClearLog();
        return loads;
    }

    StrongHandle<Texture2DObject> Load( const std::string& path, bool mipmap = false, bool tiled = false )
    {
        return lumo2d::loadTexture( m_vram, path, mipmap, 0.5f, tiled );
    }

    std::unique_ptr<kel::NullDevice_c> m_device{ kel::NullDevice_c::Create() };
    StrongHandle<zon::VramManager> m_vram = zon::VramManager::Create( "" );
};

TEST_F( TextureLoadingTest, NamesWithoutExtensionTryTheImagesInOrder )
{
    WriteJpeg( "both_alpha.jpg", 4, 4, { 100, 100, 100 } );
    WriteJpeg( "both_color.jpg", 4, 4, { 0, 0, 255 } );
    WriteJpeg( "alone_alpha.jpg", 4, 4, { 60, 60, 60 } );
    WriteJpeg( "odd_alpha.jpg", 4, 4, { 60, 60, 60 } );
    WriteJpeg( "odd_color.jpg", 8, 8, { 0, 0, 255 } );
    WriteJpeg( "photo_noalpha.jpg", 4, 4, { 0, 255, 0 } );
    WriteTga( "photo.tga", 4, 4, { 255, 0, 0, 255 } );
    WriteTga( "plain.tga", 2, 2, { 10, 20, 30, 40 } );
    WriteTga( "abc.tga", 2, 2, { 1, 2, 3, 4 } );
    WriteTga( "upper.TGA", 2, 2, { 5, 6, 7, 8 } );
    WriteTga( "mixed.Tga", 2, 2, { 5, 6, 7, 8 } );

    const struct
    {
        const char* path;
        Pixel_t pixel;
    } cases[] = {
        { "both", { 0, 0, 255, 100 } },      // colour from _color, alpha from _alpha
        { "alone", { 255, 255, 255, 60 } },  // white with the alpha
        { "odd", { 255, 255, 255, 60 } },    // a colour image of another size is not used
        { "photo", { 0, 255, 0, 255 } },     // the JPEG, never the TGA
        { "plain", { 10, 20, 30, 40 } },     // the TGA of the name
        { "abc", { 1, 2, 3, 4 } },           // too short for an extension
        { "plain.tga", { 10, 20, 30, 40 } }, // the TGA named directly
        { "upper.TGA", { 5, 6, 7, 8 } },     // in any case
        { "mixed.Tga", { 5, 6, 7, 8 } },
    };
    for ( const auto& c : cases )
    {
        const StrongHandle<Texture2DObject> texture = Load( c.path );
        ExpectNear( FirstPixel( texture ), c.pixel, c.path );
        EXPECT_EQ( DeviceLoads(), "" ) << c.path;
        EXPECT_EQ( texture->getSamplerDesc().addressU, 0 ) << c.path;
        EXPECT_EQ( texture->getSamplerDesc().minFilter, 2 ) << c.path;
    }
}

TEST_F( TextureLoadingTest, ImagesAreFoundWhereTheyAreRead )
{
    // Only the override folder holds these: an image counts as present where its load finds it.
    WriteJpeg( "mods/over_noalpha.jpg", 4, 4, { 0, 255, 0 } );
    WriteTga( "mods/tgaonly.tga", 2, 2, { 10, 20, 30, 40 } );
    common::FileBuffer::SetOverrideFolder( "mods" );
    const StrongHandle<Texture2DObject> jpeg = Load( "over" );
    const StrongHandle<Texture2DObject> tga = Load( "tgaonly" );
    common::FileBuffer::SetOverrideFolder( "" );
    ExpectNear( FirstPixel( jpeg ), { 0, 255, 0, 255 }, "jpeg" );
    ExpectNear( FirstPixel( tga ), { 10, 20, 30, 40 }, "tga" );
    EXPECT_EQ( DeviceLoads(), "" );
}

TEST_F( TextureLoadingTest, DdsFilesAreReadByTheDeviceUnderOneExtension )
{
    const StrongHandle<Texture2DObject> missing = Load( "nothing" );
    EXPECT_EQ( DeviceLoads(), "Texture Load data-win32/nothing.dds\n" );
    EXPECT_EQ( FirstPixel( missing ), Pixel_t{} );
    EXPECT_EQ( missing->getSamplerDesc().magFilter, 2 );

    Load( "sky.dds" );
    EXPECT_EQ( DeviceLoads(), "Texture Load data-win32/sky.dds\n" );
    // A DDS name in any case is read as written.
    Load( "sky.DDS" );
    EXPECT_EQ( DeviceLoads(), "Texture Load data-win32/sky.DDS\n" );
    Load( "Sky.Dds" );
    EXPECT_EQ( DeviceLoads(), "Texture Load data-win32/Sky.Dds\n" );
    Load( "old.gtf" );
    EXPECT_EQ( DeviceLoads(), "Texture Load data-win32/old.gtf.dds\n" );
    // A TGA named directly that does not load leaves the texture empty.
    EXPECT_EQ( FirstPixel( Load( "gone.tga" ) ), Pixel_t{} );
    EXPECT_EQ( DeviceLoads(), "" );
}

// A texture that does not load prints one line under the name the script gave, with the file it
// was looked for at and why, naming only files that are there; asked for again, as a script may
// every frame, it prints nothing. A folder or a FIFO in the place of the file is told by the line
// that opening it prints alone, and a refused gzip copy by the gzip copy's line, then the
// texture's. (Names are this test's own: a line is printed once per process.)
TEST_F( TextureLoadingTest, ATextureThatDoesNotLoadIsReportedOnceUnderItsName )
{
    Write( "data-win32/Textures/bad.tga", "not an image" );
    Write( "data-win32/worse_noalpha.jpg", "not a JPEG" );
    Write( "data-win32/worse.tga", "not a TGA" ); // the first file there names the failure
    Write( "data-win32/broken.dds", "DDS not really" );
    Write( "data-win32/folder.tga/.keep", "" );
    Write( "data-win32/Textures/cut.tga.gz", "not gzip" );
    WriteGzip( "data-win32/Textures/packed.tga.gz", "not a TGA" );
    FifoGuard_c fifo( "data-win32/fifo.tga" );
    // Past the limit of a whole-file read, unless a gzip copy was read in their place.
    WriteSparse( "data-win32/big.tga", common::kMaxWholeFileBytes + 1 );
    WriteSparse( "data-win32/bigger_noalpha.jpg", common::kMaxWholeFileBytes + 1 );
    WriteSparse( "data-win32/Textures/packed.tga", common::kMaxWholeFileBytes + 1 );
    common::FileBuffer::EnableAutoGZip( &common::FileBuffer::default_gzip_loader );
    const struct
    {
        const char* path;
        std::string errors;
    } cases[] = {
        { "Textures/lost.tga", "texture \"Textures/lost.tga\" did not load: "
                               "data-win32/Textures/lost.tga is missing\n" },
        { "Textures/bad.tga", "texture \"Textures/bad.tga\" did not load: "
                              "data-win32/Textures/bad.tga is damaged or not a TGA image\n" },
        { "lost", "texture \"lost\" did not load: "
                  "data-win32/lost is missing (tried _alpha.jpg, _noalpha.jpg, .tga and .dds)\n" },
        { "worse", "texture \"worse\" did not load: "
                   "data-win32/worse_noalpha.jpg is damaged or not a JPEG image\n" },
        { "broken.dds", "texture \"broken.dds\" did not load: "
                        "data-win32/broken.dds is damaged or not a DDS texture\n" },
        { "lost.gtf", "texture \"lost.gtf\" did not load: data-win32/lost.gtf.dds is missing\n" },
        { "folder.tga", "data-win32/folder.tga is not a regular file (it is a folder); not opened\n" },
        { "fifo.tga", "data-win32/fifo.tga is not a regular file (it is a FIFO); not opened\n" },
        { "Textures/cut.tga",
          "data-win32/Textures/cut.tga.gz: gzip copy not used (not a gzip stream), and there is no "
          "data-win32/Textures/cut.tga to read instead\n"
          "texture \"Textures/cut.tga\" did not load: data-win32/Textures/cut.tga.gz was not used (not a "
          "gzip stream), and data-win32/Textures/cut.tga is missing\n" },
        { "Textures/packed.tga", "texture \"Textures/packed.tga\" did not load: "
                                 "data-win32/Textures/packed.tga.gz is damaged or not a TGA image\n" },
        { "big.tga", "texture \"big.tga\" did not load: data-win32/big.tga is larger than 1 GiB\n" },
        { "bigger", "texture \"bigger\" did not load: data-win32/bigger_noalpha.jpg is larger than 1 GiB\n" },
    };
    fifo.Run(
        [&]
        {
            for ( const auto& c : cases )
            {
                testing::internal::CaptureStderr();
                EXPECT_EQ( FirstPixel( Load( c.path ) ), Pixel_t{} ) << c.path;
                const std::string errors = testing::internal::GetCapturedStderr();
                EXPECT_EQ( errors, c.errors );
                testing::internal::CaptureStderr();
                Load( c.path );
                EXPECT_EQ( testing::internal::GetCapturedStderr(), "" ) << c.path << " again";
            }
        } );

    testing::internal::CaptureStderr();
    EXPECT_FALSE( lumo2d::loadTextureChannels( m_vram, "lost", false, 0.0f, false, { 1, 0, 0, 1 } ) );
    EXPECT_EQ( testing::internal::GetCapturedStderr(),
               "texture \"lost\" did not load: data-win32/lost is missing (tried _r.jpg and _a.jpg)\n" );
}

// A name not ending in ".tga", ".dds" or ".gtf" reads only files of the name with a suffix
// added, never its own file: the line says what is there in its place (a PNG, a lone JPEG, a
// folder, a FIFO, only a gzip copy), or that it is missing.
TEST_F( TextureLoadingTest, ANamesOwnFileIsToldFromAMissingOne )
{
    const std::string pngSignature = "\x89PNG\r\n\x1a\n";
    Write( "data-win32/Textures/gate.png", pngSignature );
    WriteJpeg( "Textures/photo.jpg", 4, 4, { 0, 255, 0 } );
    Write( "data-win32/Textures/shelf.png/.keep", "" );
    std::filesystem::create_directory_symlink( "shelf.png", "data-win32/Textures/link.png" );
    WriteGzip( "data-win32/Textures/zipped.png.gz", pngSignature );
    FifoGuard_c fifo( "data-win32/Textures/pipe.png" );
    Write( "data-win32/Textures/door.png", pngSignature );
    WriteTga( "Textures/door.png.tga", 2, 2, { 10, 20, 30, 40 } );
    const auto line = []( const std::string& name, const char* what )
    {
        return "texture \"" + name + "\" did not load: data-win32/" + name + " " + what +
               " (tried _alpha.jpg, _noalpha.jpg, .tga and .dds)\n";
    };
    const char* notRead = "is a kind of file textures are not read from";
    const struct
    {
        const char* path;
        std::string errors;
        bool loads;
    } cases[] = {
        { "Textures/gate.png", line( "Textures/gate.png", notRead ), false },
        { "Textures/photo.jpg", line( "Textures/photo.jpg", notRead ), false },
        { "Textures/none.png", line( "Textures/none.png", "is missing" ), false },
        { "Textures/shelf.png", line( "Textures/shelf.png", "is a folder" ), false },
        { "Textures/link.png", line( "Textures/link.png", "is a folder" ), false }, // a link to one
        { "Textures/pipe.png", line( "Textures/pipe.png", "is a FIFO" ), false },
        { "Textures/zipped.png",
          "texture \"Textures/zipped.png\" did not load: data-win32/Textures/zipped.png.gz is the gzip copy "
          "of "
          "a kind of file textures are not read from (tried _alpha.jpg, _noalpha.jpg, .tga and .dds)\n",
          false },
        { "Textures/door.png", "", true },
    };
    fifo.Run(
        [&]
        {
            for ( const auto& c : cases )
            {
                testing::internal::CaptureStderr();
                const bool loaded = !FirstPixel( Load( c.path ) ).empty();
                EXPECT_EQ( testing::internal::GetCapturedStderr(), c.errors ) << c.path;
                EXPECT_EQ( loaded, c.loads ) << c.path;
            }
        } );
}

TEST_F( TextureLoadingTest, TiledAndMipmappedImagesAreUploaded )
{
    WriteTga( "tile.tga", 2, 2, { 9, 8, 7, 6 } );
    const StrongHandle<Texture2DObject> tiled = Load( "tile", false, true );
    ExpectNear( FirstPixel( tiled ), { 9, 8, 7, 6 }, "tiled" );
    const StrongHandle<Texture2DObject> fresh( new Texture2DObject( m_vram ) );
    EXPECT_EQ( tiled->getSamplerDesc().addressU, fresh->getSamplerDesc().addressU );
    EXPECT_EQ( tiled->getSamplerDesc().minFilter, fresh->getSamplerDesc().minFilter );

    const StrongHandle<Texture2DObject> mipmapped = Load( "tile", true );
    ExpectNear( FirstPixel( mipmapped ), { 9, 8, 7, 6 }, "mipmapped" );
    EXPECT_EQ( mipmapped->getWidth(), 2u );
    ASSERT_EQ( mipmapped->getTexture()->GetMipLevelCount(), 2 );
    ExpectNear( FirstPixel( mipmapped, 1 ), { 9, 8, 7, 6 }, "mip level 1" );
    EXPECT_EQ( mipmapped->getSamplerDesc().addressU, 0 ) << "wraps";
}

TEST_F( TextureLoadingTest, ChannelImagesFillOnlyTheMaskedChannels )
{
    WriteJpeg( "mix_r.jpg", 4, 4, { 200, 200, 200 } );
    WriteJpeg( "mix_g.jpg", 4, 4, { 90, 90, 90 } );
    WriteJpeg( "mix_a.jpg", 4, 4, { 50, 50, 50 } );
    WriteJpeg( "mix_b.jpg", 2, 2, { 70, 70, 70 } ); // another size: skipped

    const StrongHandle<Texture2DObject> texture =
        lumo2d::loadTextureChannels( m_vram, "mix", false, 0.0f, false, { 1.0f, 0.0f, 1.0f, 1.0f } );
    ASSERT_TRUE( texture );
    EXPECT_EQ( texture->getWidth(), 4u );
    ExpectNear( FirstPixel( texture ), { 200, 0, 0, 50 }, "channels" );
    EXPECT_FALSE( lumo2d::loadTextureChannels( m_vram, "none", false, 0.0f, false, { 1, 1, 1, 1 } ) );
    EXPECT_FALSE( lumo2d::loadTextureChannels( m_vram, "mix", false, 0.0f, false, { 0, 0, 0, 0 } ) );
}

TEST_F( TextureLoadingTest, RenderTargetsAndSamplerModes )
{
    const StrongHandle<Texture2DObject> target = lumo2d::createTex( m_vram, true, 16, 8, false );
    EXPECT_TRUE( target->isColourTarget() );
    EXPECT_EQ( target->getWidth(), 16u );
    EXPECT_EQ( target->getSamplerDesc().addressU, 1 );
    EXPECT_EQ( target->getSamplerDesc().magFilter, 2 );

    const struct
    {
        int mode;
        int address;
        int filter;
    } cases[] = { { 0, 0, 2 }, { 2, 0, 1 }, { 3, 0, 1 }, { 1, 1, 2 }, { -1, 1, 2 } };
    for ( const auto& c : cases )
    {
        lumo2d::setTextureParameters( target, c.mode );
        EXPECT_EQ( target->getSamplerDesc().addressV, c.address ) << c.mode;
        EXPECT_EQ( target->getSamplerDesc().minFilter, c.filter ) << c.mode;
    }
}

} // namespace

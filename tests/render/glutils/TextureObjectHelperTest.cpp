/*
 * Creates textures through the helper functions on the recording device, then reads level 0 back
 * and compares it byte by byte with the source pixels. The log serves the opposite cases, where no
 * lock or no texture call at all may appear. The byte conversions behind the noise are also
 * checked directly at their limits. Expected bytes are written in memory order, lowest byte first.
 */
#include "render/glutils/TextureObjectHelper.h"
#include "OwnWrapFixture.h"
#include "render/zon/HalfFloat.h"

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

using namespace glutils;

namespace
{
class TextureObjectHelperTest : public OwnWrapFixture
{
protected:
    // Level 0 of the texture's device texture as bytes.
    static std::vector<uint8_t> Level0( const zon::Texture2DObject& texture )
    {
        const kel::IntrusivePtr_c<kel::Texture_c>& device = texture.getTexture();
        EXPECT_TRUE( device );
        // EXPECT_TRUE records a failure but carries on, so a missing device texture has to return
        // here before it is dereferenced.
        if ( !device )
            return {};
        kel::TextureLockInfo_c info;
        EXPECT_TRUE( device->Lock( info, 0, kel::kLockRead ) );
        // The bytes are copied while the lock is held, because info.data may only be used until
        // Unlock.
        std::vector<uint8_t> bytes( static_cast<uint8_t*>( info.data ),
                                    static_cast<uint8_t*>( info.data ) + info.size );
        device->Unlock( 0 );
        return bytes;
    }

    static void ExpectWraps( const zon::Texture2DObject& texture )
    {
        EXPECT_EQ( texture.getSamplerDesc().addressU, 0 );
        EXPECT_EQ( texture.getSamplerDesc().addressV, 0 );
    }

    // Initialised when the fixture object is constructed, thus before SetUp swaps in the test's
    // own wrapper.
    const common::StrongHandle<zon::VramManager> m_manager = zon::DefaultVramManager::Get();
};

// The bytes of one value, in memory order.
template <typename T> std::vector<uint8_t> BytesOf( const T& value )
{
    std::vector<uint8_t> bytes( sizeof( T ) );
    std::memcpy( bytes.data(), &value, sizeof( T ) );
    return bytes;
}

// Floats outside 0 .. 1 must reach float and half textures unclamped.
const math::v4 kFloatPixel = { 1.5f, -0.25f, 0.5f, 1.0f };
} // namespace

TEST_F( TextureObjectHelperTest, EachPixelTypeMakesItsFormatAndUploadsItsPixelsAsGiven )
{
    const std::vector<uint8_t> alpha( 64 * 32, 0x3c );
    const std::vector<uint32_t> words( 64 * 32, 0xff7f00ffu );
    const std::vector<math::v4> floats( 64 * 32, kFloatPixel );
    const std::vector<zon::halfv4> halves( 64 * 32, zon::halfv4( kFloatPixel ) );
    struct Case
    {
        const char* name;
        // A function pointer carries no default arguments, so calls through it pass all six. One
        // pointer type fits the four template instances because they differ only in how they read
        // the untyped data.
        common::StrongHandle<zon::Texture2DObject> ( *create )( const common::StrongHandle<zon::VramManager>&,
                                                                unsigned long, unsigned long, const void*,
                                                                zon::TextureObject::AllocFlags, int );
        const void* data;
        kel::SurfaceFormat_e format;
        std::vector<uint8_t> firstPixel;
    };
    // The word 0xff7f00ff lies in memory as ff 00 7f ff, hence 255, 0, 127, 255. The float cases
    // compare the raw bytes of the value, which would expose clamping of 1.5 or -0.25.
    const Case cases[] = {
        { "uchar", &CreateTexture<unsigned char>, alpha.data(), kel::kFormatA8, { 0x3c } },
        { "uint", &CreateTexture<unsigned int>, words.data(), kel::kFormatA8R8G8B8, { 255, 0, 127, 255 } },
        { "v4", &CreateTexture<math::v4>, floats.data(), kel::kFormatA32B32G32R32F, BytesOf( kFloatPixel ) },
        { "halfv4", &CreateTexture<zon::halfv4>, halves.data(), kel::kFormatA16B16G16R16F,
          BytesOf( halves[0] ) },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.name );
        const common::StrongHandle<zon::Texture2DObject> texture =
            c.create( m_manager, 64, 32, c.data, {}, 1 );
        ASSERT_TRUE( texture->getTexture() );
        EXPECT_EQ( texture->getTexture()->GetFormat(), c.format );
        EXPECT_EQ( texture->getWidth(), 64u );
        EXPECT_EQ( texture->getHeight(), 32u );
        const std::vector<uint8_t> level = Level0( *texture );
        // Requires tightly packed rows: the uint case gives 64 x 32 x 4 = 8192 bytes. The loop
        // below relies on this when it finds the expected byte by the remainder of i.
        ASSERT_EQ( level.size(), 64u * 32u * c.firstPixel.size() );
        for ( std::size_t i = 0; i < level.size(); ++i )
            ASSERT_EQ( level[i], c.firstPixel[i % c.firstPixel.size()] ) << "byte " << i;
    }
}

TEST_F( TextureObjectHelperTest, WithoutDataOrAllocationNothingIsUploaded )
{
    const std::vector<uint32_t> words( 16, 0xffffffffu );
    const common::StrongHandle<zon::Texture2DObject> empty =
        CreateTexture<math::v4>( m_manager, 4, 4, nullptr, {}, 0 );
    EXPECT_TRUE( empty->getTexture() );
    EXPECT_EQ( empty->getTexture()->GetFormat(), kel::kFormatA32B32G32R32F );
    EXPECT_EQ( empty->getTexture()->GetMipLevelCount(), 1 ) << "no mip levels asked: one, not a chain";
    EXPECT_EQ( CountCalls( "Texture Lock" ), 0 );

    // Sides the device cannot take, or that do not fit its ints, read nothing from the data.
    for ( unsigned long side : { 0ul, 1ul << 33, ( 1ul << 32 ) + 4 } )
    {
        // Cut to 32 bits, 2^33 becomes 0 but 2^32 + 4 becomes 4, a valid side for which the 16
        // words would suffice. Only a check on the full value refuses that last one.
        SCOPED_TRACE( side );
        // Clears the log on each pass, so the creation of the empty texture above is not counted.
        TakeLog();
        const common::StrongHandle<zon::Texture2DObject> texture =
            CreateTexture<unsigned int>( m_manager, side, 4, words.data(), {}, 0 );
        EXPECT_FALSE( texture->getTexture() );
        EXPECT_EQ( CountCalls( "Texture" ), 0 );
    }
}

TEST_F( TextureObjectHelperTest, NoiseFillsEveryPixelAndWraps )
{
    const common::StrongHandle<zon::Texture2DObject> one( new zon::Texture2DObject( m_manager ) );
    CreateNoiseTexture1( one, 32, 32 );
    ASSERT_TRUE( one->getTexture() );
    EXPECT_EQ( one->getTexture()->GetFormat(), kel::kFormatA8 );
    const std::vector<uint8_t> bytes = Level0( *one );
    EXPECT_EQ( bytes.size(), 1024u );
    // The exact noise is left open; more than 100 different values among 1024 pixels rule out a
    // constant or partly filled texture.
    EXPECT_GT( std::set<uint8_t>( bytes.begin(), bytes.end() ).size(), 100u );
    ExpectWraps( *one );

    const common::StrongHandle<zon::Texture2DObject> four( new zon::Texture2DObject( m_manager ) );
    CreateNoiseTexture3( four, 16, 8 );
    ASSERT_TRUE( four->getTexture() );
    EXPECT_EQ( four->getTexture()->GetFormat(), kel::kFormatA8R8G8B8 );
    EXPECT_EQ( Level0( *four ).size(), 16u * 8u * 4u );
    ExpectWraps( *four );

    // A null handle has to be ignored, and a zero width has to leave the given object without a
    // device texture.
    CreateNoiseTexture1( nullptr, 32, 32 );
    const common::StrongHandle<zon::Texture2DObject> unsized( new zon::Texture2DObject( m_manager ) );
    CreateNoiseTexture3( unsized, 0, 8 );
    EXPECT_FALSE( unsized->getTexture() );
}

TEST_F( TextureObjectHelperTest, NoiseAndFloatBytesStayInsideTheByteRange )
{
    // The range -1 .. 1 spreads over 0 .. 255. Zero falls on 127.5 and the fraction is dropped,
    // which gives 127; UnitToByte does the same with 0.5 x 255.
    EXPECT_EQ( NoiseByte( 1.0f ), 255 );
    EXPECT_EQ( NoiseByte( -1.0f ), 0 );
    EXPECT_EQ( NoiseByte( 0.0f ), 127 );
    EXPECT_EQ( UnitToByte( 1.0f ), 255 );
    EXPECT_EQ( UnitToByte( 1.5f ), 255 );
    EXPECT_EQ( UnitToByte( -0.2f ), 0 );
    EXPECT_EQ( UnitToByte( 0.5f ), 127 );
    // NaN compares false with both limits and converting it to an integer is undefined, so it
    // needs a defined result of its own: 0.
    EXPECT_EQ( UnitToByte( std::nanf( "" ) ), 0 );
}

TEST_F( TextureObjectHelperTest, UnicolorTextureHoldsItsColourEverywhere )
{
    // The colour 0x80402010 is stored as 10 20 40 80. The odd sides 3 x 5 show that rows follow
    // each other without padding, 60 bytes in all.
    const common::StrongHandle<zon::Texture2DObject> texture =
        CreateUnicolorTexture( m_manager, 0x80402010u, 3, 5, {} );
    const std::vector<uint8_t> bytes = Level0( *texture );
    ASSERT_EQ( bytes.size(), 3u * 5u * 4u );
    for ( std::size_t i = 0; i < bytes.size(); i += 4 )
        ASSERT_EQ( ( std::vector<uint8_t>( bytes.begin() + i, bytes.begin() + i + 4 ) ),
                   ( std::vector<uint8_t>{ 0x10, 0x20, 0x40, 0x80 } ) );
    ExpectWraps( *texture );
}

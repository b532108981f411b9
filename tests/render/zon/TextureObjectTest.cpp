/*
 * Checks texture objects on a null device, whose calls are logged as text, by comparing those
 * lines with the state the object reports. A test makes an empty texture, gives it storage by
 * allocation, mipmap build or file load, and then sets parameters, uploads or binds it. Binding
 * makes the sampler state when there is none, and a parameter change drops it, so the order of
 * those two steps matters. TakeLog empties the log and CountCalls only reads it, so the tests take
 * the log just before the step they measure.
 */
#include "render/zon/TextureObject.h"
#include "NullDeviceFixture.h"
#include "core/framework/DataPath.h"
#include "graphics/null/NullObjects.h"
#include "render/zon/GlWrap.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace zon;

namespace
{
class TextureObjectTest : public NullDeviceFixture
{
protected:
    // The texture has no storage yet, so each test chooses how to allocate, build or load it. The
    // handle owns the new object and lets go of it at the end of the test.
    common::StrongHandle<Texture2DObject> MakeTexture()
    {
        return common::StrongHandle<Texture2DObject>( new Texture2DObject( DefaultVramManager::Get() ) );
    }

    // The description of the texture's sampler state, which the log since the last TakeLog
    // shows bound at pixel unit.
    const kel::SamplerStateDesc_c& BoundSamplerDesc( const TextureObject& texture, int unit )
    {
        const kel::SamplerState_c* state = texture.getSamplerState().Get();
        EXPECT_NE( state, nullptr );
        // Exactly one bind is expected, so a caller has to take the log before the bind it asks
        // about; an older bind of the same state would make the count 2.
        EXPECT_EQ( CountCalls( "BindPixelSampler " + std::to_string( unit ) + " " +
                               std::to_string( state->GetId() ) ),
                   1 );
        // The cast throws std::bad_cast if the state is not the null device's own kind. The
        // returned reference points into the state the texture holds, so read it before another
        // parameter change drops that state.
        return dynamic_cast<const kel::NullSamplerState_c&>( *state ).GetDesc();
    }
};
} // namespace

TEST_F( TextureObjectTest, SerialsCountUpAndTheSamplerStartsClampedLinear )
{
    common::StrongHandle<Texture2DObject> first = MakeTexture();
    common::StrongHandle<Texture2DObject> second = MakeTexture();
    // The step of exactly 1 holds because the two textures are made back to back; another texture
    // object made between them could take the next serial.
    EXPECT_EQ( second->getSerial(), first->getSerial() + 1 );
    EXPECT_EQ( first->getTarget(), TEXTURE_2D );
    const kel::SamplerStateDesc_c& desc = first->getSamplerDesc();
    // Plain codes pin the defaults: 1 for the three address modes, the same clamp that a later
    // test reads back from V by name, then 2 for magnifying and minifying and 1 for the mip
    // filter.
    EXPECT_EQ( ( std::vector<int>{ desc.addressU, desc.addressV, desc.addressW, desc.magFilter,
                                   desc.minFilter, desc.mipFilter } ),
               ( std::vector<int>{ 1, 1, 1, 2, 2, 1 } ) );
}

TEST_F( TextureObjectTest, AllocationMakesTheDeviceObjectTheFlagsAsk )
{
    struct Case
    {
        int formatCode;
        uint32_t flags;
        const char* call;
        // Rows that are not about the component type leave it at 3.
        int typeCode = 3;
    };
    // A plain texture logs width, height, depth, device format, levels and flags. The device
    // format need not be the 17 that is asked for: format code 3 gives 6 with type 3 and type 0
    // alike, and depth-stencil storage gives 28. With both target flags set, depth-stencil wins
    // over colour. ALLOC_READ_BACK changes only the last number, from 0 to 16.
    const Case cases[] = {
        { 1, 0, "Texture Create 8 4 1 17 1 0" },
        { 2, 0, "Texture Create 8 4 1 17 1 0" },
        { 3, 0, "Texture Create 8 4 1 6 1 0" },
        { 7, 0, "Texture Create 8 4 1 17 1 0" },
        { 1, TextureObject::ALLOC_READ_BACK, "Texture Create 8 4 1 17 1 16" },
        { 1, TextureObject::ALLOC_COLOUR_TARGET, "CreateColourSurface 8 4 17 0" },
        { 4, TextureObject::ALLOC_DEPTH_STENCIL, "CreateDepthStencilSurface 28 8 4" },
        { 4, TextureObject::ALLOC_DEPTH_STENCIL | TextureObject::ALLOC_COLOUR_TARGET,
          "CreateDepthStencilSurface 28 8 4" },
        // RGBA of floats (type 0) and of halves (type 1).
        { 1, 0, "Texture Create 8 4 1 27 1 0", 0 },
        { 1, 0, "Texture Create 8 4 1 24 1 0", 1 },
        { 1, TextureObject::ALLOC_COLOUR_TARGET, "CreateColourSurface 8 4 27 0", 0 },
        { 1, TextureObject::ALLOC_COLOUR_TARGET, "CreateColourSurface 8 4 24 0", 1 },
        { 3, 0, "Texture Create 8 4 1 6 1 0", 0 },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.call );
        common::StrongHandle<Texture2DObject> texture = MakeTexture();
        // Whatever making the object logged is dropped, so the search below sees the allocation
        // alone.
        TakeLog();
        ASSERT_TRUE( texture->allocBuffer2D( 8, 4, 17, c.formatCode, c.typeCode, 1,
                                             TextureObject::AllocFlags::FromBits( c.flags ) ) );
        const Log_t log = TakeLog();
        // The whole line has to match, but other calls may stand before or after it.
        EXPECT_NE( std::find( log.begin(), log.end(), c.call ), log.end() );
        EXPECT_EQ( texture->getWidth(), 8u );
        EXPECT_EQ( texture->getHeight(), 4u );
        EXPECT_EQ( texture->getDepth(), 1u );
        // The object keeps the format it was asked for, even in the rows where the device got 6,
        // 24, 27 or 28.
        EXPECT_EQ( texture->getInternalFormat(), 17 );
        EXPECT_EQ( texture->getFormatCode(), c.formatCode );
        EXPECT_NE( texture->getDeviceSurface(), nullptr );
    }
}

TEST_F( TextureObjectTest, AFailedAllocationChangesNothing )
{
    common::StrongHandle<Texture2DObject> texture = MakeTexture();
    ASSERT_TRUE( texture->allocBuffer2D( 8, 4, 17, 1, 3, 1, {} ) );
    // The zero width makes this fail. The internal format and format code differ from those of the
    // first call, so a value stored before the check would show below.
    EXPECT_FALSE( texture->allocBuffer2D( 0, 4, 5, 3, 2, 1, {} ) );
    EXPECT_EQ( texture->getWidth(), 8u );
    EXPECT_EQ( texture->getInternalFormat(), 17 );
    EXPECT_EQ( texture->getFormatCode(), 1 );
}

TEST_F( TextureObjectTest, ADepthStencilTextureBindsASamplerWithoutATexture )
{
    common::StrongHandle<Texture2DObject> depth = MakeTexture();
    // The colour target comes first so that the depth-stencil allocation has an earlier surface to
    // let go.
    ASSERT_TRUE( depth->allocBuffer2D( 8, 8, 17, 1, 3, 1, TextureObject::ALLOC_COLOUR_TARGET ) );
    ASSERT_TRUE( depth->allocBuffer2D( 8, 8, 28, 4, 3, 0, TextureObject::ALLOC_DEPTH_STENCIL ) );
    EXPECT_FALSE( depth->getTexture() );
    EXPECT_FALSE( depth->getColourSurface() ) << "an earlier allocation is let go";
    EXPECT_TRUE( depth->getDepthStencilSurface() );
    TakeLog();
    depth->bind_to_unit( 2 );
    // The bind still reaches unit 2 with a sampler state, whose description has no texture because
    // depth-stencil storage gives the object none.
    EXPECT_FALSE( BoundSamplerDesc( *depth, 2 ).texture );
}

TEST_F( TextureObjectTest, EveryParameterDropsTheSamplerState )
{
    common::StrongHandle<Texture2DObject> texture = MakeTexture();
    ASSERT_TRUE( texture->allocBuffer2D( 4, 4, 17, 1, 3, 1, {} ) );
    // The setters cover the integer, float and colour forms of texParameter. They all act on one
    // texture, so their values add up and can be read together after the loop.
    const std::function<void( TextureObject& )> setters[] = {
        []( TextureObject& t ) { t.texParameter( TextureObject::PARAM_ADDRESS_U, kel::kAddressWrap ); },
        []( TextureObject& t ) { t.texParameter( TextureObject::PARAM_MAG_FILTER, kel::kFilterPoint ); },
        []( TextureObject& t ) { t.texParameter( 10, 0.5f ); },
        []( TextureObject& t ) {
            t.texParameter( TextureObject::PARAM_BORDER_COLOUR, math::v4{ 1, 0, 0, 1 } );
        },
        []( TextureObject& t ) { t.texParameter( 13, 0 ); },
    };
    for ( const auto& set : setters )
    {
        // A state has to exist before the setter runs, or its absence afterwards would prove
        // nothing.
        texture->bind_to_unit( 0 );
        ASSERT_TRUE( texture->getSamplerState() );
        set( *texture );
        EXPECT_FALSE( texture->getSamplerState() );
        // Taking the log here leaves only the second bind to count, which must make one new state.
        TakeLog();
        texture->bind_to_unit( 0 );
        EXPECT_EQ( CountCalls( "CreateSamplerState" ), 1 );
    }
    // The log still holds the bind of the last pass, since counting does not empty it; that is the
    // one bind the helper looks for.
    const kel::SamplerStateDesc_c& desc = BoundSamplerDesc( *texture, 0 );
    EXPECT_EQ( desc.addressU, kel::kAddressWrap );
    // No setter touched V, so it keeps its starting value while U has changed.
    EXPECT_EQ( desc.addressV, kel::kAddressClamp );
    EXPECT_EQ( desc.magFilter, kel::kFilterPoint );
    EXPECT_EQ( desc.borderColour[0], 1.0f );
    EXPECT_EQ( desc.texture, texture->getTexture() );
}

TEST_F( TextureObjectTest, TexImageUploadsOnlyAWholeLevelOfAnAllocatedTexture )
{
    // Room for one 8 x 4 level at 4 bytes a pixel, 128 bytes. The 8 x 8 case below would need 256,
    // so it has to be refused before any pixel is read.
    std::vector<uint8_t> pixels( 8 * 4 * 4, 0x5a );
    common::StrongHandle<Texture2DObject> empty = MakeTexture();
    EXPECT_FALSE( empty->texImage2D( 0, 8, 4, 1, 3, pixels.data() ) );

    common::StrongHandle<Texture2DObject> unformatted = MakeTexture();
    // Allocation accepts format 0, but the upload is then refused without locking the texture.
    ASSERT_TRUE( unformatted->allocBuffer2D( 8, 4, 0, 1, 3, 1, {} ) );
    TakeLog();
    EXPECT_FALSE( unformatted->texImage2D( 0, 8, 4, 1, 3, pixels.data() ) );
    EXPECT_EQ( CountCalls( "Texture Lock" ), 0 );

    common::StrongHandle<Texture2DObject> texture = MakeTexture();
    // Two levels: level 0 is 8 x 4 and level 1 is 4 x 2.
    ASSERT_TRUE( texture->allocBuffer2D( 8, 4, 17, 1, 3, 2, {} ) );
    TakeLog();
    struct Case
    {
        int level;
        unsigned width;
        unsigned height;
        bool uploads;
    };
    // The size has to be that of the level named. Level 2 with 2 x 1 would continue the chain, but
    // only levels 0 and 1 exist, and level -1 fails although its size is that of level 0.
    for ( const Case& c :
          { Case{ 0, 8, 4, true }, Case{ 1, 4, 2, true }, Case{ 0, 4, 4, false }, Case{ 0, 8, 8, false },
            Case{ 1, 8, 4, false }, Case{ 2, 2, 1, false }, Case{ -1, 8, 4, false } } )
    {
        SCOPED_TRACE( c.level );
        EXPECT_EQ( texture->texImage2D( c.level, c.width, c.height, 1, 3, pixels.data() ), c.uploads );
        // A refused upload must not lock the texture at all, and an accepted one locks it once.
        EXPECT_EQ( CountCalls( "Texture Lock" ), c.uploads ? 1 : 0 );
        TakeLog();
    }
    EXPECT_FALSE( texture->texImage2D( 0, 8, 4, 1, 3, nullptr ) );
    EXPECT_FALSE( texture->texImage2D( 0, 8, 4, 3, 3, pixels.data() ) ) << "alpha bytes for an RGBA texture";
    EXPECT_TRUE( texture->texImage2D( 0, 8, 4, 7, 3, pixels.data() ) ) << "code 7 is RGBA too";
}

TEST_F( TextureObjectTest, MipmapBuildRecordsTheLevelCount )
{
    common::StrongHandle<Texture2DObject> texture = MakeTexture();
    GlWrap wrap;
    // The longer side sets the count, halved and rounded down until it is 1: 640 passes through
    // 320, 160, 80, 40, 20, 10, 5 and 2 to 1, which makes 10 levels. For 3 x 2 the sides go from 3
    // to 1, so 2 levels.
    for ( const auto& [width, height, levels] : { std::tuple{ 640u, 480u, 10 }, std::tuple{ 1u, 1u, 1 },
                                                  std::tuple{ 3u, 2u, 2 }, std::tuple{ 1024u, 16u, 11 } } )
    {
        texture->build2DMipmaps( wrap, TEXTURE_2D, width, height, 17, 1, nullptr, {} );
        EXPECT_EQ( texture->getMipLevels(), levels );
        EXPECT_EQ( texture->getWidth(), width );
    }
    // With null pixels the size and level count are recorded on the object without a texture call
    // to the device.
    EXPECT_EQ( CountCalls( "Texture" ), 0 );
}

TEST_F( TextureObjectTest, MipmapBuildWithPixelsUploadsEveryLevelAsTheMeanOfTheOneAbove )
{
    using Bytes = std::vector<unsigned char>;
    // Reads one level back from the device. The bytes are copied before the unlock, as the pointer
    // is only good while the level is locked. A failed lock gives an empty result, which then
    // differs from the expected bytes.
    const auto level = []( const Texture2DObject& texture, int index )
    {
        kel::TextureLockInfo_c info;
        if ( !texture.getTexture()->Lock( info, index, kel::kLockRead ) )
            return Bytes{};
        const auto* bytes = static_cast<const unsigned char*>( info.data );
        const Bytes copy( bytes, bytes + info.size );
        texture.getTexture()->Unlock( index );
        return copy;
    };
    GlWrap wrap;
    // 4 x 2 RGBA, rows bottom first: the means are rounded, channels kept apart.
    const Bytes rgba = { 0,  0, 0, 255, 4,  0, 0, 255, 100, 1, 0, 0, 200, 1, 0, 0,
                         10, 0, 0, 255, 10, 0, 0, 255, 100, 2, 0, 0, 200, 2, 0, 0 };
    common::StrongHandle<Texture2DObject> texture = MakeTexture();
    texture->build2DMipmaps( wrap, TEXTURE_2D, 4, 2, 17, 1, rgba.data(), {} );
    EXPECT_EQ( texture->getMipLevels(), 3 );
    ASSERT_TRUE( texture->getTexture() );
    EXPECT_EQ( texture->getTexture()->GetMipLevelCount(), 3 );
    EXPECT_EQ( level( *texture, 0 ), rgba );
    // Each pixel is the mean of a 2 x 2 block. Red on the left is (0 + 4 + 10 + 10) / 4 = 6; green
    // on the right is (1 + 1 + 2 + 2) / 4 = 1.5, rounded up to 2.
    EXPECT_EQ( level( *texture, 1 ), ( Bytes{ 6, 0, 0, 255, 150, 2, 0, 0 } ) );
    // Level 1 is only one row high, so two pixels are averaged: red (6 + 150) / 2 = 78, and alpha
    // (255 + 0) / 2 = 127.5, rounded to 128.
    EXPECT_EQ( level( *texture, 2 ), ( Bytes{ 78, 1, 0, 128 } ) );

    // An alpha texture of odd sides: the last column and row are left out of level 1.
    const Bytes alpha = { 10, 20, 99, 30, 40, 99, 99, 99, 99 };
    // The same object is built again, so its RGBA texture has to give way to one with a single
    // byte a pixel. The 99s mark the column and row that must not count: (10 + 20 + 30 + 40) / 4 =
    // 25.
    texture->build2DMipmaps( wrap, TEXTURE_2D, 3, 3, 6, 3, alpha.data(), {} );
    EXPECT_EQ( texture->getTexture()->GetFormat(), kel::kFormatA8 );
    EXPECT_EQ( level( *texture, 1 ), Bytes{ 25 } );
}

TEST_F( TextureObjectTest, LoadingAMissingFileFailsWithOneLineAndKeepsTheObject )
{
    common::StrongHandle<Texture2DObject> texture = MakeTexture();
    // Existing storage shows what a failed load takes away: below, the colour surface is gone and
    // the width reads 0.
    ASSERT_TRUE( texture->allocBuffer2D( 8, 8, 17, 1, 3, 1, TextureObject::ALLOC_COLOUR_TARGET ) );
    TakeLog();
    // The name is given without an extension, so the expected path is the data path with .dds
    // added.
    const std::string path = framework::MakeDataPath( "textures/missing" ) + ".dds";
    // Capture starts just before the load and ends with GetCapturedStderr, so the comparison holds
    // the load's output alone.
    testing::internal::CaptureStderr();
    EXPECT_FALSE( texture->load( "textures/missing", {}, 0, 17, 0, 1, 3 ) );
    EXPECT_EQ( testing::internal::GetCapturedStderr(),
               "texture \"textures/missing\" did not load: " + path + " is missing\n" );
    // The full log is compared, which rules out a second attempt under another path.
    EXPECT_EQ( TakeLog(), ( Log_t{ "CreateTexture", "Texture Load " + path } ) );
    EXPECT_TRUE( texture->getTexture() );
    EXPECT_FALSE( texture->getColourSurface() );
    EXPECT_EQ( texture->getWidth(), 0u );
    EXPECT_EQ( texture->getInternalFormat(), 17 );
}

TEST_F( TextureObjectTest, BindThroughTheWrapperReachesUnitZero )
{
    common::StrongHandle<Texture2DObject> texture = MakeTexture();
    ASSERT_TRUE( texture->allocBuffer2D( 4, 4, 17, 1, 3, 1, {} ) );
    GlWrap wrap;
    TakeLog();
    texture->bind( wrap );
    // Binding through the wrapper does two things: the wrapper remembers the texture as its
    // default, and the sampler goes to unit 0.
    EXPECT_EQ( wrap.getDefaultTexture().get(), texture.get() );
    EXPECT_EQ( BoundSamplerDesc( *texture, 0 ).texture, texture->getTexture() );

    TakeLog();
    texture->unbind( wrap );
    EXPECT_FALSE( wrap.getDefaultTexture() );
    // Unbinding puts id 0, no sampler, on unit 0, and that is the only device call it makes.
    EXPECT_EQ( TakeLog(), Log_t{ "BindPixelSampler 0 0" } );
}

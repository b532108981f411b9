// The fluid drawer over the recording null device: its CPU-built tables, the generation size,
// the vertex array, the shared resources and the frame state between renders.

#include "liquid/drawers/FluidDrawer.h"
#include "render/VertexArrayDeviceFixture.h"
#include "render/zon/Window.h"

#include <climits>
#include <vector>

using fluidtest::FluidDrawer;

namespace
{

// The drawers under test keep their textures and programs in the static FluidDrawer::s_res, so one
// test's resources would still be there for the next one unless the teardown released them.
class FluidDrawerTest : public VertexArrayDeviceFixture
{
protected:
    void TearDown() override
    {
        // The static resources go before the base fixture takes its device state down. The tests
        // hold their drawers in locals, so those handles have already been released when this
        // runs.
        FluidDrawer::Shutdown();
        VertexArrayDeviceFixture::TearDown();
    }

    // The default world is twice as wide as high, like the fixed 512 x 256 screen size, so a
    // default drawer generates at 512 x 256 unswapped. The capacity counts particles, not
    // vertices.
    static common::StrongHandle<FluidDrawer> Make( float worldWidth = 2000.0f, float worldHeight = 1000.0f,
                                                   int capacity = 16 )
    {
        return common::StrongHandle<FluidDrawer>(
            new FluidDrawer( capacity, worldWidth, worldHeight, 512, 256, zon::DefaultVramManager::Get() ) );
    }
};

// The ramp is centred between texels, at (3.5, 3.5), and falls by a quarter per texel of distance.
// The four middle texels lie sqrt( 0.5 ) = 0.707 away: ( 1 - 0.25 x 0.707 ) x 256 = 210.7, cut to
// 210. A corner lies 4.95 away, where the formula turns negative and the byte has to stop at 0
// instead of wrapping.
TEST( FluidDrawerTables, FalloffIsARadialRampPeakingAt210 )
{
    const std::vector<uint8_t> falloff = FluidDrawer::FalloffBytes();
    ASSERT_EQ( falloff.size(), 64u );
    // The table is one byte per texel, row after row. The cast to int makes a failure print a
    // number instead of a character.
    auto at = [&]( int x, int y ) { return int( falloff[y * 8 + x] ); };
    EXPECT_EQ( at( 0, 0 ), 0 );
    EXPECT_EQ( at( 7, 7 ), 0 );
    for ( int x : { 3, 4 } )
        for ( int y : { 3, 4 } )
            EXPECT_EQ( at( x, y ), 210 ) << x << ", " << y;
    EXPECT_EQ( at( 0, 3 ), 29 ); // ( 1 - 0.25 x sqrt( 12.5 ) ) x 256
    // Mirroring in x and swapping x with y together imply the mirror in y as well, so these two
    // checks cover the full symmetry of the square.
    for ( int y = 0; y < 8; ++y )
        for ( int x = 0; x < 8; ++x )
        {
            EXPECT_EQ( at( x, y ), at( 7 - x, y ) );
            EXPECT_EQ( at( x, y ), at( y, x ) );
        }
}

// The grey depends on the column alone, so a lookup gives the same step whichever row it hits. The
// fourth channel carries the step too and is not a constant 255.
TEST( FluidDrawerTables, TooningRampRowsRepeatOneGreyStep )
{
    const std::vector<uint8_t> ramp = FluidDrawer::TooningRampBytes();
    ASSERT_EQ( ramp.size(), 8u * 8u * 4u );
    const uint8_t steps[8] = { 0, 0, 0, 0, 180, 220, 255, 255 };
    for ( int y = 0; y < 8; ++y )
        for ( int x = 0; x < 8; ++x )
            for ( int c = 0; c < 4; ++c )
                EXPECT_EQ( ramp[( y * 8 + x ) * 4 + c], steps[x] ) << x << ", " << y << " channel " << c;
}

// Each of the three tables describes one corner of the triangle a texel lies in, so the same texel
// has to be read from all three. Texel (0, 0) sits on a vertex with full weight and offset bytes
// of 128, which makes 128 the byte for no offset. One texel further in y, at (0, 1), the row byte
// of each corner drops by 2 while the column bytes stay.
TEST( FluidDrawerTables, LatticeTexelsHoldTheirTriangleCorners )
{
    // Texel (x, y), then per table: weight byte, row offset byte, column offset byte.
    const struct
    {
        int x, y;
        int corner[3][3];
    } cases[] = {
        { 0, 0, { { 255, 128, 128 }, { 0, 150, 0 }, { 0, 170, 128 } } },     // on a vertex
        { 0, 1, { { 244, 126, 128 }, { 0, 148, 0 }, { 12, 168, 128 } } },    // even triangle
        { 64, 0, { { 128, 106, 128 }, { 0, 128, 0 }, { 128, 150, 128 } } },  // on an edge, b = -1
        { 32, 0, { { 64, 106, 192 }, { 64, 150, 192 }, { 128, 128, 64 } } }, // odd triangle
    };
    std::vector<uint8_t> tables[3];
    for ( int i = 0; i < 3; ++i )
    {
        tables[i] = FluidDrawer::LatticeBytes( i );
        ASSERT_EQ( tables[i].size(), 128u * 128u * 4u );
    }
    for ( const auto& c : cases )
        for ( int i = 0; i < 3; ++i )
        {
            // Texels are stored row by row with four bytes each, so texel (64, 0) starts at byte
            // 256.
            const uint8_t* texel = &tables[i][( c.y * 128 + c.x ) * 4];
            EXPECT_EQ( int( texel[0] ), c.corner[i][0] ) << c.x << ", " << c.y << " table " << i;
            EXPECT_EQ( int( texel[1] ), c.corner[i][1] ) << c.x << ", " << c.y << " table " << i;
            EXPECT_EQ( int( texel[2] ), c.corner[i][2] ) << c.x << ", " << c.y << " table " << i;
            EXPECT_EQ( int( texel[3] ), 0 );
        }
    // The weights are turned into bytes one by one, so their sum is only nearly constant: texel
    // (0, 1) gives 244 + 0 + 12 = 256, while (0, 0) gives 255 because a byte cannot hold 256. A
    // wider gap would mean that a texel's corners no longer share out its whole weight.
    for ( int texel = 0; texel < 128 * 128; ++texel )
    {
        const int sum = tables[0][texel * 4] + tables[1][texel * 4] + tables[2][texel * 4];
        EXPECT_GE( sum, 253 ) << texel;
        EXPECT_LE( sum, 256 ) << texel;
    }
    // An index past the last table yields a table of the usual size filled with zeros, not an
    // empty vector, so a caller can still upload or index it.
    EXPECT_EQ( FluidDrawer::LatticeBytes( 3 ), std::vector<uint8_t>( 128u * 128u * 4u ) );
}

// The longer of the two screen sides is laid along the world's longer side, whichever way round
// the screen is given: a 2000 x 1000 world turns 256 x 512 into 512 x 256. A square world counts
// as not wider than high, so it gets the longer side as its height.
TEST_F( FluidDrawerTest, GenerationSizeFollowsTheWorldsLongerSide )
{
    const struct
    {
        float worldWidth, worldHeight;
        int width, height;
        int genWidth, genHeight;
    } cases[] = {
        { 2000, 1000, 512, 256, 512, 256 }, { 1000, 2000, 512, 256, 256, 512 },
        { 1000, 1000, 512, 256, 256, 512 }, { 2000, 1000, 256, 512, 512, 256 },
        { 1000, 2000, 256, 512, 256, 512 },
    };
    for ( const auto& c : cases )
    {
        const FluidDrawer drawer( 4, c.worldWidth, c.worldHeight, c.width, c.height,
                                  zon::DefaultVramManager::Get() );
        SCOPED_TRACE( ::testing::Message() << c.worldWidth << " x " << c.worldHeight );
        EXPECT_EQ( drawer.generationWidth(), c.genWidth );
        EXPECT_EQ( drawer.generationHeight(), c.genHeight );
        // These five targets have to agree in size with the generation size. The resample, stream
        // and final targets have sizes of their own.
        for ( const glutils::OffscreenBits* target :
              { &drawer.generationTarget(), &drawer.blurTarget(), &drawer.velocityTarget(),
                &drawer.hazeTarget( 0 ), &drawer.hazeTarget( 1 ) } )
        {
            EXPECT_EQ( target->getWidth(), c.genWidth );
            EXPECT_EQ( target->getHeight(), c.genHeight );
        }
    }
}

// The stream target is twice the resample target in both directions, 960 x 508 against 480 x 254.
// The final target takes its size from the window's area, not from the size passed to the
// constructor, and is the one sampled without filtering.
TEST_F( FluidDrawerTest, TargetsHaveTheirSizesAndSampling )
{
    const common::StrongHandle<FluidDrawer> drawer = Make();
    const struct
    {
        const glutils::OffscreenBits* target;
        const char* name;
        int width, height, filter, address;
    } cases[] = {
        { &drawer->generationTarget(), "FluidGen", 512, 256, kel::kFilterLinear, kel::kAddressClamp },
        { &drawer->blurTarget(), "FluidBlur", 512, 256, kel::kFilterLinear, kel::kAddressClamp },
        { &drawer->velocityTarget(), "FluidVelocity", 512, 256, kel::kFilterLinear, kel::kAddressClamp },
        { &drawer->resampleTarget(), "FluidResample", 480, 254, kel::kFilterLinear, kel::kAddressClamp },
        { &drawer->streamTarget(), "FluidStream", 960, 508, kel::kFilterLinear, kel::kAddressClamp },
        { &drawer->finalTarget(), "FluidFinal", zon::Window::_instance.getArea().width,
          zon::Window::_instance.getArea().height, kel::kFilterPoint, kel::kAddressClamp },
        { &drawer->hazeTarget( 0 ), "Haze", 512, 256, kel::kFilterLinear, kel::kAddressBorder },
        { &drawer->hazeTarget( 1 ), "Haze", 512, 256, kel::kFilterLinear, kel::kAddressBorder },
    };
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( c.name );
        EXPECT_STREQ( c.target->getName().c_str(), c.name );
        EXPECT_EQ( c.target->getWidth(), c.width );
        EXPECT_EQ( c.target->getHeight(), c.height );
        EXPECT_FALSE( c.target->getDepthTexture() );
        EXPECT_FALSE( c.target->getRenderBuffer() );
        ASSERT_TRUE( c.target->getColourTexture() );
        const kel::SamplerStateDesc_c& sampling = c.target->getColourTexture()->getSamplerDesc();
        EXPECT_EQ( sampling.minFilter, c.filter );
        EXPECT_EQ( sampling.magFilter, c.filter );
        EXPECT_EQ( sampling.addressU, c.address );
        EXPECT_EQ( sampling.addressV, c.address );
    }
    // The haze targets are the ones with border addressing, so a lookup beyond their edge returns
    // this colour and not the nearest edge texel. The middle channels are 0.5 there, so an
    // all-zero border would give a different result.
    for ( int i = 0; i < 2; ++i )
    {
        const float* border = drawer->hazeTarget( i ).getColourTexture()->getSamplerDesc().borderColour;
        EXPECT_EQ( std::vector<float>( border, border + 4 ),
                   ( std::vector<float>{ 0.0f, 0.5f, 0.5f, 0.0f } ) );
    }
}

// A capacity of 100 particles makes 400 vertices. The stride of 48 bytes is three attributes of
// four floats: 3 x 4 x 4.
TEST_F( FluidDrawerTest, VertexArrayHoldsFourVerticesPerParticle )
{
    const common::StrongHandle<FluidDrawer> drawer = Make( 2000.0f, 1000.0f, 100 );
    const lumo2d::NBufferedVertexArray& vertices = *drawer->vertexArray();
    EXPECT_EQ( vertices.getCapacity(), 400 );
    EXPECT_EQ( vertices.getStride(), 48 );
    EXPECT_EQ( vertices.getPreset(), zon::VertexArraySpec::POSITION_4F_COLOR_4F_TEXCOORD0_4F );
    EXPECT_EQ( vertices.getRingSize(), 1 );

    // Filling the array before begin() shows that begin() really empties it; on a fresh array a
    // size of 0 would prove nothing.
    ASSERT_TRUE( drawer->vertexArray()->setCount( 8 ) );
    drawer->begin();
    EXPECT_EQ( vertices.size(), 0 );
    ASSERT_TRUE( drawer->vertexArray()->setCount( 4 ) );
    drawer->end();
    EXPECT_EQ( vertices.size(), 4 );

    // A capacity whose vertices do not fit an int gets an empty array rather than a wrapped one.
    for ( int capacity : { INT_MAX / 4 + 1, -1 } )
        EXPECT_EQ( Make( 2000.0f, 1000.0f, capacity )->vertexArray()->getCapacity(), 0 ) << capacity;
}

// The amount closes in on 1 without passing it, since each call takes its share of what is left:
// 0.05 + 0.95 x 0.05 = 0.0975. The colour is a plain sum on top of a starting value of 1, so x
// becomes 1 + 2 x 0.031 = 1.062.
TEST_F( FluidDrawerTest, AttenuationAccumulatesUntilCleared )
{
    const common::StrongHandle<FluidDrawer> drawer = Make();
    EXPECT_EQ( drawer->attenuationAmount(), 0.0f );
    const math::v4 step{ 0.031f, 0.02f, 0.02f, 0.02f };
    drawer->attenuate( step, 0.05f );
    drawer->attenuate( step, 0.05f );
    EXPECT_FLOAT_EQ( drawer->attenuationAmount(), 0.05f + 0.95f * 0.05f );
    EXPECT_FLOAT_EQ( drawer->attenuationColour().x, 1.062f );
    EXPECT_FLOAT_EQ( drawer->attenuationColour().y, 1.04f );
    EXPECT_FLOAT_EQ( drawer->attenuationColour().w, 1.04f );

    // clear() returns the colour to its starting value of 1, not to 0.
    drawer->clear();
    EXPECT_EQ( drawer->attenuationColour().x, 1.0f );
    EXPECT_EQ( drawer->attenuationColour().w, 1.0f );
}

TEST_F( FluidDrawerTest, UnsetValuesStartAtZeroAndFinalTypeStaysInRange )
{
    const common::StrongHandle<FluidDrawer> drawer = Make();
    EXPECT_EQ( drawer->hazeStrength(), 0.0f );
    EXPECT_EQ( drawer->hazeFeedback(), 0.0f );
    for ( int row = 0; row < FluidDrawer::COLOUR_ROWS; ++row )
        for ( int column = 0; column < FluidDrawer::COLOUR_COLUMNS; ++column )
            EXPECT_EQ( drawer->colour( row, column ).w, 0.0f );
    // This is the exception among the starting values: it begins at 0.5.
    EXPECT_EQ( drawer->thicknessB().x, 0.5f );

    // A type other than the default is stored first, so the last check can tell a refused call
    // that kept the type from one that reset it. Valid types are 0 and 1.
    EXPECT_TRUE( drawer->setFinalShaderType( 1 ) );
    for ( int type : { -1, 2, INT_MIN } )
        EXPECT_FALSE( drawer->setFinalShaderType( type ) ) << type;
    EXPECT_EQ( drawer->finalShaderType(), 1 );
}

TEST_F( FluidDrawerTest, ResourcesAreSharedUntilShutdown )
{
    const common::StrongHandle<FluidDrawer> first = Make();
    // A reference to the static struct, so the checks below see it change when Shutdown() and
    // InitFluidDrawer() run.
    const FluidDrawer::DrawResources& res = FluidDrawer::s_res;
    ASSERT_TRUE( res.falloff && res.tooningRamp && res.lattice[0] && res.lattice[1] && res.lattice[2] );
    // A plain pointer without ownership, kept to compare identity with the texture found after the
    // second drawer is made.
    const zon::Texture2DObject* falloff = res.falloff.get();
    EXPECT_EQ( falloff->getFormatCode(), 3 ); // alpha only
    EXPECT_EQ( falloff->getSamplerDesc().addressU, kel::kAddressWrap );
    EXPECT_EQ( falloff->getSamplerDesc().minFilter, kel::kFilterLinear );
    EXPECT_EQ( res.lattice[2]->getWidth(), 128u );
    EXPECT_EQ( res.tooningRamp->getSamplerDesc().minFilter, kel::kFilterPoint );
    EXPECT_FALSE( res.mrtBlend ); // the null device blends all targets alike

    // A drawer for a differently shaped world still uses the same textures, because nothing in the
    // shared set depends on the world's size.
    const common::StrongHandle<FluidDrawer> second = Make( 1000.0f, 2000.0f );
    EXPECT_EQ( FluidDrawer::s_res.falloff.get(), falloff );

    // Both drawers are still alive here and do not keep the shared set filled: Shutdown() empties
    // it regardless of them. InitFluidDrawer() can then build it again without a new drawer.
    FluidDrawer::Shutdown();
    EXPECT_FALSE( res.falloff || res.tooningRamp || res.lattice[0] || res.generate || res.final[1] );
    FluidDrawer::InitFluidDrawer( zon::DefaultVramManager::Get() );
    EXPECT_TRUE( res.falloff );
}

// Ten different numbers are passed, so an exchanged argument or a reversed queue shows up in the
// checks. The scale is the second argument and param2 the last one.
TEST_F( FluidDrawerTest, DistortionEffectsQueueInCallOrder )
{
    const common::StrongHandle<FluidDrawer> drawer = Make();
    drawer->addDistortionEffect( { 1.0f, 2.0f }, 3.0f, 4.0f, 5.0f );
    drawer->addDistortionEffect( { 6.0f, 7.0f }, 8.0f, 9.0f, 10.0f );
    const std::vector<FluidDrawer::DistortionEffect>& effects = drawer->distortionEffects();
    ASSERT_EQ( effects.size(), 2u );
    EXPECT_EQ( effects[0].position.y, 2.0f );
    EXPECT_EQ( effects[0].param2, 5.0f );
    EXPECT_EQ( effects[1].position.x, 6.0f );
    EXPECT_EQ( effects[1].scale, 8.0f );
}

} // namespace

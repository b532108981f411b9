// The rock decoration drawer on the real device with the shipped program: one decoration drawn
// into a target over a world of the target's size, shown only where the rocks texture is solid.

#include "GlWrapTestContext.h"
#include "core/maths/Matrix.h"
#include "liquid/FluidTest.h"
#include "liquid/TrivialFluidManager.h"
#include "liquid/drawers/RockDecoDrawer.h"
#include "render/glutils/OffscreenBits.h"
#include "render/glutils/TextureObjectHelper.h"
#include "render/textures/RasterImage.h"

#include <vector>

namespace
{

using fluidtest::RockDecoDrawer;

constexpr int kSide = 64;
const std::vector<unsigned> kRed = { 255, 0, 0, 255 };
const std::vector<unsigned> kBlue = { 0, 0, 255, 255 };

class RockDecoDrawerGlTest : public GlWrapTestContext
{
protected:
    void TearDown() override
    {
        // The drawers' and the liquid manager's shared programs, made on this test's device.
        fluidtest::ShutdownFluidTest();
        GlWrapTestContext::TearDown();
    }

    // A side x side texture of one word per texel (bytes R, G, B, A), rows bottom first.
    static common::StrongHandle<zon::Texture2DObject> Texture( const std::vector<unsigned>& words, int side )
    {
        return glutils::CreateTexture<unsigned int>( zon::DefaultVramManager::Get(), side, side, words.data(),
                                                     {}, 1 );
    }

    static std::vector<unsigned> ReadTargetPixel( int x, int y )
    {
        unsigned char pixel[4] = {};
        glReadBuffer( GL_COLOR_ATTACHMENT0 );
        glReadPixels( x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel );
        return { pixel[0], pixel[1], pixel[2], pixel[3] };
    }
};

TEST_F( RockDecoDrawerGlTest, DecorationShowsOnlyOverSolidRockAndLeavesTheModelViewAsFound )
{
    const common::StrongHandle<RockDecoDrawer> drawer(
        new RockDecoDrawer( 4, float( kSide ), float( kSide ), zon::DefaultVramManager::Get() ) );
    drawer->setWorldOrigin( { 100.0f, 200.0f } );
    drawer->setRockTexture( Texture( std::vector<unsigned>( 4, 0xffffffffu ), 2 ) );
    // Rocks solid on the left half of the world, empty on the right.
    std::vector<unsigned> rocks( kSide * kSide );
    for ( int i = 0; i < kSide * kSide; ++i )
        rocks[size_t( i )] = i % kSide < kSide / 2 ? 0xff000000u : 0u;
    const common::StrongHandle<zon::Texture2DObject> rocksTexture = Texture( rocks, kSide );

    // A diamond of half-diagonal 16 round the world's centre, in red.
    drawer->begin();
    drawer->putCircle( { 132.0f, 232.0f }, 16.0f, { 1.0f, 0.0f, 0.0f, 1.0f }, 0.0f,
                       { 0.0f, 0.0f, 1.0f, 1.0f }, 0.0f );
    drawer->end();

    glutils::OffscreenBits target;
    ASSERT_TRUE( target.init( zon::DefaultVramManager::Get(), "Deco", kSide, kSide, false, true, false, 0 ) );
    ASSERT_TRUE( target.begin( nullptr, nullptr ) );
    m_wrap->clearColor( 0.0f, 0.0f, 1.0f, 1.0f );
    m_wrap->clear( zon::COLOR_BUFFER_BIT );
    m_wrap->enable_from_enum( zon::BLEND, true );
    m_wrap->matrixMode( zon::PROJECTION );
    m_wrap->loadMatrix( math::matrix::Ortho( 100.0f, 100.0f + kSide, 200.0f, 200.0f + kSide, -1.0f, 1.0f ) );
    m_wrap->matrixMode( zon::MODELVIEW );
    m_wrap->loadIdentity();
    fluidtest::TrivialFluidManager manager( 64 );

    drawer->render( manager, rocksTexture, 0.25f );

    EXPECT_EQ( ReadTargetPixel( 24, 32 ), kRed );  // in the diamond, over rock
    EXPECT_EQ( ReadTargetPixel( 40, 32 ), kBlue ); // in the diamond, no rock
    EXPECT_EQ( ReadTargetPixel( 22, 22 ), kBlue ); // beside the diamond, over rock
    EXPECT_EQ( ReadTargetPixel( 30, 44 ), kRed );  // near its top corner, over rock
    target.end();

    const math::matrix& modelView = m_wrap->getStack( zon::MODELVIEW ).top().matrix;
    for ( int i = 0; i < 16; ++i )
        EXPECT_EQ( modelView.m[i], math::matrix::IDENTITY.m[i] ) << i;
    EXPECT_EQ( m_wrap->getStack( zon::MODELVIEW ).getDepth(), 1 );
}

TEST_F( RockDecoDrawerGlTest, ShippedAtlasHasASpriteInEveryFilledEntry )
{
    textures::RasterImage atlas;
    ASSERT_EQ( atlas.load( "data-win32/Textures/rock_deco_atlas.tga" ), 0 );
    const int side = atlas.width();
    ASSERT_EQ( atlas.height(), side );
    // Alpha at texture coordinate (u, v); rows are stored bottom first, as v runs.
    const auto alpha = [&]( float u, float v )
    {
        const int column = int( u * float( side ) );
        const int row = int( v * float( side ) );
        return atlas.pixels()[( size_t( row ) * size_t( side ) + size_t( column ) ) * 4 + 3];
    };
    const float texel = 1.0f / float( side );
    for ( int entry = 0; entry < RockDecoDrawer::ATLAS_ENTRIES; ++entry )
    {
        const math::v4 cell = RockDecoDrawer::AtlasEntry( entry );
        if ( cell.z == 0.0f )
            continue;
        SCOPED_TRACE( entry );
        // Top measured from the top edge, as putCircle takes it: v = 1 - top at the cell's top.
        EXPECT_GT( alpha( cell.x + 0.5f * cell.z, 1.0f - cell.y - 0.5f * cell.w ), 200 );
        EXPECT_EQ( alpha( cell.x + 0.5f * texel, 1.0f - cell.y - 0.5f * texel ), 0 );
        EXPECT_EQ( alpha( cell.x + cell.z - 0.5f * texel, 1.0f - cell.y - cell.w + 0.5f * texel ), 0 );
    }
}

} // namespace

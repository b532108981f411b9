// Particle drawing on the recording null device: the vertex values a record gives, the atlas
// and texture slots, the upload and quad-list draw of an update's vertices, the glow pass, and
// the particle sprite in a sprite manager.

#include "core/framework/FrameCount.h"
#include "display/SpriteInfo.h"
#include "display/SpriteMng.h"
#include "effects/particles/ParticleSprite.h"
#include "effects/particles/ParticleSystem.h"
#include "graphics/GfxResource.h"
#include "render/OrthoView.h"
#include "render/VertexArrayDeviceFixture.h"
#include "render/zon/GlWrap.h"
#include "render/zon/HalfFloat.h"

#include <algorithm>
#include <cmath>
#include <string>

using windmere::particles::AnimEntry;
using windmere::particles::Particle;
using windmere::particles::ParticleSprite;
using windmere::particles::ParticleSystem;
using windmere::particles::ParticleVertex;
using windmere::particles::Tables;

namespace
{

// Colour, cell, glow and corner are stored as 16-bit halves and need decoding before they can be
// compared with plain numbers.
float Half( uint16_t h )
{
    return zon::halffloat::half_to_float( h );
}

// The value a float takes in a half vertex field.
float AsHalf( float f )
{
    // Expected values go through the same rounding as the vertex, so an exact comparison also
    // works for numbers a half cannot hold.
    return Half( zon::halffloat::float_to_half( f ) );
}

// Two kinds of test share this fixture: those that turn a lone record into a vertex without a
// system, and those that update and draw a whole system and read the device's call log. The latter
// need MakeSystem, which puts stand-alone programs into the shared globals first.
class ParticleDrawTest : public VertexArrayDeviceFixture
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        m_camera->view().setViewport( 64, 32 );
        // The view has the same size as the viewport, so one world unit is one pixel.
        m_camera->view().setViewXY( { 0.0f, 0.0f }, { 64.0f, 32.0f } );
    }
    void TearDown() override
    {
        // A test's own handle is gone by now, so this drops the fixture's reference before the
        // shared particle state and then the device are shut down.
        m_system = nullptr;
        ParticleSystem::Shutdown();
        VertexArrayDeviceFixture::TearDown();
    }

    // A live record of the given age at the origin, in animation entry 2 (wait count 0) of
    // tables whose entries 2 and 3 differ in every drawn value.
    static Particle Record( Tables& tables, float age )
    {
        tables.resetAnimations();
        AnimEntry& e = tables.anims[2];
        e = {};
        e.offsetX = 1.0f;
        e.offsetY = 2.0f;
        e.offsetZ = 0.5f;
        e.scaleX = 2.0f;
        e.scaleY = 4.0f;
        e.colour = { 1.0f, 0.0f, 0.5f, 1.0f };
        e.wait = 10;
        e.next = 3;
        e.frame = 0;
        e.glow = 2.0f;
        AnimEntry& n = tables.anims[3];
        // The copy takes over the wait of 10 and next = 3, so entry 3 follows itself and the chain
        // never reaches KILL.
        n = e;
        n.offsetX = 3.0f;
        n.offsetY = 6.0f;
        n.offsetZ = 1.5f;
        n.scaleX = 4.0f;
        n.scaleY = 8.0f;
        n.colour = { 0.0f, 1.0f, 0.5f, 0.0f };
        n.frame = 2;
        n.glow = 0.0f;
        // An atlas of four columns: frame 5 lies in column 5 % 4 = 1 and row 5 / 4 = 1.
        for ( int i = 0; i < Tables::FRAMES; ++i )
            tables.frames[i] = { float( i % 4 ), float( i / 4 ) };
        Particle p{};
        // The fourth component is the age as a share of the life, where 1 is the end.
        p._pos = { 0.0f, 0.0f, 0.0f, age };
        p._scale = 1.0f;
        p._data = Particle::NEW_DATA;
        p._anim_index = 2;
        p._anim_wait_count = 0;
        return p;
    }

    // The null device loads no program files: the shared programs are two empty ones.
    common::StrongHandle<ParticleSystem> MakeSystem()
    {
        windmere::particles::_g.quads = m_device->CreateShaderProgram( nullptr, nullptr );
        windmere::particles::_g.glow = m_device->CreateShaderProgram( nullptr, nullptr );
        // Kept in the fixture as well as returned, so that TearDown can release it before the
        // shutdown.
        m_system = common::StrongHandle<ParticleSystem>(
            new ParticleSystem( "test", 1, 0.0f, false, zon::DefaultVramManager::Get() ) );
        m_system->init();
        return m_system;
    }

    // The log names programs by resource id, which is how the glow pass is told from the plain
    // one.
    static unsigned GlowId() { return kel::GetResourceId( windmere::particles::_g.glow.Get() ); }

    common::StrongHandle<lumo2d::OrthoView> m_camera{ new lumo2d::OrthoView };
    common::StrongHandle<ParticleSystem> m_system;
};

TEST_F( ParticleDrawTest, VertexBlendsTheCurrentAndTheNextEntryByTheWaitLeft )
{
    struct Case
    {
        int waitCount;
        int next;
        float t; // share of the next entry
    };
    // Wait count 5 of 10 is halfway; a wait count of 0 or a next of KILL uses the entry alone.
    const Case cases[] = { { 5, 3, 0.5f }, { 10, 3, 0.0f }, { 1, 3, 0.9f }, { 0, 3, 0.0f }, { 5, 0, 0.0f } };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( "wait count " + std::to_string( c.waitCount ) + " next " + std::to_string( c.next ) );
        Tables tables;
        Particle p = Record( tables, 0.0f );
        tables.anims[2].next = int16_t( c.next );
        // KILL gets the values of entry 3 here, so that blending towards it by mistake would
        // change the vertex and be noticed.
        if ( c.next == 0 )
            tables.anims[0] = tables.anims[3];
        p._anim_wait_count = int16_t( c.waitCount );
        ParticleVertex v;
        p.vertex( tables, v );
        const float t = c.t;
        // The offsets run from 1 to 3, so x is 1 + (3 - 1) * t, which is 2 at halfway.
        EXPECT_NEAR( v.pos.x, 1.0f + 2.0f * t, 1e-5f );
        EXPECT_NEAR( v.pos.y, 2.0f + 4.0f * t, 1e-5f );
        EXPECT_NEAR( v.pos.z, 0.5f + 1.0f * t, 1e-5f );
        EXPECT_EQ( v.pos.w, 1.0f );
        // Halves are coarser than floats and their steps grow with the value, hence the wider
        // tolerances here and for the sizes below.
        EXPECT_NEAR( Half( v.colour.x ), 1.0f - t, 2e-3f );
        EXPECT_NEAR( Half( v.colour.y ), t, 2e-3f );
        EXPECT_NEAR( Half( v.colour.z ), 0.5f, 2e-3f );
        EXPECT_NEAR( Half( v.colour.w ), 1.0f - t, 2e-3f );
        EXPECT_NEAR( Half( v.cell.z ), 2.0f + 2.0f * t, 4e-3f );
        EXPECT_NEAR( Half( v.cell.w ), 4.0f + 4.0f * t, 8e-3f );
        // Frame: the integer part of the blended frame.
        const float frame = std::trunc( 2.0f * t );
        EXPECT_EQ( Half( v.cell.x ), frame );
        EXPECT_EQ( Half( v.cell.y ), 0.0f );
        EXPECT_EQ( v.glow.x, 0 );
        EXPECT_NEAR( Half( v.glow.y ), 2.0f - 2.0f * t, 4e-3f );
        EXPECT_EQ( v.glow.z, 0 );
        EXPECT_EQ( v.glow.w, 0 );
    }
}

TEST_F( ParticleDrawTest, VertexFadesOverTheLastFifthOfLife )
{
    // Pairs of age and expected alpha. From 0.8 on the alpha is (1 - age) / 0.2, so 0.9 gives 0.5
    // and 0.99 gives 0.05.
    const float ages[][2] = { { 0.0f, 1.0f }, { 0.8f, 1.0f }, { 0.9f, 0.5f }, { 0.99f, 0.05f } };
    for ( const auto& [age, alpha] : ages )
    {
        Tables tables;
        const Particle p = Record( tables, age );
        ParticleVertex v;
        p.vertex( tables, v );
        // The fade is in the position's fourth component, apart from the entry's colour and its
        // alpha.
        EXPECT_NEAR( v.pos.w, alpha, 1e-5f ) << "age " << age;
    }
}

TEST_F( ParticleDrawTest, VertexTurnsByItsTransformAndSizesByGroupAndParticleScale )
{
    Tables tables;
    Particle p = Record( tables, 0.0f );
    p._pos = { 3.0f, 1.0f, 0.25f, 0.0f };
    p._scale = 1.5f;
    p.setTransform( 4 );
    p.setGroup( 2 );
    p.setUVindex( 5 );
    // Just the particle's own position is turned; the entry's offset (1, 2) is added unturned.
    // That makes x = -1 + 1 + 10 = 10 and y = 3 + 2 + 20 = 25.
    tables.transforms[4] = { { 10.0f, 20.0f }, float( M_PI / 2 ) };
    tables.groups[2].scale = 2.0f;
    ParticleVertex v;
    p.vertex( tables, v );
    // (3, 1) turned a quarter to (-1, 3), moved by the transform and the entry's offset.
    EXPECT_NEAR( v.pos.x, 1.0f - 1.0f + 10.0f, 1e-5f );
    EXPECT_NEAR( v.pos.y, 2.0f + 3.0f + 20.0f, 1e-5f );
    // The vertex's z is a sum of angles, not a depth: the entry's 0.5, the transform's quarter
    // turn and the particle's own 0.25.
    EXPECT_NEAR( v.pos.z, 0.5f + float( M_PI / 2 ) + 0.25f, 1e-5f );
    EXPECT_EQ( Half( v.cell.x ), 1.0f ); // frame 5 of 4 columns
    EXPECT_EQ( Half( v.cell.y ), 1.0f );
    // Entry size, particle scale and group scale multiply: 2 * 1.5 * 2 = 6 wide and 4 * 1.5 * 2 =
    // 12 high. Both are exact in a half, so the raw bits can be compared.
    EXPECT_EQ( v.cell.z, zon::halffloat::float_to_half( 2.0f * 1.5f * 2.0f ) );
    EXPECT_EQ( v.cell.w, zon::halffloat::float_to_half( 4.0f * 1.5f * 2.0f ) );
    EXPECT_EQ( Half( v.colour.z ), AsHalf( 0.5f ) );
}

TEST_F( ParticleDrawTest, SetTextureFillsTheFrameTableOfAClampedAtlas )
{
    const common::StrongHandle<ParticleSystem> system = MakeSystem();
    struct Case
    {
        int columns, rows;
        int keptColumns, keptRows;
    };
    // Columns are held to 1 to 256 first, then the rows so that the atlas has at most 256 frames:
    // 16 columns leave 256 / 16 = 16 of the 100 rows. Zero and negative counts become 1.
    const Case cases[] = { { 4, 2, 4, 2 }, { 300, 1, 256, 1 }, { 16, 100, 16, 16 }, { 0, -3, 1, 1 } };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( std::to_string( c.columns ) + " x " + std::to_string( c.rows ) );
        // The frame table is filled even without a texture.
        system->setTexture( 0, nullptr, c.columns, c.rows );
        EXPECT_EQ( system->atlasColumns(), c.keptColumns );
        EXPECT_EQ( system->atlasRows(), c.keptRows );
        // Frames are numbered row by row, so the last one lies in the last column of the last row.
        const int last = c.keptColumns * c.keptRows - 1;
        EXPECT_EQ( system->tables().frames[last].column, float( c.keptColumns - 1 ) );
        EXPECT_EQ( system->tables().frames[last].row, float( c.keptRows - 1 ) );
    }
    system->setTexture( 0, nullptr, 4, 2 );
    EXPECT_EQ( system->tables().frames[5].column, 1.0f );
    EXPECT_EQ( system->tables().frames[5].row, 1.0f );
}

TEST_F( ParticleDrawTest, TextureSlotsOutsideZeroToThreeAreIgnored )
{
    const common::StrongHandle<ParticleSystem> system = MakeSystem();
    common::StrongHandle<lumo2d::SpriteInfo> info( new lumo2d::SpriteInfo );
    const common::StrongHandle<zon::Texture2DObject> texture(
        new zon::Texture2DObject( zon::DefaultVramManager::Get() ) );
    for ( int slot = 0; slot < lumo2d::SimpleBindableObject::kTextureSlots; ++slot )
        info->m_tex[slot] = texture;
    system->setTexture( 4, texture, 1, 1 );
    system->setTexture( -1, texture, 1, 1 );
    // Slot 0 is emptied and given a 4 x 2 atlas, so the next call has to change both to pass.
    system->setTexture( 0, nullptr, 4, 2 );
    // The range runs past both ends. Slots 0 to 3 are filled and the rest of it is skipped.
    system->setTexturesFromSpriteInfo( -5, 9, info.get() );
    for ( int slot = 0; slot < ParticleSystem::TEXTURE_SLOTS; ++slot )
        EXPECT_TRUE( system->texture( slot ) == texture ) << "slot " << slot;
    EXPECT_EQ( system->atlasColumns(), 1 ); // slot 0 from a sprite info is a 1 x 1 atlas
    // A null sprite info empties the slots of its range and leaves those outside it, such as slot
    // 1, as they were.
    system->setTexturesFromSpriteInfo( 2, 3, nullptr );
    EXPECT_TRUE( system->texture( 1 ) == texture );
    EXPECT_FALSE( system->texture( 2 ) );
    EXPECT_FALSE( system->texture( 3 ) );
}

TEST_F( ParticleDrawTest, AnUpdateUploadsItsQuadsAndDrawDrawsThemAsAQuadList )
{
    const common::StrongHandle<ParticleSystem> system = MakeSystem();
    system->draw();
    EXPECT_EQ( CountCalls( "Draw " ), 0 ) << "nothing before an update";

    ASSERT_GE( system->imCreateParticle( { 5.0f, 6.0f }, { 0.0f, 0.0f }, 1.0f, 0.0f, 0.0f, 0.0f, 0, 0 ), 0 );
    ASSERT_GE( system->imCreateParticle( { 7.0f, 8.0f }, { 0.0f, 0.0f }, 1.0f, 0.0f, 0.0f, 0.0f, 0, 0 ), 0 );
    TakeLog();
    system->update( 0.0f, m_camera );
    // Both particles go up in a single upload, not one each.
    EXPECT_EQ( Calls( "BufferData " ).size(), 1u );
    // Four vertices for each of the two particles.
    ASSERT_EQ( system->verticesToDraw(), 8 );
    // The corners go round the edge of the quad, the order a quad list needs; going row by row
    // would cross its sides.
    const float corners[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    for ( int i = 0; i < 4; ++i )
    {
        // The vertices of the last update stay in this shared buffer, so they can be read after
        // the upload.
        const ParticleVertex& v = windmere::particles::g_pbuf[i];
        EXPECT_EQ( Half( v.corner.x ), corners[i][0] );
        EXPECT_EQ( Half( v.corner.y ), corners[i][1] );
        EXPECT_EQ( v.pos.w, 1.0f );
    }

    system->draw();
    EXPECT_EQ( Calls( "Draw " ), Log_t{ "Draw 6 0 8" } );
    EXPECT_EQ( zon::GlWrap::_context->currentEnableWord() & ( 1u << zon::GlWrap::BIT_TEXTURE_2D ), 0u );

    system->drawGlow();
    EXPECT_EQ( CountCalls( "Draw " ), 0 ) << "no glow before an entry with glow";
    // No entry here has glow, so the flag is set by hand. Without it the glow pass draws nothing
    // at all.
    system->setHasGlow();
    system->drawGlow();
    // Taken once and searched twice, so that the draw and the bound program come from the same
    // stretch of the log.
    const Log_t glow = TakeLog();
    EXPECT_EQ( std::count( glow.begin(), glow.end(), "Draw 6 0 8" ), 1 );
    EXPECT_NE( std::find( glow.begin(), glow.end(), "BindShaderProgram " + std::to_string( GlowId() ) ),
               glow.end() );
}

TEST_F( ParticleDrawTest, ASpriteDrawsItsSystemAtItsDepthWithTheParticleState )
{
    const common::StrongHandle<ParticleSystem> system = MakeSystem();
    system->imCreateParticle( { 5.0f, 6.0f }, { 0.0f, 0.0f }, 1.0f, 0.0f, 0.0f, 0.0f, 0, 0 );
    // The sprite draws what the last update built, so without this there would be no vertices.
    system->update( 0.0f, m_camera );
    const common::StrongHandle<lumo2d::SpriteMng> manager( new lumo2d::SpriteMng( nullptr ) );
    const common::StrongHandle<ParticleSprite> sprite( new ParticleSprite( system, manager ) );
    sprite->m_depth = 0.25f;
    EXPECT_EQ( sprite->getInfo(), &ParticleSprite::s_bindable_obj );

    zon::GlWrap& wrap = *zon::GlWrap::_context;
    // Noted before the draw: the sprite may push a matrix, but the stack must be back at this
    // depth afterwards.
    const int depth = wrap.getStack( zon::MODELVIEW ).getDepth();
    // A fresh frame number, so that the system's last drawn frame can match only if this draw set
    // it.
    framework::IncrFrameCount();
    TakeLog();
    lumo2d::SpriteMng::s_rendering_pass = 1; // the pass of bindables that write no depth
    manager->draw( nullptr );
    // The pass is a static, so it is put back for the tests that follow.
    lumo2d::SpriteMng::s_rendering_pass = 0;
    EXPECT_EQ( Calls( "Draw " ), Log_t{ "Draw 6 0 4" } );
    EXPECT_EQ( system->lastDrawnFrame(), framework::FrameCount() );
    EXPECT_EQ( wrap.getStack( zon::MODELVIEW ).getDepth(), depth );
    // Particles are tested against the depth already there but leave none of their own, so they do
    // not hide one another.
    EXPECT_FALSE( wrap.m_depthStencilDesc.depthWriteEnabled );
    EXPECT_TRUE( wrap.m_depthStencilDesc.depthTestEnabled );
    EXPECT_EQ( wrap.m_depthStencilDesc.depthCompare, int( kel::kCompareGreater ) );
    // Zero factors on both sides make the target's alpha 0 wherever a particle is drawn, while the
    // colour below uses the usual blend by source alpha.
    EXPECT_EQ( wrap.m_blendDesc.srcAlpha, kel::kBlendZero );
    EXPECT_EQ( wrap.m_blendDesc.destAlpha, kel::kBlendZero );
    EXPECT_EQ( wrap.m_blendDesc.srcColour, kel::kBlendSrcAlpha );
    EXPECT_EQ( wrap.m_blendDesc.destColour, kel::kBlendInvSrcAlpha );
}

TEST_F( ParticleDrawTest, ReleasingASpriteEmptiesSlotsOneToThreeAndLetsTheSystemGo )
{
    const common::StrongHandle<ParticleSystem> system = MakeSystem();
    const common::StrongHandle<zon::Texture2DObject> texture(
        new zon::Texture2DObject( zon::DefaultVramManager::Get() ) );
    for ( int slot = 0; slot < ParticleSystem::TEXTURE_SLOTS; ++slot )
        system->setTexture( slot, texture, 2, 2 );
    const common::StrongHandle<lumo2d::SpriteMng> manager( new lumo2d::SpriteMng( nullptr ) );
    // The fixture and this test already hold references, so the count is compared with this number
    // and not with 1.
    const int held = system->strong_count();
    const common::StrongHandle<ParticleSprite> sprite( new ParticleSprite( system, manager ) );
    EXPECT_EQ( system->strong_count(), held + 1 );

    sprite->release();
    // The sprite object still exists here, held by its handle, so it is release and not the
    // destructor that lets the system go.
    EXPECT_EQ( system->strong_count(), held );
    EXPECT_FALSE( sprite->getParticleSystem() );
    // Slot 0 and its 2 x 2 atlas belong to the frame table and survive the release.
    EXPECT_TRUE( system->texture( 0 ) == texture );
    EXPECT_EQ( system->atlasColumns(), 2 );
    for ( int slot = 1; slot < ParticleSystem::TEXTURE_SLOTS; ++slot )
        EXPECT_FALSE( system->texture( slot ) ) << "slot " << slot;
    // The manager may drop the entry or leave a null in its place; the test for empty comes first
    // so that index 0 is read only when it exists.
    EXPECT_TRUE( manager->m_objects.empty() || manager->m_objects[0] == nullptr );
}

} // namespace

/*
 * Checks what sprites, their sheets, groups and script callbacks do when drawn. Binding a
 * SpriteInfo publishes its tile grid in statics, and drawing a Sprite2D then writes four vertices
 * into the drawer that SpriteMng::_drawer points to, where the tests read them back from the CPU
 * store without a flush. Because those statics follow the sheet bound last, a sheet is bound right
 * before its sprite is drawn. The static drawer pointer, the GL state and the rendering pass are
 * shared between tests, so whoever changes them puts them back.
 */
#include "display/Sprite2D.h"
#include "render/VertexArrayDeviceFixture.h"

#include "core/framework/FrameCount.h"
#include "display/Sprite2DDrawer.h"
#include "display/SpriteCallback.h"
#include "display/SpriteGroup.h"
#include "display/SpriteMng.h"
#include "render/zon/VramManager.h"
#include "script/ScriptRunner.h"

#include <cmath>
#include <limits>

using lumo2d::Sprite2D;
using lumo2d::SpriteInfo;
using lumo2d::SpriteMng;

namespace
{

using SheetHandle = common::StrongHandle<SpriteInfo>;
using SpriteHandle = common::StrongHandle<Sprite2D>;
using MngHandle = common::StrongHandle<SpriteMng>;

class Sprite2DTest : public VertexArrayDeviceFixture
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        framework::ResetFrameCount();
        // Room for only 4 quads, so a test that draws more sprites than that makes the store grow
        // as it goes.
        m_drawer.init( 4, zon::DefaultVramManager::Get() );
        SpriteMng::_drawer = &m_drawer;
    }
    void TearDown() override
    {
        // The static pointer is cleared first, so that it never points to a drawer that has been
        // released or destroyed with the fixture.
        SpriteMng::_drawer = nullptr;
        m_drawer.release();
        VertexArrayDeviceFixture::TearDown();
    }
    // Builds a sheet with no texture; the grid and the pixel size are enough to work out tiles and
    // corners.
    static SheetHandle Sheet( uint32_t columns, uint32_t rows, uint32_t width, uint32_t height )
    {
        SheetHandle sheet( new SpriteInfo );
        sheet->m_tileNumX = columns;
        sheet->m_tileNumY = rows;
        sheet->m_srcWidth = width;
        sheet->m_srcHeight = height;
        return sheet;
    }
    // Binds the sprite's sheet as a manager would and draws the sprite into the stream.
    const lumo2d::Vertex_SpriteQuad* Draw( Sprite2D& sprite )
    {
        sprite.m_info->bind( true );
        // written() counts vertices, so taken before the draw it is the index of the sprite's
        // first vertex.
        const int first = m_drawer.written();
        sprite.draw( sprite.m_info.get() );
        // The store is asked for after the draw, because growth during the draw may have moved it.
        // For the same reason the result should be read before the next sprite is drawn.
        return m_drawer.store() + first;
    }

    lumo2d::Sprite2DDrawer m_drawer;
};

TEST_F( Sprite2DTest, FramesSelectTilesAlongRowsAndPassTheNextTile )
{
    // cu and cv are the upper left texture coordinates of the frame's tile, nu and nv those of the
    // tile passed along as the next one.
    struct Case
    {
        uint32_t columns, rows;
        float frame;
        float cu, cv, nu, nv;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Frame 9 on the 4 by 2 grid is 9 mod 8 = 1, so u is 0.25 and the next tile starts at 0.5. On
    // the 3 by 2 grid, -1 read as the unsigned 4294967295 leaves 3 modulo 6, which is column 0 of
    // row 1; one more wraps to 0, so the next is tile 0 and not tile 4. Frame 16777213 modulo 7 is
    // 5.
    const Case cases[] = {
        { 4, 2, 2.7f, 0.5f, 0.0f, 0.75f, 0.0f },  // truncated; the next tile goes along
        { 4, 2, 3.0f, 0.75f, 0.0f, 0.0f, 0.5f },  // end of a row: the next tile starts row 2
        { 4, 2, 7.0f, 0.75f, 0.5f, 0.0f, 0.0f },  // the last tile passes tile 0
        { 4, 2, 9.0f, 0.25f, 0.0f, 0.5f, 0.0f },  // frames wrap after 8
        { 1, 1, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f },   // one tile: every frame the whole sheet
        { 4, 2, nan, 0.0f, 0.0f, 0.25f, 0.0f },   // NaN is frame 0
        { 4, 2, 1e30f, 0.0f, 0.0f, 0.25f, 0.0f }, // beyond 64 bits: saturates, then wraps
        { 4, 2, -1.0f, 0.75f, 0.5f, 0.0f, 0.0f }, // a negative frame wraps like an unsigned index
        { 3, 2, -1.0f, 0.0f, 0.5f, 0.0f, 0.0f },  // the last index passes tile 0 on any grid
        { 7, 1, 16777213.0f, 5.0f / 7, 0.0f, 6.0f / 7, 0.0f }, // a large index on an odd grid
        { 2, 2, 9.0f, 0.5f, 0.0f, 0.0f, 0.5f },  // past the last row: the next tile starts row 2
        { 2, 2, 11.0f, 0.5f, 0.5f, 0.0f, 0.0f }, // past the last row, at the last tile
        { 0, 0, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f },  // a grid of no tiles draws as one tile
    };
    for ( const Case& c : cases )
    {
        Sprite2D sprite( Sheet( c.columns, c.rows, 256, 128 ), nullptr );
        sprite.m_frame = c.frame;
        const lumo2d::Vertex_SpriteQuad* quad = Draw( sprite );
        // The maximum mirrors the rule for an empty grid and keeps the division from being by
        // zero.
        const float tw = 1.0f / float( std::max( c.columns, 1u ) );
        const float th = 1.0f / float( std::max( c.rows, 1u ) );
        // The corners run around the tile from its upper left, and each vertex holds the current
        // tile's coordinates in the first pair and the next tile's in the second.
        const float expected[4][4] = { { c.cu, c.cv, c.nu, c.nv },
                                       { c.cu + tw, c.cv, c.nu + tw, c.nv },
                                       { c.cu + tw, c.cv + th, c.nu + tw, c.nv + th },
                                       { c.cu, c.cv + th, c.nu, c.nv + th } };
        for ( int v = 0; v < 4; ++v )
            for ( int k = 0; k < 4; ++k )
                EXPECT_FLOAT_EQ( quad[v].tc1[k], expected[v][k] ) << "frame " << c.frame << " vertex " << v;
    }
}

TEST_F( Sprite2DTest, VerticesCarryPlacementColourScaledCornersAndPivot )
{
    Sprite2D sprite( Sheet( 2, 1, 64, 32 ), nullptr );
    sprite.m_pos[0] = 10.0f;
    sprite.m_pos[1] = 20.0f;
    sprite.m_depth = 0.25f;
    sprite.m_angle = 1.5f;
    sprite.m_scale[0] = 2.0f;
    sprite.m_pivot[0] = 3.0f;
    sprite.m_pivot[1] = -4.0f;
    sprite.m_color[3] = 0.5f;
    const lumo2d::Vertex_SpriteQuad* quad = Draw( sprite );

    // A tile is 64 / 2 = 32 by 32 pixels, so the half size is 16, and the x scale of 2 makes it 32
    // across. The corners stay unrotated despite the angle of 1.5, and the pivot is not added in:
    // both travel in the vertex as separate values. The numbers are exact in binary, which allows
    // EXPECT_EQ.
    const float corners[4][2] = { { -32, 16 }, { 32, 16 }, { 32, -16 }, { -32, -16 } };
    for ( int v = 0; v < 4; ++v )
    {
        EXPECT_EQ( quad[v].position[0], 10.0f );
        EXPECT_EQ( quad[v].position[1], 20.0f );
        EXPECT_EQ( quad[v].position[2], 0.25f );
        EXPECT_EQ( quad[v].position[3], 1.5f );
        EXPECT_EQ( quad[v].colour[3], 0.5f );
        EXPECT_EQ( quad[v].tc0[0], corners[v][0] );
        EXPECT_EQ( quad[v].tc0[1], corners[v][1] );
        EXPECT_EQ( quad[v].tc0[2], 3.0f );
        EXPECT_EQ( quad[v].tc0[3], -4.0f );
    }
}

TEST_F( Sprite2DTest, BindPublishesTheGridAndKeepStateLeavesBlendAndDepthAlone )
{
    zon::GlWrap& gl = *zon::GlWrap::_context;
    SheetHandle sheet = Sheet( 4, 2, 256, 128 );
    sheet->m_blendEq = zon::FUNC_ADD;
    sheet->m_depthMode = lumo2d::BindableObject::DEPTH_TEST_WRITE;
    // A translation makes the model-view differ from the identity, so the matrices copied by bind
    // can be told from untouched ones.
    gl.translate( 5.0f, 6.0f, 0.0f );
    // Blend and depth test are switched off although the sheet asks for both, so a bind that
    // ignored the keep flag would show.
    gl.enable_from_enum( zon::BLEND, false );
    gl.enable_from_enum( zon::DEPTH_TEST, false );

    sheet->bind( true );
    EXPECT_EQ( SpriteInfo::_tile_num_x, 4u );
    EXPECT_EQ( SpriteInfo::_tile_num_y, 2u );
    EXPECT_FLOAT_EQ( SpriteInfo::_tile_size_x, 0.25f );
    // This is half a tile in pixels: 256 / 4 / 2 and 128 / 2 / 2.
    EXPECT_FLOAT_EQ( SpriteInfo::_src_size_f[0], 32.0f );
    EXPECT_FLOAT_EQ( SpriteInfo::_src_size_f[1], 32.0f );
    EXPECT_FALSE( gl.m_blendDesc.blendEnabled );
    EXPECT_FALSE( gl.m_depthStencilDesc.depthTestEnabled );
    // Keeping state covers blend and depth only; texturing is switched on all the same.
    EXPECT_NE( gl.currentEnableWord() & ( 1u << zon::GlWrap::BIT_TEXTURE_2D ), 0u );
    EXPECT_EQ( sheet->m_vertMat[1].m[12], 5.0f ); // the model-view's translation
    math::matrix mvp;
    gl.getStateMatrix( mvp, zon::MODELVIEW_PROJECTION_MATRIX, zon::MATRIX_PLAIN );
    for ( int i = 0; i < 16; ++i )
        EXPECT_EQ( sheet->m_vertMat[0].m[i], mvp.m[i] );

    sheet->bind( false );
    EXPECT_TRUE( gl.m_blendDesc.blendEnabled );
    EXPECT_TRUE( gl.m_depthStencilDesc.depthWriteEnabled );
    // Depth writing is turned off by hand, so that the two unbinds differ: the keeping one leaves
    // it off, the other turns it on again.
    gl.depthMask( false );
    sheet->unbind( true );
    EXPECT_FALSE( gl.m_depthStencilDesc.depthWriteEnabled );
    sheet->unbind( false );
    EXPECT_TRUE( gl.m_depthStencilDesc.depthWriteEnabled );

    // The statics follow the sheet bound last.
    Sheet( 1, 1, 10, 10 )->bind( true );
    EXPECT_EQ( SpriteInfo::_tile_num_x, 1u );
    // Undoes the translation and the state changes, since the context is reached through a static.
    gl.loadIdentity();
    gl.resetState();
}

TEST_F( Sprite2DTest, ReleaseDropsTheSheetAndLeavesTheManager )
{
    MngHandle manager( new SpriteMng( nullptr ) );
    SheetHandle sheet = Sheet( 1, 1, 8, 8 );
    SpriteHandle sprite( new Sprite2D( sheet, manager ) );
    // One reference is the test's handle and one the sprite's, so the drop to 1 shows that release
    // gave the sheet up while the sprite itself is still alive.
    EXPECT_EQ( sheet->strong_count(), 2 );
    EXPECT_EQ( sprite->getInfo(), sheet.get() );
    sprite->release();
    EXPECT_EQ( sprite->getInfo(), nullptr );
    EXPECT_EQ( sheet->strong_count(), 1 );
    manager->draw( nullptr );
    // The list is looked at only after a draw, so the test does not pin down whether release or
    // the draw takes the sprite out. The sprite's own handle is still held, so the list is not
    // empty merely because the sprite was destroyed.
    EXPECT_TRUE( manager->m_objects.empty() );
}

TEST_F( Sprite2DTest, GroupKeepsDuplicatesAndRemovesTheFirstEntry )
{
    SheetHandle sheet = Sheet( 1, 1, 8, 8 );
    SpriteHandle a( new Sprite2D( sheet, nullptr ) );
    SpriteHandle b( new Sprite2D( sheet, nullptr ) );
    lumo2d::SpriteGroup group;
    group.addSprite( a );
    group.addSprite( b );
    group.addSprite( a );
    // The test's own handle and two entries in the group make 3.
    EXPECT_EQ( a->strong_count(), 3 );
    group.removeSprite( a );
    ASSERT_EQ( group.m_sprites.size(), 2u );
    // From a, b, a the first a goes, and the order of the others is kept.
    EXPECT_EQ( group.m_sprites[0], b );
    EXPECT_EQ( group.m_sprites[1], a );
    // Removing a sprite that the group does not hold changes nothing.
    group.removeSprite( SpriteHandle( new Sprite2D( sheet, nullptr ) ) );
    EXPECT_EQ( group.m_sprites.size(), 2u );
}

// Joins the device that drawing needs with a script machine that runs the callback's function.
class SpriteCallbackTest : public VertexArrayDeviceFixture, public ScriptRunner
{
};

TEST_F( SpriteCallbackTest, DrawCallsTheFunctionWithItsSelfValueAndIsDrawnInPassOne )
{
    MngHandle manager( new SpriteMng( nullptr ) );
    common::StrongHandle<lumo2d::SpriteCallback> callback(
        new lumo2d::SpriteCallback( &m_machine, manager ) );
    EXPECT_EQ( callback->getInfo()->m_depthMode, lumo2d::BindableObject::DEPTH_OFF );
    callback->draw( nullptr ); // no function: nothing happens

    // The leading dot in the function means a member of its this value, so hits only rises if
    // m_selfValue was passed as this.
    RunScript( "global g_self = { hits = 0 }; global g_fn = function() { .hits += 1; };" );
    callback->m_selfValue = Global( "g_self" );
    callback->m_function = Global( "g_fn" ).GetFunctionObjectSafe();
    SpriteMng::s_rendering_pass = 0;
    // The pass is static and read at draw time: in pass 0 the same manager skips the callback, in
    // pass 1 it calls it exactly once.
    manager->draw( nullptr );
    EXPECT_EQ( Evaluate( "g_self.hits" ).GetInt(), 0 );
    SpriteMng::s_rendering_pass = 1;
    manager->draw( nullptr );
    EXPECT_EQ( Evaluate( "g_self.hits" ).GetInt(), 1 );
    // Puts the static pass back for the tests that follow.
    SpriteMng::s_rendering_pass = 0;
}

} // namespace

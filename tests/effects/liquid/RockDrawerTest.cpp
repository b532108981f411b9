// The rock drawer on the recording null device: its quads, target sizes and falloff, the
// highlight bands and scroll smoothing, the matrices its layer passes leave, and the script type.

#include "effects/liquid/RockDrawerBinding.h"
#include "liquid/FluidTest.h"
#include "render/ScriptRenderFixture.h"
#include "script/libs/gmVector4.h"

#include <cmath>

using fluidtest::RockDrawer;

namespace
{

::testing::AssertionResult Same( const math::v4& a, const math::v4& b )
{
    // Exact comparison, meant for values that are stored and read back without arithmetic. A NaN
    // component makes the vectors differ, even from themselves.
    if ( a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w )
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y
           << ", " << b.z << ", " << b.w << ")";
}

// Holds the drawer under test in m_drawer, which stays null until a test calls Drawer(). Tests
// then call the drawer directly and read its vertices, bands and matrices back.
class RockDrawerTest : public ScriptRenderFixture
{
protected:
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        fluidtest::InitFluidTest( m_machine );
    }
    void TearDown() override
    {
        // The test's own reference is dropped before the module is shut down and the render
        // fixture is taken apart.
        m_drawer = nullptr;
        fluidtest::ShutdownFluidTest();
        ScriptRenderFixture::TearDown();
    }

    // Each call replaces the drawer held before, so a reference from an earlier call may dangle.
    // The world is 1920 x 1016 and the targets 256 x 128; only the number of circles varies.
    RockDrawer& Drawer( int capacity = 8 )
    {
        m_drawer = common::StrongHandle<RockDrawer>(
            new RockDrawer( capacity, 1920.0f, 1016.0f, 256, 128, zon::DefaultVramManager::Get() ) );
        return *m_drawer;
    }
    const RockDrawer::Vertex& VertexAt( int index ) const
    {
        // The array holds raw bytes, so they are read as Vertex. The index is not checked and must
        // stay below the array's size.
        return reinterpret_cast<const RockDrawer::Vertex*>( m_drawer->vertexArray()->data() )[index];
    }

    common::StrongHandle<RockDrawer> m_drawer;
};

// Radius 2 puts the corners 4 × 2 = 8 from the centre, so the unturned quad starts at (10 - 8, 20)
// = (2, 20). A quarter turn moves each corner to the place of the next one. The 0.7 passed beside
// the turns shows up in none of the fields checked here.
TEST_F( RockDrawerTest, PutCircleWritesATurnedSquareOfCornersFourRadiiOut )
{
    RockDrawer& drawer = Drawer();
    const math::v4 colour{ 0.5f, 0.0f, 1.0f, 1.25f };
    struct Case
    {
        float turns;
        math::v2 corners[4];
    };
    // Centre (10, 20), radius 2: corners 8 away.
    const Case cases[] = {
        { 0.0f, { { 2, 20 }, { 10, 12 }, { 18, 20 }, { 10, 28 } } },
        { 0.25f, { { 10, 12 }, { 18, 20 }, { 10, 28 }, { 2, 20 } } },
        { 0.5f, { { 18, 20 }, { 10, 28 }, { 2, 20 }, { 10, 12 } } },
    };
    // The texture corners belong to the vertex index and not to the place on screen, so the
    // picture turns with the square.
    const math::v2 uv[4] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    drawer.begin();
    for ( const Case& c : cases )
        drawer.putCircle( { 10.0f, 20.0f }, 2.0f, colour, { c.turns, 0.7f } );
    ASSERT_EQ( drawer.vertexArray()->size(), 12 );
    for ( int q = 0; q < 3; ++q )
        for ( int v = 0; v < 4; ++v )
        {
            SCOPED_TRACE( "quad " + std::to_string( q ) + " vertex " + std::to_string( v ) );
            // Circles are appended in call order with four vertices each, so quad q starts at 4 ×
            // q.
            const RockDrawer::Vertex& vertex = VertexAt( 4 * q + v );
            // Positions are given a tolerance for the rounding of the turn; the other fields must
            // match exactly.
            EXPECT_NEAR( vertex.position.x, cases[q].corners[v].x, 1e-5f );
            EXPECT_NEAR( vertex.position.y, cases[q].corners[v].y, 1e-5f );
            EXPECT_EQ( vertex.position.z, 0.0f );
            EXPECT_EQ( vertex.position.w, 1.0f );
            EXPECT_TRUE( Same( vertex.colour, colour ) );
            EXPECT_TRUE( Same( vertex.texCoord, ( math::v4{ uv[v].x, uv[v].y, 0.0f, 0.0f } ) ) );
        }
    // A new begin discards the quads of the last one.
    drawer.begin();
    EXPECT_EQ( drawer.vertexArray()->size(), 0 );
}

TEST_F( RockDrawerTest, PutCircleAddsNothingOnceFull )
{
    RockDrawer& drawer = Drawer( 2 );
    drawer.begin();
    for ( int i = 0; i < 3; ++i )
        drawer.putCircle( { float( i ), 0.0f }, 1.0f, { 1, 1, 1, 1 }, { 0.0f, 0.0f } );
    EXPECT_EQ( drawer.vertexArray()->size(), 8 );
    // The second circle's first corner is at 1 - 4 × 1 = -3. Had the third circle overwritten it,
    // this would be 2 - 4 = -2, so the extra circle is dropped and does not replace an earlier
    // one.
    EXPECT_EQ( VertexAt( 4 ).position.x, -3.0f );
    drawer.end();
}

TEST_F( RockDrawerTest, TargetsAreLandscapeOnlyForAWiderWorld )
{
    struct Case
    {
        float width, height;
        int expectedWidth, expectedHeight;
    };
    // The world only picks the orientation, and the target sides stay 256 and 128. The square
    // world is the boundary: it is not wider than high, so it gets the portrait form.
    const Case cases[] = { { 1920, 1016, 256, 128 }, { 512, 512, 128, 256 }, { 300, 900, 128, 256 } };
    for ( const Case& c : cases )
    {
        const RockDrawer drawer( 4, c.width, c.height, 256, 128, zon::DefaultVramManager::Get() );
        EXPECT_EQ( drawer.offscreenWidth(), c.expectedWidth ) << c.width << " x " << c.height;
        EXPECT_EQ( drawer.offscreenHeight(), c.expectedHeight ) << c.width << " x " << c.height;
        for ( const glutils::OffscreenBits* target :
              { &drawer.rocksTarget(), &drawer.rocksExtTarget(), &drawer.rocksBWTarget() } )
        {
            EXPECT_EQ( target->getWidth(), c.expectedWidth );
            EXPECT_EQ( target->getHeight(), c.expectedHeight );
        }
    }
}

// The values fit 8 × (32 - d), cut to a whole number and held at 0, with d measured from (31.5,
// 31.5). At (31, 31) d is 0.707, giving 250.3 and so 250; at (63, 31) it gives 3.97 and so 3. In
// the corner d is about 44.5, past the ramp's end, so the texel is 0.
TEST_F( RockDrawerTest, FalloffIsARadialRampFromTheCentre )
{
    const std::vector<uint8_t> bytes = RockDrawer::FalloffBytes();
    ASSERT_EQ( bytes.size(), size_t( 64 * 64 * 4 ) );
    // Column i of row j, four bytes to a texel; only the first byte is returned.
    auto texel = [&bytes]( int i, int j ) { return int( bytes[size_t( ( j * 64 + i ) * 4 )] ); };
    EXPECT_EQ( texel( 31, 31 ), 250 );
    EXPECT_EQ( texel( 32, 32 ), 250 );
    EXPECT_EQ( texel( 0, 0 ), 0 );
    EXPECT_EQ( texel( 63, 31 ), 3 ); // d = 31.504
    EXPECT_EQ( texel( 31, 63 ), 3 );
    // The other three channels repeat the first, sampled at the texel in column 10 of row 31.
    for ( int c = 1; c < 4; ++c )
        EXPECT_EQ( bytes[size_t( ( 31 * 64 + 10 ) * 4 + c )], bytes[size_t( ( 31 * 64 + 10 ) * 4 )] );
}

TEST_F( RockDrawerTest, FirstRenderMakesFourBandsSharingTheFirstSpeed )
{
    RockDrawer& drawer = Drawer();
    EXPECT_TRUE( drawer.bands().empty() );
    // The list is empty until this call, which fills it without moving the new bands; that is why
    // each position is still 0 below.
    drawer.advanceBands();
    const std::vector<RockDrawer::Band>& bands = drawer.bands();
    ASSERT_EQ( bands.size(), 4u );
    const float factors[4] = { 0.01f, 0.014f, 0.015f, 0.021f };
    for ( int k = 0; k < 4; ++k )
    {
        SCOPED_TRACE( k );
        EXPECT_FLOAT_EQ( bands[k].scrollFactor, factors[k] );
        EXPECT_FLOAT_EQ( bands[k].phase, 0.25f * float( k ) );
        EXPECT_EQ( bands[k].position, 0.0f );
        EXPECT_GE( bands[k].width, 50.0f );
        EXPECT_LE( bands[k].width, 100.0f );
        // The speed is drawn once for the whole set, while width and limit are only held to a
        // range for each band.
        EXPECT_EQ( bands[k].speed, bands[0].speed );
        EXPECT_FLOAT_EQ( bands[k].angle, 0.7853982f );
        EXPECT_GE( bands[k].limit, 1.0f );
        EXPECT_LE( bands[k].limit, 3.0f );
    }
    // A sixtieth scaled by 0.5 to 0.75, so a band moves about 0.0083 to 0.0125 per call.
    EXPECT_GE( bands[0].speed, 0.5f * 0.016666668f );
    EXPECT_LE( bands[0].speed, 0.75f * 0.016666668f );
}

TEST_F( RockDrawerTest, BandsPastTheirLimitAreDroppedAndTheEmptyListRefilled )
{
    RockDrawer& drawer = Drawer();
    drawer.advanceBands();
    // A copy, because the list it comes from is emptied and refilled during the loop.
    const RockDrawer::Band first = drawer.bands()[0];
    bool shrank = false;
    int renders = 1;
    // Even the slowest speed, about 0.0083, passes the longest limit of 3 in some 360 calls, so
    // 1000 is only a stop against an endless loop. The count starts at 1 for the call made above,
    // and the loop ends once the list has shrunk and is back at four.
    for ( ; renders < 1000 && !( shrank && drawer.bands().size() == 4 ); ++renders )
    {
        drawer.advanceBands();
        shrank = shrank || drawer.bands().size() < 4;
        // Bands are dropped in the same call that takes them past their limit, so a survivor is
        // never seen beyond it.
        for ( const RockDrawer::Band& band : drawer.bands() )
            EXPECT_LE( band.position, band.limit );
    }
    EXPECT_TRUE( shrank );
    ASSERT_EQ( drawer.bands().size(), 4u );
    // The refilled list starts afresh.
    for ( const RockDrawer::Band& band : drawer.bands() )
        EXPECT_EQ( band.position, 0.0f );
    // The last band to go had run the longest limit at the common speed.
    EXPECT_GT( float( renders ) * first.speed, 1.0f );
}

TEST_F( RockDrawerTest, ScrollTrackingIgnoresTinyMovesAndSmoothsLargerOnes )
{
    RockDrawer& drawer = Drawer();
    drawer.trackScroll( 0.0009f );
    EXPECT_EQ( drawer.accumulatedScroll(), 0.0f );
    // The previous value moves on even when the step is ignored, so tiny moves do not add up to a
    // large one. The next step is therefore 0.0109 - 0.0009 = 0.01, not 0.0109.
    EXPECT_EQ( drawer.previousScroll(), 0.0009f );
    drawer.trackScroll( 0.0109f );
    // The step of 0.01 adds slightly less than 0.009, as e^-9 is about 0.00012.
    EXPECT_NEAR( drawer.accumulatedScroll(), 0.009f * ( 1.0f - std::exp( -9.0f ) ), 1e-6f );
    const float before = drawer.accumulatedScroll();
    drawer.trackScroll( 0.0009f );
    // The same step backwards takes off as much as the forward step added, so the total returns to
    // about 0.
    EXPECT_NEAR( drawer.accumulatedScroll(), before - 0.009f * ( 1.0f - std::exp( -9.0f ) ), 1e-6f );
    drawer.clear();
    EXPECT_EQ( drawer.accumulatedScroll(), 0.0f );
    EXPECT_EQ( drawer.previousScroll(), 0.0f );
}

TEST_F( RockDrawerTest, LayerPassesLeaveTheModelViewAsFound )
{
    RockDrawer& drawer = Drawer();
    drawer.advanceBands();
    // Any texture will do, since only the matrices and the scroll are checked.
    drawer.setIceHiliteTexture( drawer.rocksTarget().getColourTexture() );
    m_wrap.matrixMode( zon::MODELVIEW );
    m_wrap.loadIdentity();
    m_wrap.translate( 3.0f, 4.0f, 5.0f );
    // The projection is left current on purpose: the passes must give back the matrix mode they
    // found as well as the model-view matrix.
    m_wrap.matrixMode( zon::PROJECTION );
    // Scroll measure 2 x 1.7777778 - 1.
    m_wrap.pushMatrix();
    m_wrap.loadIdentity();
    m_wrap.translate( 2.0f, 1.0f, 0.0f );
    const zon::TransformStack& modelView = m_wrap.getStack( zon::MODELVIEW );
    // The matrix is copied because modelView is a live reference to the stack that the passes work
    // on.
    const math::matrix found = modelView.top().matrix;
    const int depth = modelView.getDepth();
    drawer.drawOffscreen( 0.5f );
    drawer.drawHilites( 0.5f );
    // The depth is checked too, as a push without its pop could leave an equal matrix on top.
    EXPECT_EQ( modelView.getDepth(), depth );
    for ( int i = 0; i < 16; ++i )
        EXPECT_EQ( modelView.top().matrix.m[i], found.m[i] ) << i;
    EXPECT_EQ( m_wrap.getMatrixMode(), zon::PROJECTION );
    // Drawing also tracks the scroll, here 2 × 1.7777778 - 1 = 2.5555556, taken from the
    // projection set above.
    EXPECT_FLOAT_EQ( drawer.previousScroll(), 2.0f * 1.7777778f - 1.0f );
    m_wrap.popMatrix();
    m_wrap.matrixMode( zon::MODELVIEW );
    m_wrap.loadIdentity();
}

// A drawer handed to scripts as "drawer".
class RockDrawerScriptTest : public RockDrawerTest
{
protected:
    void SetUp() override
    {
        RockDrawerTest::SetUp();
        // The script global and m_drawer share one drawer. Calling Drawer() again in a test would
        // replace only m_drawer and leave the scripts with the old one.
        SetGlobal( "drawer",
                   gmVar_strongwrapper( &m_machine, common::StrongHandle<RockDrawer>( &Drawer() ) ) );
    }
};

TEST_F( RockDrawerScriptTest, ColourTableRoundTripsEveryCell )
{
    // Each cell is given its own row and column as x and y, so a swapped index shows: cell (2, 1)
    // must hold 2, 1 and not 1, 2. One cell is read back in C++ and another through the script's
    // GetColor.
    ASSERT_EQ(
        RunScript(
            "local r = 0; local c = 0; for ( r = 0; r < 4; r = r + 1 ) { for ( c = 0; c < 4; c = c + 1 ) {"
            " drawer.SetColor( r, c, vector4( r, c, 0.5, 1 ) ); } }"
            "global got = drawer.GetColor( 3, 2 );" ),
        "" );
    EXPECT_TRUE( Same( m_drawer->colour( 2, 1 ), ( math::v4{ 2.0f, 1.0f, 0.5f, 1.0f } ) ) );
    const auto* got = static_cast<const gmVector4*>( Global( "got" ).GetUserSafe( GM_VECTOR4 ) );
    ASSERT_NE( got, nullptr );
    EXPECT_EQ( got->x, 3.0f );
    EXPECT_EQ( got->y, 2.0f );
}

TEST_F( RockDrawerScriptTest, RefusesBadCellsColoursAndTextures )
{
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "drawer.SetColor( 4, 0, vector4( 1, 1, 1, 1 ) );", "param 0 (row) as int from 0 to 3" },
        { "drawer.SetColor( 0, -1, vector4( 1, 1, 1, 1 ) );", "param 1 (column) as int from 0 to 3" },
        { "drawer.SetColor( 0.5, 0, vector4( 1, 1, 1, 1 ) );", "param 0 (row) as int from 0 to 3" },
        { "drawer.SetColor( 0, 0, 1 );", "param 2 (colour) as vector4" },
        { "drawer.SetColor( 0, 0 );", "param 2 (colour) as vector4" },
        { "drawer.GetColor( 0, 4 );", "param 1 (column) as int from 0 to 3" },
        { "drawer.GetColor();", "param 0 (row) as int from 0 to 3" },
        { "drawer.SetIceHiliteTexture( 3 );", "Expecting param 0 (ptr) as zon::Texture2DObject" },
        { "drawer.SetIceHiliteTexture( drawer );", "Expecting param 0 (ptr) as zon::Texture2DObject" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // The refused calls carried ones, so a cell that is no longer all zeros would show a write
    // made before the check.
    for ( int r = 0; r < 4; ++r )
        for ( int c = 0; c < 4; ++c )
            EXPECT_TRUE( Same( m_drawer->colour( r, c ), ( math::v4{ 0, 0, 0, 0 } ) ) );
    EXPECT_FALSE( m_drawer->iceHiliteTexture() );
}

// Pointers are compared, so the script must get the very texture of the black-and-white target,
// and the drawer must keep the one it was given and not a copy. Z.NewRockDrawer can be called
// without an error but gives null.
TEST_F( RockDrawerScriptTest, ResultIsTheBinaryTargetAndNewMakesNothing )
{
    SetGlobal( "tex", gmVar_strongwrapper( &m_machine, m_drawer->rocksTarget().getColourTexture() ) );
    ASSERT_EQ( RunScript( "global result = drawer.GetResultTexture(); global made = Z.NewRockDrawer();"
                          "drawer.SetIceHiliteTexture( tex );" ),
               "" );
    EXPECT_EQ( Global( "result" ).GetUserSafe( StrongWrapper<zon::Texture2DObject>::s_type_id ),
               m_drawer->rocksBWTarget().getColourTexture().get() );
    EXPECT_TRUE( Global( "made" ).IsNull() );
    EXPECT_EQ( m_drawer->iceHiliteTexture().get(),
               Global( "tex" ).GetUserSafe( StrongWrapper<zon::Texture2DObject>::s_type_id ) );
}

} // namespace

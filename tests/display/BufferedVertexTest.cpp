// Prebuilt meshes on the recording null device: pairs and frames, the info's bind and unbind,
// the palette and the matrices a draw hands to the vertex program.

#include "display/BufferedVertex.h"
#include "display/SpriteMng.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/VertexArrayDeviceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using lumo2d::BufferedVertex;
using lumo2d::BufferedVertexCommandList;
using lumo2d::BufferedVertexInfo;
using InfoHandle = common::StrongHandle<BufferedVertexInfo>;
using MeshHandle = common::StrongHandle<BufferedVertex>;
using ArrayHandle = common::StrongHandle<lumo2d::NBufferedVertexArray>;

namespace
{

// Flattens the sixteen elements in storage order, so a whole matrix can be compared with one
// EXPECT_EQ and a mismatch prints its values.
std::vector<float> Elements( const math::matrix& m )
{
    return { std::begin( m.m ), std::end( m.m ) };
}

// Gives a test identity projection and modelview matrices of its own. What a test loads or
// translates is popped again in TearDown.
class BufferedVertexTest : public VertexArrayDeviceFixture
{
protected:
    void SetUp() override
    {
        VertexArrayDeviceFixture::SetUp();
        // MODELVIEW comes last on purpose: it stays the current mode, so a test that calls m_gl
        // without choosing a mode works on the modelview stack.
        for ( zon::MatrixMode mode : { zon::PROJECTION, zon::MODELVIEW } )
        {
            m_gl.matrixMode( mode );
            m_gl.pushMatrix();
            m_gl.loadIdentity();
        }
    }
    void TearDown() override
    {
        // Undoes the two pushes of SetUp, one per mode, before the base class takes its own state
        // down.
        for ( zon::MatrixMode mode : { zon::PROJECTION, zon::MODELVIEW } )
        {
            m_gl.matrixMode( mode );
            m_gl.popMatrix();
        }
        VertexArrayDeviceFixture::TearDown();
    }

    // An uploaded POSITION_4F array of count vertices.
    static ArrayHandle Array( int count )
    {
        // The count passed here matches the number of vertices pushed below. Vertex i sits at (i,
        // 0, 0, 1), and the vertex count is what later shows up as the last number of a logged
        // draw.
        ArrayHandle array( new lumo2d::NBufferedVertexArray_POSITION_4F(
            0, count, zon::DefaultVramManager::Get(), zon::USAGE_STATIC ) );
        for ( int index = 0; index < count; ++index )
            array->pushBack( math::v4{ float( index ), 0.0f, 0.0f, 1.0f } );
        // The array is closed after its last vertex and before the handle goes out, so callers can
        // attach and draw it at once.
        array->end();
        return array;
    }
    // An info whose program declares matrices matrix parameters.
    static InfoHandle Info( int matrices )
    {
        InfoHandle info( new BufferedVertexInfo );
        // The matrix count is what the placement test varies: it decides which matrix slots of the
        // info a draw fills.
        info->setVertProgram( common::StrongHandle<cg_internal::VertexProgram>(
            new cg_internal::VertexProgram( 1, matrices, 0, zon::DefaultVramManager::Get() ) ) );
        return info;
    }

    // Bound while the fixture object is constructed, before SetUp runs, so the context has to
    // exist by the end of the base class constructor.
    zon::GlWrap& m_gl = *zon::GlWrap::_context;
};

TEST_F( BufferedVertexTest, PairsAreAppendedEmptyAndFilledByIndex )
{
    InfoHandle info( new BufferedVertexInfo );
    // This default is the first number in the "Draw 3 0 n" entries that the frame test expects.
    EXPECT_EQ( info->m_renderMode, 3 );
    EXPECT_FALSE( info->m_mergeable );
    // The return value is the index of the new pair, which the setters take. Callers below pass it
    // straight on.
    EXPECT_EQ( info->addVertexBuffer(), 0 );
    EXPECT_EQ( info->addVertexBuffer(), 1 );
    EXPECT_EQ( info->addVertexBuffer(), 2 );
    EXPECT_FALSE( info->m_buffers[1].array );
    EXPECT_FALSE( info->m_buffers[1].command_list );

    const ArrayHandle array = Array( 3 );
    const common::StrongHandle<BufferedVertexCommandList> list( new BufferedVertexCommandList );
    EXPECT_TRUE( info->setVertexBufferArray( 2, array ) );
    EXPECT_TRUE( info->setVertexBufferCommandList( 2, list ) );
    EXPECT_EQ( info->m_buffers[2].array, array );
    EXPECT_EQ( info->m_buffers[2].command_list, list );
    // With three pairs the valid indices are 0 to 2, so -1 and 3 are the nearest misses on both
    // sides. The setters report them by returning false.
    for ( int index : { -1, 3 } )
    {
        EXPECT_FALSE( info->setVertexBufferArray( index, array ) );
        EXPECT_FALSE( info->setVertexBufferCommandList( index, list ) );
    }

    // A copy shares the arrays and lists.
    const BufferedVertexInfo copy( *info );
    EXPECT_EQ( copy.m_buffers[2].array, array );
    // Three owners: the local handle, pair 2 of info and pair 2 of the copy.
    EXPECT_EQ( array->strong_count(), 3 );

    // Emptying the original leaves the copy's pairs alone, so the count drops from 3 to 2 and not
    // to 1.
    info->removeAllVertexBuffers();
    EXPECT_TRUE( info->m_buffers.empty() );
    EXPECT_EQ( array->strong_count(), 2 );
}

TEST_F( BufferedVertexTest, TheFrameTruncatedTowardZeroSelectsThePair )
{
    // Pair k holds k + 3 vertices, so the draw tells which pair it was.
    const InfoHandle info = Info( 2 );
    for ( int pair = 0; pair < 3; ++pair )
        info->setVertexBufferArray( info->addVertexBuffer(), Array( pair + 3 ) );
    const MeshHandle mesh( new BufferedVertex( info, nullptr ) );

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The frame is cut to an integer and used as the pair index. 1.9 gives pair 1 with 4 vertices,
    // and -0.5 gives pair 0 with 3, while -1 and 3 lie outside 0 to 2. NaN and 3e9 have no int
    // value, and converting them would be undefined behaviour, so they must be turned away while
    // still floats.
    const struct
    {
        float frame;
        const char* draw;
    } cases[] = { { 0.0f, "Draw 3 0 3" }, { 1.9f, "Draw 3 0 4" }, { -0.5f, "Draw 3 0 3" },
                  { 2.0f, "Draw 3 0 5" }, { 3.0f, nullptr },      { -1.0f, nullptr },
                  { nan, nullptr },       { 3e9f, nullptr } };
    for ( const auto& c : cases )
    {
        // Empties the log, so the comparison below sees the draw of this case alone.
        TakeLog();
        mesh->m_frame = c.frame;
        mesh->draw( info.get() );
        EXPECT_EQ( Calls( "Draw " ), c.draw ? Log_t{ c.draw } : Log_t{} ) << c.frame;
    }

    // The info's render mode draws a pair without a command list.
    info->m_renderMode = 1;
    // The last case left the frame at 3e9, which draws nothing.
    mesh->m_frame = 0.0f;
    mesh->draw( info.get() );
    EXPECT_EQ( Calls( "Draw " ), Log_t{ "Draw 1 0 3" } );
}

TEST_F( BufferedVertexTest, PairsThatCannotDrawDrawNothing )
{
    const InfoHandle info = Info( 2 );
    info->addVertexBuffer(); // no array
    info->setVertexBufferArray( info->addVertexBuffer(), Array( 4 ) );
    const MeshHandle mesh( new BufferedVertex( info, nullptr ) );

    // A new mesh starts on pair 0, the one without an array. The draw gives up before it asks for
    // the shader program.
    mesh->draw( info.get() );
    EXPECT_EQ( CountCalls( "GetShaderProgram" ), 0 );
    EXPECT_EQ( CountCalls( "Draw" ), 0 );

    // A command list binds the program and the array and puts nothing on screen.
    common::StrongHandle<BufferedVertexCommandList> list( new BufferedVertexCommandList );
    list->m_commands.push_back( { BufferedVertexCommandList::compose( -1, 0 ) } );
    info->setVertexBufferCommandList( 1, list );
    mesh->m_frame = 1.0f;
    TakeLog();
    mesh->draw( info.get() );
    // The pair still has its array of 4 vertices, yet no draw is logged: a command list takes the
    // place of the plain draw in the info's render mode.
    EXPECT_EQ( CountCalls( "GetShaderProgram" ), 1 );
    EXPECT_EQ( CountCalls( "BindVertexArray" ), 1 );
    EXPECT_EQ( CountCalls( "Draw" ), 0 );

    // Without a vertex program, or with a bindable of another kind, nothing is drawn.
    list = nullptr;
    // With the list gone, pair 1 has an array and could draw again, which leaves the missing
    // program as the reason for the silence below.
    info->setVertexBufferCommandList( 1, nullptr );
    lumo2d::SimpleBindableObject other;
    info->m_vertProgram = nullptr;
    // Cleared once for the three draws, so a single logged draw from one of them fails the check.
    // A null bindable is accepted as well.
    TakeLog();
    mesh->draw( info.get() );
    mesh->draw( &other );
    mesh->draw( nullptr );
    EXPECT_EQ( CountCalls( "Draw" ), 0 );
}

TEST_F( BufferedVertexTest, BindMarksTexturingAndUnbindSwitchesOnlyLineSmoothingOff )
{
    const uint32_t textured = 1u << zon::GlWrap::BIT_TEXTURE_2D;
    const uint32_t smooth = 1u << zon::GlWrap::BIT_LINE_SMOOTH;
    // The enable word belongs to the shared context and is written directly below, so it is put
    // back at the end of the test.
    const uint32_t saved = m_gl.currentEnableWord();
    BufferedVertexInfo info;
    // Gives bind something to switch on, which makes the difference between the two keepState
    // values visible in the blend bit.
    info.m_blendEq = 1;

    m_gl.currentEnableWord() = 0;
    info.bind( true );
    EXPECT_EQ( m_gl.currentEnableWord(), textured ); // no render state with keepState
    info.bind( false );
    EXPECT_NE( m_gl.currentEnableWord() & ( 1u << zon::GlWrap::BIT_BLEND ), 0u );

    const struct
    {
        bool lineSmooth;
        bool keepState;
        bool cleared;
    } cases[] = { { true, false, true }, { true, true, false }, { false, false, false } };
    // The bit goes when the info asks for smoothing and keepState is off. In the last case it was
    // set by someone else, the info does not use it, and unbind leaves it set.
    for ( const auto& c : cases )
    {
        info.m_lineSmooth = c.lineSmooth;
        m_gl.currentEnableWord() = smooth;
        info.unbind( c.keepState );
        EXPECT_EQ( m_gl.currentEnableWord(), c.cleared ? 0u : smooth ) << c.lineSmooth << c.keepState;
    }
    m_gl.currentEnableWord() = saved;
}

TEST_F( BufferedVertexTest, ThePaletteStartsWhiteAndStoresComponentsByRow )
{
    // The palette needs no info, so a mesh built on null handles is enough.
    BufferedVertex mesh( nullptr, nullptr );
    for ( const auto& block : mesh.m_palette )
        EXPECT_EQ( std::vector<float>( std::begin( block ), std::end( block ) ),
                   std::vector<float>( 16, 1.0f ) );

    const float colour[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
    // Colour i lies in block i / 4, column i % 4, with component c at element 4 * c + i % 4.
    // Colour 5 is therefore block 1, column 1: elements 1, 5, 9 and 13.
    mesh.setPaletteColour( 5, colour );
    EXPECT_EQ( mesh.m_palette[1][1], 0.1f );
    EXPECT_EQ( mesh.m_palette[1][5], 0.2f );
    EXPECT_EQ( mesh.m_palette[1][9], 0.3f );
    EXPECT_EQ( mesh.m_palette[1][13], 0.4f );
    float read[4] = {};
    mesh.getPaletteColour( 5, read );
    EXPECT_EQ( std::vector<float>( read, read + 4 ), std::vector<float>( colour, colour + 4 ) );

    // Outside the 8 colours nothing is written or read.
    mesh.setPaletteColour( 8, colour );
    mesh.setPaletteColour( -1, colour );
    // Sevens differ from the white default, so a read that wrote anything would show.
    float untouched[4] = { 7, 7, 7, 7 };
    mesh.getPaletteColour( 8, untouched );
    EXPECT_EQ( untouched[0], 7.0f );
    int changed = 0;
    // None of the four components of colour 5 is 1, so exactly four changed floats means that the
    // calls with 8 and -1 wrote nowhere in the palette.
    for ( const auto& block : mesh.m_palette )
        for ( float value : block )
            changed += value != 1.0f ? 1 : 0;
    EXPECT_EQ( changed, 4 );
}

TEST_F( BufferedVertexTest, ADrawPlacesTheMeshAndHandsOverColourAndPalette )
{
    // What a slot of m_vertMat should hold after a draw: the placement with projection, the
    // placement without it, one of the two palette blocks, or the value it had before.
    enum Slot
    {
        MVP,
        MV,
        BLOCK0,
        BLOCK1,
        KEPT
    };
    // From three matrices up, the palette takes the last two the program declares: n - 2 and n -
    // 1. With 6 that is slots 4 and 5, and slot 5 is past the five listed, so block 0 alone
    // appears. With 8 both fall outside. The table must have at least kVertexMatrices entries per
    // row, since the loop below indexes it by slot.
    const struct
    {
        int matrices;
        std::vector<Slot> slots;
    } cases[] = {
        { 1, { MVP, MV, KEPT, KEPT, KEPT } },       { 2, { MVP, MV, KEPT, KEPT, KEPT } },
        { 3, { MVP, BLOCK0, BLOCK1, KEPT, KEPT } }, { 4, { MVP, KEPT, BLOCK0, BLOCK1, KEPT } },
        { 5, { MVP, KEPT, KEPT, BLOCK0, BLOCK1 } }, { 6, { MVP, KEPT, KEPT, KEPT, BLOCK0 } },
        { 8, { MVP, KEPT, KEPT, KEPT, KEPT } },
    };
    const math::matrix projection = math::matrix::Ortho( 0, 640, 480, 0, -1, 1 );
    m_gl.matrixMode( zon::PROJECTION );
    m_gl.loadMatrix( projection );
    m_gl.matrixMode( zon::MODELVIEW );
    // Set once for the whole loop. Each case expects x = 110 again, so a draw has to leave the
    // modelview matrix as it found it.
    m_gl.translate( 100, 0, 0 );

    for ( const auto& c : cases )
    {
        const InfoHandle info = Info( c.matrices );
        info->setVertexBufferArray( info->addVertexBuffer(), Array( 3 ) );
        math::matrix kept;
        // A marker that the draw would not produce here, used to tell untouched slots from written
        // ones.
        kept.m[0] = 42.0f;
        for ( math::matrix& slot : info->m_vertMat )
            slot = kept;
        MeshHandle mesh( new BufferedVertex( info, nullptr ) );
        // Pivot and scale are both (2, 3), so mixing up their order shows. The point (3, 3) is (1,
        // 0) from the pivot, scaled to (2, 0), then turned to (0, 2). Scaling after the turn would
        // give (0, 3).
        mesh->m_pos[0] = 10;
        mesh->m_pos[1] = 20;
        mesh->m_depth = 0.5f;
        mesh->m_angle = 1.5707964f;
        mesh->m_scale[0] = 2;
        mesh->m_scale[1] = 3;
        mesh->m_pivot[0] = 2;
        mesh->m_pivot[1] = 3;
        const float colour[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
        std::copy( colour, colour + 4, mesh->m_color );
        // The first and the last colour, so both blocks and both outer columns are covered.
        mesh->setPaletteColour( 0, colour );
        mesh->setPaletteColour( 7, colour );
        mesh->draw( info.get() );

        EXPECT_EQ( info->m_vertVec[0].z, 0.75f );
        // The pivot lands on the position; one unit along x from it turns a quarter and is
        // scaled by 2.
        const math::matrix& placed = info->m_vertMat[0];
        // 110 is the modelview translation of 100 plus the mesh's 10, and z is its depth.
        const math::v4 pivot = projection * math::v4{ 110, 20, 0.5f, 1 };
        const math::v4 step = projection * math::v4{ 110, 22, 0.5f, 1 };
        for ( const auto& [point, expected] :
              { std::pair{ math::v4{ 2, 3, 0, 1 }, pivot }, std::pair{ math::v4{ 3, 3, 0, 1 }, step } } )
        {
            const math::v4 got = placed * point;
            EXPECT_NEAR( got.x, expected.x, 1e-5f ) << c.matrices;
            EXPECT_NEAR( got.y, expected.y, 1e-5f ) << c.matrices;
            EXPECT_NEAR( got.z, expected.z, 1e-5f ) << c.matrices;
        }
        // Slot 0 was checked above and holds the full placement in each row of the table.
        for ( int slot = 1; slot < lumo2d::SimpleBindableObject::kVertexMatrices; ++slot )
        {
            const std::vector<float> got = Elements( info->m_vertMat[slot] );
            switch ( c.slots[size_t( slot )] )
            {
            case MV:
            {
                // No projection here, so the pivot comes out in modelview units. The tolerance is
                // wider than above because the values are near 110 instead of within clip range.
                const math::v4 atPos = info->m_vertMat[slot] * math::v4{ 2, 3, 0, 1 };
                EXPECT_NEAR( atPos.x, 110.0f, 1e-4f );
                EXPECT_NEAR( atPos.y, 20.0f, 1e-4f );
                EXPECT_EQ( atPos.z, 0.5f );
                break;
            }
            case BLOCK0:
                EXPECT_EQ(
                    got, ( std::vector<float>{ 0.25f, 1, 1, 1, 0.5f, 1, 1, 1, 0.75f, 1, 1, 1, 1, 1, 1, 1 } ) )
                    << c.matrices << " slot " << slot;
                break;
            case BLOCK1:
                // Colour 7 is block 1, column 3: elements 3, 7, 11 and 15. The last one is its
                // alpha of 1 and cannot be told from white.
                EXPECT_EQ(
                    got, ( std::vector<float>{ 1, 1, 1, 0.25f, 1, 1, 1, 0.5f, 1, 1, 1, 0.75f, 1, 1, 1, 1 } ) )
                    << c.matrices << " slot " << slot;
                break;
            case KEPT:
                EXPECT_EQ( got, Elements( kept ) ) << c.matrices << " slot " << slot;
                break;
            case MVP:
                break;
            }
        }
    }
}

TEST_F( BufferedVertexTest, AMergeableInfoMarksMeshesStaticWhenTheyAreMade )
{
    InfoHandle info( new BufferedVertexInfo );
    info->m_mergeable = true;
    // The flag is taken from the info in the constructor, so later changes to m_mergeable do not
    // reach a mesh that already exists.
    MeshHandle fixed( new BufferedVertex( info, nullptr ) );
    EXPECT_NE( fixed->m_flags & BufferedVertex::FLAG_STATIC, 0u );
    EXPECT_TRUE( fixed->isVisible() );

    info->m_mergeable = false;
    EXPECT_NE( fixed->m_flags & BufferedVertex::FLAG_STATIC, 0u );
    MeshHandle moving( new BufferedVertex( info, nullptr ) );
    EXPECT_EQ( moving->m_flags & BufferedVertex::FLAG_STATIC, 0u );

    // A new info does not recompute the flag; release drops the info.
    InfoHandle other( new BufferedVertexInfo );
    other->m_mergeable = true;
    moving->setInfo( other.get() );
    EXPECT_EQ( moving->getInfo(), other.get() );
    EXPECT_EQ( moving->m_flags & BufferedVertex::FLAG_STATIC, 0u );
    moving->release();
    EXPECT_EQ( moving->getInfo(), nullptr );
    // The local handle is the one owner left, so release gave up the mesh's reference.
    EXPECT_EQ( other->strong_count(), 1 );
}

} // namespace

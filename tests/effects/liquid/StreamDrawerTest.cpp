// The stream drawer on the recording null device: how streams grow, turn and shrink, which quads
// their ribbons get, the stream and sprite limits, the sprite animation and the sprite scan of a
// CPU-made image.

#include "effects/liquid/StreamDrawer.h"
#include "render/NBufferedVertexArrayPresets.h"
#include "render/VertexArrayDeviceFixture.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using fluidtest::StreamDrawer;
using fluidtest::StreamObject;
using fluidtest::StreamSprite;

namespace
{

using Vertex = lumo2d::n_buffered_vertex_array_internal::DATA_POSITION_4F_COLOR_4F_TEXCOORD0_4F;

void ExpectV2( math::v2 actual, math::v2 expected, const char* what )
{
    // The tolerance leaves room for the rounding in normalised vectors such as ( -r, r ).
    EXPECT_NEAR( actual.x, expected.x, 1e-5f ) << what;
    EXPECT_NEAR( actual.y, expected.y, 1e-5f ) << what;
}

// A stream through the points in order.
StreamObject Through( const std::vector<math::v2>& points )
{
    StreamObject stream;
    // pushNode does not stop at a push limit: the 21 points of a later test all go through here.
    // The limit shows only in updateStreamObject.
    stream.init( 1.0f, 0 );
    for ( math::v2 p : points )
        stream.pushNode( p );
    return stream;
}

TEST( StreamObjectTest, NormalsFollowTheSegmentsAndBendAtTurns )
{
    // A normal is the segment's direction turned a quarter: ( 10, 0 ) gives ( 0, 1 ) and ( 0, 10 )
    // gives ( -1, 0 ). At a left turn the two add up to ( -1, 1 ), which has the unit form ( -r, r
    // ).
    const float r = std::sqrt( 0.5f );
    struct Case
    {
        const char* name;
        std::vector<math::v2> points;
        int count;
        math::v2 firstNormal;
        math::v2 middleNormal; // node 1
    };
    const Case cases[] = {
        { "two points", { { 0, 0 }, { 10, 0 } }, 2, { 0, 1 }, { 0, 1 } },
        { "straight on", { { 0, 0 }, { 10, 0 }, { 25, 0 } }, 3, { 0, 1 }, { 0, 1 } },
        { "left turn", { { 0, 0 }, { 10, 0 }, { 10, 10 } }, 3, { 0, 1 }, { -r, r } },
        // The two segment normals cancel: the new segment's normal is used.
        { "straight back", { { 0, 0 }, { 10, 0 }, { 4, 0 } }, 3, { 0, 1 }, { 0, -1 } },
        // A push onto the newest node, or of a point that is not finite, has no direction.
        { "repeated point", { { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 10 } }, 3, { 0, 1 }, { -r, r } },
        { "not finite", { { 0, 0 }, { NAN, 0 }, { 10, INFINITY }, { 10, 0 } }, 2, { 0, 1 }, { 0, 1 } },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.name );
        const StreamObject stream = Through( c.points );
        // Rejected pushes must not count: the repeated point leaves 3 nodes of 4 pushes and the
        // points that are not finite leave 2 of 4. The assertion also guards the read of node 1
        // below.
        ASSERT_EQ( stream.count, c.count );
        ExpectV2( stream.node( 0 ).normal, c.firstNormal, "first normal" );
        ExpectV2( stream.node( 1 ).normal, c.middleNormal, "second normal" );
        // In the straight back case the sum of the two normals is the zero vector, and normalising
        // that would give NaN. The check covers each node, not just the two compared above.
        for ( int i = 0; i < stream.count; ++i )
            EXPECT_TRUE( std::isfinite( stream.node( i ).normal.x ) &&
                         std::isfinite( stream.node( i ).normal.y ) );
    }
    // Index 2 is the left turn, so this part depends on the order of the table. The newest node
    // has no segment after it, so its normal is that of the segment leading to it, and length is
    // that segment's length.
    const StreamObject turned = Through( cases[2].points );
    ExpectV2( turned.node( 2 ).normal, { -1, 0 }, "newest normal" );
    ExpectV2( turned.node( 2 ).segmentNormal, { -1, 0 }, "newest segment normal" );
    EXPECT_FLOAT_EQ( turned.node( 2 ).length, 10.0f );
}

TEST( StreamObjectTest, TheTwentyFirstNodeDropsTheOldestAndPopNodeKeepsTwo )
{
    // One point more than a stream holds, at x = 0 to 20. The point at 0 is dropped, and node( 0 )
    // then means the oldest node still kept, at x = 1.
    std::vector<math::v2> points;
    for ( int i = 0; i < 21; ++i )
        points.push_back( { float( i ), 0.0f } );
    StreamObject stream = Through( points );
    EXPECT_EQ( stream.count, StreamObject::MAX_NODES );
    EXPECT_EQ( stream.node( 0 ).position.x, 1.0f );
    EXPECT_EQ( stream.node( 19 ).position.x, 20.0f );

    stream = Through( { { 0, 0 }, { 10, 0 }, { 10, 10 } } );
    // The first pop removes ( 0, 0 ) and answers false. The node at ( 10, 0 ) was bent between two
    // segments; as the oldest node it must fall back to its own segment normal.
    EXPECT_FALSE( stream.popNode() );
    EXPECT_EQ( stream.count, 2 );
    EXPECT_EQ( stream.node( 0 ).position.x, 10.0f );
    ExpectV2( stream.node( 0 ).normal, stream.node( 0 ).segmentNormal, "new oldest normal" );
    // With two nodes left nothing is removed and the answer is true, so a stream keeps at least
    // the two ends that a quad needs.
    EXPECT_TRUE( stream.popNode() );
    EXPECT_EQ( stream.count, 2 );

    // The number asked for has 15 added to it elsewhere in these tests ( 4 gives 19, -15 gives 0
    // ). At the top of the int range the sum must stay at INT_MAX and not wrap to a negative
    // number.
    stream.init( 1.0f, INT_MAX );
    EXPECT_EQ( stream.pushesLeft, INT_MAX );
}

// Fixture for tests that build real drawers on the recording device. Its helpers read the drawer's
// vertex arrays back as typed vertices and make images for the sprite scan.
class StreamDrawerTest : public VertexArrayDeviceFixture
{
protected:
    void TearDown() override
    {
        // The drawers are locals of the test bodies, so their handles are gone by now. The shared
        // part is shut down while the base fixture, and with it the device, still exists.
        StreamDrawer::Shutdown();
        VertexArrayDeviceFixture::TearDown();
    }

    static common::StrongHandle<StreamDrawer> Make( int capacity )
    {
        return common::StrongHandle<StreamDrawer>(
            new StreamDrawer( capacity, zon::DefaultVramManager::Get() ) );
    }

    static const Vertex& At( const lumo2d::NBufferedVertexArray& array, int vertex )
    {
        // The cast holds only while the array's layout is position, colour and texture coordinate
        // of four floats each. Another preset in the drawer needs another Vertex type here.
        return reinterpret_cast<const Vertex*>( array.data() )[vertex];
    }

    // The first node of every ribbon quad, and the last quad's end, by x.
    static std::vector<float> QuadEnds( const StreamDrawer& drawer )
    {
        std::vector<float> ends;
        const lumo2d::NBufferedVertexArray& ribbons = *drawer.ribbonArray();
        for ( int v = 0; v < ribbons.size(); v += 4 )
            ends.push_back( At( ribbons, v ).pos.x );
        // A quad's vertices run start, end, end, start, so its vertex 1 lies at the end node. With
        // 12 vertices, 12 - 3 = 9 is vertex 1 of the third quad. Reading x alone works because the
        // streams tested run along x and their normals do not shift it.
        if ( ribbons.size() > 0 )
            ends.push_back( At( ribbons, ribbons.size() - 3 ).pos.x );
        return ends;
    }

    // An image of every pixel ( red, green, blue ) with column x given by column( x, y ).
    template <class Column> static std::vector<uint8_t> Image( Column column )
    {
        std::vector<uint8_t> pixels( StreamDrawer::TARGET_SIZE * StreamDrawer::TARGET_SIZE * 4 );
        for ( int y = 0; y < StreamDrawer::TARGET_SIZE; ++y )
            for ( int x = 0; x < StreamDrawer::TARGET_SIZE; ++x )
            {
                const std::vector<uint8_t> rgb = column( x, y );
                // Pixels are stored row by row with four bytes each, so the pixel to the right is
                // 4 bytes on and the pixel below is TARGET_SIZE * 4 bytes on.
                uint8_t* p = &pixels[std::size_t( ( y * StreamDrawer::TARGET_SIZE + x ) * 4 )];
                p[0] = rgb[0];
                p[1] = rgb[1];
                p[2] = rgb[2];
                p[3] = 255;
            }
        return pixels;
    }
};

TEST_F( StreamDrawerTest, AStreamNeverFedIsDrawnOnceThenFreedAndIndicesRunOut )
{
    const common::StrongHandle<StreamDrawer> drawer = Make( 3 );
    // Indices are taken from the end of the free list, so three streams get 2, 1 and 0. The fourth
    // finds the list empty and gets -1.
    EXPECT_EQ( drawer->makeStreamObject( { 10, 0 }, { 0, 0 }, 0.5f, 4 ), 2 );
    EXPECT_EQ( drawer->makeStreamObject( { 10, 5 }, { 0, 5 }, 0.5f, 4 ), 1 );
    EXPECT_EQ( drawer->makeStreamObject( { 10, 9 }, { 0, 9 }, 0.5f, 4 ), 0 );
    EXPECT_EQ( drawer->makeStreamObject( { 10, 9 }, { 0, 9 }, 0.5f, 4 ), -1 );
    // A new stream has the number asked for plus 15, here 4 + 15 = 19.
    EXPECT_EQ( drawer->stream( 2 ).life, 19 );

    drawer->generate();
    // Each of the three streams has two nodes and so one quad of four vertices.
    ASSERT_EQ( drawer->ribbonArray()->size(), 12 );
    // Tail ( 0, 0 ) to head ( 10, 0 ), width 0.5: half-width 7 x min( 1, 10 ).
    const Vertex expected[4] = {
        { { 0, 7, 0, 1 }, { 10, 0, 1, 1 }, { 1, 5.5f, 0, 0 } },
        { { 10, 7, 0, 1 }, { 10, 0, 1, 1 }, { 1, 5.5f, 0, 0 } },
        { { 10, -7, 0, 1 }, { 10, 0, 1, 1 }, { 0, 5.5f, 0, 0 } },
        { { 0, -7, 0, 1 }, { 10, 0, 1, 1 }, { 0, 5.5f, 0, 0 } },
    };
    // Vertices 0 to 3 belong to the stream made first, at index 2, so the ribbons follow the order
    // of creation and not the index.
    for ( int v = 0; v < 4; ++v )
    {
        SCOPED_TRACE( v );
        const Vertex& actual = At( *drawer->ribbonArray(), v );
        // A vertex is compared as 12 floats in a row, starting at pos.x: position, colour, texture
        // coordinate. The equality is exact, so the inputs are chosen to need no rounding.
        EXPECT_EQ( std::vector<float>( &actual.pos.x, &actual.pos.x + 12 ),
                   std::vector<float>( &expected[v].pos.x, &expected[v].pos.x + 12 ) );
    }
    // Being drawn is what puts a stream at risk: a stream still in this state at the next generate
    // has not been fed since and is freed there.
    EXPECT_EQ( drawer->stream( 2 ).state, StreamObject::DRAWN );

    // Stream 1 is fed; the others are freed by the next generate.
    EXPECT_EQ( drawer->updateStreamObject( 1, { 20, 5 } ), 0 );
    drawer->generate();
    EXPECT_EQ( drawer->activeStreams(), std::vector<int>{ 1 } );
    // Stream 2 was made before stream 0 and is freed before it, which leaves 0 at the end of the
    // free list, where the next index is taken.
    EXPECT_EQ( drawer->stream( 2 ).state, StreamObject::FREE );
    // The fed stream has nodes at x = 0, 10 and 20 but still one quad. At 10 the length does not
    // pass the first mark of 10 by the width 0.5, and 20 is the last node, which closes the quad.
    EXPECT_EQ( drawer->ribbonArray()->size(), 4 );
    // Freed indices go back to the free list in the order they were freed.
    EXPECT_EQ( drawer->makeStreamObject( { 1, 1 }, { 0, 0 }, 1.0f, 0 ), 0 );
}

TEST_F( StreamDrawerTest, FeedingTakesOnePushPerFrameUntilNoneAreLeft )
{
    const common::StrongHandle<StreamDrawer> drawer = Make( 2 );
    // An amount of -15 cancels the 15 that each stream is given, so this one starts with no pushes
    // at all.
    const int index = drawer->makeStreamObject( { 1, 0 }, { 0, 0 }, 1.0f, -15 );
    ASSERT_EQ( drawer->stream( index ).pushesLeft, 0 );
    EXPECT_EQ( drawer->updateStreamObject( index, { 2, 0 } ), 0 ); // new: not drawn yet
    drawer->generate();
    // Once the stream has been drawn, the same call answers 1: no pushes are left. The point is
    // not added either, so the count stays at the two nodes it was made with.
    EXPECT_EQ( drawer->updateStreamObject( index, { 2, 0 } ), 1 );
    EXPECT_EQ( drawer->stream( index ).count, 2 );

    // An amount of 0 leaves the plain 15 pushes. Frames 0 to 14 use them up with x = 2 to 16.
    const int fed = drawer->makeStreamObject( { 1, 0 }, { 0, 0 }, 1.0f, 0 );
    for ( int frame = 0; frame < 15; ++frame )
    {
        drawer->generate();
        EXPECT_EQ( drawer->updateStreamObject( fed, { float( frame + 2 ), 0 } ), 0 );
        EXPECT_EQ( drawer->updateStreamObject( fed, { 99, 0 } ), 0 ); // once per frame
    }
    drawer->generate();
    EXPECT_EQ( drawer->updateStreamObject( fed, { 50, 0 } ), 1 );
    // Neither the repeated feeds at 99 nor the late one at 50 may appear. The stream has 2 + 15 =
    // 17 nodes, fewer than its limit, and the newest is the last accepted point at 16.
    EXPECT_EQ( drawer->stream( fed ).node( drawer->stream( fed ).count - 1 ).position.x, 16.0f );

    // Indices outside the drawer are ignored with the answer 0, the same as for an accepted point.
    // With capacity 2, the index 2 is the first one past the end.
    for ( int outside : { -1, 2, INT_MAX, INT_MIN } )
        EXPECT_EQ( drawer->updateStreamObject( outside, { 0, 0 } ), 0 ) << outside;
}

TEST_F( StreamDrawerTest, QuadsEndWhereTheRunningLengthPassesTheMarkByTheWidth )
{
    struct Case
    {
        const char* name;
        float spacing;
        int nodes;
        float width;
        std::vector<float> ends; // x of the nodes the quads join
    };
    // The first mark is at length 10. With spacing 1 and width 1 the first quad ends at 11, the
    // first length that is 10 + 1. With spacing 4 and width 7 the lengths 4 to 16 stay below 17,
    // so it ends at 20. The newest node closes the last quad wherever it lies, as at 24.
    const Case cases[] = {
        // Below the width until the last node: one quad from the oldest to the newest.
        { "one quad", 5, 4, 100, { 0, 15 } },
        { "first mark at 10", 1, 15, 1, { 0, 11, 12, 13, 14 } },
        { "every segment", 20, 4, 5, { 0, 20, 40, 60 } },
        { "every other segment", 4, 7, 7, { 0, 20, 24 } },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.name );
        const common::StrongHandle<StreamDrawer> drawer = Make( 1 );
        // Making the stream gives the first two nodes. The longest case adds 13 more, which stays
        // below the node limit, so the oldest node remains at x = 0.
        const int index = drawer->makeStreamObject( { c.spacing, 0 }, { 0, 0 }, c.width, 30 );
        for ( int n = 2; n < c.nodes; ++n )
        {
            // A stream accepts one point per generate, so leaving this call out of the loop would
            // lose points and the count below would not match.
            drawer->generate();
            drawer->updateStreamObject( index, { c.spacing * float( n ), 0 } );
        }
        ASSERT_EQ( drawer->stream( index ).count, c.nodes );
        // The ribbon array still shows the stream before its last point; it is rebuilt here.
        drawer->generate();
        EXPECT_EQ( QuadEnds( *drawer ), c.ends );
    }
}

TEST_F( StreamDrawerTest, CapacitiesAreClampedAndArraysSizedFromThem )
{
    const std::pair<int, int> cases[] = {
        { -4, 0 }, { 0, 0 }, { 5, 5 }, { INT_MAX, StreamDrawer::MAX_CAPACITY } };
    for ( const auto& [asked, kept] : cases )
    {
        SCOPED_TRACE( asked );
        const common::StrongHandle<StreamDrawer> drawer = Make( asked );
        EXPECT_EQ( drawer->capacity(), kept );
        // A stream of 20 nodes has at most 19 segments, so 19 quads of 4 vertices make 76. A
        // capacity of 5 gives 380.
        EXPECT_EQ( drawer->ribbonArray()->getCapacity(), 76 * kept );
        // Room for 200 sprite quads of 4 vertices, whatever the stream capacity is.
        EXPECT_EQ( drawer->spriteArray()->getCapacity(), 800 );
        // The first index handed out is the highest one. With capacity 0 that is -1, which is also
        // the answer when no stream is free.
        EXPECT_EQ( drawer->makeStreamObject( { 1, 0 }, { 0, 0 }, 1, 1 ), kept - 1 );
    }
}

TEST( StreamSpriteTest, FramesAdvanceAndTheSecondRowStartsAtHalfLife )
{
    // The same seed is set twice, so the three numbers drawn here are those that Spawn draws:
    // first the scale, then the ticks, then the angle. A further rand call in Spawn, or another
    // order, breaks the expectations below.
    std::srand( 7 );
    const int r0 = std::rand();
    const int r1 = std::rand();
    const int r2 = std::rand();
    std::srand( 7 );
    StreamSprite sprite = StreamSprite::Spawn( { 100, 50 }, { 1, 0 } );
    EXPECT_FLOAT_EQ( sprite.scale, float( r0 % 30 ) / 30.0f + 1.0f );
    EXPECT_EQ( sprite.ticksPerFrame, 4 + r1 % 3 );
    // The life is 8 frames long and comes from the same draw as the frame time: 4, 5 or 6 ticks
    // per frame give 32, 40 or 48 ticks.
    EXPECT_EQ( sprite.totalTicks, 32 + 8 * ( r1 % 3 ) );
    EXPECT_EQ( sprite.ticksLeft, sprite.totalTicks );
    EXPECT_EQ( sprite.angle, ( r2 & 1 ) == 0 ? 3.1415f : 0.0f );

    // Fixed values replace the random ones so that the frames can be foretold. At 4 ticks per
    // frame, 32 ticks show 8 frames: four across the first row in ticks 0 to 15, then four across
    // the second row from tick 16.
    sprite.totalTicks = sprite.ticksLeft = 32;
    sprite.ticksPerFrame = 4;
    sprite.scale = 1.0f;
    sprite.angle = 0.0f;
    std::vector<std::pair<float, float>> frames;
    for ( int tick = 0; tick < 32; ++tick )
    {
        sprite.update();
        frames.emplace_back( sprite.frameU, sprite.frameV );
    }
    EXPECT_EQ( sprite.ticksLeft, 0 );
    EXPECT_EQ( frames[0], std::make_pair( 0.0f, 0.0f ) );
    EXPECT_EQ( frames[4], std::make_pair( 0.25f, 0.0f ) );
    EXPECT_EQ( frames[15], std::make_pair( 0.75f, 0.0f ) );
    EXPECT_EQ( frames[16], std::make_pair( 0.0f, 0.5f ) );
    EXPECT_EQ( frames[31], std::make_pair( 0.75f, 0.5f ) );
    EXPECT_FLOAT_EQ( sprite.alpha(), 1.0f );
    // At scale 1 and angle 0 the corner lies 22 from the centre on both axes: 100 + 22 and 50 -
    // 22.
    ExpectV2( sprite.corner( 0 ), { 122, 28 }, "corner 0" );
    // A frame covers 0.25 by 0.5 of the texture. The last one starts at ( 0.75, 0.5 ), so its far
    // corner is ( 1, 1 ).
    ExpectV2( sprite.cornerUv( 0 ), { 1.0f, 1.0f }, "uv 0" );
    ExpectV2( sprite.cornerUv( 2 ), { 0.75f, 0.5f }, "uv 2" );
    // Half a turn moves the corner to the other side, 100 - 22 = 78. The angle is only close to
    // pi, so the result is off by a few thousandths and needs the wider tolerance.
    sprite.angle = 3.1415f;
    EXPECT_NEAR( sprite.corner( 0 ).x, 78.0f, 1e-2f );
}

TEST_F( StreamDrawerTest, SpritesKeepTheirSpacingStopAtTheCapAndLiveTheirTicks )
{
    const common::StrongHandle<StreamDrawer> drawer = Make( 1 );
    EXPECT_TRUE( drawer->spawnSprite( { 100, 100 }, { 1, 0 } ) );
    // At a distance of 59 the sprite is refused; at exactly 60 from the first it is accepted.
    EXPECT_FALSE( drawer->spawnSprite( { 159, 100 }, { 1, 0 } ) );
    EXPECT_TRUE( drawer->spawnSprite( { 160, 100 }, { 1, 0 } ) );
    // The grid is 61 apart in both directions and starts 100 below the first two sprites, so
    // spacing refuses none of these. Only the cap can stop them. The division i / 20 is done in
    // ints first and gives the row.
    for ( int i = 2; i < 250; ++i )
        drawer->spawnSprite( { float( i % 20 ) * 61.0f, float( 200 + i / 20 * 61 ) }, { 0, 1 } );
    EXPECT_EQ( drawer->spriteCount(), StreamDrawer::SPRITE_CAPACITY );

    drawer->clear();
    EXPECT_EQ( drawer->spriteCount(), 0 );
    // The seed fixes the random life of the sprite; the loop below reads it instead of assuming a
    // number.
    std::srand( 1 );
    ASSERT_TRUE( drawer->spawnSprite( { 500, 500 }, { 1, 0 } ) );
    const int life = drawer->sprite( 0 ).totalTicks;
    // The sprite is drawn in exactly as many frames as it has ticks. Its alpha is 0.5 in the first
    // frame and 1 from the second on. The generate after the loop is the one that removes it.
    for ( int frame = 1; frame <= life; ++frame )
    {
        drawer->generate();
        ASSERT_EQ( drawer->spriteArray()->size(), 4 ) << frame;
        EXPECT_FLOAT_EQ( At( *drawer->spriteArray(), 0 ).col.w, std::min( 0.5f * float( frame ), 1.0f ) );
    }
    drawer->generate();
    EXPECT_EQ( drawer->spriteCount(), 0 );
    EXPECT_EQ( drawer->spriteArray()->size(), 0 );
}

TEST_F( StreamDrawerTest, TheScanSpawnsWhereDirectionsCancelTheirNeighboursAwayFromTheEdges )
{
    // The direction lies in red and green. Red stays at 128, which the scan reads as no x part,
    // and green jumps between 255 and 0, so neighbouring columns point in opposite y directions.
    // Blue at 255 marks the pixel as covered.
    const auto alternating = []( int x ) {
        return std::vector<uint8_t>{ 128, uint8_t( x % 2 ? 0 : 255 ), 255 };
    };
    // The outer two pixels on each side, 0, 1, 254 and 255, which the scan leaves out.
    const auto border = []( int x, int y ) { return x < 2 || y < 2 || x > 253 || y > 253; };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> image;
        bool spawns;
    };
    const Case cases[] = {
        { "opposite columns", Image( [&]( int x, int ) { return alternating( x ); } ), true },
        { "one direction",
          Image(
              []( int, int ) {
                  return std::vector<uint8_t>{ 128, 255, 255 };
              } ),
          false },
        { "rows above and below unmarked",
          Image(
              [&]( int x, int y )
              {
                  std::vector<uint8_t> p = alternating( x );
                  // The directions still cancel from column to column, but only odd rows are
                  // marked, so each marked pixel has unmarked ones directly above and below it.
                  p[2] = y % 2 ? 255 : 0;
                  return p;
              } ),
          false },
        { "only the border",
          Image(
              [&]( int x, int y )
              {
                  std::vector<uint8_t> p = alternating( x );
                  // The marked pixels would qualify by direction, but all of them lie in the strip
                  // that is left out.
                  p[2] = border( x, y ) ? 255 : 0;
                  return p;
              } ),
          false },
    };
    for ( const Case& c : cases )
    {
        SCOPED_TRACE( c.name );
        const common::StrongHandle<StreamDrawer> drawer = Make( 1 );
        // Spawning draws from rand, so a fixed seed keeps the outcome the same from run to run.
        std::srand( 3 );
        drawer->scanStreamPixels( c.image.data() );
        EXPECT_EQ( drawer->spriteCount() > 0, c.spawns );
        // One scan must find something but need not fill the list, so up to 40 more scans bring it
        // to the cap. Images that must not spawn skip the loop and are expected to stay at 0.
        for ( int scan = 0; scan < 40 && c.spawns; ++scan )
            drawer->scanStreamPixels( c.image.data() );
        EXPECT_EQ( drawer->spriteCount(), c.spawns ? StreamDrawer::SPRITE_CAPACITY : 0 );
        for ( int i = 0; i < drawer->spriteCount(); ++i )
        {
            const math::v2 p = drawer->sprite( i ).position;
            // A pixel of the image stands for 7.5 by 4.21875 units, so dividing gives back the
            // column and row. Both factors are exact in binary, which is why the comparison with
            // floor needs no tolerance.
            const float column = p.x / 7.5f;
            const float row = p.y / 4.21875f;
            EXPECT_EQ( column, std::floor( column ) );
            EXPECT_EQ( row, std::floor( row ) );
            EXPECT_TRUE( column >= 2 && column < 254 && row >= 2 && row < 254 );
            EXPECT_EQ( drawer->sprite( i ).direction.x, 0.0f );
            // Each sprite is compared with the ones before it, so every pair is checked once and
            // the spacing must also hold between sprites of different scans.
            for ( int j = 0; j < i; ++j )
            {
                const math::v2 q = drawer->sprite( j ).position;
                EXPECT_GE( std::hypot( p.x - q.x, p.y - q.y ), StreamDrawer::SPRITE_SPACING );
            }
        }
    }
}

TEST_F( StreamDrawerTest, RenderAlternatesTargetsAndLeavesTheModelViewSelected )
{
    const common::StrongHandle<StreamDrawer> drawer = Make( 2 );
    ASSERT_TRUE( drawer->target( 0 ).isInitialised() && drawer->target( 1 ).isInitialised() );
    drawer->makeStreamObject( { 100, 100 }, { 0, 0 }, 1, 1 );
    drawer->generate();
    zon::GlWrap& wrap = *zon::GlWrap::_context;
    // Taken before any render, so both passes must come back to the same value and not just to
    // each other's.
    const int enableIndex = wrap.getEnableIndex();
    for ( bool sprites : { false, true } )
    {
        SCOPED_TRACE( sprites ? "with sprites" : "without sprites" );
        if ( sprites )
        {
            drawer->spawnSprite( { 50, 50 }, { 1, 0 } );
            // The stream was drawn once and never fed, so this generate frees it and the second
            // pass has only the sprite to draw.
            drawer->generate();
        }
        wrap.matrixMode( zon::MODELVIEW );
        drawer->render( drawer->target( 0 ).getColourTexture() );
        // The passes go to target 1 and then to target 0. The value follows from the order of the
        // passes; the sprites do not choose the target.
        EXPECT_EQ( drawer->drawnTarget(), sprites ? 0 : 1 );
        EXPECT_EQ( wrap.getMatrixMode(), int( zon::MODELVIEW ) );
        EXPECT_EQ( wrap.getEnableIndex(), enableIndex );
        EXPECT_EQ( CountCalls( "Map" ), 1 );
        // The log is emptied so that the next pass counts only its own calls.
        TakeLog();
    }
}

} // namespace

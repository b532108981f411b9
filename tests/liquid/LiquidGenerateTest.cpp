// The end of a liquid step on the null device: which drawer each particle reaches, the exact
// fluid vertex records, the values handed to the rock, decoration and vapour drawers, the
// per-material counts, and drawers that stay within their capacity.

#include "LiquidManagerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace
{

using namespace liquidtest;

// Puts particles with chosen flags and state words into a liquid, runs generate, and reads the
// drawers' vertex arrays back as floats. The scene gives each material a colour whose first
// component picks the drawer: -1 for rock, -2 for vapour, anything else for fluid. Each drawn
// particle becomes a quad of four vertices, so vertex counts tell how many particles reached a
// drawer and quad order tells in which order. Tests that need a freed slot commit the particles
// and compact them before generate.
constexpr uint32_t DRAWN = TrivialFluidParticle::FLAG_DRAWN;
constexpr uint32_t NEW = TrivialFluidParticle::FLAG_NEW;

// The four components lie in consecutive words of the global material table; later comments call
// them c0 to c3. Radius goes in by its own setter.
void SetColour( int type, const math::v4& colour, float radius )
{
    MaterialWord* word = &g_tfp_database[type].word[MaterialRecord::COLOR];
    word[0].f = colour.x;
    word[1].f = colour.y;
    word[2].f = colour.z;
    word[3].f = colour.w;
    SetRadius( type, radius );
}

// Float `field` (0 .. 11) of vertex `vertex` of a drawer's array.
float Word( const common::StrongHandle<lumo2d::NBufferedVertexArray>& array, int vertex, int field )
{
    float value = 0.0f;
    // Copied as bytes, since the array hands out raw data; the stride leads to the vertex and four
    // bytes per field to the float.
    std::memcpy( &value, array->data() + vertex * array->getStride() + field * 4, 4 );
    return value;
}

// Words 4 to 7 of a vertex, the same place in the fluid, rock, decoration and vapour arrays.
math::v4 Colour( const common::StrongHandle<lumo2d::NBufferedVertexArray>& array, int vertex )
{
    return { Word( array, vertex, 4 ), Word( array, vertex, 5 ), Word( array, vertex, 6 ),
             Word( array, vertex, 7 ) };
}

// Allows a few units of rounding, unlike the exact checks on the fluid records.
void ExpectV4( const math::v4& got, const math::v4& want, const char* what )
{
    EXPECT_FLOAT_EQ( got.x, want.x ) << what;
    EXPECT_FLOAT_EQ( got.y, want.y ) << what;
    EXPECT_FLOAT_EQ( got.z, want.z ) << what;
    EXPECT_FLOAT_EQ( got.w, want.w ) << what;
}

struct GenerateScene
{
    explicit GenerateScene( int capacity = 64 ) : liquid( capacity )
    {
        SetColour( TFP_WATER, { 0.25f, 0.5f, 0.6f, 0.7f }, 2.0f );
        SetColour( TFP_MAGMA, { 0.5f, 0.0f, 0.0f, 0.0f }, 2.0f );
        SetColour( TFP_LAVA, { -1.0f, 0.0f, 0.3f, 1.5f }, 3.0f );
        SetColour( TFP_ICE, { -1.0f, 0.0f, 0.4f, 1.0f }, 3.0f );
        SetColour( TFP_ROCK_A, { -1.0f, 0.0f, 0.2f, 2.0f }, 3.0f );
        SetColour( TFP_ICE_CARRIER, { -1.0f, 0.0f, 0.1f, 1.0f }, 3.0f );
        SetColour( TFP_TYPE_6, { -2.0f, 1.0f, 0.8f, 0.0f }, 2.0f );
        SetColour( TFP_TYPE_9, { -2.0f, 0.9f, 0.8f, 0.0f }, 2.0f );
    }

    // Appends a particle of type with the flags and decoration word.
    TrivialFluidParticle& put( int type, uint32_t flags, uint32_t state = 0, math::v2 pos = { 50.0f, 60.0f } )
    {
        // The flags are replaced, not added to, so a particle is drawn or new only when the test
        // says so.
        TrivialFluidParticle& p = liquid.at( liquid.add( type, pos ) );
        p.flags = flags;
        p.state = state;
        // Fixed noise makes the results repeatable: it appears unchanged in the last two words of
        // a fluid vertex, and its first value turns a rock's quad.
        p.noise = { 0.25f, 0.75f };
        return p;
    }

    TrivialFluidManager& manager() { return *liquid.manager; }
    const common::StrongHandle<lumo2d::NBufferedVertexArray>& fluid()
    {
        return manager().getFluidDrawer()->vertexArray();
    }
    const common::StrongHandle<lumo2d::NBufferedVertexArray>& rock()
    {
        return manager().getRockDrawer()->vertexArray();
    }
    const common::StrongHandle<lumo2d::NBufferedVertexArray>& deco()
    {
        return manager().getRockDecoDrawer()->vertexArray();
    }
    const common::StrongHandle<lumo2d::NBufferedVertexArray>& vapour()
    {
        return manager().getVaporDrawer()->vertexArray();
    }

    LiquidManagerFixture liquid;
};

TEST( LiquidGenerate, AFluidParticleBecomesFourRecordsOfItsCorners )
{
    GenerateScene scene;
    TrivialFluidParticle& slow = scene.put( TFP_WATER, DRAWN, 0, { 10.0f, 20.0f } );
    slow.avgSpeed = 0.1f;
    slow.temperature = 30.0f;
    TrivialFluidParticle& fast = scene.put( TFP_WATER, DRAWN, 0, { 100.0f, 120.0f } );
    fast.avgSpeed = 2.0f;
    fast.temperature = -5.0f;
    fast.noise = { 0.0f, 1.0f };
    scene.manager().generate();

    // Half the quad's side is 2 x 1.3 x 2 = 5.2. This and the next values are spelled out as
    // products because the comparison below is exact and a rounded literal could differ in the
    // last bit.
    const float h = 2.0f * 1.3f * 2.0f;
    const float slowSpeed = 3.0f * 0.1f;
    const float slowHeat = 30.0f * 0.01f;
    // The heat of -0.05 goes through unclamped, while the fast particle's speed, 3 x 2 = 6, is cut
    // to 1 in the table.
    const float fastHeat = -5.0f * 0.01f;
    const float want[8][12] = {
        { 10.0f - h, 20.0f - h, 0, 1, 0.25f, slowSpeed, slowHeat, 0, 0, 0, 0.25f, 0.75f },
        { 10.0f + h, 20.0f - h, 0, 1, 0.25f, slowSpeed, slowHeat, 0, 1, 0, 0.25f, 0.75f },
        { 10.0f + h, 20.0f + h, 0, 1, 0.25f, slowSpeed, slowHeat, 0, 1, 1, 0.25f, 0.75f },
        { 10.0f - h, 20.0f + h, 0, 1, 0.25f, slowSpeed, slowHeat, 0, 0, 1, 0.25f, 0.75f },
        { 100.0f - h, 120.0f - h, 0, 1, 0.25f, 1, fastHeat, 0, 0, 0, 0, 1 },
        { 100.0f + h, 120.0f - h, 0, 1, 0.25f, 1, fastHeat, 0, 1, 0, 0, 1 },
        { 100.0f + h, 120.0f + h, 0, 1, 0.25f, 1, fastHeat, 0, 1, 1, 0, 1 },
        { 100.0f - h, 120.0f + h, 0, 1, 0.25f, 1, fastHeat, 0, 0, 1, 0, 1 },
    };
    const auto& fluid = scene.fluid();
    // Twelve floats of four bytes; two particles with four corners each make the eight vertices.
    ASSERT_EQ( fluid->getStride(), 48 );
    ASSERT_EQ( fluid->size(), 8 );
    for ( int v = 0; v < 8; ++v )
        for ( int f = 0; f < 12; ++f )
            EXPECT_EQ( Word( fluid, v, f ), want[v][f] ) << "vertex " << v << " word " << f;
}

TEST( LiquidGenerate, TheSpeedLaneIsClampedAsStdClampAndTheHeatLanePassesAnyTemperature )
{
    // NaN and -0 pass the clamp unchanged; the heat lane is the plain product.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float avgSpeed;
        float temperature;
    } cases[] = {
        { -0.0f, -0.0f }, { nan, nan }, { inf, inf }, { -inf, -inf }, { -2.0f, 1e30f }, { 0.2f, -273.0f },
    };
    GenerateScene scene;
    for ( const auto& c : cases )
    {
        TrivialFluidParticle& p = scene.put( TFP_WATER, DRAWN );
        p.avgSpeed = c.avgSpeed;
        p.temperature = c.temperature;
    }
    scene.manager().generate();

    // Compared as bits because NaN is unequal to itself and -0 equals 0, so a float comparison
    // would fail on the one and miss the sign of the other.
    const auto bits = []( float value )
    {
        uint32_t word = 0;
        std::memcpy( &word, &value, sizeof( word ) );
        return word;
    };
    ASSERT_EQ( scene.fluid()->size(), 4 * int( std::size( cases ) ) );
    for ( size_t k = 0; k < std::size( cases ); ++k )
    {
        // std::clamp returns its input when neither comparison holds, so NaN and -0 come out as
        // they went in. Infinity gives 1, -2 gives 0 through -6, and 0.2 gives about 0.6.
        const float speed = std::clamp( 3.0f * cases[k].avgSpeed, 0.0f, 1.0f );
        const float heat = cases[k].temperature * 0.01f;
        for ( int v = 0; v < 4; ++v )
        {
            const int vertex = int( k ) * 4 + v;
            EXPECT_EQ( bits( Word( scene.fluid(), vertex, 4 ) ), bits( 0.25f ) ) << "case " << k;
            EXPECT_EQ( bits( Word( scene.fluid(), vertex, 5 ) ), bits( speed ) ) << "case " << k;
            EXPECT_EQ( bits( Word( scene.fluid(), vertex, 6 ) ), bits( heat ) ) << "case " << k;
            EXPECT_EQ( bits( Word( scene.fluid(), vertex, 7 ) ), 0u ) << "case " << k;
        }
    }
}

TEST( LiquidGenerate, EachParticleInUseIsCountedAndTheDrawnOnesReachTheirKindsDrawer )
{
    GenerateScene scene;
    scene.put( TFP_WATER, DRAWN );
    scene.put( TFP_WATER, DRAWN | TrivialFluidParticle::FLAG_REMOVE );
    scene.put( TFP_MAGMA, 0 );                     // not drawn, still counted
    scene.put( TFP_ROCK_A, DRAWN, 1u << 29 );      // rock with a decoration
    scene.put( TFP_TYPE_6, DRAWN, 1u << 31 );      // visible vapour
    scene.put( TFP_TYPE_6, DRAWN );                // vapour without bit 31
    scene.put( TFP_ICE_CARRIER, DRAWN, 1u << 23 ); // drawn as water: fluid
    scene.put( TFP_ICE_CARRIER, DRAWN );           // rock
    // The type is overwritten after the particle was added as water, so the invalid value is seen
    // only by the later steps.
    scene.put( TFP_WATER, DRAWN ).type = 25;       // past the materials: counted, not drawn
    scene.put( TFP_WATER, DRAWN ).type = 40;       // past the count slots: neither
    scene.put( TFP_WATER, DRAWN ).type = -1;
    scene.liquid.commit();
    scene.manager().removeParticles(); // frees a slot holding a moved copy
    scene.put( TFP_WATER, DRAWN );     // appended after the compaction
    ASSERT_EQ( scene.manager().removedCount(), 1 );
    scene.manager().generate();

    // Water counts 2: the first particle and the appended one, since the particle marked for
    // removal is gone and its freed slot must not be counted through the copy left in it. Magma is
    // counted although it is not drawn.
    const int32_t* counts = scene.manager().typeCount();
    EXPECT_EQ( counts[TFP_WATER], 2 );
    EXPECT_EQ( counts[TFP_MAGMA], 1 );
    EXPECT_EQ( counts[TFP_ROCK_A], 1 );
    EXPECT_EQ( counts[TFP_TYPE_6], 2 );
    EXPECT_EQ( counts[TFP_ICE_CARRIER], 2 );
    EXPECT_EQ( counts[25], 1 );
    // The fluid quads are the two waters and the carrier with bit 23. The magma is missing because
    // it lacks the drawn flag, the types 25 and -1 because they name no material.
    EXPECT_EQ( scene.fluid()->size(), 3 * 4 );
    EXPECT_EQ( scene.rock()->size(), 2 * 4 );
    EXPECT_EQ( scene.deco()->size(), 1 * 4 );
    EXPECT_EQ( scene.vapour()->size(), 1 * 4 );
    // The carrier drawn as water takes material 1's kind and keeps its own radius.
    EXPECT_EQ( Word( scene.fluid(), 4, 4 ), 0.25f );
    // The carrier's radius of 3 gives 50 - 7.8 = 42.2; water's radius of 2 would give 44.8.
    EXPECT_EQ( Word( scene.fluid(), 4, 0 ), 50.0f - 3.0f * 1.3f * 2.0f );

    // Each generate starts the drawers afresh.
    scene.manager().generate();
    // Still 12 vertices: a second run that added to the first would leave 24.
    EXPECT_EQ( scene.fluid()->size(), 3 * 4 );
    EXPECT_EQ( scene.vapour()->size(), 1 * 4 );
}

TEST( LiquidGenerate, ManyParticlesOfMixedKindsKeepTheirIndexOrderInEveryDrawer )
{
    // Enough particles for every chunk of the store, rocks and vapour leaving gaps between the
    // fluid quads of some of them, a freed slot and appended particles at the end.
    GenerateScene scene( 400 );
    // Used in turn for particles 100 to 199 only, so the stretches on both sides are all fluid and
    // the middle is mixed.
    const int kinds[] = { TFP_WATER, TFP_ROCK_A, TFP_WATER, TFP_TYPE_6, TFP_MAGMA, TFP_WATER };
    for ( int i = 0; i < 300; ++i )
    {
        const int type = i < 100 || i >= 200 ? TFP_WATER : kinds[i % 6];
        // Particle 150 is water, as 150 % 6 is 0, and is the one removed. Bit 31 is set on every
        // particle because vapour is not drawn without it, and x holds the index so a quad can be
        // traced to its particle.
        scene.put( type, DRAWN | ( i == 150 ? TrivialFluidParticle::FLAG_REMOVE : 0u ), 1u << 31,
                   { float( i ), 0.0f } );
    }
    scene.liquid.commit();
    scene.manager().removeParticles();
    // Added after the compaction, so these 20 lie behind the freed slot. In use are then 319
    // particles: 276 fluid, 27 rock and 16 vapour.
    for ( int i = 300; i < 320; ++i )
        scene.put( i % 2 == 0 ? TFP_WATER : TFP_ROCK_A, DRAWN, 0, { float( i ), 0.0f } );
    scene.manager().generate();

    std::vector<float> fluid, rock, vapour;
    // The expected order comes from the store's own walk over the particles in use, so the test
    // does not depend on where the compaction moved them.
    scene.manager().forEachParticleInUse(
        [&]( const TrivialFluidParticle& p )
        {
            // Sorts by the same first colour component that decides the drawer.
            const float kind = g_tfp_database[p.type].word[MaterialRecord::COLOR].f;
            ( kind == -1.0f ? rock : kind == -2.0f ? vapour : fluid ).push_back( p.pos.x );
        } );
    ASSERT_EQ( scene.fluid()->size(), 4 * int( fluid.size() ) );
    ASSERT_EQ( scene.rock()->size(), 4 * int( rock.size() ) );
    ASSERT_EQ( scene.vapour()->size(), 4 * int( vapour.size() ) );
    // One size serves all fluid quads, because water and magma both have radius 2.
    const float h = 2.0f * 1.3f * 2.0f;
    for ( size_t k = 0; k < fluid.size(); ++k )
        ASSERT_EQ( Word( scene.fluid(), int( k ) * 4, 0 ), fluid[k] - h ) << "fluid quad " << k;
    // A rock's quad is turned about its centre and a vapour quad is centred: the mean of the
    // corners' x is the particle's.
    const auto centre = []( const common::StrongHandle<lumo2d::NBufferedVertexArray>& array, int quad )
    {
        float sum = 0.0f;
        for ( int v = 0; v < 4; ++v )
            sum += Word( array, quad * 4 + v, 0 );
        // Opposite corners cancel out, so the mean is the centre whatever the angle; the tolerance
        // covers the rounding of the turned corners.
        return sum / 4.0f;
    };
    for ( size_t k = 0; k < rock.size(); ++k )
        ASSERT_NEAR( centre( scene.rock(), int( k ) ), rock[k], 1e-3f ) << "rock quad " << k;
    for ( size_t k = 0; k < vapour.size(); ++k )
        ASSERT_NEAR( centre( scene.vapour(), int( k ) ), vapour[k], 1e-3f ) << "vapour quad " << k;
}

// The value sits in the state word from bit 12 up and is divided by 31. For lava without bit 28,
// 32 is taken off first: 40 gives 8 / 31, and 10 gives -22 / 31, which clamps to 0. With bit 28,
// 40 / 31 is above 1 and clamps to 1. Rock A keeps 63 / 31, about 2.03.
TEST( LiquidGenerate, RockParticlesCarryTheirIceValue )
{
    const struct
    {
        int type;
        uint32_t flags;
        uint32_t state;
        float ice;
    } cases[] = {
        { TFP_LAVA, DRAWN, ( 40u << 12 ) | ( 1u << 28 ), 1.0f }, // unsigned, clamped
        { TFP_LAVA, DRAWN, 40u << 12, 8.0f / 31.0f },            // signed around 32
        { TFP_LAVA, DRAWN, 10u << 12, 0.0f },                    // below 32 clamps to 0
        { TFP_ROCK_A, DRAWN | NEW, 63u << 12, 63.0f / 31.0f },   // other types are not clamped
        { TFP_ICE, DRAWN, ( 31u << 12 ) | ( 1u << 28 ), 1.0f },
    };
    GenerateScene scene;
    for ( const auto& c : cases )
        scene.put( c.type, c.flags, c.state );
    scene.manager().generate();
    ASSERT_EQ( scene.rock()->size(), 4 * int( std::size( cases ) ) );
    for ( size_t i = 0; i < std::size( cases ); ++i )
    {
        const float c2 = g_tfp_database[cases[i].type].word[MaterialRecord::COLOR + 2].f;
        // The third component tells whether the particle is new; only the rock A row sets that
        // flag.
        const float fresh = ( cases[i].flags & NEW ) != 0 ? 1.0f : 0.0f;
        ExpectV4( Colour( scene.rock(), int( i ) * 4 ), { c2, 0.0f, fresh, cases[i].ice }, "rock colour" );
    }
    // Quad corners 4 x (c3 x radius) from the centre: turned by the first random number.
    const float r = 1.5f * 3.0f;
    EXPECT_NEAR( Word( scene.rock(), 0, 0 ), 50.0f, 1e-4f );
    EXPECT_NEAR( Word( scene.rock(), 0, 1 ), 60.0f - 4.0f * r, 1e-4f );
}

TEST( LiquidGenerate, DecorationsTakeTheirAtlasEntryAngleAndColourBetweenTheTableRows )
{
    GenerateScene scene;
    RockDecoDrawer& deco = *scene.manager().getRockDecoDrawer();
    // The first argument is the row, the second the column: rock reads column 0 and ice column 1,
    // and the ice value blends from row 0 to row 1.
    deco.setColour( 0, 0, { 0.0f, 0.0f, 0.0f, 1.0f } );
    deco.setColour( 1, 0, { 1.0f, 0.5f, 0.25f, 1.0f } );
    deco.setColour( 0, 1, { 0.2f, 0.2f, 0.2f, 0.2f } );
    deco.setColour( 1, 1, { 0.4f, 0.4f, 0.4f, 0.4f } );
    // Entry 2 of row group 1 at angle 0 with ice value 31 / 31 = 1.
    const uint32_t entry = 2u | ( 1u << 25 ) | ( 1u << 29 );
    scene.put( TFP_ROCK_A, DRAWN, entry | ( 31u << 12 ) );
    // The angle starts at bit 4 of the state word, and 128 there is a quarter turn, so 512 would
    // be a full one.
    scene.put( TFP_ICE, DRAWN, entry | ( 62u << 12 ) | ( 1u << 28 ) | ( 128u << 4 ) );
    scene.manager().generate();
    ASSERT_EQ( scene.deco()->size(), 8 );

    // Row group 1 and entry 2 make atlas entry 1 x 16 + 2 = 18.
    const math::v4 rect = RockDecoDrawer::AtlasEntry( 18 );
    // With a zero width both quads would shrink to a point and the corner checks below would prove
    // nothing.
    ASSERT_GT( rect.w, 0.0f );
    const float size = 3.0f * rect.w * 32.0f;
    // Column 0 for rock, lerped by 31/31 = 1; angle 0 puts the first corner at (x - size, y).
    ExpectV4( Colour( scene.deco(), 0 ), { 1.0f, 0.5f, 0.25f, 1.0f }, "rock decoration" );
    EXPECT_NEAR( Word( scene.deco(), 0, 0 ), 50.0f - size, 1e-3f );
    EXPECT_NEAR( Word( scene.deco(), 0, 1 ), 60.0f, 1e-3f );
    EXPECT_FLOAT_EQ( Word( scene.deco(), 0, 8 ), rect.x );
    // The vertical texture coordinate is flipped against the atlas rectangle.
    EXPECT_FLOAT_EQ( Word( scene.deco(), 0, 9 ), 1.0f - rect.y );
    EXPECT_FLOAT_EQ( Word( scene.deco(), 0, 10 ), 0.2f ); // c2
    // Ice: column 1, ice value 62/31 = 2 extrapolates past row 1; angle 128 is a quarter turn.
    ExpectV4( Colour( scene.deco(), 4 ), { 0.6f, 0.6f, 0.6f, 0.6f }, "ice decoration" );
    EXPECT_NEAR( Word( scene.deco(), 4, 0 ), 50.0f, 1e-3f );
    EXPECT_NEAR( Word( scene.deco(), 4, 1 ), 60.0f - size, 1e-3f );
}

// A counter of 33 fades to 1 - 30 / 60 = 0.5 and 63 to 0, unless bit 30 holds the fade at 1. The
// counter from bit 18 lowers only the alpha, to 0 at 31. The last row has bit 30 too, yet its fade
// stays 0, because c1 is 0.9 and not 1.
TEST( LiquidGenerate, VapourFadesByItsCountersAndOnlyMaterialsWithC1OfOneTakeTheFade )
{
    const struct
    {
        int type;
        uint32_t state;
        float fade;  // third colour component
        float alpha; // fourth
    } cases[] = {
        { TFP_TYPE_6, ( 1u << 31 ) | ( 33u << 12 ) | ( 1u << 29 ), 0.5f, 1.0f }, // (33 - 3) / 60
        { TFP_TYPE_6, ( 1u << 31 ) | ( 63u << 12 ), 0.0f, 1.0f },
        { TFP_TYPE_6, ( 1u << 31 ) | ( 1u << 30 ) | ( 63u << 12 ), 1.0f, 1.0f }, // opaque
        { TFP_TYPE_6, ( 1u << 31 ) | ( 31u << 18 ), 1.0f, 0.0f },
        { TFP_TYPE_9, ( 1u << 31 ) | ( 1u << 30 ), 0.0f, 1.0f }, // c1 = 0.9
    };
    GenerateScene scene;
    for ( const auto& c : cases )
        scene.put( c.type, DRAWN, c.state ).avgSpeed = 0.1f;
    // Size step 4 at a tenth of its life left over twice: half size.
    TrivialFluidParticle& young =
        scene.put( TFP_TYPE_6, DRAWN, ( 1u << 31 ) | ( 4u << 8 ), { 10.0f, 10.0f } );
    // Below a lifetime of 0.1 the quad shrinks in proportion, so 0.05 gives half the size.
    young.lifetime = 0.05f;
    scene.manager().generate();

    // Five table rows and the young particle make six quads.
    ASSERT_EQ( scene.vapour()->size(), 4 * ( int( std::size( cases ) ) + 1 ) );
    for ( size_t i = 0; i < std::size( cases ); ++i )
        ExpectV4( Colour( scene.vapour(), int( i ) * 4 ),
                  { 3.0f * 0.1f, 0.8f, cases[i].fade, cases[i].alpha }, "vapour colour" );
    // Size step 4 gives 0.5 + 0.05 x 4 = 0.7, the 2 is the radius, and the last 0.5 is the
    // shrinking by lifetime. The result is about 1.74, so the first corner is near (11.74, 8.26).
    const float half = ( 0.5f + 0.05f * 4.0f ) * 3.55f * 2.0f * 0.7f * 0.5f;
    // The young particle was put last, so its quad begins at vertex 4 x 5 = 20.
    const int first = 4 * int( std::size( cases ) );
    EXPECT_NEAR( Word( scene.vapour(), first, 0 ), 10.0f + half, 1e-4f );
    EXPECT_NEAR( Word( scene.vapour(), first, 1 ), 10.0f - half, 1e-4f );
}

// Both capacities follow from the liquid's 40 particles, and both are exceeded on purpose: 14
// vapours for 10 quads, 6 decorated rocks for 4. The surplus is left out without disturbing the
// rest.
TEST( LiquidGenerate, VapourAndDecorationsStopAtTheirDrawersCapacity )
{
    GenerateScene scene( 40 ); // 10 vapour quads, 4 decorations
    for ( int i = 0; i < 14; ++i )
        scene.put( TFP_TYPE_6, DRAWN, 1u << 31 );
    for ( int i = 0; i < 6; ++i )
        scene.put( TFP_ROCK_A, DRAWN, 1u << 29 );
    scene.manager().generate();
    EXPECT_EQ( scene.vapour()->size(), 10 * 4 );
    EXPECT_EQ( scene.deco()->size(), 4 * 4 );
    // A rock whose decoration no longer fits still gets its own quad, so all six are there.
    EXPECT_EQ( scene.rock()->size(), 6 * 4 );
}

} // namespace

// The script type "ParticleSystem": its constructor, system settings and the per-particle
// methods as scripts call them, and the arguments they refuse.

#include "ParticleScriptFixture.h"
#include "game/GameScriptRegistration.h"
#include "script/libs/gmVector4.h"
#include "script/support/CachedGlobalGmKeys.h"

#include <cmath>
#include <string>

namespace
{

using windmere::particles::QueryPrefetchMode;
using windmere::particles::Tables;

// Tests run a script against the fixture's ps and then compare two views of the result: the script
// globals it left, and the record or table in the C++ system reached through Record() and
// System(). The empty body only gives the suite its name. Since slots are handed out from the top
// of a pool of 512, the first particle of a test is record 511, which is where that number comes
// from throughout.
class ParticleSystemBindingTest : public ParticleScriptFixture
{
};

TEST_F( ParticleSystemBindingTest, ConstructorBuildsInitsAndSetsTheAtlas )
{
    // Three inputs at the edge are accepted here: a vram manager emptied by Zero(), the capacity
    // 513.0 given as a float, and a negative capacity.
    ASSERT_EQ( RunScript( "global t = Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 8, 4 );"
                          "global zeroed = Z.NewVramManager(); zeroed.Zero();"
                          "global big = Z.NewParticleSystem( zeroed, \"big\", 513.0, 0, 0, t, 4, 2 );"
                          "global none = Z.NewParticleSystem( vram, \"none\", -5, 0, 0, null, 1, 1 );"
                          "global n = ps.GetNumParticles(); global bigN = big.GetNumParticles();"
                          "global made = none.CreateParticle( vector3( 0, 0, 0 ) );" ),
               "" );
    EXPECT_EQ( GlobalInt( "n" ), 512 );
    // Capacity is rounded up to a multiple of 512, so 513 needs two blocks: 2 x 512 = 1024.
    EXPECT_EQ( GlobalInt( "bigN" ), 1024 );
    EXPECT_EQ( GlobalInt( "made" ), -1 ); // a negative capacity gives no slots
    const ParticleSystem* big = System( "big" );
    EXPECT_EQ( big->name(), "big" );
    // The fifth constructor argument decides this: big passes 0 and ps passes 1.
    EXPECT_FALSE( big->useTrees() );
    EXPECT_TRUE( System()->useTrees() );
    EXPECT_EQ( big->atlasColumns(), 4 );
    EXPECT_EQ( big->atlasRows(), 2 );
    EXPECT_EQ( big->texture( 0 ).get(),
               Global( "t" ).GetUserSafe( StrongWrapper<zon::Texture2DObject>::s_type_id ) );
    // Entries 0 ( KILL ) and 1 ( NO_ANIM ) are in the table from the start, so frames added by a
    // script begin at index 2.
    EXPECT_EQ( big->tables().animCount, 2 ); // init ran
    EXPECT_EQ( System( "none" )->capacity(), 0 );

    // A null texture is allowed, as the fixture's own ps shows, but another object type in its
    // place is refused. Columns have no such default: null there is an error.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "Z.NewParticleSystem( 1, \"x\", 8, 0, 0, null, 1, 1 );",
          "Expecting param 0 (vram) as zon::VramManager" },
        { "Z.NewParticleSystem( vram, 2, 8, 0, 0, null, 1, 1 );", "expecting param 1 (name) as string" },
        { "Z.NewParticleSystem( vram, \"x\", \"8\", 0, 0, null, 1, 1 );",
          "expecting param 2 (capacity) as int" },
        { "Z.NewParticleSystem( vram, \"x\", 8, 0, 0, vram, 1, 1 );",
          "Expecting param 5 (tex) as zon::Texture2DObject" },
        { "Z.NewParticleSystem( vram, \"x\", 8, 0, 0, null, null, 1 );",
          "expecting param 6 (columns) as int" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
}

// Only the position is required. The optional arguments fall into two kinds: velocity, scale and
// the numbers up to the aging speed fall back to a default when their type is wrong, while a wrong
// column or row stops the script.
TEST_F( ParticleSystemBindingTest, CreateParticleTakesDefaultsAndNumberForms )
{
    // The five calls take slots 511 down to 507 in the order a to e, so the records below are
    // looked up by number.
    ASSERT_EQ(
        RunScript(
            "global a = ps.CreateParticle( vector3( 1, 2, 9 ) );"
            "global b = ps.CreateParticle( vector3( 0, 0, 0 ), 2, 2 );"
            "global c = ps.CreateParticle( vector3( 0, 0, 0 ), vector3( 0.5, -1, 0 ), 1.5, 0.25, 3, 0.01, "
            "1.0, 2 );"
            "global d = ps.CreateParticle( vector3( 0, 0, 0 ), null, null, null, null, null );"
            "global e = ps.CreateParticle( vector3( 0, 0, 0 ), \"v\", \"s\" );" ),
        "" );
    EXPECT_EQ( GlobalInt( "a" ), 511 );
    EXPECT_EQ( GlobalInt( "b" ), 510 );
    EXPECT_EQ( GlobalInt( "c" ), 509 );

    const Particle& a = Record( 511 );
    EXPECT_EQ( a._pos.x, 1.0f );
    EXPECT_EQ( a._pos.y, 2.0f );
    EXPECT_EQ( a._vel.x, 0.0f );
    EXPECT_EQ( a._vel.y, 0.0f );
    EXPECT_EQ( a._scale, 1.0f );
    EXPECT_EQ( a._pos.z, 0.0f );
    EXPECT_EQ( a._vel.z, 0.0f );
    // The sixth argument, left out here, defaults to 0.001 and is stored in _vel.w.
    EXPECT_FLOAT_EQ( a._vel.w, 0.001f );
    EXPECT_EQ( a._anim_index, Particle::NO_ANIM );

    const Particle& b = Record( 510 );
    EXPECT_EQ( b._vel.x, 2.0f ); // a number n is the velocity ( n, n )
    EXPECT_EQ( b._vel.y, 2.0f );
    EXPECT_EQ( b._scale, 2.0f ); // an int scale counts

    const Particle& c = Record( 509 );
    EXPECT_EQ( c._vel.x, 0.5f );
    EXPECT_EQ( c._vel.y, -1.0f );
    EXPECT_EQ( c._scale, 1.5f );
    EXPECT_EQ( c._pos.z, 0.25f );
    EXPECT_EQ( c._vel.z, 3.0f );
    EXPECT_FLOAT_EQ( c._vel.w, 0.01f );
    EXPECT_EQ( c.getUVindex(), 1 + 2 * 1 ); // column + row x columns of a 1 x 1 atlas

    for ( int index : { 508, 507 } ) // null and other types take the defaults
    {
        EXPECT_EQ( Record( index )._scale, 1.0f );
        EXPECT_EQ( Record( index )._vel.x, 0.0f );
        EXPECT_FLOAT_EQ( Record( index )._vel.w, 0.001f );
    }
    ExpectErrorStops( "ps.CreateParticle();", "expecting param 0 (pos) as vector3 or vector4" );
    // A plain number is good enough for the velocity, as b shows, but not for the position.
    ExpectErrorStops( "ps.CreateParticle( 3 );", "expecting param 0 (pos) as vector3 or vector4" );
    // A column or row that is no number makes no particle.
    const int free = System()->freeCount();
    // The string stops in the middle of the call and each case below completes it. With z = 0.0, z
    // / z is 0.0 / 0.0, a NaN, which has no int value to convert to.
    const std::string start = "local z = 0.0; ps.CreateParticle( vector3( 0, 0, 0 ), 0, 1, 0, 0, 0.001, ";
    ExpectErrorStops( start + "z / z );", "expecting param 6 (column) as int" );
    ExpectErrorStops( start + "\"1\" );", "expecting param 6 (column) as int" );
    // The column is a good 1 here, so the error has to come from the row.
    ExpectErrorStops( start + "1, z / z );", "expecting param 7 (row) as int" );
    // The three refused calls took no slot from the pool, so a script error costs no capacity.
    EXPECT_EQ( System()->freeCount(), free );
}

// The setters resolve -1 to the index remembered from the latest creation. A failed creation
// overwrites that index with -1, so later calls with -1 have no particle to reach and do nothing.
TEST_F( ParticleSystemBindingTest, IndexMinusOneIsTheLastCreatedParticleUntilACreationFails )
{
    // SetParticlePosition( -1 ) lands on slot 511, the one just created, without the script
    // keeping its index.
    ASSERT_EQ( RunScript( "ps.CreateParticle( vector3( 0, 0, 0 ) );"
                          "ps.SetParticlePosition( -1, vector3( 4, 5, 0 ) );"
                          "global last = ps.GetLastCreatedIndex();" ),
               "" );
    EXPECT_EQ( GlobalInt( "last" ), 511 );
    EXPECT_EQ( Record( 511 )._pos.x, 4.0f );

    // One slot is already in use, so 511 more creations fill the 512 and the next one fails. The
    // two setters that follow must run without an error even though there is no last particle; the
    // index -3 is let through in the same way.
    ASSERT_EQ( RunScript( "local i = 0; while( i < 511 ) { ps.CreateParticle( vector3( 0, 0, 0 ) ); i += 1; }"
                          "global full = ps.CreateParticle( vector3( 0, 0, 0 ) );"
                          "global last = ps.GetLastCreatedIndex();"
                          "ps.SetParticlePosition( -1, vector3( 7, 7, 0 ) ); ps.SetParticleScale( -3, 9 );" ),
               "" );
    EXPECT_EQ( GlobalInt( "full" ), -1 );
    EXPECT_EQ( GlobalInt( "last" ), -1 );
    // The whole pool is searched, because a stray index could have hit any record, not just the
    // last one made.
    for ( int i = 0; i < System()->capacity(); ++i )
    {
        EXPECT_NE( Record( i )._pos.x, 7.0f ) << i;
        EXPECT_NE( Record( i )._scale, 9.0f ) << i;
    }
}

TEST_F( ParticleSystemBindingTest, SettersAndGettersReachTheRecord )
{
    // The numbers are mixed on purpose: an int is given for the scale and the float 4.0 for the
    // transform, and both are accepted.
    ASSERT_EQ(
        RunScript( "global i = ps.CreateParticle( vector3( 0, 0, 0 ) );"
                   "ps.SetParticlePosition( i, vector3( 1, 2, 0 ) );"
                   "ps.SetParticleVelocity( i, vector3( 3, 4, 0 ) );"
                   "ps.SetParticleScale( i, 2 );"
                   "ps.SetParticleAngularVelocity( i, 0.5 );"
                   "ps.SetParticleAgingSpeed( i, 0.25 );"
                   "ps.SetParticleMagnet( i, 3 );"
                   "ps.SetParticleTransform( i, 4.0 );"
                   "ps.SetParticleGroup( i, 2 );"
                   "ps.SetParticleUnmovable( i, 1 );"
                   "ps.SetParticleCollision( i, 0 );"
                   "global pos = ps.GetParticlePosition( i ); global vel = ps.GetParticleVelocity( i );"
                   "global spin = ps.GetParticleAngularVelocity( i ); global age = ps.GetParticleAge( i );"
                   "global group = ps.GetParticleGroup( i ); global alive = ps.IsParticleAlive( i );"
                   "global freeAlive = ps.IsParticleAlive( 0 );" ),
        "" );
    // This is a reference into the pool, so it also shows what the second script below does to the
    // record.
    const Particle& p = Record( 511 );
    EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 1, 2, 0 } ) );
    EXPECT_EQ( GlobalVector( "vel" ), ( std::vector<float>{ 3, 4, 0 } ) );
    EXPECT_EQ( p._scale, 2.0f );
    EXPECT_EQ( GlobalFloat( "spin" ), 0.5f );
    EXPECT_EQ( p._vel.w, 0.25f );
    EXPECT_EQ( GlobalFloat( "age" ), 0.0f );
    EXPECT_EQ( p.getMagnet(), 3 );
    EXPECT_EQ( p.getTransform(), 4 );
    EXPECT_EQ( GlobalInt( "group" ), 2 );
    EXPECT_TRUE( p.flagSet( Particle::UNMOVABLE ) );
    // The flag starts out set, since ps was made with query trees, so the 0 passed by the script
    // really clears something.
    EXPECT_FALSE( p.flagSet( Particle::COLLISION ) );
    EXPECT_EQ( GlobalInt( "alive" ), 1 );
    // Slot 0 is the last one the pool would hand out, so after a single creation it is still free.
    EXPECT_EQ( GlobalInt( "freeAlive" ), 0 ); // free slots have age 1

    // The list holds one frame, which goes in at index 2 behind the two built-in entries. Setting
    // the frame also loads its wait into the particle's counter, hence the 7 below.
    ASSERT_EQ( RunScript( "ps.AddAnimation( List( { wait = 7 } ) ); ps.SetParticleAnimFrame( i, 2 );" ), "" );
    EXPECT_EQ( p._anim_index, 2 );
    EXPECT_EQ( p._anim_wait_count, 7 );
}

// These three setters do not refuse large or negative values, but keep the low bits: three for the
// group, four for the magnet and the transform. So 9 is stored as 9 - 8 = 1, 17 as 17 - 16 = 1,
// and 35 as 35 - 32 = 3. The -2 ends in the bits 1110 and is stored as 14.
TEST_F( ParticleSystemBindingTest, MagnetTransformAndGroupAreStoredMasked )
{
    const struct
    {
        const char* call;
        int ( Particle::*field )() const;
        int stored;
    } cases[] = {
        { "ps.SetParticleGroup( -1, 9 );", &Particle::getGroup, 1 },
        { "ps.SetParticleGroup( i, 8.0 );", &Particle::getGroup, 0 },
        { "ps.SetParticleMagnet( i, 17 );", &Particle::getMagnet, 1 },
        { "ps.SetParticleMagnet( i, -2 );", &Particle::getMagnet, 14 },
        { "ps.SetParticleTransform( i, 16 );", &Particle::getTransform, 0 },
        { "ps.SetParticleTransform( -1, 35 );", &Particle::getTransform, 3 },
    };
    // A fresh particle is made for each row, so no value is left over from the row before, and -1
    // and i name the same record.
    for ( const auto& c : cases )
    {
        ASSERT_EQ( RunScript( std::string( "global i = ps.CreateParticle( vector3( 0, 0, 0 ) );" ) + c.call ),
                   "" )
            << c.call;
        // The row's getter is called through its member pointer on the new record.
        EXPECT_EQ( ( Record( GlobalInt( "i" ) ).*c.field )(), c.stored ) << c.call;
    }
}

// Setters accept an index from -1, the last created particle, to 511. Getters start at 0, so -1 is
// an error for them, as the two different ranges in the messages show.
TEST_F( ParticleSystemBindingTest, ParticleIndicesAndFieldsOutsideTheirRangeAreRefused )
{
    ASSERT_EQ( RunScript( "global i = ps.CreateParticle( vector3( 0, 0, 0 ) );" ), "" );
    // A copy, not a reference: it has to keep the old values for the comparison after the refused
    // calls.
    const Particle before = Record( 511 );
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "ps.SetParticlePosition( 512, vector3( 1, 1, 0 ) );",
          "expecting param 0 (index) as int from -1 to 511" },
        { "ps.SetParticleScale( \"1\", 2 );", "expecting param 0 (index) as int from -1 to 511" },
        { "ps.SetParticleScale( i, vector3( 1, 1, 1 ) );", "expecting param 1 (_Value1) as float or int" },
        { "ps.SetParticleVelocity( i, 2 );", "expecting param 1 (vel) as vector3 or vector4" },
        { "ps.SetParticleMagnet( 512, 1 );", "expecting param 0 (index) as int from -1 to 511" },
        { "ps.SetParticleGroup( i, \"1\" );", "expecting param 1 (group) as int" },
        { "ps.SetParticleAnimFrame( i, 256 );", "expecting param 1 (entry) as int from 0 to 255" },
        { "ps.GetParticlePosition( -1 );", "expecting param 0 (index) as int from 0 to 511" },
        { "ps.GetParticleAge( 512 );", "expecting param 0 (index) as int from 0 to 511" },
        { "ps.IsParticleAlive( 100000 );", "expecting param 0 (index) as int from 0 to 511" },
        { "ps.GetParticleGroup();", "expecting param 0 (index) as int from 0 to 511" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // This one refers to the live record. Its _data packs the group, UV index, id and flags into
    // one word, so a single compare covers them.
    const Particle& after = Record( 511 );
    EXPECT_EQ( after._data, before._data );
    EXPECT_EQ( after._scale, before._scale );
    EXPECT_EQ( after._anim_index, before._anim_index );
}

TEST_F( ParticleSystemBindingTest, SystemSettingsReachTheSystem )
{
    // PrintStats, RegisterSpu and DumpClosests have no result to look at; it is enough that the
    // script gets past them without an error.
    ASSERT_EQ( RunScript( "ps.SetGlobalColor( vector4( 0.1, 0.2, 0.3, 0.4 ) );"
                          "ps.SetParticleSize( 2 ); global size = ps.GetParticleSize();"
                          "ps.SetEdgeAAScale( 0.5 );"
                          "ps.SetGroupAcc( 1, vector4( 0.1, -0.2, 0, 0 ) );"
                          "ps.SetGroupFriction( 3, vector4( 1, 2, 3, 4 ) );"
                          "ps.SetGroupScale( 2, 3 );"
                          "ps.SetupTransform( 15, vector3( 1, 2, 0 ), 0.5 );"
                          "ps.PrintStats( 1 ); ps.RegisterSpu(); ps.DumpClosests( vector3( 0, 0, 0 ), 1, 0 );"
                          "global vp = ps.GetVertProgram(); global fp = ps.GetFragProgram();"
                          "global died = ps.HasParticleDiedFromAge();" ),
               "" );
    const ParticleSystem* s = System();
    EXPECT_FLOAT_EQ( s->globalColour().z, 0.3f );
    EXPECT_FLOAT_EQ( s->globalColour().w, 0.4f );
    EXPECT_EQ( GlobalFloat( "size" ), 2.0f );
    EXPECT_EQ( s->edgeAAScale(), 0.5f );
    EXPECT_FLOAT_EQ( s->tables().groups[1].acc.y, -0.2f );
    EXPECT_EQ( s->tables().groups[3].friction.w, 4.0f );
    EXPECT_EQ( s->tables().groups[2].scale, 3.0f );
    // Only group 2 was given a scale of its own, so its 3 becomes the largest.
    EXPECT_EQ( s->largestGroupScale(), 3.0f );
    EXPECT_EQ( s->tables().transforms[15].offset.y, 2.0f );
    EXPECT_EQ( s->tables().transforms[15].angle, 0.5f );
    // No program has been set on ps, and the getters answer null rather than raising an error.
    EXPECT_TRUE( Global( "vp" ).IsNull() );
    EXPECT_TRUE( Global( "fp" ).IsNull() );
    // No update has run yet, so no particle can have aged.
    EXPECT_EQ( GlobalInt( "died" ), 0 );

    // The system's tables cover groups 0 to 3, while a particle stores its group in three bits.
    // That is why SetGroupAcc refuses 4 but GetUsedParticleIndices goes up to 7 and refuses 8.
    // Texture slots run from 0 to 3 and transforms from 0 to 15.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "ps.SetGroupAcc( 4, vector4( 1, 1, 1, 1 ) );", "expecting param 0 (group) as int from 0 to 3" },
        { "ps.SetGroupFriction( 0, vector3( 1, 1, 1 ) );", "expecting param 1 (vector) as vector4" },
        { "ps.SetGroupScale( -1, 2 );", "expecting param 0 (group) as int from 0 to 3" },
        { "ps.SetupTransform( 16, vector3( 1, 2, 0 ), 0 );",
          "expecting param 0 (index) as int from 0 to 15" },
        { "ps.SetParticleSize( null );", "expecting param 0 (val) as float or int" },
        { "ps.SetGlobalColor( vector3( 1, 1, 1 ) );", "expecting param 0 (color) as vector4" },
        { "ps.SetTexture( 4, null );", "expecting param 0 (slot) as int from 0 to 3" },
        { "ps.SetTexture( 1, 5 );", "Expecting param 1 (texture) as zon::Texture2DObject" },
        { "ps.SetTexturesFromSpriteInfo( 0, 4, null );", "expecting param 1 (last) as int from 0 to 3" },
        { "ps.SetVertProgram( null );", "Expecting param 0 (ptr) as cg_internal::VertexProgram" },
        { "ps.SetFragProgram( vram );", "Expecting param 0 (ptr) as cg_internal::FragmentProgram" },
        { "ps.Update( \"dt\", camera );", "expecting param 0 (dt) as float or int" },
        { "ps.Update( 0.016, vram );", "Expecting param 1 (camera) as lumo2d::OrthoView" },
        { "ps.UpdateWorstCase( null );", "Expecting param 0 (camera) as lumo2d::OrthoView" },
        { "ps.SetQueryPrefetchMode( 1 );", "expecting param 0 (mode) as string" },
        { "ps.GetUsedParticleIndices( 8 );", "expecting param 0 (group) as int from 0 to 7" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    EXPECT_EQ( s->tables().transforms[0].angle, 0.0f );
}

// Slot 0 is special because it carries the atlas layout; the other slots hold a texture only. Null
// is a valid texture argument and empties the slot.
TEST_F( ParticleSystemBindingTest, TexturesGoIntoTheirSlots )
{
    // The constructor puts t in slot 0 as a 4 x 2 atlas, so the later SetTexture( 0, t ) changes
    // the layout and not the texture.
    ASSERT_EQ( RunScript( "global t = Z.NewTexture( vram, \"Temp\", 0, 0, 0, 0, vector3( 0, 0, 0 ), 8, 4 );"
                          "global atlas = Z.NewParticleSystem( vram, \"a\", 8, 0, 0, t, 4, 2 );"
                          "atlas.SetTexture( 3, t ); atlas.SetTexture( 0, t );" ),
               "" );
    ParticleSystem* atlas = System( "atlas" );
    EXPECT_TRUE( atlas->texture( 3 ) );
    EXPECT_EQ( atlas->atlasColumns(), 1 ); // SetTexture makes slot 0 a 1 x 1 atlas
    // The first two arguments are an inclusive range of slots: 2 to 3 with null empties slot 3
    // too.
    ASSERT_EQ( RunScript( "atlas.SetTexturesFromSpriteInfo( 2, 3, null ); atlas.SetTexture( 0, null );" ),
               "" );
    EXPECT_FALSE( atlas->texture( 3 ) );
    EXPECT_FALSE( atlas->texture( 0 ) );
}

TEST_F( ParticleSystemBindingTest, QueryPrefetchModeTakesOnlyItsThreeWords )
{
    const struct
    {
        const char* word;
        QueryPrefetchMode mode;
    } cases[] = {
        { "TREE", QueryPrefetchMode::TREE },     { "tree", QueryPrefetchMode::TREE },
        { "LINEAR", QueryPrefetchMode::LINEAR }, { "", QueryPrefetchMode::LINEAR },
        { "NONE", QueryPrefetchMode::NONE },
    };
    // The rows share one ps, so each call starts from the mode the row before it left.
    for ( const auto& c : cases )
    {
        ASSERT_EQ( RunScript( std::string( "ps.SetQueryPrefetchMode( \"" ) + c.word + "\" );" ), "" );
        EXPECT_EQ( System()->queryPrefetch(), c.mode ) << c.word;
    }
}

// With no argument the script gets group 0, the group a new particle starts in. The indices come
// back in ascending order, although the pool hands its slots out in descending order.
TEST_F( ParticleSystemBindingTest, UsedIndicesListSlotsInUseOfOneGroupInOrder )
{
    // The loop takes slots 511, 510, 509 and 508. Moving 510 and 508 to group 2 leaves 509 and 511
    // in group 0.
    ASSERT_EQ(
        RunScript( "local i = 0; while( i < 4 ) { ps.CreateParticle( vector3( 0, 0, 0 ) ); i += 1; }"
                   "ps.SetParticleGroup( 510, 2 ); ps.SetParticleGroup( 508, 2 );"
                   "global g0 = ps.GetUsedParticleIndices(); global g2 = ps.GetUsedParticleIndices( 2 );"
                   "global g3 = ps.GetUsedParticleIndices( 3 );" ),
        "" );
    const gmTableObject* g0 = Global( "g0" ).GetTableObjectSafe();
    const gmTableObject* g2 = Global( "g2" ).GetTableObjectSafe();
    ASSERT_NE( g0, nullptr );
    ASSERT_NE( g2, nullptr );
    EXPECT_EQ( g0->Count(), 2 );
    EXPECT_EQ( g0->Get( gmVariable( 0 ) ).GetInt(), 509 );
    EXPECT_EQ( g0->Get( gmVariable( 1 ) ).GetInt(), 511 );
    EXPECT_EQ( g2->Get( gmVariable( 0 ) ).GetInt(), 508 );
    EXPECT_EQ( g2->Get( gmVariable( 1 ) ).GetInt(), 510 );
    // A group without particles gives an empty table, not null, so a script can loop over the
    // result unchecked.
    EXPECT_EQ( Global( "g3" ).GetTableObjectSafe()->Count(), 0 );
}

TEST_F( ParticleSystemBindingTest, UpdateStepsClearEmptiesAndDrawCallsRun )
{
    // Friction is set to zero because group 0 starts with some, which would slow the particle. The
    // position is read between the two updates, before the particle dies.
    ASSERT_EQ(
        RunScript( "global i = ps.CreateParticle( vector3( 0, 0, 0 ), vector3( 0.5, 0, 0 ), 1, 0, 0, 0.5 );"
                   "ps.SetGroupFriction( 0, vector4( 0, 0, 0, 0 ) );"
                   "ps.Update( 1, camera ); global x = ps.GetParticlePosition( i );"
                   "ps.Update( 0.016, camera ); ps.Draw(); ps.DrawGlow(); ps.DrawNotifyDone();"
                   "global died = ps.HasParticleDiedFromAge(); global alive = ps.IsParticleAlive( i );" ),
        "" );
    // Velocity 0.5 for a step of 1 moves the particle from 0 to 0.5.
    EXPECT_EQ( GlobalVector( "x" )[0], 0.5f );
    // The second update has a dt of just 0.016 and still adds the full 0.5, which brings the age
    // to 1, the end of a particle's life.
    EXPECT_EQ( GlobalInt( "died" ), 1 ); // aged 0.5 per update
    EXPECT_EQ( GlobalInt( "alive" ), 0 );
    // Clear() also resets the record of deaths, so the 1 from the script above must not show up
    // again.
    ASSERT_EQ( RunScript( "ps.Clear(); global died = ps.HasParticleDiedFromAge();"
                          "ps.UpdateWorstCase( camera ); global last = ps.GetLastCreatedIndex();" ),
               "" );
    EXPECT_EQ( GlobalInt( "died" ), 0 );
    // Slots go out from 511 downwards, so when the pool is full the last one created is slot 0.
    EXPECT_EQ( GlobalInt( "last" ), 0 ); // the grid fills the whole pool
    EXPECT_EQ( System()->freeCount(), 0 );
}

TEST_F( ParticleSystemBindingTest, DumpAllRefusesPathsOutsideTheDataFolders )
{
    // The three paths are an absolute one, one that starts by climbing, and one that enters a
    // folder and then climbs two levels, ending up above its start.
    for ( const char* path : { "/tmp/particles.txt", "../particles.txt", "dumps/../../particles.txt" } )
        ExpectErrorStops( std::string( "ps.DumpAll( \"" ) + path + "\" );",
                          "expecting param 0 (path) as writable relative path" );
    // The type is checked apart from the path rule, so a number gets a different message.
    ExpectErrorStops( "ps.DumpAll( 3 );", "expecting param 0 (path) as string" );
}

// Both globals refer to the same script object, so Zero() on other empties ps as well. A method
// called on it then has to report an error instead of using a null system.
TEST_F( ParticleSystemBindingTest, AZeroedSystemIsRefused )
{
    ASSERT_EQ( RunScript( "global other = ps; other.Zero();" ), "" );
    // The calls cover methods with and without arguments; the message names the system itself, so
    // it is checked even where the arguments are good.
    for ( const char* call : { "ps.Clear();", "ps.GetNumParticles();",
                               "ps.CreateParticle( vector3( 0, 0, 0 ) );", "ps.AddAnimation( array( 0 ) );",
                               "ps.CollisionCheckBox( vector3( 0, 0, 0 ), "
                               "vector3( 1, 1, 0 ) );" } )
        ExpectErrorStops( call, "Expecting param (pointer) as windmere::particles::ParticleSystem" );
}

TEST_F( ParticleSystemBindingTest, TheSpuFunctionsDoNothing )
{
    // Start is given a system and Wait nothing; both can be called by scripts and both return
    // null.
    ASSERT_EQ(
        RunScript( "global a = Z.StartParticleSystemSpu( ps ); global b = Z.WaitParticleSystemSpu();" ), "" );
    EXPECT_TRUE( Global( "a" ).IsNull() );
    EXPECT_TRUE( Global( "b" ).IsNull() );
}

// Z.QuickCreateParticle through the hub: one particle of the definition's system, its animation
// frame from the definition's list.
class QuickCreateParticleTest : public ParticleScriptFixture
{
protected:
    // Registers the hub functions after the base has prepared the machine, since
    // Z.QuickCreateParticle is not among the particle types the base registers.
    void SetUp() override
    {
        ParticleScriptFixture::SetUp();
        tidewell::gm_init( m_machine );
    }
    void TearDown() override
    {
        // The key cache is global and would carry over into the next test, so it is emptied before
        // the base tears down.
        cached_global_gm_keys::Clear();
        ParticleScriptFixture::TearDown();
    }
};

// The definition supplies the system and the list of frames, and the call supplies the rest.
// Position and velocity are vectors, and the two numbers after them end up in _pos.z and _vel.z.
TEST_F( QuickCreateParticleTest, MakesAParticleOfTheDefinitionsSystem )
{
    // The script replaces the fixture's ps, so Record() reads the new system, whose capacity of 8
    // is rounded up to 512 and whose first slot is 511 again. The added frame has index 2. The
    // second definition asks for 258, which is 256 + 2 and comes out as 2 in a table of 256
    // entries.
    ASSERT_EQ(
        RunScript(
            "global ps = Z.NewParticleSystem( vram, \"q\", 8, 0, 0, null, 1, 1 );"
            "ps.AddAnimation( List( { wait = 4 } ) );"
            "global defs = { { particle = ps, indecies = { 2 } } };"
            "global i = Z.QuickCreateParticle( defs, 0, vector3( 1, 2, 0 ), vector3( 3, 4, 0 ), 0.5, 0.25 );"
            "defs[0].indecies = { 258 };"
            "global big = Z.QuickCreateParticle( defs, 0, vector3( 0, 0, 0 ) );" ),
        "" );
    EXPECT_EQ( GlobalInt( "i" ), 511 );
    const Particle& p = Record( 511 );
    EXPECT_EQ( p._pos.x, 1.0f );
    EXPECT_EQ( p._vel.y, 4.0f );
    EXPECT_EQ( p._pos.z, 0.5f );
    EXPECT_EQ( p._vel.z, 0.25f );
    // Unlike ps.CreateParticle, which defaults to 0.001, this leaves the aging speed at 0, so the
    // updates do not age the particle.
    EXPECT_EQ( p._vel.w, 0.0f );
    EXPECT_EQ( p._anim_index, 2 );
    // Choosing the frame also loads its wait, here the 4 from AddAnimation.
    EXPECT_EQ( p._anim_wait_count, 4 );
    EXPECT_EQ( Record( GlobalInt( "big" ) )._anim_index, 2 ); // frames past the table wrap into it
}

} // namespace

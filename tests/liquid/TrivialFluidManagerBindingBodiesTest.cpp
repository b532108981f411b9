// The script type TrivialFluidManager on bodies: the Make methods' results and optional
// arguments, and the Enable methods' kind checks.

#include "TrivialFluidManagerBindingFixture.h"
#include "liquid/TrivialBullet.h"
#include "liquid/TrivialParticleAbsorber.h"
#include "liquid/TrivialParticleEmitter.h"
#include "liquid/TrivialRigidBody.h"

#include <set>
#include <string>

namespace liquidtest
{
namespace
{

// Runs the script methods that make bodies or put them back into use, and checks the objects they
// return, the particles they add and the arguments they refuse. Setup prepares the manager's grid,
// a rock radius and the polygon the rocks are built from, all of which the scripts rely on. The
// tests fetch a body from a script global as the common base type and find its real kind with
// dynamic_cast. Body and particle counts taken around refused calls show that these leave nothing
// behind.
class TrivialFluidManagerBindingBodiesTest : public TrivialFluidManagerBindingFixture
{
protected:
    void SetUp() override
    {
        // Comes first, because it creates the global fm that InitVram() calls.
        TrivialFluidManagerBindingFixture::SetUp();
        InitVram();
        SetRadius( TFP_ROCK_A, 4.0f );
        ASSERT_EQ( RunScript( "global poly = Z.NewPolygon2dDummy( vector3( 0, 0, 0 ), 40, 1 );" ), "" );
    }

    // The script value is registered as TrivialObject, so the untyped pointer is cast to exactly
    // that type and callers go on with dynamic_cast. A global of another type gives null, which
    // the casts pass on, so a check fails instead of crashing.
    TrivialObject* Body( const char* name )
    {
        return static_cast<TrivialObject*>(
            Global( name ).GetUserSafe( StrongWrapper<TrivialObject>::s_type_id ) );
    }
    // The groups of the particles from index first on.
    std::set<int32_t> GroupsFrom( int first )
    {
        // Equal groups merge, so a set of one element means that all the added particles share
        // that group; it is empty if none were added.
        std::set<int32_t> groups;
        for ( int i = first; i < Manager()->count(); ++i )
            groups.insert( Manager()->particle( i ).group );
        return groups;
    }
};

TEST_F( TrivialFluidManagerBindingBodiesTest, MakeMethodsReturnBodiesOfTheirKind )
{
    // The sixth argument is the group. As 2.5 is not an int, the default group 0 is expected.
    ASSERT_EQ( RunScript( "global rock = fm.MakeRock( vector3( 100, 100, 0 ), poly, 17, 1.0, 1, 2.5, 1 );" ),
               "" );
    ASSERT_NE( dynamic_cast<TrivialRigidBody*>( Body( "rock" ) ), nullptr );
    EXPECT_EQ( GroupsFrom( 0 ), std::set<int32_t>{ 0 } ) << "a float group counts as absent";

    // Remembers where the new particles begin, so that the first rock's group 0 stays out of the
    // next check.
    int first = Manager()->count();
    ASSERT_EQ( RunScript( "global rock3 = fm.MakeRock( vector3( 100, 100, 0 ), poly, 17, 1.0, 1, 3 );" ),
               "" );
    EXPECT_GT( Manager()->count(), first );
    EXPECT_EQ( GroupsFrom( first ), std::set<int32_t>{ 3 } );

    first = Manager()->count();
    // The two bullets differ in their last argument only: 1.0 is ignored and leaves group 0, while
    // the int 5 is taken.
    ASSERT_EQ(
        RunScript( "global water = fm.MakeRock( vector3( 100, 100, 0 ), poly, 1, 1.0, 1.0 );"
                   "global empty = fm.MakeEmptyBody( 17 );"
                   "global bullet = fm.MakeBullet( vector3( 20, 20, 0 ), 1, 1.0 );"
                   "global bullet5 = fm.MakeBullet( vector3( 20, 20, 0 ), 1, 5 );"
                   "global emitter = fm.MakeParticleEmitter( vector3( 30, 30, 0 ), vector3( 1, 0, 0 ), 1 );"
                   "global absorber = fm.MakeParticleAbsorber( vector3( 40, 30, 0 ), 1 );"
                   "global regulator = fm.MakeParticleRegulator( vector3( 50, 30, 0 ) );" ),
        "" );
    EXPECT_TRUE( Global( "water" ).IsNull() ) << "liquid makes no body";
    EXPECT_NE( dynamic_cast<TrivialRigidBody*>( Body( "empty" ) ), nullptr );
    const auto* bullet = dynamic_cast<TrivialBullet*>( Body( "bullet" ) );
    const auto* bullet5 = dynamic_cast<TrivialBullet*>( Body( "bullet5" ) );
    ASSERT_NE( bullet, nullptr );
    ASSERT_NE( bullet5, nullptr );
    // A bullet has its own particle, found through particleIndex().
    EXPECT_EQ( Manager()->particle( bullet->particleIndex() ).group, 0 );
    EXPECT_EQ( Manager()->particle( bullet5->particleIndex() ).group, 5 );
    EXPECT_NE( dynamic_cast<TrivialParticleEmitter*>( Body( "emitter" ) ), nullptr );
    EXPECT_NE( dynamic_cast<TrivialParticleAbsorber*>( Body( "absorber" ) ), nullptr );
    // A regulator is a TrivialBullet too, which is why EnableParticleRegulator names that type
    // when it refuses a body.
    EXPECT_NE( dynamic_cast<TrivialBullet*>( Body( "regulator" ) ), nullptr );
    // Two rocks, the empty body, two bullets, the emitter, the absorber and the regulator make
    // eight; the water adds none.
    EXPECT_EQ( Manager()->bodyCount(), 8 );
}

TEST_F( TrivialFluidManagerBindingBodiesTest, EnableMethodsTakeOnlyTheirKind )
{
    ASSERT_EQ(
        RunScript( "global rock = fm.MakeRock( vector3( 100, 100, 0 ), poly, 17, 1.0, 1 );"
                   "global bullet = fm.MakeBullet( vector3( 20, 20, 0 ), 1 );"
                   "global emitter = fm.MakeParticleEmitter( vector3( 30, 30, 0 ), vector3( 1, 0, 0 ), 1 );"
                   "global absorber = fm.MakeParticleAbsorber( vector3( 40, 30, 0 ), 1 );" ),
        "" );
    // Counted after the bodies are made, as the reference for the refused calls.
    const int bodies = Manager()->bodyCount();
    const int particles = Manager()->count();
    // Two checks are told apart: a value that is no body at all, such as vram, is refused as
    // TrivialObject, while a body of the wrong kind is refused with the name of the kind wanted.
    // The last row calls the method without a manager.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "fm.EnableBullet( emitter, vector3( 0, 0, 0 ), 1 );",
          "Expecting param 0 (body) as fluidtest::TrivialBullet" },
        { "fm.EnableBullet( rock, vector3( 0, 0, 0 ), 1 );",
          "Expecting param 0 (body) as fluidtest::TrivialBullet" },
        { "fm.EnableParticleEmitter( bullet, vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), 1 );",
          "Expecting param 0 (body) as fluidtest::TrivialParticleEmitter" },
        { "fm.EnableParticleAbsorber( rock, vector3( 0, 0, 0 ), 1 );",
          "Expecting param 0 (body) as fluidtest::TrivialParticleAbsorber" },
        { "fm.EnableParticleRegulator( absorber, vector3( 0, 0, 0 ) );",
          "Expecting param 0 (body) as fluidtest::TrivialBullet" },
        { "fm.EnableBullet( vram, vector3( 0, 0, 0 ), 1 );",
          "Expecting param 0 (body) as fluidtest::TrivialObject" },
        { "fm.EnableBullet( bullet, vector3( 0, 0, 0 ), 23 );",
          "expecting param 2 (type) as int from 0 to 22" },
        { "fm.MakeRock( vector3( 0, 0, 0 ), vram, 17, 1, 1 );",
          "Expecting param 1 (_Polygon) as nimbus_misc::Polygon2d" },
        { "fm.MakeRock( vector3( 0, 0, 0 ), poly, 17, \"a\", 1 );",
          "expecting param 3 (edgeSpacing) as float or int" },
        { "fm.MakeRock( vector3( 0, 0, 0 ), poly, -1, 1, 1 );",
          "expecting param 2 (type) as int from 0 to 22" },
        { "fm.MakeEmptyBody( 23 );", "expecting param 0 (type) as int from 0 to 22" },
        { "fm.MakeBullet( null, 1 );", "expecting param 0 (pos) as vector3 or vector4" },
        { "fm.MakeParticleEmitter( vector3( 0, 0, 0 ), 5, 1 );",
          "expecting param 1 (velocity) as vector3 or vector4" },
        { "fm.MakeParticleAbsorber( vector3( 0, 0, 0 ), 1.0 );",
          "expecting param 1 (type) as int from 0 to 22" },
        { "local f = fm.MakeParticleRegulator; f( vector3( 0, 0, 0 ) );",
          "Expecting param (pointer) as fluidtest::TrivialFluidManager" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
    // Calls that fail on a late argument must not have added a body or particles first.
    EXPECT_EQ( Manager()->bodyCount(), bodies );
    EXPECT_EQ( Manager()->count(), particles );

    // A bullet that has left the table is re-armed where and as asked.
    Body( "bullet" )->setFlags( TrivialObject::BODY_DESTROY );
    // The step acts on the destroy flag and drops the body from the table. The script global still
    // refers to the object, so it can be enabled again.
    ASSERT_EQ( RunScript( "fm.Update();" ), "" );
    // Without this the next call could pass on a bullet that never left.
    ASSERT_EQ( Manager()->bodyCount(), bodies - 1 );
    ASSERT_EQ( RunScript( "fm.EnableBullet( bullet, vector3( 60, 70, 0 ), 1, 4 );" ), "" );
    EXPECT_EQ( Manager()->bodyCount(), bodies );
    const auto* bullet = dynamic_cast<TrivialBullet*>( Body( "bullet" ) );
    ASSERT_NE( bullet, nullptr );
    // The index is asked for after the bullet is enabled, since one read earlier may no longer be
    // its own.
    const TrivialFluidParticle& p = Manager()->particle( bullet->particleIndex() );
    EXPECT_EQ( p.pos.x, 60.0f );
    EXPECT_EQ( p.pos.y, 70.0f );
    EXPECT_EQ( p.group, 4 );
}

} // namespace
} // namespace liquidtest

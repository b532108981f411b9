// The game's registration hub and its Z functions as scripts call them: what is registered and
// in which order, argument reading and results, the radius checks, particles without a particle
// system, table merging, random vectors, markers and the screen queries.

#include "game/GameScriptRegistration.h"
#include "effects/blur/Blur.h"
#include "effects/particles/MissileTrail.h"
#include "effects/particles/ParticleSystemBinding.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDevice.h"
#include "host/ScriptValueSerializerBinding.h"
#include "liquid/StageBinding.h"
#include "script/ScriptRunner.h"
#include "script/gmMachine.h"
#include "script/gmStringObject.h"
#include "script/gmTableObject.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/libs/gmVector4.h"
#include "script/support/BinaryStreamerBinding.h"
#include "script/support/CachedGlobalGmKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

namespace
{

// Each test gets a fixture of its own, with a fresh script machine from ScriptRunner. RunScript
// gives back the script log, so an empty string means that the script raised no error; the globals
// a script sets stay readable afterwards through Global and Evaluate.
class GameScriptTest : public ::testing::Test, public ScriptRunner
{
protected:
    // The order matters: user type ids are handed out as types are registered, and the first test
    // expects the library and stream types to have lower ids than those that gm_init adds.
    GameScriptTest()
    {
        gmBindStandardLibraries( &m_machine );
        gm_binary_stream_init( m_machine );
        tidewell::gm_init( m_machine );
    }
    // The particle keys hold strings of this machine.
    ~GameScriptTest() override { cached_global_gm_keys::Clear(); }

    // The functions under test are entries of the global table Z. The result is null if Z is not a
    // table, so check it before use.
    gmTableObject* Z() { return Global( "Z" ).GetTableObjectSafe(); }
};

// The ASSERT keeps the components from being read out of a value that is no vector. It leaves this
// helper alone, not the calling test, which goes on with its next check. The third component must
// be exactly 0, since the functions work in 2D.
void ExpectVector( const gmVariable& value, float x, float y, const std::string& what )
{
    ASSERT_EQ( value.m_type, GM_VEC3 ) << what;
    EXPECT_NEAR( value.m_value.m_vec3[0], x, 1e-5f ) << what;
    EXPECT_NEAR( value.m_value.m_vec3[1], y, 1e-5f ) << what;
    EXPECT_EQ( value.m_value.m_vec3[2], 0.0f ) << what;
}

TEST_F( GameScriptTest, RegistersEveryFunctionInZAndTheSerializerAfterTheLibraries )
{
    // These are the names scripts use, so renaming or dropping a function breaks its callers. Each
    // name is checked by itself, and a failure prints the missing one.
    const char* const kNames[] = { "Exit",
                                   "NewScriptValueSerializer",
                                   "NewBlur",
                                   "NewDistanceFieldMng",
                                   "NewMappedDistanceField",
                                   "NewDistanceFieldWalker",
                                   "SetTFPDatabase",
                                   "GetTFPDatabaseParam",
                                   "SetTFPDatabaseParam",
                                   "GetTFPDatabaseMatrix",
                                   "SetTFPDatabaseMatrix",
                                   "SetTFPMiscParam",
                                   "LayeredWallsSetColor",
                                   "NewVerletBody",
                                   "VerletBodyUpdate",
                                   "PolygonMakerStrokePatternToPolygon",
                                   "RaySearchDistanceField",
                                   "LatestDfSearchResultPos",
                                   "CentrifugalForceV2",
                                   "CalcPushedVelocityV2Zero",
                                   "NewVerletConstraintGroup",
                                   "GetScreenSize",
                                   "GetScreenOffset",
                                   "GetRenderTargetFlip",
                                   "GetSubPixelOffset",
                                   "CalcSepPointCapsule",
                                   "CalcSegmentSegment",
                                   "CalcPointInPolygon",
                                   "CalcMovingPointCircle",
                                   "AABBOXContainsPoint",
                                   "AABBOXCircle",
                                   "AABBOXSegment",
                                   "FrontBackSegment",
                                   "CalcClosestLinePoint",
                                   "QuickCreateParticle",
                                   "SegmentCircle",
                                   "PatternMatch",
                                   "TableMerge",
                                   "RandCircle",
                                   "RandVector2",
                                   "PushMarker",
                                   "PopMarker",
                                   "GetRevision" };
    // An ASSERT, because the loops below dereference the table.
    ASSERT_NE( Z(), nullptr );
    for ( const char* name : kNames )
        EXPECT_EQ( Z()->Get( &m_machine, name ).m_type, GM_FUNCTION ) << name;

    // Streams hold user type ids, so the serializer's id follows those of the types it writes.
    const int serializer = StrongWrapper<nimbus_misc::ScriptValueSerializer>::s_type_id;
    // The id is a static of the wrapper; looking its name up in this machine confirms that the
    // number belongs to the expected type before the comparisons rely on it.
    EXPECT_STREQ( m_machine.GetTypeName( serializer ), "ScriptValueSerializer" );
    EXPECT_GT( serializer, GM_VECTOR4 );
    EXPECT_GT( serializer, GM_ARRAY );
    EXPECT_GT( serializer, StrongWrapper<nimbus_misc::BinaryStreamer>::s_type_id );

    // The particle types and functions come among the later subsystems', before the liquid's.
    const int particles = StrongWrapper<windmere::particles::ParticleSystem>::s_type_id;
    EXPECT_STREQ( m_machine.GetTypeName( particles ), "ParticleSystem" );
    // The sprite type must directly follow the system type: the missile trail is compared with
    // particles + 1 further down.
    EXPECT_STREQ( m_machine.GetTypeName( particles + 1 ), "ParticleSprite" );
    EXPECT_GT( particles, serializer );
    for ( const char* name :
          { "NewParticleSystem", "NewParticleSprite", "StartParticleSystemSpu", "WaitParticleSystemSpu" } )
        EXPECT_EQ( Z()->Get( &m_machine, name ).m_type, GM_FUNCTION ) << name;

    // The liquid's types come among the later subsystems', then the meshes, soft bodies,
    // decoration meshes, aim targets and the verlet library, in their order.
    const int stage = StrongWrapper<fluidtest::Stage>::s_type_id;
    // The blur, the particle types and the missile trail come in that order, before the liquid's.
    const int blur = StrongWrapper<lumo2d::Blur>::s_type_id;
    const int trail = StrongWrapper<windmere::MissileTrail>::s_type_id;
    EXPECT_STREQ( m_machine.GetTypeName( blur ), "Blur" );
    EXPECT_STREQ( m_machine.GetTypeName( trail ), "MissileTrail" );
    EXPECT_GT( blur, serializer );
    // Together these comparisons fix the chain serializer, blur, particle system, particle sprite,
    // missile trail, stage. They allow other types in between, except between the two particle
    // types.
    EXPECT_LT( blur, particles );
    EXPECT_LT( particles + 1, trail );
    EXPECT_LT( trail, stage );
    // Unlike the comparisons above, this list allows no gaps: entry i must have the id stage + i,
    // so VerletBody, at index 10, is stage + 10. A type added in the middle shifts all later ones
    // and has to be added here at its place. The first entry shows that Stage goes by the name
    // DistanceFieldMng in scripts.
    const char* const kTypes[] = { "DistanceFieldMng",
                                   "FluidDrawer",
                                   "RockDrawer",
                                   "RockDecoDrawer",
                                   "StreamDrawer",
                                   "VaporDrawer",
                                   "MappedDistanceField",
                                   "DistanceFieldWalker",
                                   "AnimSkeleton",
                                   "AnimatedMesh",
                                   "VerletBody",
                                   "PolygonMakerMesh",
                                   "PolygonMakerCollisionContext",
                                   "AutoTargetManager",
                                   "VerletSkeleton",
                                   "VerletNode",
                                   "VerletConstraint",
                                   "VerletSpringConstraint",
                                   "VerletTargetPosConstraint",
                                   "VerletLimitSpeedConstraint",
                                   "VerletConstantAngleConstraint",
                                   "VerletDiffAngleConstraint",
                                   "VerletConstraintGroup" };
    for ( int i = 0; i < int( std::size( kTypes ) ); ++i )
        EXPECT_STREQ( m_machine.GetTypeName( stage + i ), kTypes[i] );
}

TEST_F( GameScriptTest, GeometryFunctionsReadXAndYAndAnswerWithVectorsOrNull )
{
    // The first two points have z = 5 and the others 0. The segments still cross, and the answer's
    // z is 0, so z is neither compared nor carried over.
    ExpectVector(
        Evaluate( "Z.CalcSegmentSegment( vector3( 0, 0, 5 ), vector3( 2, 2, 5 ), vector3( 0, 2, 0 ), "
                  "vector3( 2, 0, 0 ) )" ),
        1, 1, "crossing" );
    // No crossing is answered with null, not with 0 or a zero vector, since (0, 0) could be a real
    // crossing.
    EXPECT_EQ( Evaluate( "Z.CalcSegmentSegment( vector3( 0, 0, 0 ), vector3( 2, 0, 0 ), vector3( 1, 0, 0 ), "
                         "vector3( 3, 0, 0 ) )" )
                   .m_type,
               GM_NULL );
    // The edge order of the C++ function shows through the binding: coming from the right, the
    // answer is still the left edge.
    ExpectVector( Evaluate( "Z.AABBOXSegment( vector3( 0, 0, 0 ), vector3( 2, 2, 0 ), vector3( 3, 1, 0 ), "
                            "vector3( -1, 1, 0 ) )" ),
                  0, 1, "left edge first" );
    EXPECT_EQ( Evaluate( "Z.AABBOXSegment( vector3( 0, 0, 0 ), vector3( 2, 2, 0 ), vector3( 0.5, 0.5, 0 ), "
                         "vector3( 1.5, 1.5, 0 ) )" )
                   .m_type,
               GM_NULL );
    ExpectVector(
        Evaluate( "Z.CalcClosestLinePoint( vector3( 0, 0, 0 ), vector3( 4, 0, 0 ), vector3( 6, 1, 9 ) )" ), 4,
        0, "beyond b" );
    // The radius is an int here, while the box and circle call below passes a float; both kinds
    // are accepted. The (1, 1) is the fixed answer for a capsule whose ends coincide, not a
    // direction worked out from the point.
    ExpectVector(
        Evaluate(
            "Z.CalcSepPointCapsule( vector3( 1, 1, 0 ), vector3( 1, 1, 0 ), vector3( 1.5, 1, 0 ), 1 )" ),
        1, 1, "point capsule" );
    // The yes-or-no functions answer with the ints 1 and 0. This point lies on the box's right
    // edge, which counts as inside.
    EXPECT_EQ(
        Evaluate( "Z.AABBOXContainsPoint( vector3( 0, 0, 0 ), vector3( 2, 2, 0 ), vector3( 2, 1, 0 ) )" )
            .GetInt(),
        1 );
    EXPECT_EQ( Evaluate( "Z.AABBOXCircle( vector3( 0, 0, 0 ), vector3( 2, 2, 0 ), vector3( 3, 1, 0 ), 1.0 )" )
                   .GetInt(),
               1 );
    // The centre is 1.5 above the segment and the radius is 1.
    EXPECT_EQ(
        Evaluate( "Z.SegmentCircle( vector3( 0, 0, 0 ), vector3( 4, 0, 0 ), vector3( 2, 1.5, 0 ), 1 )" )
            .GetInt(),
        0 );
    EXPECT_EQ( Evaluate( "Z.FrontBackSegment( vector3( 0, 0, 0 ), vector3( 4, 0, 0 ), vector3( 1, 0, 0 ), "
                         "vector3( 2, 1, 0 ) )" )
                   .GetInt(),
               1 );
    const gmVariable fraction = Evaluate(
        "Z.CalcMovingPointCircle( vector3( 0, 0, 0 ), vector3( 0, 0, 0 ), vector3( 5, 0, 0 ), 1 )" );
    // Not reaching the circle is a float -1 here, not null as in the segment functions, so a
    // script has to compare the number.
    ASSERT_EQ( fraction.m_type, GM_FLOAT );
    EXPECT_EQ( fraction.GetFloat(), -1.0f );
}

TEST_F( GameScriptTest, PolygonCornersComeFromArrayItemsAndOtherValuesHaveNone )
{
    // The second array mixes a vector, a string and a number on purpose, to show what each kind of
    // item becomes as a corner.
    ASSERT_EQ(
        RunScript(
            "global square = array( 4 ); square[0] = vector3( 0, 0, 0 ); square[1] = vector3( 2, 0, 0 );"
            "square[2] = vector3( 2, 2, 0 ); square[3] = vector3( 0, 2, 0 );"
            "global mixed = array( 3 ); mixed[0] = vector3( 0, 2, 0 ); mixed[1] = \"x\"; mixed[2] = 4.0;" ),
        "" );
    EXPECT_EQ( Evaluate( "Z.CalcPointInPolygon( vector3( 1, 1, 0 ), square )" ).GetInt(), 1 );
    EXPECT_EQ( Evaluate( "Z.CalcPointInPolygon( vector3( 3, 1, 0 ), square )" ).GetInt(), 0 );
    // A number n is the corner (n, n), any other value (0, 0): the triangle (0, 2), (0, 0), (4, 4).
    EXPECT_EQ( Evaluate( "Z.CalcPointInPolygon( vector3( 1, 1.5, 0 ), mixed )" ).GetInt(), 1 );
    // At x = 1 the triangle reaches from y = 1, on the side from (0, 0) to (4, 4), up to y = 2.5,
    // on the side from (0, 2) to (4, 4). So 1.5 above was inside and 0.5 is below it.
    EXPECT_EQ( Evaluate( "Z.CalcPointInPolygon( vector3( 1, 0.5, 0 ), mixed )" ).GetInt(), 0 );
    // An empty array gives a polygon without corners, which contains nothing and raises no error.
    EXPECT_EQ( Evaluate( "Z.CalcPointInPolygon( vector3( 1, 1, 0 ), array( 0 ) )" ).GetInt(), 0 );
    // A table is not an array: its three numbers are not read as corners, and the answer is 0
    // rather than an exception.
    EXPECT_EQ( Evaluate( "Z.CalcPointInPolygon( vector3( 1, 1, 0 ), { 1, 2, 3 } )" ).GetInt(), 0 );
}

TEST_F( GameScriptTest, RadiusThatIsNoNumberRaisesWithTheArgumentsName )
{
    // The four bad radii are a string, a missing argument, a vector and a table; the string "1" is
    // not converted to a number. Parameters count from 0, so param 3 is the fourth. The name in
    // brackets differs between functions (r, Radius, _Radius), and the whole log line is compared,
    // so its spelling matters.
    const struct
    {
        const char* call;
        const char* log;
    } kCases[] = {
        { "Z.CalcSepPointCapsule( vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 0, 1, 0 ), \"1\" );",
          "Z.CalcSepPointCapsule: expecting param 3 (r) as float or int\n" },
        { "Z.CalcMovingPointCircle( vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 0, 1, 0 ) );",
          "Z.CalcMovingPointCircle: expecting param 3 (Radius) as float or int\n" },
        { "Z.AABBOXCircle( vector3( 0, 0, 0 ), vector3( 1, 1, 0 ), vector3( 0, 1, 0 ), vector3( 1, 1, 1 ) );",
          "Z.AABBOXCircle: expecting param 3 (_Radius) as float or int\n" },
        { "Z.SegmentCircle( vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), vector3( 0, 1, 0 ), {} );",
          "Z.SegmentCircle: expecting param 3 (_Radius) as float or int\n" },
    };
    // Each script first sets g_after to 0 and would set it to 1 after the call. An exception ends
    // the thread in between, and the 0 remains.
    for ( const auto& c : kCases )
        EXPECT_EQ( RunScript( std::string( "global g_after = 0; " ) + c.call + " g_after = 1;" ), c.log )
            << c.call;
    EXPECT_EQ( Global( "g_after" ).GetInt(), 0 ); // the exception ended the thread
}

TEST_F( GameScriptTest, PatternMatchAnswersOneOrZero )
{
    EXPECT_EQ( Evaluate( "Z.PatternMatch( \"axxb\", \"a*b\" )" ).GetInt(), 1 );
    // The star stands for at least one character here, unlike in the usual file patterns: "a*b"
    // needs something between a and b.
    EXPECT_EQ( Evaluate( "Z.PatternMatch( \"ab\", \"a*b\" )" ).GetInt(), 0 );
}

TEST_F( GameScriptTest, TableMergeChangesAndReturnsItsFirstArgument )
{
    // The cases that must not merge run in the same script: a second argument that is no table
    // leaves the first as it is and still returns it, and a first argument that is no table gives
    // null. The unnamed 7 in b gets the key 0.
    ASSERT_EQ( RunScript( "global a = { x = 1, y = 2 }; global b = { y = 3, z = 4, 7 };"
                          "global merged = Z.TableMerge( a, b );"
                          "global same = merged == a;"
                          "global untouched = Z.TableMerge( a, 5 ) == a;"
                          "global noTable = Z.TableMerge( null, b );" ),
               "" );
    // The result is the same table as a, not a merged copy, so a script that needs the old
    // contents has to copy them beforehand.
    EXPECT_EQ( Global( "same" ).GetInt(), 1 );
    const gmTableObject* a = Global( "a" ).GetTableObjectSafe();
    ASSERT_NE( a, nullptr );
    // Two entries of a and three of b share the key y, which leaves x, y, z and 0.
    EXPECT_EQ( a->Count(), 4 );
    EXPECT_EQ( a->Get( &m_machine, "x" ).GetInt(), 1 );
    EXPECT_EQ( a->Get( &m_machine, "y" ).GetInt(), 3 ); // overwritten
    EXPECT_EQ( a->Get( &m_machine, "z" ).GetInt(), 4 );
    EXPECT_EQ( a->Get( gmVariable( gmint( 0 ) ) ).GetInt(), 7 );
    // The second table is read and not emptied: it keeps its three entries.
    EXPECT_EQ( Global( "b" ).GetTableObjectSafe()->Count(), 3 );
    EXPECT_EQ( Global( "untouched" ).GetInt(), 1 );
    EXPECT_EQ( Global( "noTable" ).m_type, GM_NULL );
}

TEST_F( GameScriptTest, RandomVectorsStayInTheirRanges )
{
    float longest = 0.0f;
    // The values are random, so the loop checks bounds that must hold for each draw instead of
    // exact results.
    for ( int draw = 0; draw < 100; ++draw )
    {
        const gmVariable unit = Evaluate( "Z.RandCircle()" );
        ASSERT_EQ( unit.m_type, GM_VEC3 );
        const float length = std::hypot( unit.m_value.m_vec3[0], unit.m_value.m_vec3[1] );
        // The small allowance is for rounding, since the length is computed again here from two
        // floats.
        EXPECT_LE( length, 1.0f + 1e-6f );
        EXPECT_EQ( unit.m_value.m_vec3[2], 0.0f );
        longest = std::fmax( longest, length );

        // Without an argument the radius is 1; given one, here as an int, it becomes the largest
        // length.
        const gmVariable wide = Evaluate( "Z.RandCircle( 3 )" );
        EXPECT_LE( std::hypot( wide.m_value.m_vec3[0], wide.m_value.m_vec3[1] ), 3.0f + 1e-5f );

        // The two arguments are the lower and upper bound of both components, not a range for x
        // and one for y. Float and int may be mixed.
        const gmVariable box = Evaluate( "Z.RandVector2( 2.0, 4 )" );
        ASSERT_EQ( box.m_type, GM_VEC3 );
        for ( int axis = 0; axis < 2; ++axis )
        {
            EXPECT_GE( box.m_value.m_vec3[axis], 2.0f );
            EXPECT_LE( box.m_value.m_vec3[axis], 4.0f );
        }
        EXPECT_EQ( box.m_value.m_vec3[2], 0.0f );
    }
    // Guards against draws that all sit near the centre, which the upper bound alone would accept.
    // Even if lengths were spread evenly from 0 to 1, 100 draws would all stay within 0.5 with a
    // chance of 0.5 to the power of 100, about 8e-31, so this does not fail by luck.
    EXPECT_GT( longest, 0.5f ); // the points spread over the disc
}

TEST_F( GameScriptTest, QuickCreateParticleWithoutAParticleSystemMakesNone )
{
    // The definition's particle is the number 1, not a particle system, and its index list mixes
    // an int, a float and a vector. The calls go from a null index, a valid one and one past the
    // end to a first argument that is no table and an entry that is no table. The empty log shows
    // that none of them raises an error.
    ASSERT_EQ(
        RunScript( "global defs = { { particle = 1, indecies = { 3, 4.5, vector3( 6, 0, 0 ) } } };"
                   "global random = Z.QuickCreateParticle( defs, null, vector3( 1, 2, 0 ) );"
                   "global chosen = Z.QuickCreateParticle( defs, 0, vector3( 1, 2, 0 ), 2, 1.5, 0.25, 2 );"
                   "global missing = Z.QuickCreateParticle( defs, 5, vector3( 1, 2, 0 ) );"
                   "global noTable = Z.QuickCreateParticle( 7 );"
                   "global bare = Z.QuickCreateParticle( { 0 } );" ),
        "" );
    for ( const char* name : { "random", "chosen", "missing", "noTable", "bare" } )
    {
        // The type is checked too: making no particle is answered with the int -1, not with null.
        EXPECT_EQ( Global( name ).m_type, GM_INT ) << name;
        EXPECT_EQ( Global( name ).GetInt(), -1 ) << name;
    }
}

TEST_F( GameScriptTest, MarkersAreNamedInTheContextAndPopStopsAtEmpty )
{
    // A reference to the context's own list, not a copy, so it shows the effect of each script run
    // below.
    kel::Vector_c<kel::String_c>& names = kel::GfxContext_c::Get()->GetMarkerNames();
    // The context comes from a static Get and not from this fixture, so markers left over from
    // elsewhere would upset the counts; the test itself ends with an empty list.
    ASSERT_EQ( names.Size(), 0 );
    ASSERT_EQ( RunScript( "Z.PushMarker( \"outer\" ); Z.PushMarker( \"inner\" );" ), "" );
    ASSERT_EQ( names.Size(), 2 );
    EXPECT_STREQ( names[0].c_str(), "outer" );
    EXPECT_STREQ( names[1].c_str(), "inner" );
    ASSERT_EQ( RunScript( "Z.PopMarker();" ), "" );
    ASSERT_EQ( names.Size(), 1 );
    EXPECT_STREQ( names[0].c_str(), "outer" );
    // One name is left and three pops follow: the first removes it, and the other two must do
    // nothing and raise no error.
    ASSERT_EQ( RunScript( "Z.PopMarker(); Z.PopMarker(); Z.PopMarker();" ), "" );
    EXPECT_EQ( names.Size(), 0 );
}

TEST_F( GameScriptTest, GetRevisionIsTheBuildRevision )
{
    const gmVariable revision = Evaluate( "Z.GetRevision()" );
    ASSERT_EQ( revision.m_type, GM_STRING );
    // The revision is a string, not a number. This literal has to change together with the build's
    // revision.
    EXPECT_STREQ( revision.GetCString(), "971" );
}

// Derives from the device to reach its flip and offset members, so that a test can set the state
// of upside-down render targets without a real graphics device.
class TestDevice_c : public kel::GfxDevice_c
{
public:
    void DrawRenderTargetsUpsideDown()
    {
        m_renderTargetFlip = -1.0f;
        m_subPixelOffset = 0.5f;
    }
};

TEST_F( GameScriptTest, ScreenQueriesAnswerFromTheDeviceAndWithoutAnApplication )
{
    // Runs before the device below exists: the queries must answer with neutral values, 0 or a
    // zero vector, instead of failing.
    EXPECT_EQ( Evaluate( "Z.GetRenderTargetFlip()" ).GetInt(), 0 ); // no device
    ExpectVector( Evaluate( "Z.GetScreenSize()" ), 0, 0, "no application" );
    ExpectVector( Evaluate( "Z.GetScreenOffset()" ), 0, 0, "no application" );
    {
        // Nothing passes the device to the script; constructing it is enough for the Z functions
        // to find it. The block bounds its lifetime, so it is gone before the fixture is torn
        // down.
        TestDevice_c device;
        // A newly made device draws upright and has no offset, so these answers match those
        // without a device. The changed values below prove that the device is really asked.
        EXPECT_EQ( Evaluate( "Z.GetRenderTargetFlip()" ).GetInt(), 0 );
        EXPECT_EQ( Evaluate( "Z.GetSubPixelOffset()" ).GetFloat(), 0.0f );
        device.DrawRenderTargetsUpsideDown();
        // The device holds -1.0 for a flip, but scripts get a plain 1 or 0, not the sign.
        EXPECT_EQ( Evaluate( "Z.GetRenderTargetFlip()" ).GetInt(), 1 );
        const gmVariable offset = Evaluate( "Z.GetSubPixelOffset()" );
        ASSERT_EQ( offset.m_type, GM_FLOAT );
        // An exact comparison is right here, because 0.5 has an exact float value and is passed on
        // without arithmetic.
        EXPECT_EQ( offset.GetFloat(), 0.5f );
    }
}

} // namespace

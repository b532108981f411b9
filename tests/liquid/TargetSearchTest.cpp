// Wall-field ray searches and the script type AutoTargetManager on small hand-filled fields:
// hits, misses, skipped soft walls, weighted cone and capsule searches with and without wall
// checks, refused arguments and the collector's view of registered owners and keys.

#include "liquid/LiquidTestDevice.h"
#include "liquid/RaySearch.h"
#include "liquid/TargetSearchBinding.h"
#include "liquid/TrivialFluidManager.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "terrain/MappedDistanceFieldAllocatable.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

using fluidtest::MappedDistanceField;
using fluidtest::TrivialFluidManager;
using tidewell::DistanceFieldSearchResult;

namespace
{

using Field = fluidtest::MappedDistanceFieldAllocatable<float>;
// Wide enough for the rays used here: one from x = 5 with a length of 40 ends at 45, still inside
// the 48 columns.
constexpr int kSize = 48;

// A field of kSize x kSize cells, one world unit each, with value( x ) in every column.
common::StrongHandle<Field> MakeField( const std::function<float( int )>& value )
{
    common::StrongHandle<Field> field( new Field( kSize, kSize, false ) );
    // Each row gets the same values, so the field changes along x alone. A ray along x therefore
    // meets a simple profile, and the wall normal has no y part.
    for ( int y = 0; y < kSize; ++y )
        for ( int x = 0; x < kSize; ++x )
            field->set_at( x, y, value( x ) );
    return field;
}

// Walls from column 20 on; a band of wall around column 22 between open columns.
common::StrongHandle<Field> HalfPlane()
{
    // Positive values are wall, negative ones open space, and 0 is the surface. The slope of one
    // per column makes the value a signed distance: -15 at column 5, 0 at 20, 10 at 30.
    return MakeField( []( int x ) { return float( x - 20 ); } );
}
common::StrongHandle<Field> Band()
{
    // The value is 2 at column 22 and 0 at columns 20 and 24, falling off on both sides. At column
    // 5 it is -15 and at column 40 it is -16, so a ray between them starts and ends in the open
    // but crosses wall.
    return MakeField( []( int x ) { return 2.0f - float( std::abs( x - 22 ) ); } );
}

// The picking picture of Liquid( byte ), kept while the test program runs.
const uint8_t* PickingImage( uint8_t byte )
{
    // The returned pointer stays valid for later liquids: the map is static, its nodes do not move
    // when another byte is added, and a filled vector is not resized again.
    static std::map<uint8_t, std::vector<uint8_t>> s_images;
    std::vector<uint8_t>& image = s_images[byte];
    // An entry just created by the lookup is empty, so the picture is built on the first request
    // for a byte and reused afterwards.
    if ( image.empty() )
    {
        // Four bytes a pixel, of which only the first is written below; the other three stay 0.
        // Column 18 of row 1 starts at ( 18 + 256 ) * 4 = 1096.
        image.assign( 256 * 256 * 4, 0 );
        for ( int y = 0; y < 256; ++y )
            for ( int x = 18; x < 256; ++x )
                image[( x + y * 256 ) * 4] = byte;
    }
    return image.data();
}

// A liquid whose user byte is byte from column 18 on and 0 before, one column a world unit.
common::StrongHandle<TrivialFluidManager> Liquid( uint8_t byte )
{
    common::StrongHandle<TrivialFluidManager> liquid( new TrivialFluidManager( 16 ) );
    liquid->initVramStuff( 1, 1, 56.0f, { 0.0f, 0.0f }, liquidtest::LiquidTestDevice::Vram() );
    // The area of 256 units matches the 256 pixels of the picture, so the wall surface at x = 20
    // falls in the columns holding byte, two past their start at 18.
    liquid->initDistanceField( { 0.0f, 0.0f }, { 256.0f, 256.0f } );
    liquid->setPickingImage( PickingImage( byte ) );
    return liquid;
}

// Serves both as a bad input and as the mark for "nothing found" in the tables below. NaN is
// unequal even to itself, so expectations on it have to go through std::isnan.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Put into a result before a search to show whether the search wrote to it. The hits in these
// tests lie at positive x, so a pos.x of -1 cannot come from one of them.
const DistanceFieldSearchResult kSentinel{ { -1.0f, -2.0f }, { -3.0f, -4.0f }, { -5.0f, -6.0f } };

// Both starts have to end at the same surface although the field reads -15 at one and 10 at the
// other. The normal points to the open side, against the rising values, whichever side the search
// began on.
TEST( RaySearchTest, HitsLandOnTheWallSurface )
{
    const common::StrongHandle<Field> field = HalfPlane();
    // From open space marching onto the wall, and from inside the wall.
    for ( const math::v2 start : { math::v2{ 5.0f, 10.0f }, math::v2{ 30.0f, 10.0f } } )
    {
        // Set afresh for each start, so the second pass cannot succeed on values left by the
        // first.
        DistanceFieldSearchResult result = kSentinel;
        ASSERT_TRUE( tidewell::RaySearchDistanceField( result, *field, start, { 1.0f, 0.0f }, 1.0f, 40.0f ) );
        // The surface is where the field reads 0. Asking the field instead of comparing with x =
        // 20 keeps the check independent of how columns map to world positions.
        EXPECT_NEAR( field->pickMappedVal( result.pos ), 0.0f, 1e-4f ) << start.x;
        EXPECT_NEAR( result.pos.y, 10.0f, 1e-4f );
        EXPECT_NEAR( result.normal.x, -1.0f, 1e-5f );
        EXPECT_NEAR( result.normal.y, 0.0f, 1e-5f );
        // The edge runs along the wall, at right angles to the normal. Its sign is fixed too: (
        // -1, 0 ) turned a quarter as ( -y, x ) gives ( 0, -1 ), not ( 0, 1 ).
        EXPECT_NEAR( result.edge.x, 0.0f, 1e-5f );
        EXPECT_NEAR( result.edge.y, -1.0f, 1e-5f );
    }
}

// A miss must not write to the output, because the script functions keep the latest hit in a
// shared result. A march that does not end would show up as a hanging test rather than as a failed
// expectation.
TEST( RaySearchTest, MissesLeaveTheResultAndEveryMarchEnds )
{
    const common::StrongHandle<Field> field = HalfPlane();
    // With maxLen 10 the ray gets no further than x = 15, five short of the wall. Steps of 0 or -1
    // never use up the length by adding. For 1e30 the sum of unit steps sticks at 16777216, where
    // adding 1 to a float changes nothing, so a loop that only compares the sum with maxLen would
    // not finish.
    const struct
    {
        math::v2 start;
        math::v2 dir;
        float step;
        float maxLen;
    } cases[] = {
        { { 30.0f, 10.0f }, { 1.0f, 0.0f }, 1.0f, 0.0f },  // maxLen 0: not even the start is sampled
        { { 5.0f, 10.0f }, { 1.0f, 0.0f }, 1.0f, 10.0f },  // stops short of the wall
        { { 5.0f, 10.0f }, { -1.0f, 0.0f }, 1.0f, 40.0f }, // away from it
        { { 5.0f, 10.0f }, { 1.0f, 0.0f }, 0.0f, 40.0f },  // steps that never advance
        { { 5.0f, 10.0f }, { 1.0f, 0.0f }, -1.0f, 40.0f },
        { { 5.0f, 10.0f }, { 1.0f, 0.0f }, kNaN, 40.0f },
        { { 5.0f, 10.0f }, { 1.0f, 0.0f }, 1.0f, kNaN },
        { { 5.0f, 10.0f }, { 0.0f, 0.0f }, 1.0f, 1e30f }, // a length no float sum of steps reaches
    };
    for ( const auto& c : cases )
    {
        DistanceFieldSearchResult result = kSentinel;
        EXPECT_FALSE( tidewell::RaySearchDistanceField( result, *field, c.start, c.dir, c.step, c.maxLen ) )
            << c.step << " " << c.maxLen;
        // One value from pos and one from edge stand for the whole result.
        EXPECT_EQ( result.pos.x, kSentinel.pos.x );
        EXPECT_EQ( result.edge.y, kSentinel.edge.y );
    }
}

// The bytes lie on both sides of each change of answer: 231 and 232, 239 and 240, 247 and 248. The
// tested bytes 232 and 239 are passed over by the ice search alone, those from 240 to 247 by both
// searches, and 248 counts as a wall again.
TEST( RaySearchTest, SoftAndIceWallsAreSkipped )
{
    // Declared before the liquids, so it is destroyed after them; Liquid() hands its Vram() to
    // each one.
    const liquidtest::LiquidTestDevice device;
    const common::StrongHandle<Field> field = HalfPlane();
    const struct
    {
        uint8_t byte;
        bool softHits;
        bool iceSoftHits;
    } cases[] = {
        { 0, true, true },     { 231, true, true },   { 232, true, false },  { 239, true, false },
        { 240, false, false }, { 245, false, false }, { 247, false, false }, { 248, true, true },
    };
    // Ray and wall field are the same for each byte, so a change of answer can only come from the
    // picture. The plain search with these arguments hits, as the first test shows.
    for ( const auto& c : cases )
    {
        const common::StrongHandle<TrivialFluidManager> liquid = Liquid( c.byte );
        DistanceFieldSearchResult result{};
        EXPECT_EQ( tidewell::RaySearchDistanceFieldIgnoreSoft( result, *field, *liquid, { 5.0f, 10.0f },
                                                               { 1.0f, 0.0f }, 1.0f, 40.0f ),
                   c.softHits )
            << int( c.byte );
        EXPECT_EQ( tidewell::RaySearchDistanceFieldIgnoreIceSoft( result, *field, *liquid, { 5.0f, 10.0f },
                                                                  { 1.0f, 0.0f }, 1.0f, 40.0f ),
                   c.iceSoftHits )
            << int( c.byte );
    }
    // A liquid with no picture yet reads 0 everywhere: nothing is skipped.
    DistanceFieldSearchResult result{};
    // The temporary manager has had none of the setup calls made in Liquid(), and it lives until
    // the call has returned.
    EXPECT_TRUE( tidewell::RaySearchDistanceFieldIgnoreSoft( result, *field, TrivialFluidManager( 16 ),
                                                             { 5.0f, 10.0f }, { 1.0f, 0.0f }, 1.0f, 40.0f ) );
}

// [SECTION] Script type and functions

// The device outlives the script machine, which holds a liquid.
class TargetSearchScriptTest : public ::testing::Test,
                               public liquidtest::LiquidTestDevice,
                               public ScriptRunner
{
protected:
    // Each type is registered before the first object of that type is wrapped, so the wrappers are
    // made with the type id already set. The script line comes last because it needs the bindings.
    TargetSearchScriptTest()
    {
        gmBindStandardLibraries( &m_machine );
        tidewell::InitTargetSearch( m_machine );
        RegisterType<MappedDistanceField>( "MappedDistanceField" );
        RegisterType<TrivialFluidManager>( "TrivialFluidManager" );
        // The handle is converted to MappedDistanceField because that is the type registered above
        // and the one the search functions ask for; the allocatable type has no id here.
        SetGlobal( "band",
                   gmVar_strongwrapper( &m_machine, common::StrongHandle<MappedDistanceField>( Band() ) ) );
        SetGlobal( "plane", gmVar_strongwrapper( &m_machine,
                                                 common::StrongHandle<MappedDistanceField>( HalfPlane() ) ) );
        // Byte 245 is one that both skipping searches pass over.
        SetGlobal( "soft", gmVar_strongwrapper( &m_machine, Liquid( 245 ) ) );
        // The empty tables a and b serve as two different owners, and m is the manager that the
        // tests fill.
        EXPECT_EQ( RunScript( "global a = {}; global b = {}; global m = Z.NewAutoTargetManager();" ), "" );
        // The latest result is shared by the whole program, so a hit from an earlier test would
        // otherwise still be in it.
        tidewell::s_df_search_result = kSentinel;
    }
    ~TargetSearchScriptTest() override
    {
        // The ids are static and outlive this test's machine, but an id has meaning only in the
        // machine that created it. The next test registers its own.
        StrongWrapper<MappedDistanceField>::s_type_id = GM_NULL;
        StrongWrapper<TrivialFluidManager>::s_type_id = GM_NULL;
    }

    // Objects as their own bindings make them: only the type id and the collector's release.
    template <class T> void RegisterType( const char* name )
    {
        StrongWrapper<T>::s_type_id = m_machine.CreateUserType( name );
        // The null before the release callback is the trace callback: these wrappers report no
        // script objects to the collector.
        m_machine.RegisterUserCallbacks( StrongWrapper<T>::s_type_id, nullptr,
                                         &StrongWrapper<T>::s_gmGCDestructStrongHandleWrapper, nullptr );
    }

    // x and y of the vector the expression gives, NaN for null.
    math::v2 V( const std::string& expression )
    {
        const gmVariable value = Evaluate( expression );
        EXPECT_TRUE( value.IsNull() || value.m_type == GM_VEC3 ) << expression;
        // Any other type also ends here, after the failed expectation, so the vector part of the
        // value is read only when it holds a vector.
        if ( value.m_type != GM_VEC3 )
            return { kNaN, kNaN };
        return { value.m_value.m_vec3[0], value.m_value.m_vec3[1] };
    }
    float X( const std::string& expression ) { return V( expression ).x; }
};

// The miss comes first and must leave the sentinel in the shared result; the hit then fills it for
// the three Latest functions. The calls also mix vector3 with vector4 and int with float, all of
// which are accepted.
TEST_F( TargetSearchScriptTest, RaySearchFunctionsAndTheLatestResult )
{
    EXPECT_EQ( Evaluate( "Z.RaySearchDistanceField( plane, vector3( 5, 10, 0 ), vector3( 1, 0, 0 ), 1, 10 )" )
                   .GetInt(),
               0 );
    EXPECT_EQ( tidewell::s_df_search_result.pos.x, kSentinel.pos.x );
    EXPECT_EQ(
        Evaluate( "Z.RaySearchDistanceField( plane, vector4( 5, 10, 0, 0 ), vector3( 1, 0, 0 ), 1.0, 40 )" )
            .GetInt(),
        1 );
    // Copied at once, so the values read back through script are compared with this hit.
    const DistanceFieldSearchResult hit = tidewell::s_df_search_result;
    EXPECT_FLOAT_EQ( X( "Z.LatestDfSearchResultPos()" ), hit.pos.x );
    EXPECT_FLOAT_EQ( X( "Z.LatestDfSearchResultNormal()" ), -1.0f );
    EXPECT_FLOAT_EQ( V( "Z.LatestDfSearchResultEdge()" ).y, -1.0f );
    // The search is flat, so the script vector gets 0 as its third component.
    EXPECT_EQ( Evaluate( "Z.LatestDfSearchResultPos()" ).m_value.m_vec3[2], 0.0f );

    // This ray hits plane in the plain search above; both variants return 0 only because of the
    // picture in soft.
    const char* soft =
        "Z.RaySearchDistanceFieldIgnoreSoft( plane, soft, vector3( 5, 10, 0 ), vector3( 1, 0, 0 ), 1, 40 )";
    const char* iceSoft = "Z.RaySearchDistanceFieldIgnoreIceSoft( plane, soft, vector3( 5, 10, 0 ), vector3( "
                          "1, 0, 0 ), 1, 40 )";
    EXPECT_EQ( Evaluate( soft ).GetInt(), 0 );
    EXPECT_EQ( Evaluate( iceSoft ).GetInt(), 0 );
}

// A target must reach minType, belong to an owner other than exclude, and lie within both band and
// cone; the weight then picks among the rest. The second "ahead", at x = 7, must be ignored:
// otherwise it would be the nearest in the first case.
TEST_F( TargetSearchScriptTest, ClosestWeightBalancesDistanceAndTurn )
{
    // Seen from the origin looking along +x, band 5 .. 105, cone of one radian.
    EXPECT_EQ( RunScript( "m.Add( a, \"ahead\", vector3( 20, 0, 0 ), 1 );"
                          "m.Add( a, \"near\", vector3( 10, 5, 0 ), 2 );"
                          "m.Add( b, \"far\", vector3( 200, 0, 0 ), 3 );"
                          "m.Add( b, \"behind\", vector3( -10, 0, 0 ), 3 );"
                          "m.Add( b, \"low\", vector3( 30, -1, 0 ), 3 );"
                          "m.Add( a, \"ahead\", vector3( 7, 0, 0 ), 9 );" ),
               "" );
    // With weight 1 the length decides: 11.18 for "near" against 20 for "ahead". With weight 0 the
    // turn decides: 0 for "ahead" against 0.46 radians for "near". "far" is straight ahead too,
    // but its 200 lies outside the band. Looking along pi, "behind" is straight ahead.
    const struct
    {
        // After exclude come the search point, the look angle, both ends of the band, the cone and
        // the distance weight. The loop appends the wall check flag as 0.
        const char* arguments; // minType, exclude, then the weight
        float x;               // of the found target, NaN for none
    } cases[] = {
        { "0, null, vector3( 0, 0, 0 ), 0, 5, 105, 1, 1", 10.0f }, // nearest in the band
        { "0, null, vector3( 0, 0, 0 ), 0, 5, 105, 1, 0", 20.0f }, // straightest
        { "3, null, vector3( 0, 0, 0 ), 0, 5, 105, 1, 0", 30.0f }, // by type
        { "0, a, vector3( 0, 0, 0 ), 0, 5, 105, 1, 1", 30.0f },    // by owner
        { "3, a, vector3( 0, 0, 0 ), 3.1415927, 5, 105, 1, 0", -10.0f },
        { "0, null, vector3( 0, 0, 0 ), 0, 15, 15, 1, 1", kNaN },   // empty band
        { "0, null, vector3( 0, 0, 0 ), 0, 5, 105, 0, 1", kNaN },   // empty cone
        { "0, null, vector3( 0, 0, 0 ), 0, 250, 300, 1, 1", kNaN }, // nothing that far
        { "0, null, vector3( 10, 5, 0 ), 0, 0, 105, 1, 1",
          20.0f }, // a target at the search point is passed over
    };
    for ( const auto& c : cases )
    {
        const float x = X( std::string( "m.FindClosestWeightPos( " ) + c.arguments + ", 0 )" );
        if ( std::isnan( c.x ) )
            EXPECT_TRUE( std::isnan( x ) ) << c.arguments;
        else
            EXPECT_FLOAT_EQ( x, c.x ) << c.arguments;
    }

    // Owner and key are compared in script, where equality of tables means the same table.
    EXPECT_EQ( RunScript( "global r = m.FindClosestWeight( 0, null, vector3( 0, 0, 0 ), 0, 5, 105, 1, 1, 0 );"
                          "global same = r.owner == a and r.key == \"near\";" ),
               "" );
    EXPECT_EQ( GlobalInt( "same" ), 1 );
    // The offset from the search point is ( 10, 5 ), so its length is the root of 125, about
    // 11.18, and its angle to +x about 0.46 radians.
    EXPECT_FLOAT_EQ( Evaluate( "r.len" ).GetFloat(), std::sqrt( 125.0f ) );
    EXPECT_FLOAT_EQ( Evaluate( "r.angle" ).GetFloat(), std::acos( 10.0f / std::sqrt( 125.0f ) ) );
    EXPECT_FLOAT_EQ( V( "r.pos" ).y, 5.0f );
    EXPECT_FLOAT_EQ( V( "r.dist" ).x, 10.0f );
}

TEST_F( TargetSearchScriptTest, ClosestWeightAtTheEdges )
{
    // At minDist b is 0; on the cone's edge g is 1, leaving ( 1 - b ) x distWeight, and a weight
    // of 0 never wins.
    EXPECT_EQ( RunScript( "m.Add( a, \"k\", vector3( 0, 10, 0 ), 1 );" ), "" );
    // The target lies exactly on both limits: its length 10 equals minDist, and its quarter turn
    // equals the cone. With distWeight 0 nothing is left of the weight, so it is not found.
    EXPECT_TRUE( std::isnan(
        X( "m.FindClosestWeightPos( 0, null, vector3( 0, 0, 0 ), 0, 10, 20, 1.5707964, 0, 0 )" ) ) );
    // Half a distWeight leaves ( 1 - 0 ) x 0.5 = 0.5, which wins. So the limits themselves belong
    // to the band and the cone.
    EXPECT_EQ(
        RunScript(
            "global r = m.FindClosestWeight( 0, null, vector3( 0, 0, 0 ), 0, 10, 20, 1.5707964, 0.5, 0 );"
            "global found = r.len;" ),
        "" );
    EXPECT_FLOAT_EQ( Evaluate( "found" ).GetFloat(), 10.0f );
    // The weight would suffice as before, but a cone of 1.5 is narrower than the quarter turn of
    // about 1.5708.
    EXPECT_TRUE(
        std::isnan( X( "m.FindClosestWeightPos( 0, null, vector3( 0, 0, 0 ), 0, 10, 20, 1.5, 0.5, 0 )" ) ) );
}

TEST_F( TargetSearchScriptTest, CapsuleFindsTheFirstTargetItTouches )
{
    EXPECT_EQ( RunScript( "m.Add( a, \"off\", vector3( 5, 3, 0 ), 1 );"
                          "m.Add( a, \"far\", vector3( 8, 0.5, 0 ), 1 );"
                          "m.Add( b, \"near\", vector3( 4, 0, 0 ), 1 );"
                          "m.Add( b, \"close\", vector3( 1, 0, 0 ), 1 );" ),
               "" );
    // At radius 1 "off" is 3 from the axis and drops out, so "far", 0.5 from it, is the first that
    // fits. Radius 3.5 lets "off" in, and it was added first. With len 0 the distance to the start
    // counts: only "close", at 1, is within 2. The targets are of type 1, so minType 2 leaves
    // none.
    const struct
    {
        const char* arguments;
        float x;
    } cases[] = {
        { "0, null, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 10, 1", 8.0f }, // order of addition, not distance
        { "0, a, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 10, 1", 4.0f },
        { "0, null, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 10, 3.5", 5.0f },
        { "0, null, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 0, 2", 1.0f }, // len 0: only within the radius
        { "0, null, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 0, 0.5", kNaN },
        { "0, null, vector3( 0, 0, 0 ), vector3( -1, 0, 0 ), 10, 0.5", kNaN },
        { "2, null, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 10, 1", kNaN },
    };
    for ( const auto& c : cases )
    {
        const float x = X( std::string( "m.FindCapsulePos( " ) + c.arguments + ", 0 )" );
        if ( std::isnan( c.x ) )
            EXPECT_TRUE( std::isnan( x ) ) << c.arguments;
        else
            EXPECT_FLOAT_EQ( x, c.x ) << c.arguments;
    }
}

// The target is 35 units from the start, inside the reach of both queries, and the band of wall
// stands between them at x = 20 to 24.
TEST_F( TargetSearchScriptTest, WallChecksHideTargetsBehindWalls )
{
    EXPECT_EQ( RunScript( "m.Add( a, \"behind\", vector3( 40, 10, 0 ), 1 );" ), "" );
    const char* weight = "m.FindClosestWeightPos( 0, null, vector3( 5, 10, 0 ), 0, 0, 100, 1, 1, 1 )";
    const char* capsule = "m.FindCapsulePos( 0, null, vector3( 5, 10, 0 ), vector3( 1, 0, 0 ), 40, 1, 1 )";
    // No wall field yet: the check is skipped.
    EXPECT_FLOAT_EQ( X( weight ), 40.0f );
    EXPECT_FLOAT_EQ( X( capsule ), 40.0f );
    // The sentinel is still there, so no wall search has written a hit.
    EXPECT_EQ( tidewell::s_df_search_result.pos.x, kSentinel.pos.x );

    // The field stays set in the manager, so it applies to both queries that follow.
    EXPECT_EQ( RunScript( "m.SetWallCheckDistanceField( band );" ), "" );
    EXPECT_TRUE( std::isnan( X( weight ) ) );
    EXPECT_GT( tidewell::s_df_search_result.pos.x, 19.0f ); // the check's hit is the latest result
    EXPECT_LT( tidewell::s_df_search_result.pos.x, 22.0f );
    // Reset so that the capsule query has to write a hit of its own, rather than pass on the one
    // left by the weight query.
    tidewell::s_df_search_result = kSentinel;
    EXPECT_TRUE( std::isnan( X( capsule ) ) );
    EXPECT_NE( tidewell::s_df_search_result.pos.x, kSentinel.pos.x );
    // Without the flag the wall is not looked at.
    EXPECT_FLOAT_EQ( X( "m.FindClosestWeightPos( 0, null, vector3( 5, 10, 0 ), 0, 0, 100, 1, 1, 0 )" ),
                     40.0f );
}

// A target is identified by its owner and key together. Adding the same pair again neither moves
// it nor replaces it, so the search gives 10 and not 5.
TEST_F( TargetSearchScriptTest, AddKeepsTheFirstAndRemovalsForget )
{
    const char* find = "m.FindCapsulePos( 0, null, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 100, 1, 0 )";
    EXPECT_EQ(
        RunScript( "m.Add( a, \"k\", vector3( 10, 0, 0 ), 1 ); m.Add( a, \"k\", vector3( 5, 0, 0 ), 1 );" ),
        "" );
    EXPECT_FLOAT_EQ( X( find ), 10.0f );
    // A different owner with the same key is another target.
    EXPECT_EQ( RunScript( "m.Add( b, \"k\", vector3( 20, 0, 0 ), 1 ); m.RemoveByOwner( a );" ), "" );
    // The capsule query goes by order of addition, so a target of a still registered would be
    // returned first, at 10.
    EXPECT_FLOAT_EQ( X( find ), 20.0f );
    EXPECT_EQ( RunScript( "m.Clear();" ), "" );
    EXPECT_TRUE( std::isnan( X( find ) ) );
    EXPECT_EQ( RunScript( "m.DebugDraw();" ), "" );
}

// The table is a literal and the key is joined at run time, so no script variable refers to
// either. If the manager did not report them to the collector, they could be freed before the
// lookup.
TEST_F( TargetSearchScriptTest, RegisteredOwnersAndKeysOutliveTheirScripts )
{
    // The owner and key are referred to by the manager alone.
    EXPECT_EQ( RunScript( "m.Add( { tag = 7 }, \"k\" + \"1\", vector3( 10, 0, 0 ), 1 );" ), "" );
    m_machine.CollectGarbage( true );
    m_machine.CollectGarbage( true );
    EXPECT_EQ( RunScript( "global r = m.FindClosestWeight( 0, null, vector3( 0, 0, 0 ), 0, 0, 100, 1, 1, 0 );"
                          "global tag = r.owner.tag; global same = r.key == \"k1\";" ),
               "" );
    EXPECT_EQ( GlobalInt( "tag" ), 7 );
    EXPECT_EQ( GlobalInt( "same" ), 1 );
    // Once removed they are the collector's again.
    EXPECT_EQ( RunScript( "global r = null; m.Clear();" ), "" );
    m_machine.CollectGarbage( true );
    m_machine.CollectGarbage( true );
}

TEST_F( TargetSearchScriptTest, WrongArgumentsAreRefused )
{
    // After Zero the script object is still there, but its method calls are refused; one case
    // below relies on this.
    EXPECT_EQ( RunScript( "global zeroed = Z.NewAutoTargetManager(); zeroed.Zero();" ), "" );
    // A value of the wrong wrapped type is refused like a plain one, and a missing last argument
    // is reported under its own position. An int parameter refuses 1.5, while float parameters
    // also take ints.
    const struct
    {
        const char* call;
        const char* message;
    } cases[] = {
        { "m.Add( 1, \"k\", vector3( 0, 0, 0 ), 1 );", "expecting param 0 (owner) as table" },
        { "m.Add( a, 5, vector3( 0, 0, 0 ), 1 );", "expecting param 1 (key) as string" },
        { "m.Add( a, \"k\", 5, 1 );", "expecting param 2 (pos) as vector3 or vector4" },
        { "m.Add( a, \"k\", vector3( 0, 0, 0 ), 1.5 );", "expecting param 3 (type) as int" },
        { "m.RemoveByOwner( \"a\" );", "expecting param 0 (owner) as table" },
        { "m.FindCapsulePos( 0, 5, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 1, 1, 0 );",
          "expecting param 1 (exclude) as table or null" },
        { "m.FindClosestWeight( 0, null, vector3( 0, 0, 0 ), \"x\", 0, 1, 1, 1, 0 );",
          "expecting param 3 (angle) as float or int" },
        { "m.SetWallCheckDistanceField( soft );",
          "Expecting param 0 (dfield) as tidewell::DistanceFieldType" },
        { "m.SetWallCheckDistanceField( m );", "Expecting param 0 (dfield) as tidewell::DistanceFieldType" },
        { "zeroed.Clear();", "Expecting param (pointer) as tidewell::AutoTargetManager" },
        { "Z.RaySearchDistanceField( m, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 1, 1 );",
          "Expecting param 0 (dfield) as fluidtest::MappedDistanceField" },
        { "Z.RaySearchDistanceField( plane, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), \"1\", 1 );",
          "expecting param 3 (step_len) as float or int" },
        { "Z.RaySearchDistanceField( plane, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 1 );",
          "expecting param 4 (max_len) as float or int" },
        { "Z.RaySearchDistanceFieldIgnoreSoft( plane, plane, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 1, 1 );",
          "Expecting param 1 (liquid) as fluidtest::TrivialFluidManager" },
        { "Z.RaySearchDistanceFieldIgnoreIceSoft( plane, soft, vector3( 0, 0, 0 ), vector3( 1, 0, 0 ), 1, "
          "null );",
          "expecting param 5 (max_len) as float or int" },
    };
    for ( const auto& c : cases )
    {
        // A refused call ends the script, so the assignment behind it must not run. The global is
        // not reset between cases: one accepted call would make the later cases fail as well.
        const std::string log = RunScript( std::string( c.call ) + " global after = 1;" );
        EXPECT_NE( log.find( c.message ), std::string::npos ) << c.call << "\n" << log;
        EXPECT_TRUE( Global( "after" ).IsNull() ) << c.call;
    }
}

} // namespace

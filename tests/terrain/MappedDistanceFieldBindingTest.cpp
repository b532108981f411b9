// The script types MappedDistanceField and DistanceFieldWalker as the liquid registers them, on
// the recording null device: construction, argument errors, the stream round trip, the liquid
// module's registration order and the walker's hold on its field.

#include "terrain/MappedDistanceFieldBinding.h"
#include "effects/liquid/RockDrawerBinding.h"
#include "effects/liquid/StreamDrawerBinding.h"
#include "effects/liquid/VaporDrawerBinding.h"
#include "liquid/FluidTest.h"
#include "liquid/StageBinding.h"
#include "liquid/TrivialFluidManagerBinding.h"
#include "liquid/TrivialObjectBinding.h"
#include "liquid/TrivialSimpleBodyGroupBinding.h"
#include "render/ScriptRenderFixture.h"
#include "script/support/BinaryStreamerBinding.h"
#include "terrain/DistanceFieldWalkerBinding.h"
#include "terrain/MappedOffscreenDistanceField.h"

#include <iterator>
#include <limits>
#include <string>

using fluidtest::DistanceFieldWalker;
using fluidtest::MappedDistanceField;

namespace
{

// Runs short scripts against the registered liquid types and compares what they leave in globals
// with constants or with direct C++ calls on the same native objects. A test usually builds its
// fields in script, unwraps them with Field to fill or inspect cells, then runs a second script
// that picks, saves or walks. Globals are the only channel between the two sides, so a value must
// be stored with "global" before the C++ side can read it. An empty string from RunScript means
// that the script ran without an error, and this is asserted before any result is trusted.
class MappedDistanceFieldBindingTest : public ScriptRenderFixture
{
protected:
    // The base set-up goes first because both registrations work on the machine inherited from it.
    // The fluid registration also fills in the s_type_id values that Field and the order test
    // read, so no script type may be used before it.
    void SetUp() override
    {
        ScriptRenderFixture::SetUp();
        gm_binary_stream_init( m_machine );
        fluidtest::InitFluidTest( m_machine );
    }

    // Returns a borrowed pointer: no count is taken, so it is good only while a script global or a
    // walker still holds the field. The id check yields null for a global of another type, which
    // is why callers assert on the result before using it.
    MappedDistanceField* Field( const char* name )
    {
        return static_cast<MappedDistanceField*>(
            Global( name ).GetUserSafe( StrongWrapper<MappedDistanceField>::s_type_id ) );
    }
    // The type is asserted before the components are read, since m_value is a union and another
    // type would give meaningless floats. A failed ASSERT here leaves only this helper, and the
    // calling test goes on. z must be exactly 0 because the picks are two-dimensional.
    void ExpectVector( const char* name, float x, float y )
    {
        const gmVariable value = Global( name );
        ASSERT_EQ( value.m_type, GM_VEC3 ) << name;
        EXPECT_FLOAT_EQ( value.m_value.m_vec3[0], x ) << name;
        EXPECT_FLOAT_EQ( value.m_value.m_vec3[1], y ) << name;
        EXPECT_EQ( value.m_value.m_vec3[2], 0.0f ) << name;
    }
};

TEST_F( MappedDistanceFieldBindingTest, RegistersTheLiquidModuleInOrder )
{
    // Ids are compared relative to the first liquid type, so types registered earlier, such as
    // those of the binary stream, can grow in number without breaking the test.
    const int first = StrongWrapper<fluidtest::TrivialFluidManager>::s_type_id;
    const char* const types[] = { "TrivialFluidManager", "TrivialObject",      "TrivialSimpleBodyGroup",
                                  "DistanceFieldMng",    "FluidDrawer",        "RockDrawer",
                                  "RockDecoDrawer",      "StreamDrawer",       "VaporDrawer",
                                  "MappedDistanceField", "DistanceFieldWalker" };
    // Checks the names the machine knows by id. Together with the ids below this ties each C++
    // wrapper to its script name, so swapping two registrations fails even if both types still
    // exist.
    for ( int i = 0; i < int( std::size( types ) ); ++i )
        EXPECT_STREQ( m_machine.GetTypeName( first + i ), types[i] );
    // This list starts at the second type, hence the offset of one: Stage is ids[2], so it must be
    // first + 3, and its script name is types[3], "DistanceFieldMng".
    const int ids[] = { StrongWrapper<fluidtest::TrivialObject>::s_type_id,
                        StrongWrapper<fluidtest::TrivialSimpleBodyGroup>::s_type_id,
                        StrongWrapper<fluidtest::Stage>::s_type_id,
                        StrongWrapper<fluidtest::FluidDrawer>::s_type_id,
                        StrongWrapper<fluidtest::RockDrawer>::s_type_id,
                        StrongWrapper<fluidtest::RockDecoDrawer>::s_type_id,
                        StrongWrapper<fluidtest::StreamDrawer>::s_type_id,
                        StrongWrapper<fluidtest::VaporDrawer>::s_type_id,
                        StrongWrapper<MappedDistanceField>::s_type_id,
                        StrongWrapper<DistanceFieldWalker>::s_type_id };
    for ( int i = 0; i < int( std::size( ids ) ); ++i )
        EXPECT_EQ( ids[i], first + 1 + i ) << types[i + 1];
    // The constructors and database functions are entries of the global table Z. The pointer is
    // null if Z is no table, so it is asserted before the lookups.
    gmTableObject* z = Global( "Z" ).GetTableObjectSafe();
    ASSERT_NE( z, nullptr );
    for ( const char* name :
          { "NewTrivialFluidManager", "NewTrivialObject",       "NewTrivialSimpleBodyGroup",
            "NewDistanceFieldMng",    "NewFluidDrawer",         "NewRockDrawer",
            "NewRockDecoDrawer",      "NewStreamDrawer",        "NewVaporDrawer",
            "NewMappedDistanceField", "NewDistanceFieldWalker", "SetTFPDatabase",
            "GetTFPDatabaseParam",    "SetTFPDatabaseParam",    "GetTFPDatabaseMatrix",
            "SetTFPDatabaseMatrix",   "SetTFPMiscParam",        "LayeredWallsSetColor",
            "ResetUniqueIdCounter",   "DumpWeakHandledObjects" } )
        EXPECT_EQ( z->Get( &m_machine, name ).m_type, GM_FUNCTION ) << name;
    // Both calls must be callable without arguments and return null. A global that was never set
    // would read as null too, so the empty error string is what shows that the calls really ran.
    ASSERT_EQ( RunScript( "global body = Z.NewTrivialObject(); global dump = Z.DumpWeakHandledObjects();" ),
               "" );
    EXPECT_EQ( Global( "body" ).m_type, GM_NULL );
    EXPECT_EQ( Global( "dump" ).m_type, GM_NULL );
}

TEST_F( MappedDistanceFieldBindingTest, ConstructorMakesClearedFieldsOfTheKind )
{
    // Arguments are kind, position, size, user data flag, scale and vram. Scale is given both as
    // int and as float, and the picks take vector3 as well as vector4. The point picked in b lies
    // far outside its 1000 x 500 area and must still read the cleared value.
    ASSERT_EQ(
        RunScript(
            "global a = Z.NewMappedDistanceField( 0, vector3( 10, 20, 0 ), vector3( 1000, 500, 0 ), 1, 4, "
            "vram );"
            "global b = Z.NewMappedDistanceField( 1, vector3( 0, 0, 0 ), vector3( 1000, 500, 0 ), 0, 4.0, "
            "vram );"
            "global c = Z.NewMappedDistanceField( 0, vector3( 0, 0, 0 ), vector3( 100, 50, 0 ), 0, 2.6, vram "
            ");"
            "global bad2 = Z.NewMappedDistanceField( 2, vector3( 0, 0, 0 ), vector3( 1, 1, 0 ), 0, 4, vram );"
            "global badm1 = Z.NewMappedDistanceField( -1, vector3( 0, 0, 0 ), vector3( 1, 1, 0 ), 0, 4, vram "
            ");"
            "global va = a.PickValue( vector3( 500, 300, 0 ) ); global vb = b.PickValue( vector4( -50, 9000, "
            "0, 1 ) );"
            "global pos = a.GetPos(); global size = a.GetSize(); global w2f = a.W2FScale(); global f2w = "
            "a.F2WScale();"
            "global user = a.PickUserData( vector3( 500, 300, 0 ) );" ),
        "" );
    // A kind other than 0 or 1 gives null and lets the script go on, unlike an argument of the
    // wrong type, which ends the thread.
    EXPECT_TRUE( Global( "bad2" ).IsNull() );
    EXPECT_TRUE( Global( "badm1" ).IsNull() );
    MappedDistanceField* a = Field( "a" );
    MappedDistanceField* c = Field( "c" );
    ASSERT_NE( a, nullptr );
    ASSERT_NE( c, nullptr );
    // Scale is the number of world units per cell: 1000 / 4 = 250 and 500 / 4 = 125.
    EXPECT_EQ( a->width(), 250 );
    EXPECT_EQ( a->height(), 125 );
    EXPECT_TRUE( a->hasUserData() );
    EXPECT_FALSE( Field( "b" )->hasUserData() );
    const auto* offscreen = a->getMappedOffscreenDistanceField();
    ASSERT_NE( offscreen, nullptr );
    // At scale 4 the offscreen target has four pixels per cell along each side, so 250 x 125 cells
    // need 1000 x 500 pixels.
    EXPECT_EQ( offscreen->targetWidth(), 1000 );
    EXPECT_EQ( offscreen->targetHeight(), 500 );
    EXPECT_FLOAT_EQ( GlobalFloat( "va" ), -128.0f );
    // Picked values are in world units, not cells: a cleared cell of kind 1 holds -100, and 4
    // units per cell make that -400.
    EXPECT_FLOAT_EQ( GlobalFloat( "vb" ), -400.0f );
    EXPECT_EQ( GlobalInt( "user" ), 0 );
    ExpectVector( "pos", 10.0f, 20.0f );
    ExpectVector( "size", 1000.0f, 500.0f );
    ExpectVector( "w2f", 0.25f, 0.25f );
    ExpectVector( "f2w", 4.0f, 4.0f );
    // scale 2.6: three pixels per cell, sides rounded from size / scale.
    EXPECT_EQ( c->getMappedOffscreenDistanceField()->n(), 3 );
    // 100 / 2.6 is 38.46, which rounds to 38 cells, and 50 / 2.6 is 19.23, which rounds to 19.
    EXPECT_EQ( c->width(), int( 100.0f / 2.6f + 0.5f ) );
    EXPECT_EQ( c->height(), int( 50.0f / 2.6f + 0.5f ) );
}

TEST_F( MappedDistanceFieldBindingTest, PickMethodsReadTheirOwnSampling )
{
    ASSERT_EQ(
        RunScript( "global f = Z.NewMappedDistanceField( 1, vector3( 0, 0, 0 ), vector3( 32, 16, 0 ), 1, 2, "
                   "vram );" ),
        "" );
    MappedDistanceField* field = Field( "f" );
    ASSERT_NE( field, nullptr );
    for ( int y = 0; y < field->height(); ++y )
        for ( int x = 0; x < field->width(); ++x )
        {
            // At 2 units per cell the field has 16 x 8 cells. The slope differs between x and y,
            // so a binding that mixed up the axes would give other numbers.
            field->set_at( x, y, float( x - 4 ) - 0.5f * float( y ) );
            // User data is stored row by row. With 16 cells a row each cell gets its own number,
            // the largest being 15 + 16 * 7 = 127, which fits in a byte.
            field->userData()[x + y * field->width()] = static_cast<unsigned char>( x + 16 * y );
        }
    // Near the zero line, so that some of the samples around p are negative.
    const math::v2 p{ 9.8f, 2.0f };
    ASSERT_EQ(
        RunScript(
            "global p = vector4( 9.8, 2, 0, 1 ); global value = f.PickValue( p );"
            "global dir = f.PickDir( p ); global dist = f.PickDist( p ); global delta = f.PickDelta( p );"
            "global closest = f.PickClosest( p ); global user = f.PickUserData( p );" ),
        "" );
    EXPECT_FLOAT_EQ( GlobalFloat( "value" ), field->pickMappedVal( p ) );
    // The script methods take only the point, so PickDir, PickDist and PickClosest must behave as
    // the native calls do with 0.5 as second argument. PickDelta has no such argument.
    const struct
    {
        const char* name;
        math::v2 expected;
    } vectors[] = {
        { "dir", field->pickMappedDir( p, 0.5f ) },
        { "dist", field->pickMappedDist( p, 0.5f ) },
        { "delta", field->pickMappedDelta( p ) },
        { "closest", field->pickMappedClosest( p, 0.5f ) },
    };
    for ( const auto& v : vectors )
        ExpectVector( v.name, v.expected.x, v.expected.y );
    EXPECT_NE( vectors[1].expected.x, vectors[3].expected.x ) << "dist and closest tell apart";
    EXPECT_EQ( GlobalInt( "user" ), field->pickMappedUserData( p ) );
    // Cleared user data reads 0, so a nonzero result shows that the pick reached the bytes written
    // above.
    EXPECT_NE( GlobalInt( "user" ), 0 );
}

TEST_F( MappedDistanceFieldBindingTest, WrongArgumentsEndTheThread )
{
    ASSERT_EQ(
        RunScript(
            "global f = Z.NewMappedDistanceField( 0, vector3( 0, 0, 0 ), vector3( 64, 32, 0 ), 1, 2, vram );"
            "global w = Z.NewDistanceFieldWalker( f );" ),
        "" );
    // NaN is handed over from C++ as a global, so that the case table can name it in script text
    // like any other argument.
    SetGlobal( "nan", gmVariable( std::numeric_limits<float>::quiet_NaN() ) );
    const std::string pos = "vector3( 0, 0, 0 )";
    // Position and user data flag stay fixed, so each case built here has one bad argument and the
    // expected message can come only from that one.
    const auto make = [&]( const std::string& kind, const std::string& size, const std::string& scale,
                           const std::string& vram )
    {
        return "Z.NewMappedDistanceField( " + kind + ", " + pos + ", " + size + ", 0, " + scale + ", " +
               vram + " );";
    };
    const std::string size = "vector3( 64, 32, 0 )";
    // Messages count parameters from 0. Type errors come first in the table, then values of the
    // right type but out of range. A size of 1.9 at scale 4 is 0.475 cells and rounds to none,
    // while a width of 1000000 at scale 1 passes the rounding rule and fails only when the target
    // is made.
    const struct
    {
        std::string call;
        const char* message;
    } cases[] = {
        { make( "0", size, "\"4\"", "vram" ), "expecting param 4 (scale) as float or int" },
        { make( "0", size, "null", "vram" ), "expecting param 4 (scale) as float or int" },
        { make( "0", size, "4", "f" ), "Expecting param 5 (vram) as zon::VramManager" },
        { make( "0.5", size, "4", "vram" ), "expecting param 0 (kind) as int" },
        { make( "0", "4", "4", "vram" ), "expecting param 2 (size) as vector3 or vector4" },
        { make( "0", size, "0.49", "vram" ), "param 4 (scale) must be a number from 0.5 to 65536" },
        { make( "0", size, "0", "vram" ), "param 4 (scale) must be a number from 0.5 to 65536" },
        { make( "0", size, "-3", "vram" ), "param 4 (scale) must be a number from 0.5 to 65536" },
        { make( "0", size, "nan", "vram" ), "param 4 (scale) must be a number from 0.5 to 65536" },
        { make( "0", "vector3( 64, 1.9, 0 )", "4", "vram" ),
          "param 2 (size) must round to at least one cell on each axis" },
        { make( "0", "vector3( -64, 32, 0 )", "4", "vram" ),
          "param 2 (size) must round to at least one cell on each axis" },
        { make( "1", "vector3( 1000000, 32, 0 )", "1", "vram" ),
          "the field's offscreen target cannot be made" },
        { "f.Load( vram );", "Expecting param 0 (_File) as nimbus_misc::BinaryStreamer" },
        { "f.Save( 3 );", "Expecting param 0 (_File) as nimbus_misc::BinaryStreamer" },
        { "f.PickValue( 3 );", "expecting param 0 (p) as vector3 or vector4" },
        { "f.Writeback( 1, \"b\", 1 );", "expecting param 1 (b) as float or int" },
        { "Z.NewDistanceFieldWalker( vram );",
          "Expecting param 0 (distance_field) as fluidtest::MappedDistanceField" },
        { "w.PickNextBestDirToValue( vector3( 0, 0, 0 ), vector3( 0, 1, 0 ), 1, 0, \"x\", 0.1 );",
          "expecting param 4 (maxAngle) as float or int" },
    };
    for ( const auto& c : cases )
        ExpectErrorStops( c.call, c.message );
}

TEST_F( MappedDistanceFieldBindingTest, SaveThenLoadRoundTripsAndShortStreamsLoadNothing )
{
    MappedDistanceField* saved = nullptr;
    ASSERT_EQ(
        RunScript(
            "global f = Z.NewMappedDistanceField( 1, vector3( 0, 0, 0 ), vector3( 16, 8, 0 ), 1, 2, vram );"
            "global g = Z.NewMappedDistanceField( 1, vector3( 0, 0, 0 ), vector3( 16, 8, 0 ), 1, 2, vram "
            ");" ),
        "" );
    saved = Field( "f" );
    ASSERT_NE( saved, nullptr );
    for ( int y = 0; y < saved->height(); ++y )
        for ( int x = 0; x < saved->width(); ++x )
        {
            // Cell values and user data follow different formulas, so a load that filled one from
            // the other would show. The grid is 16 / 2 by 8 / 2, that is 8 x 4 cells.
            saved->set_at( x, y, float( x - 2 * y ) );
            saved->userData()[x + y * saved->width()] = static_cast<unsigned char>( 10 * x + y );
        }
    // OpenMemory( 0 ) stands between writing and reading on both streams. The second stream is
    // written by hand: the length 13 of "DistanceField", the text, a zero byte, 101, then 8 and 4,
    // which match the cells of h. Only one float follows, far less than 32 cells need.
    ASSERT_EQ(
        RunScript(
            "global m = Z.NewBinaryStreamerMemory(); f.Save( m ); m.OpenMemory( 0 );"
            "global loaded = g.Load( m );"
            "global t = Z.NewBinaryStreamerMemory(); t.PushInt( 13 ); t.PushRawText( \"DistanceField\" );"
            "t.PushChar( 0 ); t.PushInt( 101 ); t.PushInt( 8 ); t.PushInt( 4 ); t.PushFloat( 1 );"
            "t.OpenMemory( 0 ); global h = Z.NewMappedDistanceField( 1, vector3( 0, 0, 0 ), vector3( 16, 8, "
            "0 ), 1, 2, vram );"
            "global short = h.Load( t );" ),
        "" );
    EXPECT_EQ( GlobalInt( "loaded" ), 1 );
    // A short stream is reported through the return value and does not end the thread.
    EXPECT_EQ( GlobalInt( "short" ), 0 );
    const MappedDistanceField* copy = Field( "g" );
    const MappedDistanceField* untouched = Field( "h" );
    for ( int y = 0; y < saved->height(); ++y )
        for ( int x = 0; x < saved->width(); ++x )
        {
            EXPECT_EQ( copy->get_at( x, y ), saved->get_at( x, y ) ) << x << "," << y;
            EXPECT_EQ( Field( "g" )->userData()[x + y * 8], saved->userData()[x + y * 8] ) << x << "," << y;
            // Every cell of h must still hold the cleared value of its kind, so a failed load may
            // not leave even the first cells overwritten.
            EXPECT_EQ( untouched->get_at( x, y ), -100.0f ) << x << "," << y;
        }
}

TEST_F( MappedDistanceFieldBindingTest, WalkerKeepsItsFieldAlive )
{
    ASSERT_EQ(
        RunScript(
            "global f = Z.NewMappedDistanceField( 1, vector3( 0, 0, 0 ), vector3( 16, 8, 0 ), 0, 1, vram );"
            "global w = Z.NewDistanceFieldWalker( f ); global count = f.GetRefCount();" ),
        "" );
    // One count belongs to the script's object and one to the walker.
    EXPECT_EQ( GlobalInt( "count" ), 2 );
    // This handle raises the count to 3 and keeps the field readable after script and walker have
    // let go, so the counts below can be checked without touching freed memory.
    const common::StrongHandle<MappedDistanceField> watched( Field( "f" ) );
    // The collector drops the script's count through the field's virtual base.
    ASSERT_EQ( RunScript( "global f = null;" ), "" );
    // Setting the global to null only makes the script object unreachable. Its count is given back
    // when the collector runs, so a full collection is forced before the count is read.
    m_machine.CollectGarbage( true );
    EXPECT_EQ( watched->strong_count(), 2 ) << "the walker's and this test's";
    // The walker is now the field's only user on the script side. A maxAngle of 0 leaves a single
    // probe at angle 0, so the direction must come back unchanged.
    ASSERT_EQ(
        RunScript(
            "global d = w.PickNextBestDirToValue( vector3( 8, 4, 0 ), vector3( 0, 1, 0 ), 1, 0, 0, 1 );" ),
        "" );
    ExpectVector( "d", 0.0f, 1.0f );
    ASSERT_EQ( RunScript( "global w = null;" ), "" );
    m_machine.CollectGarbage( true );
    // Once the walker is collected too, only this test's handle is left, which shows that the
    // walker releases its count.
    EXPECT_EQ( watched->strong_count(), 1 );
}

} // namespace

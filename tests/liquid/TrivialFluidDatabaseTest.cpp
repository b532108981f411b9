// The particle record's construction and the script functions over the material table and the
// tuning parameters: packing, round trips of every key, unknown keys and refused arguments.

#include "liquid/TrivialFluidDatabase.h"
#include "liquid/TrivialFluidDatabaseBinding.h"
#include "liquid/TrivialFluidParticle.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/libs/gmVector4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using fluidtest::g_tfp_database;
using fluidtest::g_tfp_misc_param;
using fluidtest::MaterialRecord;
using fluidtest::MaterialWord;
using fluidtest::TrivialFluidParticle;

namespace
{

// Checks how a particle is constructed and how script calls read and write two global tables, the
// material records and the tuning parameters. The fixture clears both tables and binds the script
// functions, then each test runs script text through RunScript, which yields an empty string on
// success and the error text otherwise. Results are compared with the raw table words as well as
// with the getters, so that a setter and getter sharing a wrong word cannot agree unnoticed. A
// snapshot copies the tables when it is constructed, so it has to come after a test's own direct
// writes and before the script under test.
struct TableSnapshot
{
    MaterialRecord database[fluidtest::TFP_TYPE_COUNT];
    MaterialWord misc[fluidtest::TFP_MISC_PARAM_COUNT];

    TableSnapshot()
    {
        // The byte count comes from the member array, so the member must keep the same dimension
        // as the global table; a shorter one would leave the last records uncompared.
        std::memcpy( database, g_tfp_database, sizeof( database ) );
        std::memcpy( misc, g_tfp_misc_param, sizeof( misc ) );
    }
    // Compares bits rather than float values: 0.0 and -0.0 count as different, and an integer
    // stored in a float word is compared exactly.
    bool matchesTables() const
    {
        return std::memcmp( database, g_tfp_database, sizeof( database ) ) == 0 &&
               std::memcmp( misc, g_tfp_misc_param, sizeof( misc ) ) == 0;
    }
};

class TrivialFluidDatabaseTest : public ::testing::Test, public ScriptRunner
{
protected:
    TrivialFluidDatabaseTest()
    {
        // The tables are globals that outlive the fixture object, so values from an earlier test
        // would still be there without this.
        std::memset( g_tfp_database, 0, sizeof( g_tfp_database ) );
        std::memset( g_tfp_misc_param, 0, sizeof( g_tfp_misc_param ) );
        gmBindStandardLibraries( &m_machine );
        fluidtest::gm_tfp_database_init( m_machine );
    }
    ~TrivialFluidDatabaseTest() override
    {
        // Clears them once more, so that records written by these tests do not reach other suites
        // in the same process.
        std::memset( g_tfp_database, 0, sizeof( g_tfp_database ) );
        std::memset( g_tfp_misc_param, 0, sizeof( g_tfp_misc_param ) );
    }
};

TEST_F( TrivialFluidDatabaseTest, ConstructedParticleTakesItsDefaults )
{
    // Only record 1 gets the switch while record 0 stays zero, so the loop below sees the
    // constructor with it on and off.
    g_tfp_database[1].word[MaterialRecord::RENDER_FLUID].i = 1;
    for ( int material : { 0, 1 } )
    {
        const TrivialFluidParticle particle( fluidtest::TrivialFluidParticleType( material ),
                                             { 3.0f, -4.0f } );
        SCOPED_TRACE( material );
        // 20 is 16 + 4: material 1 gets the extra bit 4 from its RENDER_FLUID word, material 0 has
        // 16 alone.
        EXPECT_EQ( particle.flags, material == 1 ? 20u : 16u );
        EXPECT_EQ( particle.type, material );
        EXPECT_EQ( particle.pos.x, 3.0f );
        EXPECT_EQ( particle.pos.y, -4.0f );
        // prevPos equal to pos means the particle starts at rest, because velocity is carried as
        // the difference between the two.
        EXPECT_EQ( particle.prevPos.x, 3.0f );
        EXPECT_EQ( particle.prevPos.y, -4.0f );
        EXPECT_EQ( particle.accel.x, 0.0f );
        EXPECT_EQ( particle.accel.y, 0.0f );
        // Only the range is checked, with both ends allowed, as no exact noise value is promised.
        EXPECT_GE( particle.noise.x, 0.0f );
        EXPECT_LE( particle.noise.x, 1.0f );
        EXPECT_GE( particle.noise.y, 0.0f );
        EXPECT_LE( particle.noise.y, 1.0f );
        // Fails if one value is written to both components.
        EXPECT_NE( particle.noise.x, particle.noise.y );
        EXPECT_EQ( particle.group, 0 );
        EXPECT_EQ( particle.pressure, 0.0f );
        EXPECT_EQ( particle.radiusBias, 0.0f );
        EXPECT_EQ( particle.avgSpeed, 0.0f );
        EXPECT_EQ( particle.life, 1.0f );
        // -1 means that no new index is recorded; compaction leaves the same value for removed
        // particles.
        EXPECT_EQ( particle.forward, -1 );
        EXPECT_EQ( particle.owner, nullptr );
        EXPECT_EQ( particle.ownerSlot, nullptr );
        // The record's INITIAL_TEMPERATURE is 0 here, so 20 comes from the constructor and not
        // from the table.
        EXPECT_EQ( particle.temperature, 20.0f );
        EXPECT_EQ( particle.nextTemperature, 20.0f );
        EXPECT_EQ( particle.lifetime, 1.0f );
        EXPECT_EQ( particle.lifetimeRate, 0.0f );
        EXPECT_EQ( particle.attackPower, 1.0f );
        EXPECT_EQ( particle.speedCap, 1.0f );
        EXPECT_EQ( particle.contactTypes, 0u );
        EXPECT_EQ( particle.state, 0u );
    }
}

TEST_F( TrivialFluidDatabaseTest, SetTFPDatabasePacksTheRecordAndKeepsTheMatrices )
{
    // 22 is the last valid material. Three words are filled in advance: the fixed radius bias,
    // which the call must clear, and one cell each of the mass factors and report flags, which it
    // must keep.
    MaterialRecord& record = g_tfp_database[22];
    record.word[MaterialRecord::FIXED_RADIUS_BIAS].f = 5.0f;
    record.word[MaterialRecord::MASS_FACTOR + 3].f = 0.25f;
    record.word[MaterialRecord::REPORT_FLAGS + 22].i = 1;
    // Taken after the three writes, so the prefilled matrix cells are part of what must survive.
    const TableSnapshot before;
    ASSERT_EQ( RunScript( "Z.SetTFPDatabase( 22, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, "
                          "13.0, vector4( 0.1, 0.2, 0.3, 0.4 ), 1, 0 );" ),
               "" );
    // The first float, 2.0, ends up as a radius of 7.0, that is 3.5 times the argument.
    EXPECT_EQ( record.radius(), 7.0f );
    EXPECT_EQ( record.invRadius(), 1.0f / 7.0f );
    // The 5.0 written above is gone: the call resets this word although no argument sets it.
    EXPECT_EQ( record.fixedRadiusBias(), 0.0f );
    // The script's floats equal the index of the word they belong in, so word n must hold n.0 and
    // two swapped fields show up at once.
    for ( int word = MaterialRecord::RENDER_SIZE; word <= MaterialRecord::INITIAL_TEMPERATURE; ++word )
        EXPECT_EQ( record.word[word].f, float( word ) ) << word;
    EXPECT_EQ( record.word[MaterialRecord::COLOR + 0].f, 0.1f );
    EXPECT_EQ( record.word[MaterialRecord::COLOR + 3].f, 0.4f );
    EXPECT_EQ( record.renderFluid(), 1 );
    EXPECT_EQ( record.autoRemove(), 0 );
    // No argument carries the limit and the word was 0 before, so the call itself writes -1.
    EXPECT_EQ( record.typewiseLimit(), -1 );
    // Four matrix rows of 23 words of 4 bytes, 368 bytes in all, compared as one block. This
    // relies on the four rows lying one after another from MASS_FACTOR on.
    EXPECT_EQ( std::memcmp( &record.word[MaterialRecord::MASS_FACTOR],
                            &before.database[22].word[MaterialRecord::MASS_FACTOR], 4 * 23 * 4 ),
               0 );
    // Records 0 to 21 lie before record 22 and must not change.
    EXPECT_EQ( std::memcmp( g_tfp_database, before.database, sizeof( MaterialRecord ) * 22 ), 0 );
}

TEST_F( TrivialFluidDatabaseTest, EveryParamKeyRoundTripsThroughItsWord )
{
    struct Case
    {
        const char* key;
        int word;
        const char* value; // script literal of the value
        // Selects which member of the word is compared and which script type the getter must
        // return.
        bool integer;
    };
    // The values differ from row to row, so a key mapped to another key's word is caught. The
    // fractions are halves, which floats hold exactly, so plain equality works.
    const Case kCases[] = {
        { "_radius", MaterialRecord::RADIUS, "2.0", false },
        { "_fixed_radius_bias", MaterialRecord::FIXED_RADIUS_BIAS, "1.5", false },
        { "_render_size", MaterialRecord::RENDER_SIZE, "3.5", false },
        { "_mass", MaterialRecord::MASS, "4.5", false },
        { "_damping", MaterialRecord::DAMPING, "0.5", false },
        { "_gravity", MaterialRecord::GRAVITY, "6.5", false },
        { "_ground_bounce", MaterialRecord::GROUND_BOUNCE, "7.5", false },
        { "_radius_bias_factor", MaterialRecord::RADIUS_BIAS_FACTOR, "8.5", false },
        { "_pressure_thres", MaterialRecord::PRESSURE_THRES, "9.5", false },
        { "_life_decr", MaterialRecord::LIFE_DECR, "10.5", false },
        { "_max_velocity", MaterialRecord::MAX_VELOCITY, "11.5", false },
        { "_velocity_randomness", MaterialRecord::VELOCITY_RANDOMNESS, "12.5", false },
        { "_render_fluid", MaterialRecord::RENDER_FLUID, "1", true },
        { "_auto_remove", MaterialRecord::AUTO_REMOVE, "2", true },
        { "_typewise_limit", MaterialRecord::TYPEWISE_LIMIT, "-7", true },
    };
    for ( const Case& c : kCases )
    {
        SCOPED_TRACE( c.key );
        // Adds the quotes that make the key a string literal in the script.
        const std::string key = std::string( "\"" ) + c.key + "\"";
        // All rows write to the same record, so each one is checked straight after its own write.
        ASSERT_EQ( RunScript( "Z.SetTFPDatabaseParam( " + key + ", 5, " + c.value + " );" ), "" );
        const gmVariable read = Evaluate( "Z.GetTFPDatabaseParam( " + key + ", 5 )" );
        const float expected = std::stof( c.value );
        if ( c.integer )
        {
            // The type is asserted before the payload is read, since the payload only has a
            // meaning for its own type.
            ASSERT_TRUE( read.IsInt() );
            EXPECT_EQ( read.GetInt(), int( expected ) );
            EXPECT_EQ( g_tfp_database[5].word[c.word].i, int( expected ) );
        }
        else
        {
            ASSERT_TRUE( read.IsFloat() );
            EXPECT_EQ( read.GetFloat(), expected );
            EXPECT_EQ( g_tfp_database[5].word[c.word].f, expected );
        }
    }
    // Unlike SetTFPDatabase, "_radius" is stored unscaled, with its inverse beside it.
    EXPECT_EQ( g_tfp_database[5].invRadius(), 0.5f );

    // Both results are kept in globals, so the two objects are alive together and their addresses
    // can be compared.
    ASSERT_EQ( RunScript( "Z.SetTFPDatabaseParam( \"_color\", 5, vector4( 0.1, 0.2, 0.3, 0.4 ) );"
                          "global a = Z.GetTFPDatabaseParam( \"_color\", 5 );"
                          "global b = Z.GetTFPDatabaseParam( \"_color\", 5 );" ),
               "" );
    // Each read makes a new vector4.
    const auto* a = static_cast<const gmVector4*>( Global( "a" ).GetUserSafe( GM_VECTOR4 ) );
    const auto* b = static_cast<const gmVector4*>( Global( "b" ).GetUserSafe( GM_VECTOR4 ) );
    // GetUserSafe gives null for a value of another type, so both pointers are checked before they
    // are dereferenced.
    ASSERT_NE( a, nullptr );
    ASSERT_NE( b, nullptr );
    EXPECT_NE( a, b );
    EXPECT_EQ( a->x, 0.1f );
    EXPECT_EQ( a->y, 0.2f );
    EXPECT_EQ( a->z, 0.3f );
    EXPECT_EQ( a->w, 0.4f );
    // The components lie in x, y, z, w order, which puts w three words after COLOR.
    EXPECT_EQ( g_tfp_database[5].word[MaterialRecord::COLOR + 3].f, 0.4f );
}

TEST_F( TrivialFluidDatabaseTest, MatrixCellsAreRowMaterialWordsAtBasePlusColumn )
{
    struct Case
    {
        const char* key;
        // The word of column 0; column c lies at base + c.
        int base;
    };
    const Case kCases[] = {
        { "_mass_factor", MaterialRecord::MASS_FACTOR },
        { "_heat_factor", MaterialRecord::HEAT_FACTOR },
        { "_damage_factor", MaterialRecord::DAMAGE_FACTOR },
    };
    for ( const Case& c : kCases )
    {
        SCOPED_TRACE( c.key );
        const std::string key = std::string( "\"" ) + c.key + "\"";
        // Uses two opposite corners with different values. If row and column were exchanged, 1.5
        // and 2.5 would change places, and column 22 also tests the end of the row.
        ASSERT_EQ( RunScript( "Z.SetTFPDatabaseMatrix( " + key +
                              ", 0, 22, 1.5 );"
                              "Z.SetTFPDatabaseMatrix( " +
                              key + ", 22, 0, 2.5 );" ),
                   "" );
        // Cell (0, 22) is word base + 22 of record 0, and cell (22, 0) is word base of record 22.
        EXPECT_EQ( g_tfp_database[0].word[c.base + 22].f, 1.5f );
        EXPECT_EQ( g_tfp_database[22].word[c.base].f, 2.5f );
        EXPECT_EQ( Evaluate( "Z.GetTFPDatabaseMatrix( " + key + ", 0, 22 )" ).GetFloat(), 1.5f );
        EXPECT_EQ( Evaluate( "Z.GetTFPDatabaseMatrix( " + key + ", 22, 0 )" ).GetFloat(), 2.5f );
    }
    // Report switches are integers, read back as floats.
    ASSERT_EQ( RunScript( "Z.SetTFPDatabaseMatrix( \"_report_flags\", 22, 22, 1 );" ), "" );
    EXPECT_EQ( g_tfp_database[22].reportFlags( 22 ), 1 );
    // The getter converts the number here: the integer 1 comes back as 1.0, not as its bit pattern
    // read as a float.
    const gmVariable flag = Evaluate( "Z.GetTFPDatabaseMatrix( \"_report_flags\", 22, 22 )" );
    ASSERT_TRUE( flag.IsFloat() );
    EXPECT_EQ( flag.GetFloat(), 1.0f );
}

TEST_F( TrivialFluidDatabaseTest, EveryMiscKeyStoresItsOwnIndex )
{
    // A key's position in this list is the index it is expected to write, so the order matters.
    const char* const kKeys[] = {
        "_water_vaporize_temp",
        "_magma_solidificate_temp",
        "_lava_melt_temp",
        "_lava_heat_color_temp",
        "_water_freeze_temp",
        "_ice_melt_temp",
        "_rock_boiling_temp_lo",
        "_rock_boiling_temp_hi",
        "_rock_boiling_emit_prob",
        "_force_solidificate_intrusion",
        "_ice_freeze_vel_lo",
        "_ice_freeze_vel_hi",
        "_ice_freeze_prob_min",
        "_ice_freeze_prob_max",
        "_water_surface_rad_bias_thres",
        "_water_surface_avg_vel_thres",
        "_water_surface_freeze_prob",
        "_magma_delta_temp",
        "_lava_delta_temp",
        "_icicle_drop_interval",
        "_ice_gel_water_ratio",
        "_soft_wall_deco_type",
        "_lava_deco_type",
        "_ice_deco_type",
        "_scan_line_enabled",
        "_ice_carriee_life",
        "_total_particle_limit",
    };
    // Checks the number of keys only; their order is checked by the loops below.
    static_assert( std::size( kKeys ) == fluidtest::TFP_MISC_PARAM_COUNT );
    // Writes every parameter before any is checked, so a key that lands on another key's word is
    // found whichever of the two comes first.
    for ( int index = 0; index < fluidtest::TFP_MISC_PARAM_COUNT; ++index )
    {
        // Parameters from TFP_SOFT_WALL_DECO_TYPE on are integers, the ones before it floats.
        const bool integer = index >= fluidtest::TFP_SOFT_WALL_DECO_TYPE;
        // Gives each index a value of its own: 3 becomes "3.5" and 24 becomes "124".
        const std::string value = integer ? std::to_string( index + 100 ) : std::to_string( index ) + ".5";
        ASSERT_EQ(
            RunScript( std::string( "Z.SetTFPMiscParam( \"" ) + kKeys[index] + "\", " + value + " );" ), "" );
    }
    for ( int index = 0; index < fluidtest::TFP_MISC_PARAM_COUNT; ++index )
    {
        if ( index >= fluidtest::TFP_SOFT_WALL_DECO_TYPE )
            EXPECT_EQ( g_tfp_misc_param[index].i, index + 100 ) << kKeys[index];
        else
            EXPECT_EQ( g_tfp_misc_param[index].f, float( index ) + 0.5f ) << kKeys[index];
    }
}

TEST_F( TrivialFluidDatabaseTest, ValuesAreStoredAsTheirRawPayload )
{
    // Stores an int in two float words and a float in an integer word; the setters take the bits
    // as they come.
    ASSERT_EQ( RunScript( "Z.SetTFPDatabaseParam( \"_mass\", 0, 1 );"
                          "Z.SetTFPDatabaseParam( \"_render_fluid\", 0, 1.0 );"
                          "Z.SetTFPMiscParam( \"_lava_melt_temp\", 3 );" ),
               "" );
    // The word holds the integer 1, which read as a float is a tiny number near 1.4e-45. A script
    // that means one has to write 1.0.
    EXPECT_EQ( g_tfp_database[0].word[MaterialRecord::MASS].i, 1 );
    // 0x3f800000 is the IEEE 754 bit pattern of 1.0f.
    EXPECT_EQ( g_tfp_database[0].renderFluid(), 0x3f800000 );
    EXPECT_EQ( g_tfp_misc_param[fluidtest::TFP_LAVA_MELT_TEMP].i, 3 );
}

TEST_F( TrivialFluidDatabaseTest, UnknownKeysStoreNothingAndReadNull )
{
    // A radius other than zero makes a wrong match visible: reading it would give 1.0 instead of
    // null, and storing 2.0 would change it.
    g_tfp_database[3].word[MaterialRecord::RADIUS].f = 1.0f;
    const TableSnapshot before;
    // The keys are near misses: another letter case, a missing underscore, an extra or missing
    // ending, a record word without a key, and keys that belong to the other function. None of
    // them is an error, so the script runs to its end.
    ASSERT_EQ( RunScript( "Z.SetTFPDatabaseParam( \"_Radius\", 3, 2.0 );"
                          "Z.SetTFPDatabaseParam( \"_initial_temperature\", 3, 2.0 );"
                          "Z.SetTFPDatabaseMatrix( \"_mass_factors\", 3, 3, 2.0 );"
                          "Z.SetTFPDatabaseMatrix( \"_radius\", 3, 3, 2.0 );"
                          "Z.SetTFPMiscParam( \"_lava_melt\", 2.0 );"
                          "Z.SetTFPMiscParam( \"\", 2.0 );"
                          "global p = Z.GetTFPDatabaseParam( \"radius\", 3 );"
                          "global m = Z.GetTFPDatabaseMatrix( \"_color\", 3, 3 );" ),
               "" );
    EXPECT_TRUE( before.matchesTables() );
    // The run above ended without an error, so both assignments took place and these nulls are the
    // getters' results.
    EXPECT_TRUE( Global( "p" ).IsNull() );
    EXPECT_TRUE( Global( "m" ).IsNull() );
}

TEST_F( TrivialFluidDatabaseTest, WrongArgumentsAreScriptErrorsThatChangeNothing )
{
    const std::string kColour = "vector4( 1, 1, 1, 1 )";
    // Twelve floats for parameters 1 to 12, which makes the colour parameter 13.
    const std::string kRow = "1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, ";
    struct Case
    {
        std::string script;
        const char* message;
    };
    // -1 and 23 lie just outside the range, and 1.0 is refused although it is a whole number. The
    // "_bogus" row shows that the material is checked even when the key is unknown. The rows with
    // a bad colour show that nothing is packed before the last checked argument is accepted.
    const Case kCases[] = {
        { "Z.SetTFPDatabase( 23, " + kRow + kColour + ", 1, 1 );",
          "expecting param 0 (material) as int from 0 to 22" },
        { "Z.SetTFPDatabase( -1, " + kRow + kColour + ", 1, 1 );",
          "expecting param 0 (material) as int from 0 to 22" },
        { "Z.SetTFPDatabase( 1.0, " + kRow + kColour + ", 1, 1 );",
          "expecting param 0 (material) as int from 0 to 22" },
        { "Z.SetTFPDatabase( 1, " + kRow + "vector3( 1, 1, 1 ), 1, 1 );",
          "expecting param 13 (color) as vector4" },
        { "Z.SetTFPDatabase( 1, " + kRow + "7, 1, 1 );", "expecting param 13 (color) as vector4" },
        { "Z.SetTFPDatabaseParam( \"_radius\", 23, 2.0 );",
          "expecting param 1 (material) as int from 0 to 22" },
        { "Z.SetTFPDatabaseParam( \"_bogus\", 100000, 2.0 );",
          "expecting param 1 (material) as int from 0 to 22" },
        { "Z.SetTFPDatabaseParam( 5, 1, 2.0 );", "expecting param 0 (key) as string" },
        { "Z.SetTFPDatabaseParam( \"_color\", 1, 5 );", "expecting param 2 (value) as vector4" },
        { "Z.SetTFPDatabaseParam( \"_color\", 1, table() );", "expecting param 2 (value) as vector4" },
        { "global g = Z.GetTFPDatabaseParam( \"_radius\", -1 );",
          "expecting param 1 (material) as int from 0 to 22" },
        { "global g = Z.GetTFPDatabaseParam( null, 1 );", "expecting param 0 (key) as string" },
        { "Z.SetTFPDatabaseMatrix( \"_heat_factor\", 23, 0, 1.0 );",
          "expecting param 1 (row) as int from 0 to 22" },
        { "Z.SetTFPDatabaseMatrix( \"_heat_factor\", 22, 23, 1.0 );",
          "expecting param 2 (column) as int from 0 to 22" },
        { "Z.SetTFPDatabaseMatrix( \"_report_flags\", 0, -1, 1 );",
          "expecting param 2 (column) as int from 0 to 22" },
        { "global g = Z.GetTFPDatabaseMatrix( \"_mass_factor\", 0, 23 );",
          "expecting param 2 (column) as int from 0 to 22" },
        { "Z.SetTFPMiscParam( 3, 1.0 );", "expecting param 0 (key) as string" },
    };
    for ( const Case& c : kCases )
    {
        SCOPED_TRACE( c.script );
        // A fresh snapshot for each row keeps one row's effect from being blamed on the next.
        const TableSnapshot before;
        // Looks for the message inside the error text, which may hold more than the message.
        EXPECT_NE( RunScript( c.script ).find( c.message ), std::string::npos );
        EXPECT_TRUE( before.matchesTables() );
    }
}

} // namespace

// How long particles last, as a script sees it through the liquid's methods: a lone particle
// standing still loses its contact life in 101 steps, and a type-wise limit thins its material
// only against a total limit that has been set.

#include "TrivialFluidManagerBindingFixture.h"

#include <string>

namespace liquidtest
{
namespace
{

class ParticleLifeScriptTest : public TrivialFluidManagerBindingFixture
{
protected:
    void SetUp() override
    {
        TrivialFluidManagerBindingFixture::SetUp();
        InitVram();
    }

    // Runs n steps; the particles of the material as the script reads them, counted at the end of
    // the step before the last.
    int CountAfter( int steps, int type )
    {
        EXPECT_EQ( RunScript( "local i; for ( i = 0; i < " + std::to_string( steps ) +
                              "; i += 1 ) { fm.Update(); }" ),
                   "" );
        return EvaluateInt( "fm.GetTypewiseParticleCount( " + std::to_string( type ) + " )" );
    }
};

// Water without gravity, alone and at rest: the first step takes it in, the 101st that ages it
// removes it (steps while paused do not), and the count shows it one step later.
TEST_F( ParticleLifeScriptTest, ALoneParticleAtRestLosesItsLifeIn101Steps )
{
    ASSERT_EQ( RunScript( "fm.PutParticle( vector3( 100, 100, 0 ), vector3( 0, 0, 0 ), 1 );" ), "" );
    EXPECT_EQ( CountAfter( 51, 1 ), 1 );
    ASSERT_EQ( RunScript( "fm.SetPaused( 1 );" ), "" );
    EXPECT_EQ( CountAfter( 30, 1 ), 1 );
    ASSERT_EQ( RunScript( "fm.SetPaused( 0 );" ), "" );
    EXPECT_EQ( CountAfter( 51, 1 ), 1 );
    EXPECT_EQ( EvaluateInt( "fm.CountParticles()" ), 1 );
    EXPECT_EQ( CountAfter( 1, 1 ), 0 );
    EXPECT_EQ( EvaluateInt( "fm.CountParticles()" ), 0 );
}

// Ten particles touching each other (so they keep their contact life) under a type-wise limit of
// 1000, far above their number: water, and lava, which is put fixed in place.
TEST_F( ParticleLifeScriptTest, ATypewiseLimitRemovesTheWholeMaterialUntilTheTotalLimitIsSet )
{
    const struct
    {
        int type;
        const char* totalLimit; // null: left at its start value 0
        int left;
    } cases[] = { { 1, nullptr, 0 }, { 3, nullptr, 0 }, { 1, "0", 0 }, { 1, "10", 10 }, { 1, "32767", 10 } };
    for ( const auto& c : cases )
    {
        const std::string type = std::to_string( c.type );
        std::string setUp =
            "fm.Clear( 0 ); Z.SetTFPDatabaseParam( \"_typewise_limit\", " + type + ", 1000 );";
        setUp += c.totalLimit != nullptr
                     ? std::string( "Z.SetTFPMiscParam( \"_total_particle_limit\", " ) + c.totalLimit + " );"
                     : "";
        setUp += "local x; for ( x = 100; x < 120; x += 2 ) {"
                 "  fm.PutParticle( vector3( x, 100, 0 ), vector3( 0, 0, 0 ), " +
                 type + " ); }";
        ASSERT_EQ( RunScript( setUp ), "" );
        EXPECT_EQ( CountAfter( 2, c.type ), 10 ) << "taken in, then counted";
        EXPECT_EQ( CountAfter( 1, c.type ), c.left ) << ( c.totalLimit ? c.totalLimit : "unset" );
        EXPECT_EQ( CountAfter( 20, c.type ), c.left ) << ( c.totalLimit ? c.totalLimit : "unset" );
    }
}

} // namespace
} // namespace liquidtest

// Absorbers: which touching particles they remove through the collision pass, the count they
// report one step later, and their material mask.

#include "SimpleBodyScene.h"

#include <gtest/gtest.h>

namespace
{

using namespace liquidtest;

TEST( LiquidAbsorber, RemovesTouchingParticlesOfItsMaterialsWithItsChanceAndCountsThemAStepLater )
{
    struct Case
    {
        const char* name;
        int particleMaterial; // of the absorber's own particle
        float speed;
        bool masked;
        bool on;
        int removed; // of the three touching water particles
    };
    for ( const Case c : { Case{ "speed 1", TFP_ABSORBER, 1.0f, true, true, 3 },
                           Case{ "speed 0", TFP_ABSORBER, 0.0f, true, true, 0 },
                           Case{ "water not absorbed", TFP_ABSORBER, 1.0f, false, true, 0 },
                           Case{ "switched off", TFP_ABSORBER, 1.0f, true, false, 0 },
                           Case{ "particle not of material 8", TFP_TYPE_9, 1.0f, true, true, 0 } } )
    {
        SCOPED_TRACE( c.name );
        SimpleBodyScene liquid;
        SimpleBodyScene::Touching( c.particleMaterial, TFP_WATER );
        const auto absorber = liquid.manager->makeParticleAbsorber(
            { 100.0f, 100.0f }, TrivialFluidParticleType( c.particleMaterial ) );
        EXPECT_EQ( absorber->absorbType(), c.particleMaterial );
        for ( const math::v2 pos :
              { math::v2{ 103.0f, 100.0f }, math::v2{ 97.0f, 100.0f }, math::v2{ 100.0f, 103.0f } } )
            liquid.add( TFP_WATER, pos );
        absorber->setAbsorptionSpeed( c.speed );
        absorber->setAbsorptionType( TFP_WATER, c.masked );
        absorber->setAbsorption( c.on );
        liquid.steps( 2 ); // the second step's pair test finds the contacts
        EXPECT_EQ( absorber->getAbsorbedCount(), 0 );

        liquid.steps( 1 );
        EXPECT_EQ( liquid.inUse(), 4 - c.removed );
        EXPECT_EQ( absorber->getAbsorbedCount(), c.removed );

        // An absorption between two updates shows only after the next one.
        const int late = liquid.add( TFP_WATER, { 180.0f, 180.0f } );
        absorber->setAbsorptionSpeed( 1.0f );
        absorber->setAbsorptionType( TFP_WATER, true );
        absorber->setAbsorption( true );
        absorber->absorb( liquid.at( late ) );
        absorber->absorb( liquid.at( late ) ); // already removed: not counted twice
        EXPECT_EQ( absorber->getAbsorbedCount(), c.removed );
        liquid.steps( 1 );
        // The late one, and the touching ones left, now absorbed too when the particle is of material 8.
        const int stillTouching = c.particleMaterial == TFP_ABSORBER ? 3 - c.removed : 0;
        EXPECT_EQ( absorber->getAbsorbedCount(), 1 + stillTouching );
    }
}

TEST( LiquidAbsorber, AbsorptionTypesTakeTheMaterialModulo32 )
{
    SimpleBodyScene liquid;
    const auto absorber = liquid.manager->makeParticleAbsorber( { 100.0f, 100.0f }, TFP_ABSORBER );
    EXPECT_EQ( absorber->absorbMask(), 0u );
    absorber->setAbsorptionType( TrivialFluidParticleType( 33 ), true );
    absorber->setAbsorptionType( TFP_ICE, true );
    absorber->setAbsorptionType( TrivialFluidParticleType( -1 ), true );
    EXPECT_EQ( absorber->absorbMask(), ( 1u << 1 ) | ( 1u << 4 ) | ( 1u << 31 ) );
    absorber->setAbsorptionType( TFP_WATER, false );
    EXPECT_EQ( absorber->absorbMask(), ( 1u << 4 ) | ( 1u << 31 ) );
}

} // namespace

// The EFX provider on OpenAL Soft's null backend.

#include "audio/openal/ALExtProvider.h"
#include "audio/Reverb.h"
#include "audio/openal/ALLock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Gives each test an open device and a provider created on it. The device is opened here, the
// context comes from the provider's Create, and the fixture releases both.
class ALExtProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the device is opened, since OpenAL Soft reads the variable when it starts up.
        setenv( "ALSOFT_DRIVERS", "null", 1 );
        m_device = alcOpenDevice( nullptr );
        // A skip or a failed assertion in SetUp leaves out the test body, but TearDown still runs,
        // which is why it checks both pointers.
        if ( m_device == nullptr )
            GTEST_SKIP() << "no OpenAL device";
        ASSERT_TRUE( m_provider.Create( m_device, m_context ) );
    }
    void TearDown() override
    {
        if ( m_context != nullptr )
        {
            // The order is fixed by OpenAL: a context should not be current when it is destroyed,
            // and a device cannot be closed while it still has a context.
            alcMakeContextCurrent( nullptr );
            alcDestroyContext( m_context );
        }
        if ( m_device != nullptr )
            alcCloseDevice( m_device );
    }

    ALCdevice* m_device = nullptr;
    // Null until Create fills it in.
    ALCcontext* m_context = nullptr;
    kel::ALExtProvider m_provider;
};

} // namespace

TEST_F( ALExtProviderTest, ReverbParametersFollowTheDescription )
{
    EXPECT_EQ( m_provider.GetMaxAuxiliarySends(), 4 );
    kel::ReverbDesc_c desc;
    desc.room = -1000.0f;
    desc.decayTime = 1.2f;
    desc.decayHighFrequencyRatio = 1.3f;
    desc.reflections = -600.0f;
    desc.reflectionsDelay = 0.015f;
    desc.reverb = -300.0f;
    desc.reverbDelay = 0.022f;
    desc.diffusion = 20.0f;
    ALuint slot = 0;
    ALuint effect = 0;
    ASSERT_TRUE( m_provider.CreateAuxEffectSlot( slot ) );
    ASSERT_TRUE( m_provider.CreateEffect( effect, AL_EFFECT_REVERB ) );
    ASSERT_TRUE( m_provider.SetReverbProperties( desc, effect ) );

    // Levels are mapped in a straight line from their range onto the effect's gain. Reflections of
    // -600 in -10000 to 1000 give 9400 / 11000 * 3.16 = 2.70036, and reverb of -300 in -10000 to
    // 2000 gives 9700 / 12000 * 10 = 8.08333. Diffusion goes from percent to a fraction, 20 to
    // 0.2, while times and ratios pass unchanged.
    const struct
    {
        ALenum parameter;
        float expected;
    } cases[] = {
        { AL_REVERB_DENSITY, 0.0f },
        { AL_REVERB_DIFFUSION, 0.2f },
        { AL_REVERB_GAIN, 0.9f },
        { AL_REVERB_GAINHF, 1.0f },
        { AL_REVERB_DECAY_TIME, 1.2f },
        { AL_REVERB_DECAY_HFRATIO, 1.3f },
        { AL_REVERB_REFLECTIONS_GAIN, 2.7003636f },
        { AL_REVERB_REFLECTIONS_DELAY, 0.015f },
        { AL_REVERB_LATE_REVERB_GAIN, 8.0833333f },
        { AL_REVERB_LATE_REVERB_DELAY, 0.022f },
        { AL_REVERB_ROOM_ROLLOFF_FACTOR, 0.0f },
    };
    for ( const auto& c : cases )
    {
        // No expected value is negative, so a read that writes nothing fails the comparison.
        float value = -1.0f;
        m_provider.alGetEffectf( effect, c.parameter, &value );
        EXPECT_NEAR( value, c.expected, 1e-5f ) << "parameter " << c.parameter;
    }

    // The slot sends automatically; a source joins it on send 0 and leaves it again.
    float gain = 0.0f;
    ALint automatic = 0;
    m_provider.SetEffectGain( slot, 0.08f );
    m_provider.alGetAuxiliaryEffectSlotf( slot, AL_EFFECTSLOT_GAIN, &gain );
    m_provider.alGetAuxiliaryEffectSloti( slot, AL_EFFECTSLOT_AUXILIARY_SEND_AUTO, &automatic );
    EXPECT_FLOAT_EQ( gain, 0.08f );
    EXPECT_EQ( automatic, AL_TRUE );
    ALuint source = 0;
    alGenSources( 1, &source );
    m_provider.SetReverb( effect, slot, source );
    EXPECT_TRUE( kel::ALSucceeded() );
    m_provider.ClearEffect( source );
    EXPECT_TRUE( kel::ALSucceeded() );
    // The source goes first, since a slot cannot be deleted while a source still uses it.
    alDeleteSources( 1, &source );
    m_provider.alDeleteEffects( 1, &effect );
    m_provider.alDeleteAuxiliaryEffectSlots( 1, &slot );
}

TEST( ALExtProviderWithoutEfx, EveryOperationFailsOrDoesNothing )
{
    kel::ALExtProvider provider; // never created: no extension
    // A value other than 0 shows that the failing calls leave their output arguments alone.
    ALuint slot = 7;
    ALuint effect = 7;
    EXPECT_FALSE( provider.IsEfxSupported() );
    EXPECT_FALSE( provider.CreateAuxEffectSlot( slot ) );
    EXPECT_FALSE( provider.CreateEffect( effect, AL_EFFECT_REVERB ) );
    EXPECT_FALSE( provider.SetReverbProperties( kel::ReverbDesc_c(), effect ) );
    // These two return nothing, so the check is that they come back without an extension to call
    // into.
    provider.SetReverb( effect, slot, 1 );
    provider.ClearEffect( 1 );
    EXPECT_EQ( slot, 7u );
    EXPECT_EQ( effect, 7u );
}

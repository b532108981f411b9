// The script type reverb and Z.CreateDspEffect, against a recording audio device.

#include "audio/DSPEffectBinding.h"

#include "audio/AudioDevice.h"
#include "audio/DSPEffect.h"
#include "audio/Reverb.h"
#include "audio/Sound.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/support/StrongWrapper.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A device that makes plain reverb buses and keeps the descriptions it was asked for.
class ReverbRecordingDevice_c : public kel::AudioDevice_c
{
public:
    kel::IntrusivePtr_c<kel::Sound_c> GetSound( const char*, bool, bool ) override { return {}; }
    kel::IntrusivePtr_c<kel::Reverb_c> CreateReverb( const kel::ReverbDesc_c& ) override { return {}; }
    // Keeps the last description asked for. AddBus makes the device hold its own reference, so the
    // bus outlives the script object that receives the returned pointer.
    kel::IntrusivePtr_c<kel::ReverbBus_c> CreateReverbBus( int busId, const kel::ReverbDesc_c& description ) override
    {
        m_description = description;
        kel::IntrusivePtr_c<kel::ReverbBus_c> bus( new kel::ReverbBus_c( busId ) );
        AddBus( bus.Get() );
        return bus;
    }

    kel::ReverbDesc_c m_description;
};

class DSPEffectBindingTest : public ::testing::Test, public ScriptRunner
{
protected:
    DSPEffectBindingTest()
    {
        gmBindStandardLibraries( &m_machine );
        RegisterDSPGm( &m_machine );
    }

    // The reverb held by script global name, null when it is no reverb.
    dsp_internal::DSP_reverb* Reverb( const char* name )
    {
        // GetUserSafe checks the type id before the cast, so a global of another type gives null
        // and not a wrongly typed pointer.
        return static_cast<dsp_internal::DSP_reverb*>(
            Global( name ).GetUserSafe( StrongWrapper<dsp_internal::DSP_reverb>::s_type_id ) );
    }
};

} // namespace

TEST_F( DSPEffectBindingTest, ReverbsGetABusOfTheirIdWhileTheDeviceKeepsEveryBus )
{
    // Constructing the device is enough for the binding to find it; the script call takes no
    // device argument.
    ReverbRecordingDevice_c device;
    // The bus id may be an int or a float, and the third argument may be left out. The kind is
    // matched by case: "reverb" still gives an object, but one without a bus. Set accepts these
    // mixed arguments and returns null.
    ASSERT_EQ( RunScript( "global a = Z.CreateDspEffect( \"Reverb\", 3, 0 );"
                          "global b = Z.CreateDspEffect( \"Reverb\", 3.0 );"
                          "global other = Z.CreateDspEffect( \"reverb\", 4 );"
                          "a.Set( 1, 2.5, \"x\" ); global set = a.Set();" ),
               "" );
    ASSERT_NE( Reverb( "a" ), nullptr );
    ASSERT_NE( Reverb( "b" ), nullptr );
    ASSERT_NE( Reverb( "other" ), nullptr );
    const kel::ReverbBus_c* first = Reverb( "a" )->bus().Get();
    ASSERT_NE( first, nullptr );
    EXPECT_EQ( first->GetBusId(), 3 );
    // The second reverb with id 3 gets a bus of its own, while FindBus keeps returning the first
    // one added.
    EXPECT_NE( Reverb( "b" )->bus().Get(), first );
    EXPECT_EQ( device.FindBus( 3 ), first );
    EXPECT_FALSE( Reverb( "other" )->bus() );
    EXPECT_EQ( device.FindBus( 4 ), nullptr );
    EXPECT_TRUE( Global( "set" ).IsNull() );

    // Both buses were made with the same defaults, so it does not matter that the device kept just
    // the latest description.
    const kel::ReverbDesc_c& d = device.m_description;
    EXPECT_EQ( ( std::vector<float>{ d.room, d.roomHighFrequency, d.roomRollOffFactor, d.decayTime,
                                     d.decayHighFrequencyRatio, d.reflections, d.reflectionsDelay, d.reverb,
                                     d.reverbDelay, d.diffusion, d.density, d.highFrequencyReference } ),
               ( std::vector<float>{ -1000, 0, 0, 1.2f, 1.3f, -600, 0.015f, -300, 0.022f, 20, 0, 5000 } ) );

    // Collecting the script object drops its reference; the device still finds the bus.
    SetGlobal( "a", gmVariable() );
    SetGlobal( "b", gmVariable() );
    m_machine.CollectGarbage( true );
    ASSERT_EQ( device.FindBus( 3 ), first );
    // The one reference left is the device's; the script object's went with the collection.
    EXPECT_EQ( first->GetReferenceCount(), 1 );
    device.Shutdown();
}

TEST_F( DSPEffectBindingTest, WithoutADeviceAReverbHasNoBus )
{
    // The binding looks the device up through Get, so a device left over from another test would
    // defeat this one.
    ASSERT_EQ( kel::AudioDevice_c::Get(), nullptr );
    // CreateDspEffect still makes the object without a device, but Newreverb returns null, so
    // scripts get their reverbs from the former.
    ASSERT_EQ( RunScript( "global a = Z.CreateDspEffect( \"Reverb\", 3 ); global made = Z.Newreverb();" ), "" );
    ASSERT_NE( Reverb( "a" ), nullptr );
    EXPECT_FALSE( Reverb( "a" )->bus() );
    EXPECT_TRUE( Global( "made" ).IsNull() );
}

TEST_F( DSPEffectBindingTest, KindAndBusIdOfTheWrongTypeAreRefused )
{
    // A numeric string is not converted, and 1e20 is refused although it is a float, because it
    // does not fit an int bus id.
    ExpectErrorStops( "Z.CreateDspEffect( 3, 3 );", "expecting param 0 (kind) as string" );
    ExpectErrorStops( "Z.CreateDspEffect( \"Reverb\", \"3\" );", "expecting param 1 (bus id) as int or float" );
    ExpectErrorStops( "Z.CreateDspEffect( \"Reverb\", 1e20 );", "expecting param 1 (bus id) as int or float" );
}

// The script sound player against a fake audio device.

#include "audio/SimpleAudio.h"
#include "audio/FakeSoundDevice.h"
#include "audio/SimpleAudioBinding.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmStandardLibraries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// Runs scripts against the player with passes driven by hand. The player's state is static and
// would carry over from test to test, so the destructor clears it. m_device is a member, so it
// exists before the constructor body binds the library and is still there when sound_deinit_ runs,
// unless the test reset it.
class SimpleAudioTest : public ::testing::Test, public ScriptRunner
{
protected:
    SimpleAudioTest()
    {
        gmBindStandardLibraries( &m_machine );
        gm_simpleaudio_init( m_machine );
    }
    ~SimpleAudioTest() override { Simple_Audio::sound_deinit_(); }

    // One frame's end: the mix, then the hand-over and one audio pass.
    void Frame()
    {
        // Mixing comes first so that the volumes it queues are handed over and applied within the
        // same frame.
        Simple_Audio::sound_mix_();
        m_device->Pass();
    }

    std::unique_ptr<FakeSoundDevice> m_device = std::make_unique<FakeSoundDevice>();
};

// se_hit loaded whole, played at voice 0 by the script.
const std::string kPlayed = "global s = Z.NewSound( \"se_hit\", 0, 0 ); global i = Z.PlaySound( s );";

} // namespace

TEST_F( SimpleAudioTest, NewSoundPicksThePathAndStreamingByName )
{
    // "BGM" anywhere in the name, in capitals, selects .ogg and streaming even when the second
    // argument is 0. Lower-case "bgm_x" stays .wav and streams just because its second argument is
    // 1. A looping argument of 0.5 counts as true, a missing one as false.
    const struct
    {
        const char* call;
        const char* path;
        bool streamed;
        bool looping;
    } cases[] = {
        { "Z.NewSound( \"BGM_Stage1\", 0, 1 )", "data-win32/BGM_Stage1.ogg", true, true },
        { "Z.NewSound( \"se_hit\", 0, 0 )", "data-win32/se_hit.wav", false, false },
        { "Z.NewSound( \"bgm_x\", 1, 0.5 )", "data-win32/bgm_x.wav", true, true },
        { "Z.NewSound( \"voice/BGMx\" )", "data-win32/voice/BGMx.ogg", true, false },
    };
    for ( const auto& c : cases )
    {
        m_device->loads.clear();
        EXPECT_EQ( RunScript( std::string( "global s = " ) + c.call + "; global ok = s.IsStrongWrapper();" ),
                   "" );
        ASSERT_EQ( m_device->loads.size(), 1u ) << c.call;
        EXPECT_EQ( m_device->loads[0].path, c.path );
        EXPECT_EQ( m_device->loads[0].streamed, c.streamed ) << c.call;
        EXPECT_EQ( m_device->loads[0].looping, c.looping ) << c.call;
        EXPECT_EQ( GlobalInt( "ok" ), 1 );
    }

    // A failed load and a missing device both give the script null, while a name of the wrong type
    // raises an error.
    m_device->failLoads = true;
    EXPECT_TRUE( Evaluate( "Z.NewSound( \"se_missing\", 0, 0 )" ).IsNull() );
    ExpectErrorStops( "Z.NewSound( 3, 0, 0 );", "expecting param 0 (name) as string" );
    m_device.reset();
    EXPECT_TRUE( Evaluate( "Z.NewSound( \"se_hit\", 0, 0 )" ).IsNull() );
}

TEST_F( SimpleAudioTest, PlaySoundStartsAVoiceWithItsArgumentsBusAndGroupVolume )
{
    kel::FakeBus_c* bus = new kel::FakeBus_c( 7 );
    // The device takes a reference of its own, so the raw pointer stays good for the checks below.
    m_device->AddBus( bus );
    // After the sound come volume 0.5, an unused-looking 0 for the position slot, pan -2, speed 1,
    // bus 7 and group 3.
    ASSERT_EQ( RunScript( "Z.SetSoundGroupVolume( 3, 0.25 );"
                          "global s = Z.NewSound( \"se_hit\", 0, 0 );"
                          "global i = Z.PlaySound( s, 0.5, 0, -2, 1, 7, 3 );" ),
               "" );
    m_device->Pass();
    const kel::FakeVoice_c& voice = m_device->voice( 0 );
    EXPECT_EQ( voice.GetStatus(), kel::kVoicePlaying );
    EXPECT_FLOAT_EQ( voice.GetVolume(), 0.5f );
    // The pan of -2 was limited to -1.
    EXPECT_FLOAT_EQ( voice.GetPan(), -1.0f );
    EXPECT_FLOAT_EQ( voice.GetSpeed(), 1.0f );
    // The group's volume reaches the new voice with its bind, without waiting for a mix.
    EXPECT_FLOAT_EQ( voice.GetAuxillaryVolume(), 0.25f );
    EXPECT_EQ( voice.GetBus(), bus );
    EXPECT_EQ( bus->m_joined, 1 );
    EXPECT_EQ( Evaluate( "i.IsPlaying()" ).GetInt(), 1 );
    EXPECT_EQ( Evaluate( "i.GetGroup()" ).GetInt(), 3 );

    // Optional arguments of another type take their defaults.
    ASSERT_EQ( RunScript( "global j = Z.PlaySound( s, \"loud\", 0, null, 2 );" ), "" );
    m_device->Pass();
    EXPECT_FLOAT_EQ( m_device->voice( 1 ).GetVolume(), 1.0f );
    EXPECT_FLOAT_EQ( m_device->voice( 1 ).GetSpeed(), 2.0f );

    ExpectErrorStops( "Z.PlaySound( 5 );", "Expecting param 0 (pointer) as Simple_Audio::Sound" );
    // Null is accepted where 5 is an error: it gives an instance that is not playing, so a script
    // can chain on a sound that failed to load.
    EXPECT_EQ( Evaluate( "Z.PlaySound( null ).IsPlaying()" ).GetInt(), 0 );
}

TEST_F( SimpleAudioTest, AStreamedSoundPlaysOnceAndPrepareHoldsTheVoicePaused )
{
    // The second play of the streamed sound gets no voice while the first holds it. That is why
    // the prepared sound below is on voice 1 and not voice 2.
    ASSERT_EQ( RunScript( "global m = Z.NewSound( \"BGM_Test\", 1, 1 );"
                          "global first = Z.PlaySound( m ); global second = Z.PlaySound( m );"
                          "global s = Z.NewSound( \"se_hit\", 0, 0 ); global p = Z.PrepareSound( s );" ),
               "" );
    m_device->Pass();
    EXPECT_EQ( Evaluate( "first.IsPlaying()" ).GetInt(), 1 );
    EXPECT_EQ( Evaluate( "second.IsPlaying()" ).GetInt(), 0 );
    EXPECT_EQ( m_device->voice( 1 ).GetStatus(), kel::kVoicePaused );
    // A prepared instance counts as playing although its voice is paused; Play then resumes it.
    EXPECT_EQ( Evaluate( "p.IsPlaying()" ).GetInt(), 1 );
    ASSERT_EQ( RunScript( "p.Play();" ), "" );
    m_device->Pass();
    EXPECT_EQ( m_device->voice( 1 ).GetStatus(), kel::kVoicePlaying );
}

TEST_F( SimpleAudioTest, InstanceMethodsTakeIntsOrFloatsAndReachTheVoice )
{
    // The setters return the instance, so calls can be chained, and the last volume set wins.
    // Speed 3 is limited to 2 further down.
    ASSERT_EQ( RunScript( kPlayed + "global same = i.SetVolume( 0 ).SetVolume( 1 ).Equal( i );"
                                    "i.SetSpeed( 3 ); i.SetPan( 0.5 ); i.SetPos( vector3( 1, 2, 3 ) );" ),
               "" );
    m_device->Pass();
    const kel::FakeVoice_c& voice = m_device->voice( 0 );
    EXPECT_EQ( GlobalInt( "same" ), 1 );
    EXPECT_FLOAT_EQ( voice.GetVolume(), 1.0f );
    EXPECT_FLOAT_EQ( voice.GetSpeed(), 2.0f );
    EXPECT_FLOAT_EQ( voice.GetPan(), 0.5f );
    // SetPos is stored and read back by GetPos, but it does not switch the voice to panning by
    // position, so the pan of 0.5 stands.
    EXPECT_FALSE( voice.IsPanPositioned() );
    ASSERT_EQ( RunScript( "global volume = i.GetVolume(); global pos = i.GetPos();"
                          "global at = i.GetCurrentPlayPosSeconds(); global ready = i.IsReady();" ),
               "" );
    EXPECT_FLOAT_EQ( GlobalFloat( "volume" ), 1.0f );
    EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 1.0f, 2.0f, 3.0f } ) );
    EXPECT_FLOAT_EQ( GlobalFloat( "at" ), 0.0f );
    EXPECT_EQ( GlobalInt( "ready" ), 1 );

    ASSERT_EQ( RunScript( "i.Pause();" ), "" );
    m_device->Pass();
    EXPECT_EQ( voice.GetStatus(), kel::kVoicePaused );
    ASSERT_EQ( RunScript( "i.Play();" ), "" );
    m_device->Pass();
    EXPECT_EQ( voice.GetStatus(), kel::kVoicePlaying );

    // The last case calls the method without an instance, which the binding has to catch before it
    // touches the missing object.
    const struct
    {
        const char* call;
        const char* error;
    } errors[] = {
        { "i.SetVolume( \"x\" );", "expecting param 0 (volume) as float or int" },
        { "i.SetSpeed();", "expecting param 0 (speed) as float or int" },
        { "i.SweepVolume( 1 );", "expecting param 1 (step) as float or int" },
        { "i.SetPos( 1 );", "expecting param 0 (position) as vector3" },
        { "local f = i.GetVolume; f();", "Expecting param (pointer) as Simple_Audio::Sound_Instance" },
    };
    for ( const auto& e : errors )
        ExpectErrorStops( e.call, e.error );
}

TEST_F( SimpleAudioTest, StopEndsTheVoiceAndTheInstanceForgetsIt )
{
    ASSERT_EQ( RunScript( kPlayed + "i.Stop( 1.5 ); global explicit = i.IsStoppedExplicitly();" ), "" );
    // The explicit stop is noted on the instance at once, before the voice has run the command.
    EXPECT_EQ( GlobalInt( "explicit" ), 1 );
    m_device->Pass(); // stopped and finished
    EXPECT_EQ( Evaluate( "i.IsPlaying()" ).GetInt(), 0 );
    m_device->Pass(); // available
    // The sound is played again after the voice has become available, so k gets voice 0, the one i
    // used to have.
    ASSERT_EQ( RunScript( "global k = Z.PlaySound( s );" ), "" );
    m_device->Pass();
    // Voice 0 now belongs to k: i does not touch it.
    ASSERT_EQ( RunScript( "i.SetVolume( 0.1 ); i.Pause(); global left = i.GetVolume();" ), "" );
    m_device->Pass();
    EXPECT_EQ( m_device->voice( 0 ).GetStatus(), kel::kVoicePlaying );
    EXPECT_FLOAT_EQ( m_device->voice( 0 ).GetVolume(), 1.0f );
    // Having lost its voice, i answers 0 and not the volume of the sound that now plays there.
    EXPECT_FLOAT_EQ( GlobalFloat( "left" ), 0.0f );
}

TEST_F( SimpleAudioTest, InstancesWithoutAVoiceAnswerFalseAndZero )
{
    // The 64 plays use up the voices before a pass has run, so "none" is an instance without a
    // voice and not null. Its methods can still be called.
    ASSERT_EQ(
        RunScript( "global s = Z.NewSound( \"se_hit\", 0, 0 );"
                   "local n; for ( n = 0; n < 64; n += 1 ) { Z.PlaySound( s ); }"
                   "global none = Z.PlaySound( s ); global zeroed = Z.NullSoundInstance(); zeroed.Zero();" ),
        "" );
    for ( const char* name : { "none", "Z.NullSoundInstance()", "zeroed" } )
    {
        const std::string i = name;
        ASSERT_EQ( RunScript( "global playing = " + i + ".IsPlaying(); global volume = " + i +
                              ".GetVolume(); global pos = " + i + ".GetPos(); global swept = " + i +
                              ".SweepVolume( 1, 0.5 );" + i + ".SetVolume( 1 ); " + i + ".Play(); " + i +
                              ".Stop();" ),
                   "" )
            << name;
        EXPECT_EQ( GlobalInt( "playing" ), 0 ) << name;
        EXPECT_FLOAT_EQ( GlobalFloat( "volume" ), 0.0f ) << name;
        EXPECT_EQ( GlobalVector( "pos" ), ( std::vector<float>{ 0.0f, 0.0f, 0.0f } ) ) << name;
        EXPECT_EQ( GlobalInt( "swept" ), 0 ) << name;
    }
    // Without a voice the setter returns null and not the instance, so a chain of setters breaks
    // off here.
    EXPECT_TRUE( Evaluate( "zeroed.SetVolume( 1 )" ).IsNull() );
    EXPECT_TRUE( Evaluate( "Z.NewSound_Instance()" ).IsNull() );
}

TEST_F( SimpleAudioTest, SweepVolumeStepsTowardsTheTargetAndMayStopThere )
{
    ASSERT_EQ( RunScript( kPlayed + "i.SetVolume( 0.2 );" ), "" );
    m_device->Pass();
    // The volume starts at 0.2. The first sweep gives 0.2 + 0.5 = 0.7. The next would reach 1.2
    // and is held at the target 1, which counts as reached. Then 1 - 0.25 = 0.75, and from there a
    // step up would pass 0.8 and is held at it.
    const struct
    {
        float target;
        float step;
        float volume;
        int reached;
    } steps[] = {
        { 1.0f, 0.5f, 0.7f, 0 },
        { 1.0f, 0.5f, 1.0f, 1 },
        { 0.0f, 0.25f, 0.75f, 0 },
        { 0.8f, 0.25f, 0.8f, 1 },
    };
    for ( const auto& s : steps )
    {
        // std::to_string writes six decimals, so the script receives both numbers as floats.
        EXPECT_EQ( Evaluate( "i.SweepVolume( " + std::to_string( s.target ) + ", " +
                             std::to_string( s.step ) + " )" )
                       .GetInt(),
                   s.reached );
        m_device->Pass();
        EXPECT_FLOAT_EQ( m_device->voice( 0 ).GetVolume(), s.volume );
    }
    // From 0.8 the first call goes to 0.3 and reports 0. The second would pass 0, so it reaches
    // the target and, with the last argument set, stops the instance explicitly.
    EXPECT_EQ( Evaluate( "i.SweepVolume( 0, 0.5, 1 )" ).GetInt(), 0 );
    m_device->Pass();
    EXPECT_EQ( Evaluate( "i.SweepVolume( 0, 0.5, 1 )" ).GetInt(), 1 );
    EXPECT_EQ( Evaluate( "i.IsStoppedExplicitly()" ).GetInt(), 1 );
    m_device->Pass();
    EXPECT_TRUE( m_device->voice( 0 ).HasFinished() );
}

TEST_F( SimpleAudioTest, GroupVolumesReachTheirPlayingInstancesAtTheNextMix )
{
    // Instance a plays in group 2 and b in the default group. The group's target changes after
    // both were played, and GetSoundGroupVolume returns it at once.
    ASSERT_EQ( RunScript( "global s = Z.NewSound( \"se_hit\", 0, 0 );"
                          "global a = Z.PlaySound( s, 1, 0, 0, 1, 0, 2 ); global b = Z.PlaySound( s );"
                          "Z.SetSoundGroupVolume( 2, 0.5 ); global target = Z.GetSoundGroupVolume( 2 );"
                          "a.SetGroup( 5 ); global group = a.GetGroup();" ),
               "" );
    EXPECT_FLOAT_EQ( GlobalFloat( "target" ), 0.5f );
    EXPECT_EQ( GlobalInt( "group" ), 5 );
    m_device->Pass();
    // The pass alone does not carry the new group volume to the voice; that takes sound_mix_.
    EXPECT_FLOAT_EQ( m_device->voice( 0 ).GetAuxillaryVolume(), 1.0f );
    Frame();
    // The list copy keeps the group it was played with.
    EXPECT_FLOAT_EQ( m_device->voice( 0 ).GetAuxillaryVolume(), 0.5f );
    EXPECT_FLOAT_EQ( m_device->voice( 1 ).GetAuxillaryVolume(), 1.0f );

    // A change of 0.0009 is too small to be sent to the voice, so it keeps 0.5. The float
    // comparison is tight enough to tell the two apart.
    ASSERT_EQ( RunScript( "Z.SetSoundGroupVolume( 2, 0.5009 );" ), "" );
    Frame();
    EXPECT_FLOAT_EQ( m_device->voice( 0 ).GetAuxillaryVolume(), 0.5f );

    // Groups run from 0 to 7 and have to be ints. PlaySound raises an error for group 9 too,
    // although its other optional arguments fall back to defaults when their type is wrong.
    const struct
    {
        const char* call;
        const char* error;
    } errors[] = {
        { "Z.SetSoundGroupVolume( 8, 1 );", "expecting param 0 (group) as int from 0 to 7" },
        { "Z.SetSoundGroupVolume( -1, 1 );", "expecting param 0 (group) as int from 0 to 7" },
        { "Z.GetSoundGroupVolume( 1.5 );", "expecting param 0 (group) as int from 0 to 7" },
        { "Z.SetSoundGroupVolume( 1, null );", "expecting param 1 (volume) as float or int" },
        { "a.SetGroup( 8 );", "expecting param 0 (group) as int from 0 to 7" },
        { "Z.PlaySound( s, 1, 0, 0, 1, 0, 9 );", "expecting param 6 (group) as int from 0 to 7" },
    };
    for ( const auto& e : errors )
        ExpectErrorStops( e.call, e.error );
}

TEST_F( SimpleAudioTest, FinishedCopiesAreDroppedWithoutLosingTheLiveOnesAfterThem )
{
    // Voices 0 to 3 belong to a, b, c and d. Once a, b and d have ended, the live c has two
    // finished neighbours before it and one after it, so a removal that steps too far would skip
    // it.
    ASSERT_EQ(
        RunScript(
            "global s = Z.NewSound( \"se_hit\", 0, 0 );"
            "global a = Z.PlaySound( s, 1, 0, 0, 1, 0, 1 ); global b = Z.PlaySound( s, 1, 0, 0, 1, 0, 1 );"
            "global c = Z.PlaySound( s, 1, 0, 0, 1, 0, 1 ); global d = Z.PlaySound( s, 1, 0, 0, 1, 0, 1 );"
            "a.Stop(); b.Stop();" ),
        "" );
    m_device->Pass();
    // Has to follow the first pass, since binding the sound sets the flag to true.
    m_device->voice( 3 ).m_hardwareActive = false;
    m_device->Pass();
    m_device->Pass();
    ASSERT_EQ( Evaluate( "a.IsPlaying() + b.IsPlaying() + d.IsPlaying()" ).GetInt(), 0 );
    ASSERT_EQ( RunScript( "Z.SetSoundGroupVolume( 1, 0.3 );" ), "" );
    Frame();
    EXPECT_FLOAT_EQ( m_device->voice( 2 ).GetAuxillaryVolume(), 0.3f );
    // The second change shows that c is still in the list after the mix that dropped the others.
    ASSERT_EQ( RunScript( "Z.SetSoundGroupVolume( 1, 0.6 );" ), "" );
    Frame();
    EXPECT_FLOAT_EQ( m_device->voice( 2 ).GetAuxillaryVolume(), 0.6f );
}

TEST_F( SimpleAudioTest, MixPlacesTheListenerAtTheMic )
{
    // The mix takes x and y from the mic and puts the listener at a fixed z of 700, so the 99 is
    // ignored. It also replaces the device's default distance settings.
    ASSERT_EQ( RunScript( "Z.SetSoundMicPos( vector3( 30, -40, 99 ) );" ), "" );
    Simple_Audio::sound_mix_();
    const kel::AudioDevice_c::Vector3_t& position = m_device->GetListenerPosition();
    EXPECT_EQ( ( std::vector<float>{ position.x, position.y, position.z } ),
               ( std::vector<float>{ 30.0f, -40.0f, 700.0f } ) );
    EXPECT_FLOAT_EQ( m_device->GetListenerRight().x, 1.0f );
    EXPECT_FLOAT_EQ( m_device->GetMaxDistance(), 6000.0f );
    EXPECT_FLOAT_EQ( m_device->GetRollOff(), 1.0f );
    EXPECT_FLOAT_EQ( m_device->GetReference(), 2000.0f );
}

TEST_F( SimpleAudioTest, CalcSoundVolumeFallsOffAroundTheCentre )
{
    // The expected values are for a volume of 2. At x = 0.25 the smooth curve 3t² - 2t³ gives
    // 0.15625, so 2 * (1 - 0.15625) = 1.6875; the smaller y offset does not lower it further, and
    // z is ignored. With a range from 1 to 3, an x of 2 is halfway and gives 1. The near edge of
    // -1 counts as 1 there.
    const struct
    {
        const char* setup;
        const char* position;
        float volume;
    } cases[] = {
        { "Z.SetSoundPanRange( 0 );", "vector3( 1, 0, 0 )", 0.0f },
        { "Z.SetSoundPanRange( 0 );", "vector3( 0.2, -3, 0 )", 0.0f },
        { "Z.SetSoundPanRange( 0 );", "vector3( 0.25, 0.1, 0 )", 1.6875f },
        { "Z.SetSoundPanRange( 0 );", "vector3( 0, 0, 50 )", 2.0f },
        { "Z.SetSoundFalloffParams( vector3( -1, 1, 0 ), vector3( 3, 0, 0 ), 0 );", "vector3( 2, 0, 0 )",
          1.0f },
        { "Z.SetSoundFalloffParams( vector3( 1, 1, 0 ), vector3( 3, 3, 0 ), 0 );", "vector3( 2, 1, 0 )",
          1.0f },
        { "Z.SetSoundFalloffPos( vector3( 10, 0, 0 ) );", "vector3( 10.5, 0, 0 )", 1.0f },
        { "Z.SetSoundMicPos( vector3( 5, 5, 0 ) ); Z.SetSoundFalloffParams( vector3( 0, 0, 0 ), "
          "vector3( 1, 1, 0 ), 2 );",
          "vector3( 6, 6, 0 )", 2.0f },
    };
    for ( const auto& c : cases )
    {
        // Puts the falloff centre, range and mic back to their defaults, so that a case does not
        // inherit the setup of the one before.
        Simple_Audio::sound_deinit_();
        ASSERT_EQ( RunScript( c.setup ), "" ) << c.setup;
        EXPECT_NEAR( Evaluate( std::string( "Z.CalcSoundVolume( " ) + c.position + ", 2 )" ).GetFloat(),
                     c.volume, 1e-5f )
            << c.setup << c.position;
    }
    ExpectErrorStops( "Z.CalcSoundVolume( 1, 2 );", "expecting param 0 (position) as vector3" );
}

// These functions are callable from scripts but report fixed values here: a count of 0, a volume
// of 0, and null from the rest.
TEST_F( SimpleAudioTest, ServiceFunctionsGiveFixedAnswers )
{
    EXPECT_EQ( Evaluate( "Z.GetPlayingSoundsCount()" ).GetInt(), 0 );
    EXPECT_EQ( Evaluate( "Z.GetSystemBgmPlaybackVolume()" ).GetFloat(), 0.0f );
    for ( const char* name : { "StopAllSounds", "SulphaFileConnect", "SulphaFileDisconnect",
                               "DisableSystemBgmPlayback", "EnableSystemBgmPlayback" } )
        EXPECT_TRUE( Evaluate( std::string( "Z." ) + name + "()" ).IsNull() ) << name;
}

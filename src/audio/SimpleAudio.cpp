/*
 * Plays sounds through engine voices that are remembered by number, not by pointer. Control calls
 * on an instance look the voice up first and leave the engine alone when it is gone. play_sound
 * starts a voice and stores a copy of the instance in s_snd_insts; sound_mix_ later walks that
 * list, passes on group volumes and drops what has finished. The copies share only the voice with
 * the caller's instance, not its later state.
 */
#include "audio/SimpleAudio.h"

#include "audio/AudioDevice.h"
#include "audio/Sound.h"
#include "audio/SoundGroups.h"
#include "audio/SoundMic.h"
#include "audio/Voice.h"
#include "core/framework/DataPath.h"
#include "core/framework/LoadFailure.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Simple_Audio
{

namespace
{

using Vector3_t = kel::AudioDevice_c::Vector3_t;

// Copies of every played instance, until their voice has finished.
std::vector<Sound_Instance> s_snd_insts;

constexpr float kListenerHeight = 700.0f;
constexpr float kMaxDistance = 6000.0f;
constexpr float kRollOff = 1.0f;
constexpr float kReferenceDistance = 2000.0f;

} // namespace

Sound::Sound( kel::IntrusivePtr_c<kel::Sound_c> sound ) : m_sound( std::move( sound ) )
{
}

Sound::~Sound() = default;

void Sound::releaseEngineSound()
{
    m_sound = nullptr;
}

void Sound_Instance::attach( const kel::Voice_c& voice )
{
    m_voiceIndex = voice.GetIndex();
    m_voiceInstance = voice.GetInstanceNumber();
}

kel::Voice_c* Sound_Instance::voice()
{
    if ( m_voiceIndex < 0 )
        return nullptr;
    const kel::AudioDevice_c* device = kel::AudioDevice_c::Get();
    kel::Voice_c* voice = device != nullptr ? device->GetVoice( m_voiceIndex ) : nullptr;
    // The device reuses voices, so the index alone is not enough. An instance that took voice 3 at
    // number 7 finds number 8 there after reuse, sets its index to -1 and from then on returns
    // null at once.
    if ( voice == nullptr || voice->GetInstanceNumber() != m_voiceInstance )
    {
        m_voiceIndex = -1;
        return nullptr;
    }
    return voice;
}

void Sound_Instance::play()
{
    if ( kel::Voice_c* v = voice(); v != nullptr && v->GetStatus() != kel::kVoicePlaying )
        v->Resume();
}

void Sound_Instance::pause()
{
    if ( kel::Voice_c* v = voice() )
        v->Pause();
}

void Sound_Instance::stop()
{
    if ( kel::Voice_c* v = voice() )
        v->Stop();
    m_stoppedExplicitly = true;
}

void Sound_Instance::set_volume( float volume )
{
    if ( kel::Voice_c* v = voice() )
        v->SetVolume( volume );
}

void Sound_Instance::set_pan( float pan )
{
    if ( kel::Voice_c* v = voice() )
        v->SetPan( pan );
}

void Sound_Instance::set_speed( float speed )
{
    if ( kel::Voice_c* v = voice() )
        v->SetSpeed( speed );
}

void Sound_Instance::set_pos( math::v3 position )
{
    if ( kel::Voice_c* v = voice() )
    {
        v->SetPanPositioned( false );
        v->SetPosition( Vector3_t( position.x, position.y, position.z ) );
    }
}

float Sound_Instance::get_volume()
{
    const kel::Voice_c* v = voice();
    return v != nullptr ? v->GetVolume() : 0.0f;
}

math::v3 Sound_Instance::get_pos()
{
    const kel::Voice_c* v = voice();
    if ( v == nullptr )
        return { 0.0f, 0.0f, 0.0f };
    const Vector3_t position = v->GetPosition();
    return { position.x, position.y, position.z };
}

bool Sound_Instance::is_playing()
{
    const kel::Voice_c* v = voice();
    return v != nullptr && !v->HasFinished();
}

bool Sound_Instance::sweep_volume( float target, float step, bool stopAtTarget )
{
    float volume = get_volume();
    if ( volume < target )
        volume = std::min( volume + step, target );
    else if ( volume > target )
        volume = std::max( volume - step, target );
    set_volume( volume );
    const bool reached = volume == target;
    if ( stopAtTarget && reached )
        stop();
    return reached;
}

void Sound_Instance::update()
{
    if ( !g_sound_group_mng.changed( m_group ) )
        return;
    if ( kel::Voice_c* v = voice() )
        v->SetAuxillaryVolume( g_sound_group_mng.target( m_group ) );
}

common::StrongHandle<Sound> load_sound( const char* name, bool streamed, bool looping )
{
    kel::AudioDevice_c* device = kel::AudioDevice_c::Get();
    if ( device == nullptr )
        return nullptr;
    // The match is case-sensitive and may be anywhere in the name; it overrides the streamed
    // argument.
    const bool music = std::strstr( name, "BGM" ) != nullptr;
    const std::string path =
        framework::MakeDataPath( std::string( framework::DataPathPlatformPrefix() ) + name ) +
        ( music ? ".ogg" : ".wav" );
    kel::IntrusivePtr_c<kel::Sound_c> sound = device->GetSound( path.c_str(), music || streamed, looping );
    if ( !sound )
    {
        // The WAV reader reads whole files only.
        const char* fault = music      ? "is damaged or not an Ogg Vorbis sound"
                            : streamed ? "is a WAV sound, and WAV sounds do not stream"
                                       : "is damaged or not a WAV sound";
        framework::ReportNotLoaded( "sound", name, path, fault );
        return nullptr;
    }
    return common::StrongHandle<Sound>( new Sound( std::move( sound ) ) );
}

common::StrongHandle<Sound_Instance> play_sound( Sound* sound, float volume, float pan, float speed,
                                                 int busId, int group )
{
    common::StrongHandle<Sound_Instance> instance( new Sound_Instance() );
    if ( sound == nullptr )
        return instance;
    kel::AudioDevice_c* device = kel::AudioDevice_c::Get();
    if ( kel::Sound_c* engineSound = sound->engineSound(); engineSound != nullptr && device != nullptr )
    {
        instance->set_group( group );
        kel::Voice_c* voice =
            device->PlaySound( engineSound, true, volume, pan, speed, g_sound_group_mng.target( group ) );
        if ( voice != nullptr )
        {
            instance->attach( *voice );
            // The bus is set before Start so that the voice is already routed when it begins.
            voice->SetBusById( busId );
            voice->Start();
        }
        // The next play of this Sound finds no engine sound and yields an instance without a
        // voice.
        if ( engineSound->IsStreaming() )
            sound->releaseEngineSound();
    }
    // Copied only now, after the group and voice are set, because later changes to the instance do
    // not reach the copy. An instance that got no voice is listed too and goes at the next
    // sound_mix_.
    s_snd_insts.push_back( *instance );
    return instance;
}

common::StrongHandle<Sound_Instance> prepare_sound( Sound* sound, float volume, float pan, float speed,
                                                    int busId, int group )
{
    common::StrongHandle<Sound_Instance> instance = play_sound( sound, volume, pan, speed, busId, group );
    instance->pause();
    return instance;
}

void sound_mix_()
{
    if ( kel::AudioDevice_c* device = kel::AudioDevice_c::Get() )
    {
        const math::v3 mic = g_mic_mng.micPos();
        device->Set3DListener( Vector3_t( mic.x, mic.y, kListenerHeight ), Vector3_t( 0.0f, 0.0f, 0.0f ),
                               Vector3_t( 0.0f, 0.0f, 1.0f ), Vector3_t( 0.0f, 1.0f, 0.0f ) );
        device->Set3DSettings( kMaxDistance, kRollOff, kReferenceDistance );
        device->RenderDebug();
    }
    // Must run before the loop, where each copy asks whether its group changed.
    g_sound_group_mng.update();
    std::vector<Sound_Instance> playing;
    playing.reserve( s_snd_insts.size() );
    for ( Sound_Instance& copy : s_snd_insts )
    {
        // Without a device no copy finds its voice, so the whole list empties here.
        if ( !copy.is_playing() )
            continue;
        copy.update();
        playing.push_back( copy );
    }
    s_snd_insts.swap( playing );
}

void sound_deinit_()
{
    // Stops no voice: the copies hold only numbers.
    s_snd_insts.clear();
    g_sound_group_mng.reset();
    g_mic_mng.reset();
}

} // namespace Simple_Audio

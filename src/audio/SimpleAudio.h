#pragma once
// The script sound player over the engine audio device: Sound, a loaded engine sound, and
// Sound_Instance, one played or prepared sound on a device voice. Every played instance is
// also copied into a list whose copies carry group-volume changes to their voices until the
// voice has finished. An instance keeps its voice's index and instance number and forgets the
// voice once the device reallocates or resets it (or no device exists). Game thread only.

#include "core/container/IntrusivePtr.h"
#include "core/maths/Vector.h"
#include "core/support/StrongHandle.h"

namespace kel
{
class Sound_c;
class Voice_c;
} // namespace kel

namespace Simple_Audio
{

class Sound : public common::StrongHandledObject<Sound, true, false>
{
public:
    explicit Sound( kel::IntrusivePtr_c<kel::Sound_c> sound );
    ~Sound() override;

    kel::Sound_c* engineSound() const { return m_sound.Get(); }
    // Lets go of the engine sound: a played streamed Sound plays once.
    void releaseEngineSound();

private:
    kel::IntrusivePtr_c<kel::Sound_c> m_sound;
};

class Sound_Instance : public common::StrongHandledObject<Sound_Instance, true, false>
{
public:
    // No voice, group 0. A copy takes the voice, its number, the stopped flag and the group.
    Sound_Instance() = default;

    // Takes voice as this instance's, with its current instance number.
    void attach( const kel::Voice_c& voice );
    // The voice while it still belongs to this instance, else null (and forgotten).
    kel::Voice_c* voice();

    // Queues Resume unless the voice is playing.
    void play();
    void pause();
    // Queues Stop (the voice's fade-out time decides how) and, voice or not, marks the
    // instance stopped explicitly.
    void stop();
    void set_volume( float volume );
    void set_pan( float pan );
    void set_speed( float speed );
    // Places the voice in 3D at position from now on.
    void set_pos( math::v3 position );
    // The voice's current volume and position; 0 and (0, 0, 0) without a voice.
    float get_volume();
    math::v3 get_pos();
    // True from the play until the voice has finished.
    bool is_playing();
    bool is_stopped_explicitly() const { return m_stoppedExplicitly; }
    // Group 0 .. 7 (checked by the caller).
    void set_group( int group ) { m_group = group; }
    int get_group() const { return m_group; }
    // Steps the volume towards target by at most step, never past it; stops once there when
    // stopAtTarget. True when the volume is at the target.
    bool sweep_volume( float target, float step, bool stopAtTarget );
    // For list copies: pushes the group's volume as the auxiliary volume when it changed.
    void update();

private:
    int m_voiceIndex = -1;   // the voice in the device, -1 for none
    int m_voiceInstance = 0; // the voice's instance number when it was taken
    bool m_stoppedExplicitly = false;
    int m_group = 0; // 0 .. 7
};

// Loads "/dataplat/" + name + ".wav" as asked, or + ".ogg" streamed when the name contains
// "BGM"; null without a device or when the load fails, which is reported under name
// (LoadFailure.h).
common::StrongHandle<Sound> load_sound( const char* name, bool streamed, bool looping );
// A new instance; with a Sound, its engine sound on a new voice of group (0 .. 7), started
// through bus busId, and a copy listed. Without a Sound the instance has no voice and is not listed.
common::StrongHandle<Sound_Instance> play_sound( Sound* sound, float volume, float pan, float speed,
                                                 int busId, int group );
// play_sound, then pause: the voice is held silent until played.
common::StrongHandle<Sound_Instance> prepare_sound( Sound* sound, float volume, float pan, float speed,
                                                    int busId, int group );

// Per frame after the scripts: the listener at the mic and the 3D settings, the debug overlay,
// the group volumes, and the list copies (updated while playing, dropped once finished).
void sound_mix_();
// At shutdown: drops the list and puts the groups and the mic back to their start values.
void sound_deinit_();

} // namespace Simple_Audio

#pragma once
// The eight sound groups of the script sound player: each has a target volume that scripts
// set and a current volume that the per-frame update moves to it, flagging the groups whose
// volume changed so their playing instances are updated. Game thread only.

namespace Simple_Audio
{

class SoundGroupManager
{
public:
    static constexpr int kGroupCount = 8;
    // Changes of this size or less are not applied.
    static constexpr float kChangeThreshold = 0.001f;

    SoundGroupManager();

    // True for a group number 0 .. 7.
    static bool IsGroup( int group ) { return group >= 0 && group < kGroupCount; }

    // The target volume of a valid group (checked by the caller).
    float target( int group ) const { return m_target[group]; }
    void setTarget( int group, float volume ) { m_target[group] = volume; }
    bool changed( int group ) const { return m_changed[group]; }

    // For each group: a target more than the threshold away from the current volume becomes
    // current and flags the group changed; otherwise the flag is cleared.
    void update();
    // All groups back to volume 1, unchanged.
    void reset();

private:
    float m_current[kGroupCount];
    float m_target[kGroupCount];
    bool m_changed[kGroupCount];
};

extern SoundGroupManager g_sound_group_mng;

} // namespace Simple_Audio

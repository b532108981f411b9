/*
 * Keeps the group volumes, letting a target set between updates become current only at the next
 * update.
 */
#include "audio/SoundGroups.h"

#include <cmath>

namespace Simple_Audio
{

SoundGroupManager g_sound_group_mng;

SoundGroupManager::SoundGroupManager()
{
    reset();
}

void SoundGroupManager::update()
{
    for ( int group = 0; group < kGroupCount; ++group )
    {
        // From a current volume of 1, a target of 1.0005 is left waiting, while 1.01 is applied.
        m_changed[group] = std::fabs( m_target[group] - m_current[group] ) > kChangeThreshold;
        if ( m_changed[group] )
            m_current[group] = m_target[group];
    }
}

void SoundGroupManager::reset()
{
    for ( int group = 0; group < kGroupCount; ++group )
    {
        m_current[group] = 1.0f;
        m_target[group] = 1.0f;
        m_changed[group] = false;
    }
}

} // namespace Simple_Audio

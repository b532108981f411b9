#pragma once
// The engine's trophy system, the base a platform's trophy service derives from: the set of
// awarded trophy ids 0 to 127, a queue of award requests for the platform's thread, and the
// developer switches "Unlock All Trophies" and "Clear All Trophies" of "Trophies". An id
// outside the set is refused. No platform of this program derives from it, so Get is null.
// Main thread only, but for the queue's consumer.

#include "core/common/Types.h"
#include "core/container/WorkQueue.h"
#include "core/engine/EngineSystem.h"

namespace kel
{

class ConfigVariable_c;

struct AwardTrophy_s
{
    u32 context;
    u32 trophyId;
};

class TrophyManager_c : public TEngineSystem_c<TrophyManager_c>
{
public:
    static constexpr u32 kTrophyCount = 128; // ids 0 .. 127

    void Shutdown() override { m_running = false; }

    // The platform's answer: whether the trophy is unlocked.
    virtual bool IsTrophyUnlocked( u32 context, u32 trophyId ) = 0;
    virtual void ClearTrophies() {}
    virtual bool IsThreadedInitialisationRunning() { return false; }

    // Adds the two switches (false, shown and editable) with their change callbacks, when a
    // configuration system exists, and registers the system for per-frame updates.
    bool Initialise();
    // Sets the id's bit and queues ( context, id ) for the platform; an id of 128 or more
    // is refused (false) and changes nothing.
    bool AwardTrophy( u32 context, u32 trophyId );
    bool IsTrophiesDisabled() const { return false; }
    // The id's bit; false for ids of 128 or more.
    bool IsTrophyPreUnlocked( u32 context, u32 trophyId ) const;
    int GetNumberOfTrophysPreUnlocked( u32 context ) const;
    void SetLastError( int code ) { m_lastError = code; }

    // Change callbacks of the switches. Each puts its switch back to false and acts only when
    // switched on: unlock-all awards every id below "TrophyCount" of "Trophies/Items" (an int,
    // or a float truncated, taken within 0 .. 128) not yet unlocked, unless the manager is
    // busy; clear-all calls ClearTrophies.
    static void DebugMenuUnlockAllTrophies( bool on );
    static void DebugMenuClearAllTrophies( bool on );

protected:
    TrophyManager_c() = default;

    // The award requests, oldest first, for the platform's consumer thread.
    WorkQueue_c<AwardTrophy_s>& GetAwardQueue() { return m_awards; }

    bool m_busy = false;    // set by the platform; unlock-all does nothing meanwhile
    bool m_running = false; // set by the platform, cleared by Shutdown

private:
    WorkQueue_c<AwardTrophy_s> m_awards;
    int m_lastError = 0;
    u32 m_awarded[kTrophyCount / 32] = {};   // bit n of the set is bit n % 32 of word n / 32
    ConfigVariable_c* m_unlockAll = nullptr; // owned by the configuration system
    ConfigVariable_c* m_clearAll = nullptr;
};

} // namespace kel

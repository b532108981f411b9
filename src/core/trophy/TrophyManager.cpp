/*
 * Keeps the awarded trophies as bits in 32-bit words and passes each award on through a queue.
 * AwardTrophy sets the bit before it queues the request, so the set already shows an award that
 * the consumer has not taken yet. The two debug switches enter through static callbacks, which
 * find the manager with Get and act through its virtual methods and AwardTrophy.
 */
#include "core/trophy/TrophyManager.h"

#include "core/config/Callback.h"
#include "core/config/ConfigSystem.h"

#include <algorithm>
#include <bit>

namespace kel
{

namespace
{

const char* const kNamespace = "Trophies";

// The switch of that name, false, shown and editable, calling function when changed.
ConfigVariable_c* AddSwitch( ConfigSystem_c& config, const char* name, void ( *function )( bool ) )
{
    ConfigVariable_c* variable = config.AddBoolVariable( name, kNamespace, false, true, true );
    if ( variable )
        variable->SetCallback( new CallbackP1<bool>( function ) );
    return variable;
}

} // namespace

bool TrophyManager_c::Initialise()
{
    if ( ConfigSystem_c* config = ConfigSystem_c::Get() )
    {
        m_unlockAll = AddSwitch( *config, "Unlock All Trophies", &DebugMenuUnlockAllTrophies );
        m_clearAll = AddSwitch( *config, "Clear All Trophies", &DebugMenuClearAllTrophies );
    }
    RegisterSystem( true );
    return true;
}

bool TrophyManager_c::AwardTrophy( u32 context, u32 trophyId )
{
    if ( trophyId >= kTrophyCount )
        return false;
    // Id 37 sets bit 5 of word 1. Awarding it again leaves the bits alone but queues another
    // request.
    m_awarded[trophyId / 32] |= 1u << ( trophyId % 32 );
    m_awards.Put( AwardTrophy_s{ context, trophyId } );
    return true;
}

bool TrophyManager_c::IsTrophyPreUnlocked( u32, u32 trophyId ) const
{
    // The range test comes first because it keeps the word index inside the array.
    return trophyId < kTrophyCount && ( m_awarded[trophyId / 32] >> ( trophyId % 32 ) & 1u ) != 0;
}

int TrophyManager_c::GetNumberOfTrophysPreUnlocked( u32 ) const
{
    int count = 0;
    for ( u32 word : m_awarded )
        count += std::popcount( word );
    return count;
}

void TrophyManager_c::DebugMenuUnlockAllTrophies( bool on )
{
    TrophyManager_c* manager = Get();
    if ( !manager )
        return;
    // Put back before any early return below, so the switch never stays on when nothing was done.
    if ( manager->m_unlockAll )
        manager->m_unlockAll->SetBool( false );
    ConfigSystem_c* config = ConfigSystem_c::Get();
    if ( !on || manager->m_busy || !config || !config->FindNamespace( kNamespace ) )
        return;
    const ConfigVariable_c* count = config->GetVariable( "TrophyCount", "Trophies/Items" );
    if ( !count )
        return;
    // A count of 200 becomes 128 and -5 becomes 0, so the conversion to unsigned cannot wrap.
    const u32 last = u32( std::clamp<s32>( count->GetInt(), 0, s32( kTrophyCount ) ) );
    for ( u32 id = 0; id < last; ++id )
        if ( !manager->IsTrophyUnlocked( 0, id ) )
            manager->AwardTrophy( 0, id );
}

void TrophyManager_c::DebugMenuClearAllTrophies( bool on )
{
    TrophyManager_c* manager = Get();
    if ( !manager )
        return;
    if ( manager->m_clearAll )
        manager->m_clearAll->SetBool( false );
    ConfigSystem_c* config = ConfigSystem_c::Get();
    if ( on && config && config->FindNamespace( kNamespace ) )
        manager->ClearTrophies();
}

} // namespace kel

/*
 * Keeps one device's mappings in a single list that lookups and clears scan from front to back.
 * Map puts each new entry at the front, so AliasAction and DeSerialize, which replay a list
 * through it, turn the order round. The map's id takes no part in these edits, so a changed map
 * still carries the id of the default it began as.
 */
#include "input/actions/InputToActionMap.h"

namespace kel
{

void InputToActionMap_c::Map( s32 action, s32 input, bool fixed )
{
    for ( const ButtonMappingType& entry : m_entries )
    {
        if ( entry.action == action && entry.input == input && entry.fixed == fixed )
            return;
    }
    m_entries.Insert( m_entries.Begin(), ButtonMappingType{ action, input, fixed } );
}

void InputToActionMap_c::ClearAction( s32 action, s32 keep )
{
    // Counts only the action's non-fixed mappings, because the tests before seen++ cut the rest
    // short. With keep 1 and non-fixed inputs 7 and 3 in list order, 7 stays and 3 goes.
    s32 seen = 0;
    for ( ButtonMappingType* entry = m_entries.Begin(); entry != m_entries.End(); )
    {
        if ( entry->action == action && !entry->fixed && seen++ >= keep )
            entry = m_entries.Erase( entry );
        else
            ++entry;
    }
}

void InputToActionMap_c::ClearInput( s32 input )
{
    for ( ButtonMappingType* entry = m_entries.Begin(); entry != m_entries.End(); )
    {
        if ( entry->input == input && !entry->fixed )
            entry = m_entries.Erase( entry );
        else
            ++entry;
    }
}

void InputToActionMap_c::GetActionsForInput( s32 input, Vector_c<s32>& out ) const
{
    for ( const ButtonMappingType& entry : m_entries )
    {
        if ( entry.input == input )
            out.PushBack( entry.action );
    }
}

void InputToActionMap_c::GetInputsForAction( s32 action, Vector_c<s32>& out ) const
{
    for ( const ButtonMappingType& entry : m_entries )
    {
        if ( entry.action == action )
            out.PushBack( entry.input );
    }
}

void InputToActionMap_c::AliasAction( s32 source, s32 target )
{
    ClearAction( target, 0 );
    // The inputs are copied out first because Map inserts into the list they come from.
    Vector_c<s32> inputs;
    GetInputsForAction( source, inputs );
    for ( s32 input : inputs )
        Map( target, input, false );
}

void InputToActionMap_c::Serialize( SavedMappings_t& out ) const
{
    // Resetting each slot first keeps mappings of an earlier, longer save from surviving behind a
    // shorter list.
    for ( ButtonMappingType& slot : out )
        slot = ButtonMappingType();
    for ( s32 i = 0; i < m_entries.Size() && i < kSavedSlots; ++i )
        out[i] = m_entries[i];
}

void InputToActionMap_c::DeSerialize( const SavedMappings_t& in, s32 inputCount )
{
    m_entries.Clear();
    for ( const ButtonMappingType& slot : in )
    {
        if ( slot.action != -1 && slot.input >= 0 && slot.input < inputCount )
            Map( slot.action, slot.input, slot.fixed );
    }
}

bool InputToActionMap_c::IsEmpty( const SavedMappings_t& saved )
{
    for ( const ButtonMappingType& slot : saved )
    {
        if ( slot.action != -1 || slot.input != -1 || slot.fixed )
            return false;
    }
    return true;
}

} // namespace kel

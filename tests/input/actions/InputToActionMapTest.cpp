// One device's map: front insertion, clears that spare fixed entries, aliases, and the saved
// 64-slot form with its validation of input codes.

#include "input/actions/InputToActionMap.h"

#include <gtest/gtest.h>

#include <vector>

using kel::InputToActionMap_c;

namespace
{

// Builds maps by hand and compares their entry lists, where order is part of the result. A new
// entry goes to the front, so expected lists read from newest to oldest. Serialize writes that
// order into a block of fixed size, and DeSerialize maps the slots one after the other, so a round
// trip turns the list around. Fixed entries survive the clears, while remappable ones can be
// removed.
typedef InputToActionMap_c::ButtonMappingType Entry_t;

// Turns each entry into action, input and a 0 or 1 for fixed, so that whole lists can be compared
// in one check.
std::vector<std::vector<int>> Entries( const InputToActionMap_c& map )
{
    std::vector<std::vector<int>> out;
    for ( const Entry_t& entry : map.GetEntries() )
        out.push_back( { entry.action, entry.input, entry.fixed ? 1 : 0 } );
    return out;
}

std::vector<int> Inputs( const InputToActionMap_c& map, int action )
{
    kel::Vector_c<kel::s32> inputs;
    map.GetInputsForAction( action, inputs );
    return std::vector<int>( inputs.begin(), inputs.end() );
}

} // namespace

TEST( InputToActionMap, MapPutsNewestFirstAndSkipsDuplicates )
{
    InputToActionMap_c map;
    EXPECT_EQ( map.GetId(), 0xa9a4a3feu );
    map.Map( 1, 10, false );
    map.Map( 2, 20, false );
    map.Map( 1, 10, false );
    // Duplicates are judged on all three values. The third call matched an entry and added
    // nothing; this one differs in fixed and goes to the front.
    map.Map( 1, 10, true ); // differs in fixed
    EXPECT_EQ( Entries( map ),
               ( std::vector<std::vector<int>>{ { 1, 10, 1 }, { 2, 20, 0 }, { 1, 10, 0 } } ) );
    kel::Vector_c<kel::s32> actions;
    map.GetActionsForInput( 10, actions );
    // Both entries for input 10 belong to action 1, so an action is listed once per entry and not
    // once overall.
    EXPECT_EQ( actions.Size(), 2 );
}

TEST( InputToActionMap, ClearsSpareFixedEntries )
{
    InputToActionMap_c map;
    map.Map( 5, 1, false );
    map.Map( 5, 2, true );
    map.Map( 5, 3, false );
    map.Map( 6, 3, false );
    // Action 5 holds 3, 2 and 1, newest first. The count of 1 covers remappable entries alone, so
    // 3 is kept, 1 goes, and the fixed 2 stays without being counted.
    map.ClearAction( 5, 1 ); // keeps the newest remappable one, 3
    EXPECT_EQ( Inputs( map, 5 ), ( std::vector<int>{ 3, 2 } ) );
    // Clearing by input reaches across actions: 5 and 6 both lose input 3.
    map.ClearInput( 3 );
    EXPECT_EQ( Inputs( map, 5 ), ( std::vector<int>{ 2 } ) );
    EXPECT_TRUE( Inputs( map, 6 ).empty() );
    map.ClearAction( 5, 0 );
    map.ClearInput( 2 );
    EXPECT_EQ( Inputs( map, 5 ), ( std::vector<int>{ 2 } ) );
}

TEST( InputToActionMap, AliasCopiesTheSourceInputsAsRemappable )
{
    InputToActionMap_c map;
    map.Map( 1, 7, true );
    map.Map( 1, 8, false );
    map.Map( 2, 9, false );
    map.Map( 2, 4, true );
    // Action 2 first loses its remappable 9 but keeps the fixed 4, which ends up behind the
    // copies.
    map.AliasAction( 1, 2 );
    // The source's list order 8, 7 is mapped in turn, so 7 ends up first.
    EXPECT_EQ( Inputs( map, 2 ), ( std::vector<int>{ 7, 8, 4 } ) );
}

TEST( InputToActionMap, SavedFormReversesOrderAndMarksUnusedSlots )
{
    InputToActionMap_c map( 0x1234 );
    map.Map( 1, 10, false );
    map.Map( 2, 20, true );
    InputToActionMap_c::SavedMappings_t saved;
    saved[5] = Entry_t{ 0, 0, true }; // stale contents are cleared
    map.Serialize( saved );
    EXPECT_EQ( saved[0].action, 2 );
    EXPECT_TRUE( saved[0].fixed );
    EXPECT_EQ( saved[1].input, 10 );
    for ( int slot = 2; slot < InputToActionMap_c::kSavedSlots; ++slot )
    {
        EXPECT_EQ( saved[slot].action, -1 );
        EXPECT_EQ( saved[slot].input, -1 );
        EXPECT_FALSE( saved[slot].fixed );
    }

    InputToActionMap_c loaded;
    // The second argument is the number of valid input codes. It is raised here so that the codes
    // 10 and 20 pass as well.
    loaded.DeSerialize( saved, InputToActionMap_c::kMouseInputCount + 100 );
    EXPECT_EQ( Entries( loaded ), ( std::vector<std::vector<int>>{ { 1, 10, 0 }, { 2, 20, 1 } } ) );

    InputToActionMap_c::SavedMappings_t empty;
    EXPECT_TRUE( InputToActionMap_c::IsEmpty( empty ) );
    EXPECT_FALSE( InputToActionMap_c::IsEmpty( saved ) );
    InputToActionMap_c none;
    // Saving an empty map wipes the entries that the block still held.
    none.Serialize( saved );
    EXPECT_TRUE( InputToActionMap_c::IsEmpty( saved ) );
}

TEST( InputToActionMap, LoadingDropsInputsOutsideTheDevice )
{
    InputToActionMap_c::SavedMappings_t saved;
    saved[0] = Entry_t{ 20, 100000, false };
    saved[1] = Entry_t{ 21, -5, false };
    saved[2] = Entry_t{ 22, 5, false }; // one past the mouse buttons
    saved[3] = Entry_t{ 23, 4, true };
    saved[4] = Entry_t{ -1, 2, false }; // unused slot
    InputToActionMap_c map;
    // Loading replaces the map, so this entry must be gone afterwards.
    map.Map( 9, 9, false );
    // Codes from 0 to 4 are valid for the mouse, so slot 3 just fits and the first three slots are
    // dropped. Slot 4 has a valid input but is skipped for its action of -1.
    map.DeSerialize( saved, InputToActionMap_c::kMouseInputCount );
    EXPECT_EQ( Entries( map ), ( std::vector<std::vector<int>>{ { 23, 4, 1 } } ) );
}

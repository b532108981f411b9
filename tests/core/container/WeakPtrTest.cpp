/*
 * Checks weak pointers that their target keeps in a list: deleting the target nulls the pointers
 * still linked, while destroying or retargeting a pointer takes it out. The last test relocates
 * pointers inside a vector, where the list must follow them to their new addresses.
 */
#include "core/container/WeakPtr.h"
#include "core/container/Vector.h"

#include <gtest/gtest.h>

using namespace kel;

namespace
{
struct Target_c : WeakPtrTarget_c
{
    int value = 0;
};
} // namespace

TEST( WeakPtr, ReadsNullOnceTheTargetIsGone )
{
    Target_c* target = new Target_c;
    WeakPtr_c<Target_c> first( target );
    WeakPtr_c<Target_c> second = first;
    WeakPtr_c<Target_c> third;
    third = second;
    EXPECT_EQ( third.Get(), target );
    {
        WeakPtr_c<Target_c> shortLived( target ); // leaves the target's list when destroyed
    }
    delete target;
    EXPECT_EQ( first.Get(), nullptr );
    EXPECT_EQ( second.Get(), nullptr );
    EXPECT_EQ( third.Get(), nullptr );
}

TEST( WeakPtr, RetargetingLeavesTheOldList )
{
    Target_c* a = new Target_c;
    Target_c b;
    WeakPtr_c<Target_c> pointer( a );
    pointer = &b;
    delete a;
    EXPECT_EQ( pointer.Get(), &b );
    Target_c copy( b ); // a copy has no weak pointers of its own
    pointer = nullptr;
    EXPECT_EQ( pointer.Get(), nullptr );
}

TEST( WeakPtr, SurvivesVectorGrowthAndUnorderedErase )
{
    Target_c targets[5];
    Vector_c<WeakPtr_c<Target_c>> pointers;
    // The vector grows at pushes 1, 2, 3 and 5, moving the pointers already stored to a new array.
    for ( Target_c& target : targets )
        pointers.PushBack( WeakPtr_c<Target_c>( &target ) );
    // The last element fills the gap, so index 1 now refers to targets[4] and the size drops from
    // 5 to 4.
    pointers.EraseUnordered( &pointers[1] );
    ASSERT_EQ( pointers.Size(), 4 );
    EXPECT_EQ( pointers[1].Get(), &targets[4] );
    Target_c* extra = new Target_c;
    pointers.PushBack( WeakPtr_c<Target_c>( extra ) );
    delete extra;
    EXPECT_EQ( pointers[4].Get(), nullptr );
    EXPECT_EQ( pointers[0].Get(), &targets[0] );
}

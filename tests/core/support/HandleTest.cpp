#include "core/support/StrongHandle.h"
#include "core/support/WeakHandle.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using common::StrongHandle;
using common::WeakHandle;
using Blocks = common::handle_internal::WeakHandleBase;

// Counts live instances so tests can see exactly when the last strong handle deletes.
struct Tracked : common::StrongHandledObject<Tracked, true, false>
{
    explicit Tracked( int& live ) : live( live ) { ++live; }
    Tracked( const Tracked& other ) : HandledBase( other ), live( other.live ) { ++live; }
    ~Tracked() override { --live; }
    int& live;
};

struct Derived : Tracked
{
    using Tracked::Tracked;
};

TEST( StrongHandle, LastOfSeveralHandlesDeletes )
{
    int live = 0;
    StrongHandle<Tracked> first( new Tracked( live ) );
    {
        StrongHandle<Tracked> second = first;
        EXPECT_TRUE( second == first );
        first = nullptr;
        EXPECT_EQ( live, 1 );
        EXPECT_FALSE( first );
    }
    EXPECT_EQ( live, 0 );

    // A handle to a derived class converts to one of its base; both count the same object.
    StrongHandle<Derived> derived( new Derived( live ) );
    StrongHandle<Tracked> base = derived;
    derived = StrongHandle<Derived>();
    EXPECT_EQ( live, 1 );
    base = StrongHandle<Tracked>();
    EXPECT_EQ( live, 0 );
}

TEST( StrongHandle, SelfAndSameObjectAssignmentKeepTheObject )
{
    int live = 0;
    StrongHandle<Tracked> handle( new Tracked( live ) );
    Tracked* object = handle.get();

    StrongHandle<Tracked>& alias = handle;
    handle = alias;
    EXPECT_EQ( handle.get(), object );
    handle = std::move( alias );
    EXPECT_EQ( handle.get(), object );

    StrongHandle<Tracked> other( object );
    handle = other; // same object, count 2 throughout
    other = StrongHandle<Tracked>();
    EXPECT_EQ( live, 1 );

    StrongHandle<Tracked> moved = std::move( handle );
    EXPECT_FALSE( handle );
    EXPECT_EQ( live, 1 );
    moved = StrongHandle<Tracked>();
    EXPECT_EQ( live, 0 );
}

TEST( StrongHandle, DetachedCountKeepsTheObjectUntilAdopted )
{
    int live = 0;
    StrongHandle<Tracked> handle( new Tracked( live ) );
    Tracked* object = handle.get();
    EXPECT_EQ( object->strong_count(), 1 );

    StrongHandle<Tracked> extra = handle;
    Tracked* detached = extra.detach();
    EXPECT_FALSE( extra );
    EXPECT_EQ( detached, object );
    EXPECT_EQ( object->strong_count(), 2 ); // the detached count is still held

    handle = StrongHandle<Tracked>();
    EXPECT_EQ( live, 1 );
    EXPECT_EQ( object->strong_count(), 1 );
    {
        StrongHandle<Tracked> adopted = StrongHandle<Tracked>::adopt( detached );
        EXPECT_EQ( object->strong_count(), 1 ); // adopting adds nothing
    }
    EXPECT_EQ( live, 0 );
}

TEST( StrongHandle, CopyOfAnObjectStartsUncounted )
{
    int live = 0;
    StrongHandle<Tracked> original( new Tracked( live ) );
    WeakHandle<Tracked> weak( original.get() );
    // Copying the object must not copy its count or its weak block.
    StrongHandle<Tracked> copy( new Tracked( *original ) );
    original = StrongHandle<Tracked>();
    EXPECT_EQ( live, 1 );
    EXPECT_EQ( weak.get(), nullptr );
    WeakHandle<Tracked> weakCopy( copy.get() );
    EXPECT_EQ( weakCopy.get(), copy.get() );
}

// Puts count blocks on an emptied free list by dropping weak handles on short-lived objects.
void FillFreeList( int count )
{
    Blocks::free_info().init();
    int live = 0;
    std::vector<StrongHandle<Tracked>> objects;
    std::vector<WeakHandle<Tracked>> weaks;
    for ( int i = 0; i < count; ++i )
    {
        objects.emplace_back( new Tracked( live ) );
        weaks.emplace_back( objects.back().get() );
    }
}

TEST( WeakHandle, ReadsNullAfterTheObjectGoesAndRecyclesItsBlock )
{
    FillFreeList( 2 );
    ASSERT_EQ( Blocks::free_info().count, 2 );

    int live = 0;
    StrongHandle<Tracked> strong( new Tracked( live ) );
    WeakHandle<Tracked> weak( strong.get() );
    EXPECT_EQ( Blocks::free_info().count, 1 ); // the first weak handle takes a listed block
    WeakHandle<Tracked> second( strong.get() );
    WeakHandle<Tracked> copied = second;
    EXPECT_EQ( Blocks::free_info().count, 1 ); // later ones share it
    EXPECT_EQ( weak.get(), strong.get() );
    EXPECT_EQ( copied.get(), strong.get() );

    strong = StrongHandle<Tracked>();
    EXPECT_EQ( live, 0 );
    EXPECT_EQ( weak.get(), nullptr );
    EXPECT_FALSE( copied );
    EXPECT_EQ( Blocks::free_info().count, 1 ); // weak handles still hold the block

    weak = WeakHandle<Tracked>();
    second = copied;
    copied = WeakHandle<Tracked>();
    EXPECT_EQ( Blocks::free_info().count, 1 );
    second = WeakHandle<Tracked>();
    EXPECT_EQ( Blocks::free_info().count, 2 );
}

TEST( WeakHandle, BlockOutlivesObjectOnlyWhileWeakHandlesHoldIt )
{
    FillFreeList( 0 );
    int live = 0;
    {
        StrongHandle<Tracked> strong( new Tracked( live ) );
        WeakHandle<Tracked> weak( strong.get() );
        WeakHandle<Tracked>& alias = weak;
        weak = alias;
        EXPECT_EQ( weak.get(), strong.get() );
    }
    // Weak handles went first: the object's own reference freed the block.
    EXPECT_EQ( Blocks::free_info().count, 1 );
    EXPECT_EQ( WeakHandle<Tracked>( nullptr ).get(), nullptr );
}

TEST( WeakHandle, FreeListHoldsAtMostAThousandBlocks )
{
    FillFreeList( Blocks::kMaxFreeBlocks + 5 );
    EXPECT_EQ( Blocks::free_info().count, Blocks::kMaxFreeBlocks );
    Blocks::free_info().init();
    EXPECT_EQ( Blocks::free_info().count, 0 );
}

// At exit the list is shut down before static objects that may still hold weak blocks are
// destroyed; blocks released after that must be deleted, never listed or reused.
TEST( WeakHandle, BlocksReleasedAfterShutdownAreDeleted )
{
    FillFreeList( 3 );
    int live = 0;
    StrongHandle<Tracked> lateStatic( new Tracked( live ) );
    WeakHandle<Tracked> lateWeak( lateStatic.get() );

    Blocks::free_info().shutdown();
    EXPECT_EQ( Blocks::free_info().count, 0 );
    EXPECT_EQ( lateWeak.get(), lateStatic.get() );

    StrongHandle<Tracked> madeLate( new Tracked( live ) );
    WeakHandle<Tracked> madeLateWeak( madeLate.get() );
    lateStatic = StrongHandle<Tracked>();
    lateWeak = WeakHandle<Tracked>();
    madeLate = StrongHandle<Tracked>();
    madeLateWeak = WeakHandle<Tracked>();
    EXPECT_EQ( Blocks::free_info().count, 0 );
    EXPECT_EQ( Blocks::free_info().head, nullptr );

    Blocks::free_info().init();
}

} // namespace

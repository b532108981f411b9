/*
 * Checks a smart pointer whose count lives in the pointee and is changed through the free
 * functions AddRef() and Release(). The tests read that count after copies, assignments and
 * conversions, and see deletions through an int that outlives the objects.
 */
#include "core/container/IntrusivePtr.h"

#include <gtest/gtest.h>

using namespace kel;

namespace
{
struct Counted_s
{
    explicit Counted_s( int* destroyedCount ) : destroyedCount( destroyedCount ) {}
    // Virtual because Release() deletes derived objects through a Counted_s pointer.
    virtual ~Counted_s() { ++*destroyedCount; }
    // A new object starts unowned; the first pointer to take it raises this to 1.
    int references = 0;
    int* destroyedCount; // raised when the object is deleted
};
struct DerivedCounted_s : Counted_s
{
    using Counted_s::Counted_s;
};

// Declared after the header, so the pointer template finds this and Release() through the
// namespace of the argument's type; they must stay in the namespace of Counted_s.
void AddRef( Counted_s* object )
{
    ++object->references;
}
void Release( Counted_s* object )
{
    if ( --object->references == 0 )
        delete object;
}
} // namespace

TEST( IntrusivePtr, ReferencesFollowCopiesAndAssignments )
{
    int destroyedCount = 0;
    Counted_s* a = new Counted_s( &destroyedCount );
    {
        IntrusivePtr_c<Counted_s> first( a );
        EXPECT_EQ( a->references, 1 );
        IntrusivePtr_c<Counted_s> second( first );
        EXPECT_EQ( a->references, 2 );

        const IntrusivePtr_c<Counted_s>& same = first;
        first = same; // self-assignment keeps the count
        first = a;
        first = second;
        EXPECT_EQ( a->references, 2 );

        second = nullptr;
        EXPECT_EQ( a->references, 1 );
        EXPECT_FALSE( second );

        DerivedCounted_s* derived = new DerivedCounted_s( &destroyedCount );
        IntrusivePtr_c<DerivedCounted_s> derivedPtr( derived );
        first = derivedPtr; // drops the last reference to a
        EXPECT_EQ( destroyedCount, 1 );
        EXPECT_EQ( derived->references, 2 );
        IntrusivePtr_c<Counted_s> fromDerived( derivedPtr );
        EXPECT_EQ( derived->references, 3 );
        EXPECT_EQ( fromDerived.Get(), first.Get() );
    }
    // The three pointers to the derived object are gone, taking its count from 3 to 0; with the
    // earlier deletion of a that makes 2.
    EXPECT_EQ( destroyedCount, 2 );
}

// The old pointee may be what keeps the new one alive; it is released only after the
// new one holds its reference.
TEST( IntrusivePtr, AssigningAnObjectOwnedByTheOldOne )
{
    int destroyedCount = 0;
    struct Owner_s : Counted_s
    {
        using Counted_s::Counted_s;
        IntrusivePtr_c<Counted_s> child;
    };
    Owner_s* owner = new Owner_s( &destroyedCount );
    owner->child = new Counted_s( &destroyedCount );
    IntrusivePtr_c<Counted_s> holder( owner );
    // The child goes from 1 to 2 references as holder takes it, then back to 1 when the owner is
    // deleted along with its child member. Only the owner has been destroyed at this point.
    holder = owner->child;
    EXPECT_EQ( destroyedCount, 1 );
    EXPECT_EQ( holder->references, 1 );
    holder = nullptr;
    EXPECT_EQ( destroyedCount, 2 );
}

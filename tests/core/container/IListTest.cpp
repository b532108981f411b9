/*
 * Exercises an intrusive list: the links sit in the items themselves, so a node is in one list at
 * most and an unlinked node points to itself. The first test moves stack nodes between two lists,
 * the second covers heap nodes, a list that is itself a node of another list, and destruction of a
 * list before its node. The order of the nodes is compared as a string built by Names().
 */
#include "core/container/IList.h"

#include <gtest/gtest.h>

#include <string>

using namespace kel;

namespace
{
struct Item_c : IListNode_c
{
    explicit Item_c( char name, int* deletedCount = nullptr ) : name( name ), deletedCount( deletedCount ) {}
    ~Item_c() override
    {
        if ( deletedCount )
            ++*deletedCount;
    }
    char name;
    int* deletedCount;
};

std::string Names( const IList_c<Item_c>& list )
{
    std::string names;
    for ( Item_c* item : list )
        names += item->name;
    return names;
}
} // namespace

TEST( IList, LinkMoveAndRemove )
{
    IList_c<Item_c> first;
    IList_c<Item_c> second;
    Item_c a( 'a' ), b( 'b' ), c( 'c' );
    EXPECT_EQ( a.GetNext(), &a );
    EXPECT_EQ( a.Remove(), nullptr );
    EXPECT_EQ( first.Head(), nullptr );
    // The base class returns the raw link, which in an empty list is the end marker; the typed
    // Head() above turns that into null.
    EXPECT_EQ( first.IBaseList_c::Head(), first.End() );

    first.PushBack( &a );
    first.PushBack( &b );
    first.PushBack( &c );
    EXPECT_EQ( Names( first ), "abc" );
    EXPECT_EQ( first.Size(), 3 );
    EXPECT_EQ( first.Tail(), &c );

    second.PushBack( &b ); // leaves the first list
    EXPECT_EQ( Names( first ), "ac" );
    EXPECT_EQ( first.Size(), 2 );
    EXPECT_EQ( b.GetList(), &second );

    EXPECT_EQ( a.Remove(), &first );
    EXPECT_EQ( a.GetList(), nullptr );
    EXPECT_EQ( a.GetNext(), &a );
    EXPECT_EQ( Names( first ), "c" );
    {
        Item_c temporary( 't' );
        first.PushBack( &temporary );
        EXPECT_EQ( Names( first ), "ct" );
    } // a destroyed node unlinks itself
    EXPECT_EQ( Names( first ), "c" );
    EXPECT_EQ( first.Size(), 1 );

    first.RemoveAll();
    EXPECT_TRUE( first.IsEmpty() );
    EXPECT_EQ( c.GetList(), nullptr );
    EXPECT_EQ( c.GetNext(), &c );
}

TEST( IList, DeleteAllAndNestedLists )
{
    int deletedCount = 0;
    IList_c<IBaseList_c> outer;
    {
        IList_c<Item_c>* inner = new IList_c<Item_c>;
        outer.PushBack( inner );
        for ( char name : { 'x', 'y', 'z' } )
            inner->PushBack( new Item_c( name, &deletedCount ) );
        EXPECT_EQ( outer.Size(), 1 );
        // Deletes the nodes as well as unlinking them, so it suits only nodes made with new.
        // RemoveAll() in the test above leaves its stack nodes alive.
        inner->DeleteAll();
        EXPECT_EQ( deletedCount, 3 );
        EXPECT_TRUE( inner->IsEmpty() );
        delete inner; // leaves the outer list
    }
    EXPECT_TRUE( outer.IsEmpty() );

    // Declared outside the block so that the node outlives the list and can be inspected
    // afterwards.
    Item_c kept( 'k' );
    {
        IList_c<Item_c> shortLived;
        shortLived.PushBack( &kept );
    } // the list's destructor unlinks what it still holds
    EXPECT_EQ( kept.GetList(), nullptr );
    EXPECT_EQ( kept.GetNext(), &kept );
}

/*
 * Checks a list whose links live inside its items, so an item is in at most one list and joining
 * another takes it out of the first. The tests move items between lists and ends, swap whole
 * lists, and destroy lists and items in either order. After each step they compare the values from
 * front to back, and some also check the far end or whether an item is still linked.
 */
#include "core/support/IntrusiveList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Item;
using List = common::IntrusiveList<Item>;

struct Item : List::Node
{
    explicit Item( int value = 0 ) : value( value ) {}
    int value;
};

// Walks only the forward links, so a wrong tail can go unnoticed here; the tests that need it also
// check back().
std::vector<int> Values( const List& list )
{
    std::vector<int> values;
    for ( const Item* item = list.front(); item != nullptr; item = list.next( *item ) )
        values.push_back( item->value );
    return values;
}

TEST( IntrusiveList, LinkMovesANodeToTheTailOfItsNewList )
{
    Item a( 1 ), b( 2 ), c( 3 );
    List first, second;
    EXPECT_TRUE( first.empty() );
    EXPECT_EQ( first.front(), nullptr );

    a.link( first );
    b.link( first );
    c.link( first );
    EXPECT_EQ( Values( first ), ( std::vector<int>{ 1, 2, 3 } ) );

    b.link( second ); // leaves the middle of first
    // The order in second is that of linking, not of the earlier list: b came first, so the values
    // are 2, 1.
    a.link( second );
    EXPECT_EQ( Values( first ), ( std::vector<int>{ 3 } ) );
    EXPECT_EQ( Values( second ), ( std::vector<int>{ 2, 1 } ) );

    b.link( second ); // relinking into the same list moves it to the tail
    EXPECT_EQ( Values( second ), ( std::vector<int>{ 1, 2 } ) );

    c.unlink();
    c.unlink(); // unlinking an unlinked node does nothing
    EXPECT_TRUE( first.empty() );
    EXPECT_FALSE( c.linked() );
}

TEST( IntrusiveList, PushFrontAndBackReadBothEnds )
{
    Item a( 1 ), b( 2 ), c( 3 );
    List list;
    EXPECT_EQ( list.back(), nullptr );

    list.pushFront( a ); // into an empty list
    list.pushBack( b );
    list.pushFront( c );
    EXPECT_EQ( Values( list ), ( std::vector<int>{ 3, 1, 2 } ) );
    EXPECT_EQ( list.back(), &b );

    list.pushFront( c ); // already first: stays
    list.pushFront( b ); // the last moves to the front
    EXPECT_EQ( Values( list ), ( std::vector<int>{ 2, 3, 1 } ) );
    EXPECT_EQ( list.back(), &a );
}

TEST( IntrusiveList, SwapExchangesContentsIncludingEmptyLists )
{
    Item a( 1 ), b( 2 ), c( 3 );
    List left, right, empty;
    a.link( left );
    b.link( left );
    c.link( right );

    // The lists differ in length, 2 against 1, so both the first and the last item of each must
    // change hands.
    left.swap( right );
    EXPECT_EQ( Values( left ), ( std::vector<int>{ 3 } ) );
    EXPECT_EQ( Values( right ), ( std::vector<int>{ 1, 2 } ) );

    right.swap( empty );
    EXPECT_TRUE( right.empty() );
    EXPECT_EQ( Values( empty ), ( std::vector<int>{ 1, 2 } ) );

    // The moved nodes know their new head: unlinking and appending keep the list whole.
    a.unlink();
    // After the first swap c belongs to left, so this link must also empty left, as checked below.
    c.link( empty );
    EXPECT_EQ( Values( empty ), ( std::vector<int>{ 2, 3 } ) );
    EXPECT_TRUE( left.empty() );
}

TEST( IntrusiveList, DestroyingAListOrANodeLeavesTheOthersConsistent )
{
    Item a( 1 ), c( 3 );
    List kept;
    {
        // This list dies before its items, which must come out unlinked; a link kept to it would
        // dangle when a and c join the next list.
        List gone;
        a.link( gone );
        c.link( gone );
    }
    EXPECT_FALSE( a.linked() );
    EXPECT_FALSE( c.linked() );

    a.link( kept );
    {
        // Here the item dies first, from the middle of the list, and its destructor must join a
        // and c to each other.
        Item b( 2 );
        b.link( kept );
        c.link( kept );
    }
    EXPECT_EQ( Values( kept ), ( std::vector<int>{ 1, 3 } ) );
}

} // namespace

/*
 * Checks that the count of live objects rises with each construction, copies included, and returns
 * to zero when they are destroyed.
 */
#include "core/support/ObjectCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

struct Counted : common::ObjectCounter<Counted>
{
};

TEST( ObjectCounter, CountsLiveInstancesIncludingCopies )
{
    EXPECT_EQ( Counted::live_count(), 0 );
    {
        Counted first;
        // The copy is destroyed like any other instance, so leaving it uncounted here would take
        // the count below zero.
        Counted copy = first;
        auto onHeap = std::make_unique<Counted>();
        EXPECT_EQ( Counted::live_count(), 3 );
        copy = first; // assignment makes no new instance
        EXPECT_EQ( Counted::live_count(), 3 );
    }
    EXPECT_EQ( Counted::live_count(), 0 );
}

} // namespace

/*
 * Records 200 names from four threads at the same time and then compares the pointers they got
 * back. Each thread fills its own list in the order of the names, so equal indexes belong to the
 * same name.
 */
#include "core/algorithm/Hash.h"
#include "core/common/StrId.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace kel;

// Threads record the same names, look hashes up and read the collision flag at once;
// every id of a name ends up with the one recorded copy.
TEST( StrIdThreads, ConcurrentRecordingSharesCopies )
{
    constexpr int kThreadCount = 4;
    constexpr int kNameCount = 200;
    std::vector<std::string> names;
    for ( int i = 0; i < kNameCount; ++i )
        names.push_back( "Threaded/Name" + std::to_string( i ) );

    std::vector<std::vector<const char*>> recorded( kThreadCount );
    std::vector<std::thread> threads;
    // The outer vector already has its full size, so the reference to this thread's list stays
    // valid.
    for ( int t = 0; t < kThreadCount; ++t )
        threads.emplace_back(
            [&names, &mine = recorded[t]]
            {
                bool anyCollision = false;
                for ( const std::string& name : names )
                {
                    mine.push_back( MakeStrId( name.c_str() ).GetName() );
                    // The result is dropped; the call is here to make lookups overlap with
                    // recording.
                    DebugStringHash( Hash( name.c_str() ) );
                    anyCollision |= StrId_c::LastRecordCollided();
                }
                EXPECT_FALSE( anyCollision );
            } );
    for ( std::thread& thread : threads )
        thread.join();

    for ( int i = 0; i < kNameCount; ++i )
    {
        EXPECT_STREQ( recorded[0][size_t( i )], names[size_t( i )].c_str() );
        // Compares addresses, not text: equal strings in separate copies would fail.
        for ( int t = 1; t < kThreadCount; ++t )
            EXPECT_EQ( recorded[size_t( t )][size_t( i )], recorded[0][size_t( i )] );
    }
}

/*
 * Checks ids that pair a 32-bit hash with a name kept in a table shared by the whole process.
 * Recording a name stores a copy and sets the collision flag anew, DebugStringHash looks a hash up
 * again, and Cleanup empties the table.
 */
#include "core/common/StrId.h"
#include "core/algorithm/Hash.h"
#include "core/container/Vector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace kel;

TEST( StrId, SameNameSharesOneRecordedCopy )
{
    std::string name = "Textures/White.dds";
    StrId_c first = MakeStrId( name.c_str() );
    name[0] = 'X'; // the id must not keep the caller's text
    StrId_c second = MakeStrId( "Textures/White.dds" );
    // Compares the pointers, not the texts: both ids must share one stored copy.
    EXPECT_EQ( first.GetName(), second.GetName() );
    EXPECT_STREQ( first.GetName(), "Textures/White.dds" );
    EXPECT_EQ( first.GetHash(), Hash( "Textures/White.dds" ) );
    EXPECT_TRUE( first == second );
    EXPECT_FALSE( StrId_c::LastRecordCollided() );
    EXPECT_STREQ( DebugStringHash( first.GetHash() ), "Textures/White.dds" );
}

TEST( StrId, EmptyUnnamedAndClassTag )
{
    StrId_c empty;
    EXPECT_STREQ( empty.GetName(), "" );
    EXPECT_EQ( empty.GetHash(), 0x811c9dc5u );
    StrId_c unnamed( 0x1234u );
    EXPECT_STREQ( unnamed.GetName(), "UnnamedResource" );
    EXPECT_EQ( unnamed.GetHash(), 0x1234u );
    StrId_c tag = Vector_c<int>::StaticClassTag();
    EXPECT_STREQ( tag.GetName(), "Vector_c" );
    EXPECT_EQ( tag.GetHash(), 0x9fc93d7au );
}

// A placeholder from DebugStringHash gives way to the real name without a collision;
// a second real name is a collision. Ids made earlier keep reading their own text.
TEST( StrId, ReplacedNamesStayReadable )
{
    const u32 hash = 0x00C0FFEEu;
    const char* placeholder = DebugStringHash( hash );
    EXPECT_STREQ( placeholder, "0x00C0FFEE" );
    // Again a pointer comparison: the second lookup returns the placeholder already stored.
    EXPECT_EQ( DebugStringHash( hash ), placeholder );

    // Passing the hash by hand lets two names meet on one value without searching for a real
    // collision.
    StrId_c named( "Coffee", hash );
    EXPECT_FALSE( StrId_c::LastRecordCollided() );
    EXPECT_STREQ( named.GetName(), "Coffee" );
    EXPECT_STREQ( DebugStringHash( hash ), "Coffee" );
    // The pointer handed out earlier must stay readable, so replacing a name may neither free nor
    // overwrite the old text.
    EXPECT_STREQ( placeholder, "0x00C0FFEE" );

    StrId_c other( "Toffee", hash );
    EXPECT_TRUE( StrId_c::LastRecordCollided() );
    EXPECT_STREQ( other.GetName(), "Toffee" );
    EXPECT_STREQ( named.GetName(), "Coffee" );
    // Recorded under the hash of its own text this time, which clears the flag.
    MakeStrId( "Coffee" );
    EXPECT_FALSE( StrId_c::LastRecordCollided() );
}

TEST( StrId, CleanupStartsANewTable )
{
    MakeStrId( "BeforeCleanup" );
    // The second call meets an already emptied table and must leave it usable.
    StrId_c::Cleanup();
    StrId_c::Cleanup();
    StrId_c after = MakeStrId( "AfterCleanup" );
    EXPECT_STREQ( after.GetName(), "AfterCleanup" );
    // The name recorded before Cleanup is gone.
    char placeholder[16];
    std::snprintf( placeholder, sizeof( placeholder ), "0x%08X", Hash( "BeforeCleanup" ) );
    // An unknown hash is answered with its placeholder, so getting that back shows the name was
    // forgotten.
    EXPECT_STREQ( DebugStringHash( Hash( "BeforeCleanup" ) ), placeholder );
}

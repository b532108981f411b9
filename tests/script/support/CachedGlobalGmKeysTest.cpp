/*
 * These tests check keys that look up a script string once for a machine and keep it until all are
 * cleared, and the linked list that the keys join when constructed and leave when destroyed.
 * Cached strings belong to a machine, so Clear() has to run before that machine is destroyed or
 * another one is used.
 */
#include "script/support/CachedGlobalGmKeys.h"

#include "script/gmMachine.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Being static, this key is already in the list when the tests run, which is why the list test
// counts from a starting value and not from zero.
cached_global_gm_keys::Key g_staticKey( "cached_key_test" );

TEST( CachedGlobalGmKeys, SameStringUntilClearedThenTheNewMachines )
{
    auto first = std::make_unique<gmMachine>();
    const gmVariable value = g_staticKey.getVariable( first.get() );
    ASSERT_NE( value.GetStringObjectSafe(), nullptr );
    EXPECT_STREQ( value.GetCStringSafe(), "cached_key_test" );
    first->CollectGarbage( true ); // permanent: survives with nothing else holding it
    const gmVariable again = g_staticKey.getVariable( first.get() );
    EXPECT_EQ( again.GetStringObjectSafe(), value.GetStringObjectSafe() );
    // The machine interns it: the same text looked up in tables finds the same string.
    EXPECT_EQ( first->AllocStringObject( "cached_key_test" ), value.GetStringObjectSafe() );

    // Without this the key would go on returning the string of the destroyed machine.
    cached_global_gm_keys::Clear();
    first.reset();
    auto second = std::make_unique<gmMachine>();
    const gmVariable fresh = g_staticKey.getVariable( second.get() );
    EXPECT_EQ( second->AllocStringObject( "cached_key_test" ), fresh.GetStringObjectSafe() );
    cached_global_gm_keys::Clear();
}

TEST( CachedGlobalGmKeys, KeysLinkAndUnlinkThemselves )
{
    auto count = []
    {
        int keys = 0;
        for ( cached_global_gm_keys::Key* key = cached_global_gm_keys::GetList().first; key != nullptr;
              key = key->next() )
            ++keys;
        return keys;
    };
    const int before = count();
    auto a = std::make_unique<cached_global_gm_keys::Key>( "a" );
    auto b = std::make_unique<cached_global_gm_keys::Key>( "b" );
    auto c = std::make_unique<cached_global_gm_keys::Key>( "c" );
    EXPECT_EQ( count(), before + 3 );
    EXPECT_EQ( cached_global_gm_keys::GetList().last, c.get() );
    b.reset(); // from the middle
    EXPECT_EQ( count(), before + 2 );
    c.reset(); // the last
    // With b already gone, the end of the list must move back to a.
    EXPECT_EQ( cached_global_gm_keys::GetList().last, a.get() );
    {
        gmMachine machine;
        a->getVariable( &machine );
        // Clearing drops the cached string before the machine goes out of scope, but leaves the
        // keys linked.
        cached_global_gm_keys::Clear();
    }
    a.reset();
    EXPECT_EQ( count(), before );
}

} // namespace

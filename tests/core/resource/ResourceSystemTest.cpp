#include "core/resource/ResourceSystem.h"
#include "core/resource/TestResource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace kel;

namespace
{

class ResourceSystemTest : public ResourceTest
{
protected:
    IntrusivePtr_c<TestResource_c> Load( const char* name )
    {
        return m_system->LoadPtr<TestResource_c>( name, false );
    }

    // Load on a thread of its own, given a minute to answer. A request still waiting then is
    // waiting for a load left unfinished: that is a failure, and the load's record is ended here
    // so that neither the request nor the system's shutdown waits forever.
    IntrusivePtr_c<TestResource_c> LoadWithinAMinute( const char* name )
    {
        std::promise<IntrusivePtr_c<TestResource_c>> answer;
        std::future<IntrusivePtr_c<TestResource_c>> answered = answer.get_future();
        std::thread request(
            [&]
            {
                try
                {
                    answer.set_value( Load( name ) );
                }
                catch ( ... )
                {
                    answer.set_exception( std::current_exception() );
                }
            } );
        if ( answered.wait_for( std::chrono::minutes( 1 ) ) != std::future_status::ready )
        {
            ADD_FAILURE() << "a request for \"" << name
                          << "\" still waited after a minute: the load before it was left unfinished";
            if ( IntrusivePtr_c<ResourceSystem_c::LoadingResource_s> record =
                     m_system->GetLoadingResource( TestResource_c::GetClassId(), name ) )
                record->event.Set();
        }
        request.join();
        return answered.get();
    }
};

TEST_F( ResourceSystemTest, LoadsOncePerName )
{
    IntrusivePtr_c<TestResource_c> first = Load( "a" );
    IntrusivePtr_c<TestResource_c> second = Load( "a" );
    ASSERT_TRUE( first );
    EXPECT_EQ( first, second );
    EXPECT_STREQ( first->GetName(), "a" );
    EXPECT_NE( Load( "b" ), first );
    EXPECT_EQ( TestResource_c::ms_loadCount, 2 );
    EXPECT_TRUE( m_system->CheckResourceExists( TestResource_c::GetClassId(), "a" ) );
    EXPECT_FALSE( m_system->CheckResourceExists( TestResource_c::GetClassId(), "c" ) );

    Resource_c* plain = m_system->Get( TestResource_c::GetClassId(), "a" );
    EXPECT_EQ( plain, first.Get() );
    EXPECT_EQ( first->GetReferenceCount(), 5 ); // first, second, the class map, the load record, plain
    plain->Release();
}

TEST_F( ResourceSystemTest, FailedLoadIsRememberedUntilTheNextUpdate )
{
    EXPECT_FALSE( Load( "fail-a" ) );
    EXPECT_FALSE( Load( "fail-a" ) );
    EXPECT_EQ( TestResource_c::ms_loadCount, 1 );
    EXPECT_EQ( TestResource_c::ms_deletedCount, 1 );
    m_system->Update( 0.0f );
    EXPECT_FALSE( Load( "fail-a" ) );
    EXPECT_EQ( TestResource_c::ms_loadCount, 2 );
}

// A load that throws, in the load itself or while the loaded resource is listed, does not leave
// its record loading: a later request for the name, and the class's release at shutdown, would
// wait for it forever.
TEST_F( ResourceSystemTest, ALoadThatThrowsFailsAndLaterRequestsDoNotWait )
{
    for ( const char* name : { "throw-a", "unlisted-a" } )
    {
        TestResource_c::ResetCounts();
        // The update between the two forgets the failure, so the name is loaded again.
        for ( int load = 1; load <= 2; ++load )
        {
            SCOPED_TRACE( ::testing::Message() << name << ", load " << load );
            EXPECT_THROW( Load( name ), std::bad_alloc );
            EXPECT_FALSE( LoadWithinAMinute( name ) );
            EXPECT_EQ( TestResource_c::ms_loadCount, load );
            EXPECT_EQ( TestResource_c::ms_deletedCount, load );
            EXPECT_FALSE( m_system->CheckResourceExists( TestResource_c::GetClassId(), name ) );
            m_system->Update( 0.0f );
        }
    }
}

TEST_F( ResourceSystemTest, FreedByTheFirstUpdateAfterItsLastUserLetGo )
{
    IntrusivePtr_c<TestResource_c> resource = Load( "a" );
    resource = nullptr;
    EXPECT_EQ( TestResource_c::ms_deletedCount, 0 );
    m_system->Update( 0.0f ); // clears the load record, then collects
    EXPECT_EQ( TestResource_c::ms_deletedCount, 1 );
    EXPECT_FALSE( m_system->GetPtr( TestResource_c::GetClassId(), "a" ) );
}

TEST_F( ResourceSystemTest, TakenAgainIsNotFreed )
{
    IntrusivePtr_c<TestResource_c> resource = Load( "a" );
    m_system->Update( 0.0f );
    resource = nullptr; // listed as unreferenced
    IntrusivePtr_c<Resource_c> again = m_system->GetPtr( TestResource_c::GetClassId(), "a" );
    m_system->Update( 0.0f ); // drops it from the list
    EXPECT_EQ( TestResource_c::ms_deletedCount, 0 );
    again = nullptr;
    m_system->Update( 0.0f );
    EXPECT_EQ( TestResource_c::ms_deletedCount, 1 );
}

TEST_F( ResourceSystemTest, CollectsOldestFirstWithinTheBudget )
{
    std::vector<IntrusivePtr_c<TestResource_c>> held;
    for ( int i = 0; i < 150; ++i )
        held.push_back( Load( ( "r" + std::to_string( i ) ).c_str() ) );
    m_system->Update( 0.0f ); // only the load records go
    for ( IntrusivePtr_c<TestResource_c>& resource : held )
        resource = nullptr; // listed in this order
    m_system->Update( 0.0f );
    EXPECT_EQ( TestResource_c::ms_deletedCount, ResourceSystem_c::kDefaultGarbageCollectionRate );
    EXPECT_FALSE( m_system->CheckResourceExists( TestResource_c::GetClassId(), "r99" ) );
    EXPECT_TRUE( m_system->CheckResourceExists( TestResource_c::GetClassId(), "r100" ) );
    m_system->Update( 0.0f );
    EXPECT_EQ( TestResource_c::ms_deletedCount, 150 );
}

TEST_F( ResourceSystemTest, RateZeroKeepsEverythingUntilShutdown )
{
    m_system->SetGarbageCollectionRate( 0 );
    Load( "a" );
    Load( "b" );
    m_system->Update( 0.0f );
    m_system->Update( 0.0f );
    EXPECT_EQ( TestResource_c::ms_deletedCount, 0 );
    m_system->Shutdown();
    EXPECT_EQ( TestResource_c::ms_deletedCount, 2 );
}

TEST_F( ResourceSystemTest, ClassRegistration )
{
    EXPECT_EQ( m_system->RegisterResourceClass( "TestResource_c" ), -1 );
    EXPECT_EQ( m_system->RegisterResourceClass( "testresource_c" ), 1 ); // names are case-sensitive
    TestResource_c::ms_classId = -1;
    EXPECT_FALSE( Load( "a" ) );
    EXPECT_EQ( TestResource_c::ms_loadCount, 0 );
}

TEST_F( ResourceSystemTest, ForcedReleaseLeavesHeldResourcesToTheirHolders )
{
    IntrusivePtr_c<TestResource_c> held = Load( "held" );
    Load( "loose" );
    m_system->ForceResourceClassRelease( TestResource_c::GetClassId() );
    EXPECT_EQ( TestResource_c::ms_deletedCount, 1 );
    EXPECT_FALSE( m_system->CheckResourceExists( TestResource_c::GetClassId(), "held" ) );
    EXPECT_EQ( held->GetReferenceCount(), 1 );
    held = nullptr;
    EXPECT_EQ( TestResource_c::ms_deletedCount, 2 );
}

// "tex73468" and "tex350116" have the same FNV-1 hash.
TEST_F( ResourceSystemTest, HashCollisionNeverHandsBackAnotherResource )
{
    IntrusivePtr_c<TestResource_c> first = Load( "tex73468" );
    m_system->Update( 0.0f );
    IntrusivePtr_c<TestResource_c> second = Load( "tex350116" );
    ASSERT_TRUE( second );
    EXPECT_NE( first, second );
    EXPECT_STREQ( second->GetName(), "tex350116" );
    EXPECT_FALSE( m_system->GetPtr( TestResource_c::GetClassId(), "tex350116" ) );

    // second is not in the class map, so it is never listed: collecting must leave the
    // map's entry for first alone.
    m_system->Update( 0.0f );
    EXPECT_EQ( m_system->GetPtr( TestResource_c::GetClassId(), "tex73468" ).Get(), first.Get() );
    second = nullptr;
    EXPECT_EQ( TestResource_c::ms_deletedCount, 1 );
    first = nullptr;
    m_system->Update( 0.0f );
    EXPECT_EQ( TestResource_c::ms_deletedCount, 2 );
}

TEST_F( ResourceSystemTest, AddResourceNamesAndKeepsTheFirstUnderAHash )
{
    IntrusivePtr_c<TestResource_c> unnamed( new TestResource_c );
    m_system->AddResource( unnamed.Get(), nullptr );
    EXPECT_STREQ( unnamed->GetName(), "UnnamedResource" );
    EXPECT_EQ( m_system->GetPtr( TestResource_c::GetClassId(), unnamed->GetStrId().GetHash() ).Get(),
               unnamed.Get() );

    IntrusivePtr_c<TestResource_c> first( new TestResource_c );
    IntrusivePtr_c<TestResource_c> second( new TestResource_c );
    m_system->AddResource( first.Get(), "same" );
    m_system->AddResource( second.Get(), "same" );
    EXPECT_EQ( m_system->GetPtr( TestResource_c::GetClassId(), "same" ).Get(), first.Get() );
    EXPECT_EQ( second->GetReferenceCount(), 1 );
}

} // namespace

/*
 * Tests the save store when its work runs on a job thread, with a local file and a folder standing
 * in as cloud storage. The fixture creates the job manager, lets the base class build the store
 * and then attaches the cloud folder. A test starts a threaded operation, calls
 * WaitForLoadSaveResult and only then examines the result, the buffers or the files.
 */
#include "core/file/FolderCloudStorage.h"
#include "core/file/SaveGameTestStore.h"
#include "core/threading/JobManager.h"

#include <atomic>
#include <cstring>

using namespace kel;

namespace
{

// Atomic because the callback may run on a different thread from the test that reads them.
std::atomic<int> g_callbacks{ 0 };
std::atomic<int> g_callbackResult{ -1 };

// Stores the result before raising the count, so whoever sees the new count also sees its result.
void CountCallback( const SaveGameResult_s& result )
{
    g_callbackResult = result.localResult;
    ++g_callbacks;
}

class SaveGameThreadTest : public SaveGameStoreTest
{
protected:
    void SetUp() override
    {
        // The job manager comes before the store and, in TearDown, goes after it, so it exists for
        // as long as the store may use it.
        m_jobs = JobManager_c::Create( 1 );
        SaveGameStoreTest::SetUp();
        m_store->AttachCloudStorage( new FolderCloudStorage_c( CloudPath( "" ) ) );
        // The counter is global and would otherwise carry over from an earlier test in the same
        // process.
        g_callbacks = 0;
    }
    void TearDown() override
    {
        SaveGameStoreTest::TearDown();
        m_jobs->Shutdown();
        delete m_jobs;
    }
    String_c CloudPath( const char* name ) const { return m_temp / "cloud/" + name; }

    JobManager_c* m_jobs = nullptr;
};

} // namespace

TEST_F( SaveGameThreadTest, ThreadedSaveWritesBothCopiesAndLeavesNoBlock )
{
    m_store->SetLoadSaveCalBack( &CountCallback );
    Bytes_t payload = Payload( 64 );
    m_store->SaveThreaded( m_info, payload.data(), 64 );
    payload[0] = 99; // the store saves its own copy
    EXPECT_EQ( m_store->WaitForLoadSaveResult(), kSaveGameOk );
    EXPECT_FALSE( m_store->IsSaveGameOperationInProgress() );
    // Exactly one callback is expected, although two copies were written.
    EXPECT_EQ( g_callbacks.load(), 1 );
    EXPECT_EQ( g_callbackResult.load(), kSaveGameOk );

    const SaveGameResult_s& result = m_store->GetLoadSaveResult();
    EXPECT_EQ( result.operation, kSaveGameOpSave );
    EXPECT_EQ( result.cloudResult, kSaveGameOk );
    EXPECT_EQ( result.localBuffer, nullptr );
    EXPECT_EQ( result.cloudBuffer, nullptr );
    EXPECT_GT( m_store->GetLoadSaveArg().date.year, 2000 ) << "stamped with the current date";

    const Bytes_t local = ReadBytes( SavePath() );
    const Bytes_t cloud = ReadBytes( CloudPath( "SLOT" ) );
    // 20 bytes in front of the 64 of payload make 84.
    ASSERT_EQ( local.size(), 84u );
    ASSERT_EQ( cloud.size(), 84u );
    // The cloud copy holds the payload unchanged after those 20 bytes, while the local file holds
    // it in another form. Bytes 12 to 19 must still agree between the two.
    EXPECT_EQ( Bytes_t( cloud.begin() + 20, cloud.end() ), Payload( 64 ) );
    EXPECT_NE( Bytes_t( local.begin() + 20, local.end() ), Payload( 64 ) );
    EXPECT_EQ( Bytes_t( local.begin() + 12, local.begin() + 20 ),
               Bytes_t( cloud.begin() + 12, cloud.begin() + 20 ) );
}

TEST_F( SaveGameThreadTest, ThreadedLoadGivesBothCopiesWithTheirDatesSoTheNewerCanBeChosen )
{
    const Bytes_t localPayload = Payload( 32, 1 );
    const Bytes_t cloudPayload = Payload( 32, 100 );
    // One minute apart but across a year's end, so the newer date has the smaller month, day, hour
    // and minute. A comparison that did not weigh the year first would get it wrong.
    const Date_s older = { 2013, 12, 31, 23, 59, 0, 0 };
    const Date_s newer = { 2014, 1, 1, 0, 0, 0, 0 };

    struct Case_s
    {
        Date_s local;
        Date_s cloud;
        bool cloudIsNewer;
    };
    // Equal dates do not count as newer, because the check below uses a strict comparison.
    const Case_s cases[] = { { older, newer, true }, { newer, older, false }, { newer, newer, false } };
    for ( const Case_s& c : cases )
    {
        SCOPED_TRACE( c.cloudIsNewer );
        m_info.date = c.local;
        ASSERT_EQ( m_store->Save( m_info, localPayload.data(), 32 ), kSaveGameOk );
        m_info.date = c.cloud;
        ASSERT_EQ( m_store->SaveToCloud( m_info, cloudPayload.data(), 32 ), kSaveGameOk );

        Bytes_t local( 32 ), cloud( 32 );
        m_store->LoadThreaded( m_info, local.data(), 32, cloud.data(), false );
        EXPECT_EQ( m_store->WaitForLoadSaveResult(), kSaveGameOk );
        const SaveGameResult_s& result = m_store->GetLoadSaveResult();
        EXPECT_EQ( result.cloudResult, kSaveGameOk );
        EXPECT_EQ( local, localPayload );
        EXPECT_EQ( cloud, cloudPayload );
        EXPECT_EQ( result.cloudDate > result.localDate, c.cloudIsNewer );
        // m_info now carries the cloud date, so in the first case 2013 can only come from the
        // stored local copy, not from the argument.
        EXPECT_EQ( result.localDate.year, c.local.year );
    }
}

TEST_F( SaveGameThreadTest, ThreadedLoadReportsMissingCopiesWithoutDates )
{
    // Filled with 5 so that a failed load that still wrote to the local buffer would be noticed.
    Bytes_t local( 8, 5 ), cloud( 8, 5 );
    m_store->LoadThreaded( m_info, local.data(), 8, cloud.data(), false );
    EXPECT_EQ( m_store->WaitForLoadSaveResult(), kSaveGameNotOpened );
    const SaveGameResult_s& result = m_store->GetLoadSaveResult();
    EXPECT_EQ( result.cloudResult, kSaveGameNotOpened );
    EXPECT_EQ( result.localDate.year, 0 );
    EXPECT_EQ( result.cloudDate.year, 0 );
    EXPECT_EQ( local, Bytes_t( 8, 5 ) );
}

TEST_F( SaveGameThreadTest, AllocatingLoadKeepsItsBlockUntilTheNextOperation )
{
    const Bytes_t payload = Payload( 48 );
    m_store->SaveThreaded( m_info, payload.data(), 48 );
    m_store->AllocateAndLoadThreaded( m_info ); // waits for the save first
    EXPECT_EQ( m_store->WaitForLoadSaveResult(), kSaveGameOk );
    const SaveGameResult_s& result = m_store->GetLoadSaveResult();
    EXPECT_EQ( result.operation, kSaveGameOpAllocateAndLoad );
    // Stops here on a mismatch, since the next line reads 48 bytes from the block. That read must
    // also come before the next operation, which frees it.
    ASSERT_EQ( result.localSize, 48 );
    EXPECT_EQ( Bytes_t( result.localBuffer, result.localBuffer + 48 ), payload );
    EXPECT_EQ( result.cloudBuffer, nullptr ) << "no cloud transfer without a cloud buffer";

    // The next operation frees the block (the leak checker would see it otherwise).
    m_store->LoadThreaded( m_info, nullptr, 48, nullptr, true );
    EXPECT_EQ( m_store->WaitForLoadSaveResult(), kSaveGameOk );
    // The caller passed no buffer, so a non-null pointer here is a block the store provided
    // itself.
    EXPECT_NE( m_store->GetLoadSaveResult().localBuffer, nullptr );
}

TEST_F( SaveGameThreadTest, DirectCallsWaitForTheRunningJob )
{
    const Bytes_t first = Payload( 4096, 3 );
    const Bytes_t second = Payload( 4096, 9 );
    for ( int round = 0; round < 6; ++round )
    {
        const Bytes_t& payload = round % 2 ? second : first;
        m_store->SaveThreaded( m_info, payload.data(), 4096 );
        Bytes_t buffer( 4096 );
        // Runs after the job or before it, never against a half-written file.
        const int direct = m_store->Load( m_info, buffer.data(), 4096 );
        // In round 0 the direct load may come before any file exists and is allowed to fail. From
        // round 1 on, the wait at the end of the previous round guarantees a complete file.
        if ( round > 0 || direct == kSaveGameOk )
        {
            EXPECT_EQ( direct, kSaveGameOk );
            // Round 1 saves second over first, so the load may find either one, but never a
            // mixture.
            EXPECT_TRUE( buffer == first || buffer == second );
        }
        EXPECT_EQ( m_store->WaitForLoadSaveResult(), kSaveGameOk );
    }
}

// The auto-save functions against the real save-game store on a job worker, saving into a
// temporary documents folder, with an in-memory cloud store (or the folder one): the element
// conversion, the array sizes, the choice between the local and the cloud copy, and the
// result codes that reach the scripts.

#include "services/AutoSave.h"

#include "core/file/CloudStorage.h"
#include "core/file/FolderCloudStorage.h"
#include "core/file/SaveGame.h"
#include "core/file/TempFolder.h"
#include "core/threading/JobManager.h"
#include "script/ScriptRunner.h"
#include "script/libs/gmArrayLib.h"
#include "script/libs/gmStandardLibraries.h"
#include "script/libs/gmUserArray.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace kel;

namespace
{

typedef std::vector<unsigned char> Bytes_t;

// A cloud container in memory; writes fail while failWrites is set.
class MemoryCloudStorage_c : public CloudStorage_c
{
public:
    bool FileExist( const char* name ) override { return files.count( name ) != 0; }
    bool ReadFile( const char* name, void* buffer, int length ) override
    {
        const auto found = files.find( name );
        if ( found == files.end() )
            return false;
        unsigned char* bytes = static_cast<unsigned char*>( buffer );
        for ( int i = 0; i < length; ++i )
            bytes[i] = size_t( i ) < found->second.size() ? found->second[size_t( i )] : 0;
        return true;
    }
    bool WriteFile( const char* name, const void* data, int length ) override
    {
        if ( failWrites )
            return false;
        const unsigned char* bytes = static_cast<const unsigned char*>( data );
        files[name] = Bytes_t( bytes, bytes + length );
        return true;
    }
    bool DeleteFile( const char* name ) override { return files.erase( name ) != 0; }
    int GetFileSize( const char* name ) override { return FileExist( name ) ? int( files[name].size() ) : 0; }
    bool DeleteAllFiles() override { return false; }

    std::map<std::string, Bytes_t> files;
    bool failWrites = false;
};

// Sets an environment variable for the scope, restoring the previous value.
class ScopedEnvironment_c
{
public:
    ScopedEnvironment_c( const char* name, const char* value ) : m_name( name )
    {
        const char* previous = std::getenv( name );
        m_had = previous != nullptr;
        if ( m_had )
            m_previous = previous;
        setenv( name, value, 1 );
    }
    ~ScopedEnvironment_c()
    {
        if ( m_had )
            setenv( m_name, m_previous.c_str(), 1 );
        else
            unsetenv( m_name );
    }

private:
    const char* m_name;
    std::string m_previous;
    bool m_had = false;
};

const Date_s kOlder = { 2020, 3, 4, 5, 6, 7, 0 };
const Date_s kNewer = { 2021, 3, 4, 5, 6, 7, 0 };

class AutoSaveTest : public testing::Test, public ScriptRunner
{
protected:
    AutoSaveTest() : m_documents( "XDG_DOCUMENTS_DIR", ( m_temp / "docs" ).c_str() )
    {
        gmBindStandardLibraries( &m_machine );
        gm_autosave_init( m_machine );
        m_jobs = JobManager_c::Create( 1 );
        m_store = SaveGame_c::Create();
        m_store->SetSaveGameRootFolder( m_store->GetSaveGameDirectory( "BMLantern" ) );
        m_info.SetFileNameAndProfile( "LANTERNSAVEGAME", "DEFAULTPROFILE" );
    }
    ~AutoSaveTest() override
    {
        SaveGame_c::Destroy();
        m_jobs->Shutdown();
        delete m_jobs;
    }

    MemoryCloudStorage_c* AttachMemoryCloud()
    {
        MemoryCloudStorage_c* cloud = new MemoryCloudStorage_c();
        m_store->AttachCloudStorage( cloud );
        return cloud;
    }
    String_c LocalPath() const { return m_temp / "docs/BMLantern/DEFAULTPROFILE_LANTERNSAVEGAME"; }

    // A payload of 16384 ints, each value.
    static std::vector<s32> Filled( s32 value ) { return std::vector<s32>( autosave::kPayloadInts, value ); }
    static constexpr int kBytes = autosave::kPayloadInts * 4;

    // The array global's length and ints.
    std::vector<int> ArrayInts( const char* name )
    {
        const auto* array = static_cast<const gmUserArray*>( Global( name ).GetUserSafe( GM_ARRAY ) );
        EXPECT_NE( array, nullptr ) << name;
        std::vector<int> ints;
        for ( int i = 0; array && i < array->m_count; ++i )
        {
            EXPECT_TRUE( array->Get( i ).IsInt() ) << name << "[" << i << "]";
            ints.push_back( array->Get( i ).GetInt() );
        }
        return ints;
    }

    TempFolder_c m_temp;
    ScopedEnvironment_c m_documents;
    JobManager_c* m_jobs = nullptr;
    SaveGame_c* m_store = nullptr;
    SavegameInfo_c m_info;
};

TEST_F( AutoSaveTest, SaveConvertsEachElementAndWritesBothCopies )
{
    MemoryCloudStorage_c* cloud = AttachMemoryCloud();
    EXPECT_EQ(
        RunScript( "local a = array( 6 ); a[0] = 1; a[1] = 2.9; a[2] = -2.9; a[3] = vector3( 5.5, 1, 1 );"
                   "a[4] = \"x\"; Z.AutoFixedSaveGameSaveAsync( a );" ),
        "" );
    EXPECT_EQ( Evaluate( "Z.AutoFixedSaveGameSaveLastError()" ).GetInt(), kSaveGameOk );
    EXPECT_EQ( std::filesystem::file_size( LocalPath().c_str() ),
               size_t( kBytes + SaveGame_c::kHeaderSize ) );
    EXPECT_EQ( cloud->files["LANTERNSAVEGAME"].size(), size_t( kBytes + SaveGame_c::kHeaderSize ) );

    std::vector<s32> loaded = Filled( 7 );
    ASSERT_EQ( m_store->Load( m_info, loaded.data(), kBytes ), kSaveGameOk );
    std::vector<s32> expected = Filled( 0 );
    expected[0] = 1;
    expected[1] = 2;
    expected[2] = -2;
    expected[3] = 5;
    EXPECT_EQ( loaded, expected );
}

TEST_F( AutoSaveTest, ArraysLongerThanThePayloadAreRefused )
{
    ExpectErrorStops( "Z.AutoFixedSaveGameSaveAsync( array( 16385 ) );",
                      "expecting param 0 (values) as array of at most 16384 values, received 16385" );
    EXPECT_FALSE( std::filesystem::exists( LocalPath().c_str() ) );
    ExpectErrorStops( "Z.AutoFixedSaveGameSaveAsync( { 1 } );", "expecting param 0 (values) as array" );
    ExpectErrorStops( "Z.AutoFixedSaveGameLoadAsyncEnd();", "expecting param 0 (values) as array" );

    EXPECT_EQ( RunScript( "local a = array( 16384 ); a[16383] = 9; Z.AutoFixedSaveGameSaveAsync( a );" ),
               "" );
    std::vector<s32> loaded = Filled( 0 );
    ASSERT_EQ( m_store->Load( m_info, loaded.data(), kBytes ), kSaveGameOk );
    EXPECT_EQ( loaded[16383], 9 );
}

TEST_F( AutoSaveTest, LoadFillsAtMostThePayloadsLength )
{
    std::vector<s32> saved = Filled( 0 );
    for ( int i = 0; i < autosave::kPayloadInts; ++i )
        saved[size_t( i )] = i * 3;
    ASSERT_EQ( m_store->Save( m_info, saved.data(), kBytes ), kSaveGameOk );
    for ( int length : { 3, 20000, 0 } )
    {
        SCOPED_TRACE( length );
        SetGlobal( "g_length", gmVariable( length ) );
        EXPECT_EQ(
            RunScript(
                "global g_a = array( g_length ); global g_r = Z.AutoFixedSaveGameLoadAsyncEnd( g_a );" ),
            "" );
        EXPECT_EQ( GlobalInt( "g_r" ), kSaveGameOk );
        const std::vector<int> ints = ArrayInts( "g_a" );
        ASSERT_EQ( ints.size(), size_t( std::min( length, autosave::kPayloadInts ) ) );
        for ( size_t i = 0; i < ints.size(); ++i )
            ASSERT_EQ( ints[i], int( i ) * 3 );
    }
}

TEST_F( AutoSaveTest, LoadTakesTheNewerGoodCopy )
{
    enum Copy_e
    {
        kMissing,
        kOld,
        kNew,
        kCorrupt
    };
    // Each case follows one that loaded data, so a payload left over from it would show.
    const struct
    {
        Copy_e local;
        Copy_e cloud;
        bool attached;
        s32 value; // 11 local, 22 cloud, 0 none
        int result;
    } cases[] = {
        { kOld, kNew, true, 22, kSaveGameOk },
        { kNew, kOld, true, 11, kSaveGameOk },
        { kMissing, kMissing, true, 0, kSaveGameNotOpened },
        { kOld, kOld, true, 11, kSaveGameOk }, // equal dates keep the local copy
        { kCorrupt, kMissing, true, 0, kSaveGameCorrupt },
        { kNew, kMissing, true, 11, kSaveGameOk },
        { kMissing, kOld, true, 22, kSaveGameOk },
        { kCorrupt, kOld, true, 22, kSaveGameOk },
        { kMissing, kCorrupt, true, 0, kSaveGameNotOpened },
        { kOld, kCorrupt, true, 11, kSaveGameOk },
        { kNew, kMissing, false, 11, kSaveGameOk },
        { kCorrupt, kMissing, false, 0, kSaveGameCorrupt },
    };
    MemoryCloudStorage_c* cloud = AttachMemoryCloud();
    for ( const auto& c : cases )
    {
        SCOPED_TRACE( testing::Message()
                      << "local " << c.local << ", cloud " << c.cloud << ", attached " << c.attached );
        cloud->files.clear();
        std::remove( LocalPath().c_str() );
        if ( c.local != kMissing )
        {
            m_info.date = c.local == kNew ? kNewer : kOlder;
            ASSERT_EQ( m_store->Save( m_info, Filled( 11 ).data(), kBytes ), kSaveGameOk );
        }
        if ( c.local == kCorrupt )
        {
            FILE* file = std::fopen( LocalPath().c_str(), "r+b" );
            ASSERT_NE( file, nullptr );
            std::fseek( file, -1, SEEK_END );
            std::fputc( 0x5A, file );
            std::fclose( file );
        }
        if ( c.cloud != kMissing )
        {
            m_info.date = c.cloud == kNew ? kNewer : kOlder;
            ASSERT_EQ( m_store->SaveToCloud( m_info, Filled( 22 ).data(), kBytes ), kSaveGameOk );
        }
        if ( c.cloud == kCorrupt )
            cloud->files["LANTERNSAVEGAME"].back() ^= 0xFF;
        if ( !c.attached )
        {
            m_store->AttachCloudStorage( nullptr );
            cloud = nullptr;
        }

        EXPECT_EQ(
            RunScript( "global g_a = array( 16384 ); global g_r = Z.AutoFixedSaveGameLoadAsyncEnd( g_a );" ),
            "" );
        EXPECT_EQ( GlobalInt( "g_r" ), c.result );
        const std::vector<int> ints = ArrayInts( "g_a" );
        ASSERT_EQ( ints.size(), size_t( autosave::kPayloadInts ) );
        EXPECT_EQ( ints.front(), c.value );
        EXPECT_EQ( ints.back(), c.value );

        if ( !cloud )
            cloud = AttachMemoryCloud();
    }
}

TEST_F( AutoSaveTest, LoadAsyncBeginClearsThePayload )
{
    ASSERT_EQ( m_store->Save( m_info, Filled( 11 ).data(), kBytes ), kSaveGameOk );
    RunScript( "global g_a = array( 2 ); Z.AutoFixedSaveGameLoadAsyncEnd( g_a );" );
    EXPECT_EQ( ArrayInts( "g_a" ), ( std::vector<int>{ 11, 11 } ) );
    // Without a store the load fails and hands over zeros.
    SaveGame_c::Destroy();
    EXPECT_EQ( Evaluate( "Z.AutoFixedSaveGameLoadAsyncBegin()" ).IsNull(), true );
    RunScript( "global g_a = array( 2 ); global g_r = Z.AutoFixedSaveGameLoadAsyncEnd( g_a );" );
    EXPECT_EQ( GlobalInt( "g_r" ), kSaveGameFailed );
    EXPECT_EQ( ArrayInts( "g_a" ), ( std::vector<int>{ 0, 0 } ) );
}

TEST_F( AutoSaveTest, SaveFailuresReachTheLastError )
{
    MemoryCloudStorage_c* cloud = AttachMemoryCloud();
    const char* save = "Z.AutoFixedSaveGameSaveAsync( array( 4 ) );";
    cloud->failWrites = true;
    RunScript( save );
    EXPECT_EQ( Evaluate( "Z.AutoFixedSaveGameSaveLastError()" ).GetInt(), kSaveGameFailed ) << "cloud copy";
    RunScript( "Z.AutoFixedSaveGameSaveClearLastError();" );
    EXPECT_EQ( Evaluate( "Z.AutoFixedSaveGameSaveLastError()" ).GetInt(), kSaveGameOk );

    cloud->failWrites = false;
    m_store->SetSaveGameRootFolder( "" );
    RunScript( save );
    EXPECT_EQ( Evaluate( "Z.AutoFixedSaveGameSaveLastError()" ).GetInt(), kSaveGameFailed ) << "local copy";

    m_store->SetSaveGameRootFolder( m_temp / "docs/BMLantern" );
    RunScript( save );
    EXPECT_EQ( Evaluate( "Z.AutoFixedSaveGameSaveLastError()" ).GetInt(), kSaveGameOk );
}

TEST_F( AutoSaveTest, FolderCloudCopyIsWrittenInPlaceWithoutTemporaryFiles )
{
    ScopedEnvironment_c temporary( "TMPDIR", ( m_temp / "tmp" ).c_str() );
    std::filesystem::create_directory( ( m_temp / "tmp" ).c_str() );
    m_store->AttachCloudStorage( new FolderCloudStorage_c( m_temp / "cloud" ) );
    EXPECT_EQ( RunScript( "local a = array( 1 ); a[0] = 42; Z.AutoFixedSaveGameSaveAsync( a );" ), "" );
    EXPECT_EQ( Evaluate( "Z.AutoFixedSaveGameSaveLastError()" ).GetInt(), kSaveGameOk );
    EXPECT_EQ( std::filesystem::file_size( ( m_temp / "cloud/LANTERNSAVEGAME" ).c_str() ),
               size_t( kBytes + SaveGame_c::kHeaderSize ) );

    std::remove( LocalPath().c_str() );
    RunScript( "global g_a = array( 1 ); global g_r = Z.AutoFixedSaveGameLoadAsyncEnd( g_a );" );
    EXPECT_EQ( GlobalInt( "g_r" ), kSaveGameOk );
    EXPECT_EQ( ArrayInts( "g_a" ), ( std::vector<int>{ 42 } ) );
    EXPECT_TRUE( std::filesystem::is_empty( ( m_temp / "tmp" ).c_str() ) );
    EXPECT_EQ( std::distance( std::filesystem::directory_iterator( ( m_temp / "cloud" ).c_str() ),
                              std::filesystem::directory_iterator() ),
               1 );
}

} // namespace
